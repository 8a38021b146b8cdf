// The unit layer's part of the foundation's services: closing the files registered for the
// fatal-error exit, naming the file on a unit in an input/output error report, and deleting
// a file through a unit. Linked into every program (lib/CMakeLists.txt).
#include <string>
#include <string_view>

#include "base/os_services.h"
#include "base/termination_callbacks.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    auto& fatal_exit = termination::registered();
    fatal_exit.close_file = clfile;
    fatal_exit.name_unit = kvtun;
    runtime_file_deletion() = [](std::string_view file, std::string& errmes) {
        int32_t unit = 0;
        std::string description = "DELFIL";
        kvuni2("new", unit, description, errmes);
        bool openok = false;
        opflpn(unit, file, "old", "formatted", openok, errmes);
        if (openok) clseq(unit, "delete", errmes);
        kvunit("end", unit, errmes);
    };
    return true;
}();

}  // namespace
