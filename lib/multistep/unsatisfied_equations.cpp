/*
 * Tells the user at the end of a run how many accuracy warnings there were and how far they
 * matter, choosing one of several texts from the two counts. Without automatic accuracy every
 * warning counts; with it, the warnings of accepted subintervals are separated from those of
 * redone ones. A run without warnings returns early and prints nothing. Otherwise the text is
 * followed by the manual pointer, and the count that matters is then compared with the limit,
 * which may leave an error in errmes for the caller.
 */
#include "multistep/unsatisfied_equations.h"

#include <string_view>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "manual/kvmanref.h"

namespace {

// The test below is "greater than": 100 counted warnings still pass and 101 give the error.
constexpr int32_t warnlimit = 100;

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// Returns normally, so a caller that must not go on needs its own return after it.
void error_return(std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    peretm("NVRENS", errmes);
}

void plain_warning(int32_t n) {
    kv_output::kv_to_out('t', 0, "\\\\n %%WARNING. There have been ", m_str::str_from_int(n),
                         " warnings about\\\\n  equations not being satisfied very accurately.");
}

}  // namespace

void nvrens(int32_t nwens, bool autacc, int32_t nwensalloksubint, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVRENS"};
    kv_callinfo::call_frame frame(name);
    // Cleared only when every warning was in a redone subinterval, where doubt about the solution
    // would contradict the advice to ignore them.
    bool closing_text = true;
    if (!autacc) {
        // A guard: the driver counts the warnings of accepted subintervals only under
        // automatic accuracy.
        if (nwensalloksubint != 0) {
            error_return("E-Expect NWENSAllOKSubint=0", errmes);
            return;
        }
        if (nwens <= 0) return;
        plain_warning(nwens);
    } else {
        if (nwens <= 0) return;
        // nwens is positive here, so equal counts mean that no warning came from a redone
        // subinterval and the plain text is enough.
        if (nwensalloksubint == nwens) {
            plain_warning(nwens);
        } else if (nwensalloksubint <= 0) {
            kv_output::kv_to_out('t', 0, "\\\\n %%", "INFORMATION. Although there have been ",
                                 m_str::str_from_int(nwens),
                                 " warnings about\\\\n  equations not being satisfied very accurately, all\\\\n  "
                                 "such warnings were in subintervals which were redone.");
            say(" So you can ignore all of these warnings since redone\\\\n  subintervals do not affect the solution.");
            closing_text = false;
        } else {
            kv_output::kv_to_out('t', 0, "\\\\n %%WARNING. There have been ", m_str::str_from_int(nwensalloksubint),
                                 " warnings about\\\\n   equations not being satisfied very accurately in\\\\n   "
                                 "subintervals which were not redone.");
            // With nwens 12 and nwensalloksubint 5, the text above reports 5 warnings and this one
            // the other 7.
            kv_output::kv_to_out('t', 0, "\\\\n There were also ", m_str::str_from_int(nwens - nwensalloksubint),
                                 " such warnings in subintervals which\\\\n  were redone. You can ignore warnings "
                                 "in these\\\\n  redone subintervals since redone subintervals do not affect the "
                                 "solution.");
        }
    }
    if (closing_text) {
        say("\\\\n The more of these not satisfied warnings there are,\\\\n   the more likely it is that the solution "
            "is not valid,\\\\n  indeed that one or more of the LHS matrices is not really invertible.");
    }
    kvmanref::manreftt("kvd3.12.6.1", "[See Section 12.6.1 of REZ-3.]", errmes);
    // Redone subintervals must not end the run: 250 warnings with 40 in accepted subintervals
    // count as 40 under automatic accuracy and pass, while 250 without it exceed the limit.
    const int32_t counted = autacc ? nwensalloksubint : nwens;
    if (counted > warnlimit) {
        say("\\\\n %% Because of the large number of not satisfied\\\\n   warnings, this program is ending with a fatal "
            "error.\\\\n  However ALL output files have been generated, so\\\\n   otherwise it is as if no error "
            "occurred.");
        say(" %% We suggest you check your results VERY CAREFULLY\\\\n   since it is possible (even likely) they are "
            "not meaningful.");
        error_return("E-Too many equations not well satisfied", errmes);
    }
}
