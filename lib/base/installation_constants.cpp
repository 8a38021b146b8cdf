/*
 * Answers lookups of installation constants from tables compiled into the program. Both lookup
 * routines trim the key and search linearly for an exact match, and an unknown key ends in an
 * error stop. Integers that differ by operating system sit in a second table, searched after the
 * fixed one. max_int_constant builds on the text lookup and converts its result to a number.
 */
#include "base/installation_constants.h"

#include <array>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/numbers_text.h"
#include "base/os_services.h"
#include "base/termination.h"

namespace {

struct integer_constant {
    std::string_view key;
    int32_t value;
};

constexpr std::array<integer_constant, 14> fixed_integers{{
    {"ff", 12},
    {"mmrli", 8000},
    {"mmrlr", 8000},
    {"mmrlch", 30000},
    {"mmrdr", 200},
    {"tab", 9},
    {"page width", 132},
    {"page length", 58},
    {"chprl", 4},
    {"chpi", 4},
    {"machf", 6},
    {"mxrecl", 32000},
    {"max read length", 512},
    {"ctrlz", 26},
}};

// Constants that depend on the operating system: the value on "windows", then on "unix".
struct system_constant {
    std::string_view key;
    int32_t windows;
    int32_t unix_value;
};

constexpr std::array<system_constant, 2> system_integers{{
    {"case-sensitive file names", 0, 1},
    {"dirsep", 92, 47},
}};

struct text_constant {
    std::string_view key;
    std::string_view text;
};

// The smallest integer is the negated largest one, so the range is symmetric and lies one above
// the lowest 32-bit value.
constexpr std::array<text_constant, 5> texts{{
    {"npch", "\x01"},
    {"max real", "3.39E38"},
    {"min real", "-3.39E38"},
    {"max int", "2147483647"},
    {"min int", "-2147483647"},
}};

}  // namespace

void kvbnf1(std::string_view key, int32_t& value, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVBNF1", 2};
    kv_callinfo::call_frame frame(name);
    const std::string_view k = fixed::trim(key);
    for (const auto& c : fixed_integers) {
        if (c.key == k) {
            value = c.value;
            return;
        }
    }
    // Reached only by keys that are not fixed, so the operating system is not asked for when a
    // fixed constant is wanted.
    for (const auto& c : system_integers) {
        if (c.key != k) continue;
        // Seven characters are just enough for "windows"; the comparisons trim the text, so blanks
        // after "unix" do no harm.
        std::string opsys = fixed::blanks(7);
        kvwopsys(opsys, errmes);
        if (fixed::trim(opsys) == "windows") {
            value = c.windows;
        } else if (fixed::trim(opsys) == "unix") {
            value = c.unix_value;
        } else {
            termination::error_stop("KVBNF1", "E-Unexpected OpSystem:" + opsys, termination::internal_error);
        }
        return;
    }
    termination::error_stop("KVBNF1", "E-Unexpected key", termination::internal_error);
}

void kvbnfc(std::string_view key, std::string& chst, int32_t& length, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVBNFC", 4};
    kv_callinfo::call_frame frame(name);
    const std::string_view k = fixed::trim(key);
    for (const auto& c : texts) {
        if (c.key == k) {
            fixed::assign(chst, c.text);
            // The length is that of the constant even when chst is shorter, which lets a caller
            // notice a cut: "3.39E38" put into 5 characters still reports 7.
            length = static_cast<int32_t>(c.text.size());
            return;
        }
    }
    kv_output::kv_to_out('t', 0, "\\\\n Unexpected KEY '", k, "'.");
    fixed::assign(errmes, "E-Unexpected key");
    termination::error_stop("KVBNFC", errmes, termination::ordinary_error);
}

int32_t max_int_constant(std::string_view caller, std::string& errmes) {
    // The text must be given its size beforehand because the lookup fills it without enlarging it.
    // Twenty characters hold the ten digits with room to spare; a shorter buffer could cut them to
    // a smaller number that still converts.
    std::string text(20, ' ');
    int32_t length = 0;
    kvbnfc("max int", text, length, errmes);
    bool isint = false;
    int32_t value = 0;
    kvctip(fixed::trim(text), isint, value, errmes);
    if (!isint) {
        error_text::stop_with_errmes(caller, "E-Expect integer from max int call", termination::internal_error, errmes);
    }
    return value;
}
