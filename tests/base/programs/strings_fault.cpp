// Runs one fault of the string module, named by the first argument; each ends the process.
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "base/m_str.h"

#include "support/child_programs.h"

int child_programs::strings_fault(int argc, char** argv) {
    using namespace m_str;
    // Building the table runs none of the faults: each lambda waits until it is looked up by name.
    // For example, int_too_short asks for 123 in I2, three digits in a width of two.
    const std::map<std::string, std::function<void()>> faults = {
        {"concat_first", [] { str unset; (void)(unset + str("x")); }},
        {"concat_second", [] { str unset; (void)(str("x") + unset); }},
        {"concat_chars", [] { str unset; (void)("x" + unset); }},
        {"int_not_integer", [] { str_from_int(5, "F5"); }},
        {"int_empty", [] { str_from_int(5, ""); }},
        {"int_trailing", [] { str_from_int(5, "I5.3xy"); }},
        {"int_too_wide", [] { str_from_int(5, "I31"); }},
        {"int_m_above_w", [] { str_from_int(5, "I2.3"); }},
        {"int_ucs_only", [] { str_from_int(5, std::nullopt, "I5"); }},
        {"int_too_short", [] { str_from_int(123, "I2"); }},
        {"real_bad_descriptor", [] { str_from_re(1.0f, "F10"); }},
        {"real_too_long", [] { str_from_re8(1.0, "F25.2"); }},
        {"int8_wrong_type", [] { str_from_int8(5, "F10.2"); }},
    };
    // The name is checked first because at() would throw on an unknown one, and that end could
    // pass for the fault itself.
    if (argc != 2 || faults.count(argv[1]) == 0) return 3;
    faults.at(argv[1])();
    // Reached only when the fault returned, so this text with status 0 means the process was not
    // ended.
    std::printf("survived\n");
    return 0;
}
