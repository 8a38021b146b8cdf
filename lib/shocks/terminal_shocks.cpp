/*
 * Asks at the terminal for the value of every shocked component and stores them in one array,
 * variable after variable. nvshk first offers 1.0 for all; otherwise it walks through the
 * variables and shocks_of settles each one by a single value, a uniform value, typed values or a
 * text file. The running count taken fixes where each variable's values start, and list_at follows
 * the component list in step with it. After each variable its values are checked against the
 * components they belong to.
 */
#include "shocks/terminal_shocks.h"

#include <numeric>
#include <vector>

#include "base/error_text.h"
#include "base/file_conflicts.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "terminal/numeric_input.h"
#include "terminal/prompted_file_names.h"
#include "terminal/prompted_input.h"
#include "textdata/array_output.h"
#include "textdata/text_array_single.h"

namespace {

void say(const std::string& line) { kv_output::kv_to_out_1('t', 0, m_str::str(line)); }

char answer(std::string_view choices, std::string& errmes) {
    std::string choice(1, ' ');
    ansck(choice, choices, errmes);
    return choice[0];
}

[[noreturn]] void reading_failed(std::string& errmes) {
    error_text::stop_with_errmes("NVSHK", "E-Error reading shocks", termination::ordinary_error, errmes);
}

// The n shocks of one variable from a text data file, from position first (from 1).
void read_from_file(std::span<float> shock, int32_t first, int32_t n, int32_t shkun, std::string& shfile,
                    std::string& errmes) {
    say("\\\\n  NAME OF FILE CONTAINING THE SHOCKS");
    say("  ----------------------------------");
    // The echo setting is saved and switched off while the file name is asked for and the file
    // opened, then put back as it was.
    bool echo = false;
    kveci(echo, errmes);
    kvseci(false, errmes);
    bool openok = false;
    opfile(shkun, "old", "formatted", shfile, openok, errmes);
    if (openok) file_conflicts::read_unless_written(shfile, "shock file");
    if (!openok) error_text::stop_with_errmes("NVSHK", "E-Shock file not opened", termination::ordinary_error, errmes);
    kvseci(echo, errmes);

    single_text_array::args a;
    a.acttp = "r";
    a.actun = shkun;
    a.avch = "v";
    a.vect = shock;
    // Reading starts at this variable's first position, so the values of earlier variables in the
    // same array stay untouched.
    a.vectst = first;
    a.dvname = "MMSHK";
    bool doneok = false;
    rwr7tx(a, doneok, errmes);
    if (!doneok) reading_failed(errmes);
    // The sizes are multiplied in 64 bits so that a large array in the file cannot overflow the
    // count before it is compared with n. Sizes 3 and 4 with the rest 1 give 12.
    int64_t found = 1;
    for (const int32_t size : a.n) found *= size;
    if (found != n) {
        kv_output::kv_to_out('t', 0, "\\\\n Expected ", m_str::str_from_int(n), " values but found ",
                             m_str::str_from_int8(found), ".");
        reading_failed(errmes);
    }
    clfile(shkun, "keep", errmes);
    kvtoar('t', 0, shock, first, n, 1, errmes);
}

// The n shocks of variable `name` into shock(first..first + n - 1).
void shocks_of(std::string_view name, int32_t n, std::span<float> shock, int32_t first, int32_t shkun,
               std::string& shfile, std::string& errmes) {
    const std::string quoted = "'" + std::string(fixed::trim(name)) + "'";
    // first counts from 1 but the span from 0, so first 4 is element 3.
    const auto at = static_cast<std::size_t>(first - 1);
    // With one component the questions about uniform shocks and the source would make no
    // difference, so the value is asked for directly.
    if (n == 1) {
        say(" Type in numerical shock for " + quoted + ".");
        kvinrl(shock[at], errmes);
        return;
    }
    say(" Do you want uniform shocks for " + quoted + "  [y/n]?");
    if (answer("yn", errmes) == 'y') {
        say(" Type in numerical uniform shock for " + quoted + ".");
        float uniform = 0.0f;
        kvinrl(uniform, errmes);
        std::fill_n(shock.begin() + static_cast<std::ptrdiff_t>(at), n, uniform);
        return;
    }
    say("\\\\n  Do you want to read the shocks for " + quoted);
    say("   from a file [f] or the terminal [t] ?   ");
    if (answer("ft", errmes) == 't') {
        say(" Type in the " + std::to_string(n) + " numerical shocks for " + quoted);
        bool doneok = false;
        kvinra(0, "kv", shock, first, n, 1, doneok, errmes);
        return;
    }
    read_from_file(shock, first, n, shkun, shfile, errmes);
}

}  // namespace

void nvshk(const shocked_variables& variables, std::span<float> shock, int32_t tshock, int32_t shkun,
           std::string& shfile, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVSHK"};
    kv_callinfo::call_frame frame(name);
    // The sum is taken in 64 bits, and both it and tshock are held against the capacity before any
    // question is asked, so no later store can run past the span.
    const int64_t total = std::accumulate(variables.shkcmp.begin(), variables.shkcmp.end(), int64_t{0});
    if (tshock < 0 || tshock > static_cast<int64_t>(shock.size()) || total > static_cast<int64_t>(shock.size())) {
        error_text::stop_with_errmes("NVSHK", "E-Shocks exceed MMSHK", termination::internal_error, errmes);
    }
    say("\\\\n  Are all (repeat ALL) shocks equal to 1.0? [y/n]");
    if (answer("yn", errmes) == 'y') {
        std::fill_n(shock.begin(), tshock, 1.0f);
        say(" All shocks equal 1%.");
        say(" Total number of components shocked is " + std::to_string(tshock) + ".");
        return;
    }
    // taken counts the values stored so far. With shkcmp 2, 0, 3 the first variable fills
    // positions 1 to 2, the second is skipped and the third fills 3 to 5, which leaves taken at 5.
    int32_t taken = 0;
    std::size_t list_at = 0;
    for (std::size_t v = 0; v < variables.vnam.size(); ++v) {
        const int32_t n = variables.shkcmp[v];
        if (n <= 0) continue;
        shocks_of(variables.vnam[v], n, shock, taken + 1, shkun, shfile, errmes);
        // list_at carries the place in shlst from variable to variable, so this call must be made
        // once for each shocked variable, in order.
        const std::vector<int32_t> components = shocked_components::pointer_list_components(
            variables.shkcmp, variables.shlst, v, variables.ncomp[v], list_at, errmes);
        // The k-th value belongs to the k-th component of the list, so the values must be given in
        // the list's order.
        for (int32_t k = 0; k < n; ++k) {
            shocked_components::refuse_levels_below_zero("NVSHK", variables.cvctp[v], variables.vnam[v],
                                                      components[static_cast<std::size_t>(k)],
                                                      shock[static_cast<std::size_t>(taken + k)], errmes);
        }
        taken += n;
    }
    // The values stored one variable at a time must add up to the total the caller announced.
    tsteqi(taken, tshock, "E 4 170", errmes);
}
