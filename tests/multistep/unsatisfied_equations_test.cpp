// The summary of equations not satisfied very accurately: which count matters (all warnings,
// or with automatic accuracy those of accepted subintervals), the texts of each case, the
// manual's pointer and the error beyond 100 warnings that matter.
#include "multistep/unsatisfied_equations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "manual/kvmanref.h"
#include "support/run_state.h"

namespace {

// Expected texts are made by sending the message through kv_output and capturing what comes out,
// so the line marks and percent signs are laid out by the output service itself. The constants
// here stay independent of how that service breaks lines.
std::string printed(const std::string& message) {
    return run_state::run([&] { kv_output::kv_to_out_1('t', 0, m_str::str(message)); }).out;
}

// Serves two situations: without automatic accuracy n is the total, and with it n is the total
// only because no warning was in a redone subinterval (120 of 120 kept).
std::string plain(int32_t n) {
    return printed("\\\\n %%WARNING. There have been " + std::to_string(n) +
                   " warnings about\\\\n  equations not being satisfied very accurately.");
}

std::string closing() {
    return printed("\\\\n The more of these not satisfied warnings there are,\\\\n   the more likely it is that the "
                   "solution is not valid,\\\\n  indeed that one or more of the LHS matrices is not really "
                   "invertible.");
}

// The pointer to the manual ends the text in each case with warnings that passes its input check;
// where there is an error, it comes before the fatal part.
std::string reference() {
    std::string errmes = fixed::blanks(70);
    return run_state::run([&] { kvmanref::manreftt("kvd3.12.6.1", "[See Section 12.6.1 of REZ-3.]", errmes); }).out;
}

// Three pieces in printing order, the last being the error line written by peretm under the
// routine's own name. The buffer is a local one, so making the expected text does not disturb the
// errmes under test.
std::string fatal() {
    std::string errmes = fixed::blanks(70);
    return printed("\\\\n %% Because of the large number of not satisfied\\\\n   warnings, this program is ending "
                   "with a fatal error.\\\\n  However ALL output files have been generated, so\\\\n   otherwise it "
                   "is as if no error occurred.") +
           printed(" %% We suggest you check your results VERY CAREFULLY\\\\n   since it is possible (even likely) "
                   "they are not meaningful.") +
           run_state::run([&] { peretm("NVRENS", "E-Too many equations not well satisfied"); }).out;
}

// Here n is the total count. No closing() follows, since warnings from redone subintervals say
// nothing about the solution.
std::string all_redone(int32_t n) {
    return printed("\\\\n %%INFORMATION. Although there have been " + std::to_string(n) +
                   " warnings about\\\\n  equations not being satisfied very accurately, all\\\\n  such warnings "
                   "were in subintervals which were redone.") +
           printed(" So you can ignore all of these warnings since redone\\\\n  subintervals do not affect the "
                   "solution.");
}

// The two figures must add up to the total handed to nvrens: 150 warnings with 40 kept are
// reported as 40 and 110.
std::string some_redone(int32_t kept, int32_t redone) {
    return printed("\\\\n %%WARNING. There have been " + std::to_string(kept) +
                   " warnings about\\\\n   equations not being satisfied very accurately in\\\\n   subintervals which "
                   "were not redone.") +
           printed("\\\\n There were also " + std::to_string(redone) +
                   " such warnings in subintervals which\\\\n  were redone. You can ignore warnings in these\\\\n  "
                   "redone subintervals since redone subintervals do not affect the solution.");
}

class UnsatisfiedEquations : public run_state::test {};

// The entire output is compared, so a piece that is missing, extra or out of order fails the case
// as surely as a wrong word.
TEST_F(UnsatisfiedEquations, WhatIsPrintedAndWhenTheRunEndsWithAnError) {
    struct summary_case {
        const char* what;
        int32_t nwens;
        bool autacc;
        // Warnings from accepted subintervals. It has to be 0 when autacc is false; the last case
        // passes 2 and expects an error in place of a summary.
        int32_t kept;
        std::string out;
        std::string errmes;  // trimmed; empty: untouched
    };
    // The limit applies to the count that matters, and 100 is still allowed: 150 warnings with 40
    // kept end without an error, while 120 with 120 kept end with one.
    const std::vector<summary_case> cases{
        {"no warnings", 0, false, 0, "", ""},
        {"no warnings, automatic accuracy", 0, true, 0, "", ""},
        {"exactly 100", 100, false, 0, plain(100) + closing() + reference(), ""},
        {"101", 101, false, 0, plain(101) + closing() + reference() + fatal(),
         "E-Too many equations not well satisfied"},
        {"150 all redone", 150, true, 0, all_redone(150) + reference(), ""},
        {"150 of which 40 kept", 150, true, 40, some_redone(40, 110) + closing() + reference(), ""},
        {"120 all kept", 120, true, 120, plain(120) + closing() + reference() + fatal(),
         "E-Too many equations not well satisfied"},
        {"kept count without automatic accuracy", 5, false, 2,
         run_state::run([] { peretm("NVRENS", "E-Expect NWENSAllOKSubint=0"); }).out,
         "E-Expect NWENSAllOKSubint=0"},
    };
    for (const summary_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string errmes = fixed::blanks(70);
        const auto o = run_state::run([&] { nvrens(c.nwens, c.autacc, c.kept, errmes); });
        // The same status is expected with and without an error: nvrens hands its error back in
        // errmes and leaves the run going.
        ASSERT_EQ(o.status, -1);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(fixed::trim(errmes), c.errmes);
        // Errmes is a fixed-length text of 70 characters, so a message has to be padded and must
        // not shorten or lengthen it.
        EXPECT_EQ(errmes.size(), 70u);
    }
}

}  // namespace
