// The header-array layer's part of opening and closing files: the index of every open
// header file and the creation information of an old file. Linked into every program
// (lib/CMakeLists.txt).
#include <string>
#include <string_view>

#include "files/header_file_hooks.h"
#include "har/creation_info.h"
#include "har/har_files.h"
#include "har/read_header_methods.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    auto& files = header_file_hooks::registered();
    files.probe_style = setishaifmaybe;
    files.opened = read_header_methods::create_har_file_index;
    files.closing = har_files::remove_har_file_index;
    files.old_file_opened = [](int32_t unit, std::string_view ftype, bool echo, std::string& errmes) {
        rcrepw(unit, ftype, echo, 0, errmes);
    };
    return true;
}();

}  // namespace
