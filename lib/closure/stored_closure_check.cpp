// Checking a stored closure's variables against the current model's.
#include "closure/stored_closure_check.h"

#include <algorithm>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace {

// The first kind of difference found, which selects the message; none means the variables agree.
enum class difference { none, count, name, size };

using m_str::str_from_int;

void say(std::string_view text) { kv_output::kv_to_out_1('t', 0, text); }

// Wording for a model that comes from an Equations file. The count message uses nvar and nvold
// alone, so the caller may pass empty names and zero sizes for it.
void report_for_equations(difference d, int32_t i, std::string_view eqssuf, std::string_view oldfil, int32_t nvar,
                          std::string_view name, int32_t size, int32_t nvold, std::string_view oldname,
                          int32_t oldsize) {
    // Built once because the count, name and size messages share it.
    const std::string on_old = "  but the information on old file '" + std::string(oldfil) + "' ";
    kv_output::kv_to_out('t', 0, " Some information on the old file '", oldfil, "'");
    say(" is incompatible with the corresponding ");
    kv_output::kv_to_out('t', 0, " information on the original '", eqssuf, "' file.");
    switch (d) {
        case difference::count:
            kv_output::kv_to_out('t', 0, " The '", eqssuf, "' file shows the model has ", str_from_int(nvar),
                                 " vector variables ");
            say(on_old);
            kv_output::kv_to_out('t', 0, " is that there are ", str_from_int(nvold), " vector variables.");
            break;
        case difference::name:
            kv_output::kv_to_out('t', 0, " The '", eqssuf, "' file indicates that variable number ",
                                 str_from_int(i));
            kv_output::kv_to_out('t', 0, " has name '", name, "'");
            say(on_old);
            kv_output::kv_to_out('t', 0, " is that its name is '", oldname, "'.");
            break;
        case difference::size:
            kv_output::kv_to_out('t', 0, "\\\\n The '", eqssuf, "' file indicates that variable '", name, "'");
            kv_output::kv_to_out('t', 0, " has length ", str_from_int(size));
            say(on_old);
            kv_output::kv_to_out('t', 0, " is that its length is ", str_from_int(oldsize));
            break;
        case difference::none: break;
    }
}

// Wording for a model held by the running program. It takes the same facts as report_for_equations
// except for the file suffix, and quotes the stored value before the current one.
void report_for_current_model(difference d, int32_t i, std::string_view oldfil, int32_t nvar, std::string_view name,
                              int32_t size, int32_t nvold, std::string_view oldname, int32_t oldsize) {
    kv_output::kv_to_out('t', 0, " Some information on the old file '", oldfil, "' is incompatible with");
    say(" the corresponding information in the current model.");
    switch (d) {
        case difference::count:
            kv_output::kv_to_out('t', 0, " The environment read from the file indicates there are\\\\n   ",
                                 str_from_int(nvold), " vector variables\\\\n but the current model has\\\\n   ",
                                 str_from_int(nvar), " vector variables");
            break;
        case difference::name:
            kv_output::kv_to_out('t', 0, " The environment read from the file indicates that\\\\n   variable number ",
                                 str_from_int(i), " has name '", oldname, "'\\\\n but in the current model\\\\n   ",
                                 "variable number ", str_from_int(i), " has name '", name, "'.");
            break;
        case difference::size:
            kv_output::kv_to_out('t', 0, " The environment read from the file indicates that\\\\n   variable '", name,
                                 "' has length ", str_from_int(oldsize), "\\\\n but in the current model\\\\n   ",
                                 "variable '", name, "' has length ", str_from_int(size), ".");
            break;
        case difference::none: break;
    }
}

}  // namespace

// Looks for the first difference in the order count, name, size, and reports that one alone. A
// difference does not end the run: the caller learns of it through reply and decides what follows.
void compat(int32_t nvar, std::span<const std::string> var, std::span<const int32_t> vectle, int32_t nvold,
            std::span<const std::string> oldvar, std::span<const int32_t> oldvec, std::string_view eqssuf,
            std::string_view oldfil, std::string& reply, std::string& errmes) {
    static const kv_callinfo::routine_name name{"COMPAT"};
    kv_callinfo::call_frame frame(name);
    const std::string_view source = fixed::trim(eqssuf);
    const bool equations = source == "Equations";
    // The comparison is exact, capitals included, after trimming. Any other wording is a mistake
    // in the calling code and ends the run as an internal error.
    if (!equations && source != "current model") {
        error_text::stop_with_errmes("COMPAT", "E-unexpected EQSSUF: " + std::string(eqssuf),
                                     termination::internal_error, errmes);
    }
    // The counts come first because the lists can be compared position by position only when they
    // are equally long.
    difference d = nvar == nvold ? difference::none : difference::count;
    std::size_t at = 0;
    if (d == difference::none) {
        // A negative nvar would turn into a huge unsigned number, so it is raised to 0 and the
        // loop is skipped.
        const auto n = static_cast<std::size_t>(std::max(nvar, 0));
        // Tests nvar against the shortest of the four spans before the loop indexes them all with
        // the same position.
        tstlei(nvar, static_cast<int32_t>(std::min({var.size(), vectle.size(), oldvar.size(), oldvec.size()})),
               "E 1 110", errmes);
        for (; at < n; ++at) {
            bool same = false;
            // The name is tested before the size, so a variable that differs in both is reported
            // by name. With sizes 3, 4 against 3, 5 and equal names, the loop stops at index 1
            // with a size difference.
            icceq2(var[at], oldvar[at], same, errmes);
            if (!same) {
                d = difference::name;
                break;
            }
            if (vectle[at] != oldvec[at]) {
                d = difference::size;
                break;
            }
        }
    }
    if (d == difference::none) {
        // Agreement is silent: reply is set and nothing is printed.
        fixed::assign(reply, "ok");
        return;
    }
    say("\\\\n  %% ERROR reading old economic environment.");
    // Messages number variables from 1. After a count difference this is 1 and means nothing, but
    // the count message does not use it.
    const auto i = static_cast<int32_t>(at + 1);
    // After a count difference the loop has not run and one list may be empty, for example nvar 0
    // against nvold 5, so var[0] need not exist. The names and the sizes below are therefore read
    // only for the other differences.
    const std::string_view current = d == difference::count ? "" : fixed::trim(var[at]);
    const std::string_view stored = d == difference::count ? "" : fixed::trim(oldvar[at]);
    const int32_t size = d == difference::count ? 0 : vectle[at];
    const int32_t oldsize = d == difference::count ? 0 : oldvec[at];
    if (equations) {
        report_for_equations(d, i, source, fixed::trim(oldfil), nvar, current, size, nvold, stored, oldsize);
    } else {
        report_for_current_model(d, i, fixed::trim(oldfil), nvar, current, size, nvold, stored, oldsize);
    }
    // Set after the report, through fixed::assign as for "ok".
    fixed::assign(reply, "no");
}
