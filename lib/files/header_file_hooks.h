// What opening and closing a file means to the header-array layer above this one: its index
// of an open header file and the creation information an old file carries. The header-array
// layer registers these (lib/har/registrations.cpp); an empty slot is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace header_file_hooks {

struct slots {
    // An old binary file opened as a stream: marks the unit as a header-array file when the
    // writing style recorded on it is "ha".
    std::function<void(int32_t unit, std::string_view fname, std::string& errmes)> probe_style;
    std::function<void(int32_t unit)> opened;  // a header file was opened: index it
    std::function<void(int32_t unit)> closing;  // a file is about to be closed: drop its index
    // An old file was opened as ftype ("header", "unformatted" or "formatted"): read its
    // creation information and, when echo, report it.
    std::function<void(int32_t unit, std::string_view ftype, bool echo, std::string& errmes)> old_file_opened;
};

// Filled once before main runs; not run state, so no reset.
slots& registered();

}  // namespace header_file_hooks
