// Argument lists after a variable's name: the parser's refusals and states over several
// pieces, and the components that sets, subsets and elements choose.
#include "closure/argument_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "closure/closure_model.h"
#include "support/run_state.h"

namespace {

using closure_model::name12;
using run_state::contains;

// Feeds argument text to the parser clas and argument numbers to the selector clcmpa, both over
// the small model that closure_model::fill sets up before each test. The first fixture's parse
// collects what clas reports into this struct, whose values carry over from piece to piece of one
// list. The second fixture's choose skips the parser: it takes set numbers and element names
// directly and returns the chosen components. Both capture the printed output and the ending of
// the run, so a refusal is checked by its message as well as its flags.
struct arguments {
    int32_t narg = 0;
    // The -99 here and the '#' below are fillers that no accepted argument in these tests yields,
    // so a slot the parser never wrote cannot pass for a result.
    std::vector<int32_t> arg = std::vector<int32_t>(7, -99);
    std::vector<std::string> arge = std::vector<std::string>(7, std::string(12, '#'));
    bool syntok = false, argok = false, fndend = false;
    int32_t endpos = 0;
    std::string out;
};

class ArgumentLists : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        closure_model::fill();
    }
    // Hands the pieces to clas one call at a time, with the same struct and errmes throughout, so
    // the count, the arguments and the flags of one call are still there for the next.
    arguments parse(const std::vector<std::string>& pieces, bool argeok = true, bool cfchk = false, int32_t mmarg = 7) {
        arguments a;
        const auto o = run_state::run([&] {
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // A lone piece goes in as 'w'. With several, the first is 's' and the later ones
                // are 'c', so {"(PICK,", "ZONE)"} makes the calls 's' then 'c'.
                const char action = pieces.size() == 1 ? 'w' : (i == 0 ? 's' : 'c');
                clas(action, pieces[i], mrmgcom1::vars().numst, mrmgcom1::vars().stnam.store(), argeok, mmarg, a.narg,
                     a.arg, a.arge, a.syntok, a.argok, a.fndend, a.endpos, cfchk, errmes);
                // Nothing may follow the closing bracket or a syntax error, so the remaining
                // pieces are not passed on. A semantic error leaves syntok true and does not stop
                // the loop.
                if (a.fndend || !a.syntok) break;
            }
        });
        // A status of -1 means that the body ran to its end; even a refused list must come back to
        // the caller and not end the run.
        EXPECT_EQ(o.status, -1) << o.out;
        a.out = o.out;
        return a;
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(ArgumentLists, SetsAndElements) {
    arguments a = parse({"(ware,\"east\")"});
    EXPECT_TRUE(a.syntok && a.argok && a.fndend) << a.out;
    // The text has 13 characters, so endpos counts from 1 and stands on the closing bracket.
    EXPECT_EQ(a.endpos, 13);
    EXPECT_EQ(a.narg, 2);
    EXPECT_EQ(a.arg[0], 1);
    // An element stores 0 as its number and its name in arge; a set stores its number and leaves
    // arge blank. Lower-case "ware" still finds set 1.
    EXPECT_EQ(a.arg[1], 0);
    EXPECT_EQ(a.arge[0], name12(""));
    EXPECT_EQ(a.arge[1], name12("east"));
    // Spread over pieces, as words of a statement are.
    a = parse({"(PICK,", "ZONE)"});
    EXPECT_TRUE(a.fndend);
    EXPECT_EQ(a.narg, 2);
    // ZONE came in the second piece and still lands in slot 1, behind PICK from the first piece.
    EXPECT_EQ(a.arg[1], 2);
    // Twelve characters are allowed.
    a = parse({"(\"twelve_chars\")"});
    EXPECT_TRUE(a.argok);
    EXPECT_EQ(a.arge[0], "twelve_chars");
    // Element and set pairs.
    a = parse({"(\"gear\":WARE, ZONE)"}, true, true);
    EXPECT_TRUE(a.argok && a.fndend) << a.out;
    EXPECT_EQ(a.narg, 2);
    // With cfchk on, an element paired with its set stores -1, where WARE alone stores 1 and a
    // bare element 0. The element's name goes to arge as usual.
    EXPECT_EQ(a.arg[0], -1);
    EXPECT_EQ(a.arge[0], name12("gear"));
}

TEST_F(ArgumentLists, Refusals) {
    struct row {
        std::string text;
        bool argeok, cfchk;
        // The two flags are independent: a syntax error alone leaves argok true, while a name that
        // is too long leaves syntok true and clears argok.
        bool syntok, argok;
        std::vector<std::string> reasons;  // each shown with its text and marker
    };
    const std::vector<row> rows = {
        {"(ware, ,ZONE)", true, false, false, true, {"Expecting a set name"}},
        {"(WARE ZONE)", true, false, false, true, {"Expected ',' or ')'."}},
        {"WARE)", true, false, false, true, {"Expecting '('."}},
        {"(\"thirteen_char\")", true, false, true, false, {"Element names are restricted to 12 characters."}},
        {"(\"east\")", false, false, true, false, {"Element names not allowed here"}},
        {"(\"east)", true, false, false, false, {"Element name must begin and end with \" and contain no spaces."}},
        {"(\"\")", true, false, false, false, {"Element name must begin and end with \" and contain no spaces."}},
        // A semantic error is reported and the scan goes on to the later syntax error.
        {"(CRATE, ZONE ZONE)", true, false, false, false, {"Unknown set name 'CRATE'.", "Expected ',' or ')'."}},
        {"(\"gear\")", true, true, false, true, {"Expected ':' and setname."}},
        {"(WARE,", true, false, false, true, {"Expecting set/element followed by ')' to end arguments"}},
        {"(WARE,", false, false, false, true, {"Expecting set followed by ')' to end arguments"}},
        {"(WARE", true, false, false, true, {"Expecting ')' to end arguments"}},
        {"(WARE,ZONE,PICK)", true, false, true, false, {"Too many arguments. At most 2 are allowed."}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // The limit of 2 arguments is what makes the third set of "(WARE,ZONE,PICK)" one too many;
        // the other rows stay within it.
        const arguments a = parse({r.text}, r.argeok, r.cfchk, 2);
        EXPECT_EQ(a.syntok, r.syntok);
        EXPECT_EQ(a.argok, r.argok);
        std::size_t at = 0;
        for (const std::string& reason : r.reasons) {
            // The search resumes where the last reason was found, so the reasons must come in the
            // listed order and each needs its own echo of the text before it.
            at = a.out.find(" " + r.text + "\n", at);
            ASSERT_NE(at, std::string::npos) << a.out;
            at = a.out.find("?\n " + reason + "\n", at);
            EXPECT_NE(at, std::string::npos) << a.out;
        }
    }
    // A refused element moves the parse on as an accepted one does: the "," and ")" after it
    // are no errors, and a later refusal is still found.
    for (const bool argeok : {true, false}) {
        // Each text is refused for a different cause, a name of 13 characters or an element where
        // none is allowed, and both then reach the unknown set CRATE.
        const std::string text = argeok ? "(\"thirteen_char\", CRATE)" : "(\"east\", CRATE)";
        SCOPED_TRACE(text);
        const arguments b = parse({text}, argeok);
        EXPECT_TRUE(b.syntok && b.fndend) << b.out;
        EXPECT_FALSE(b.argok);
        EXPECT_TRUE(contains(b.out, "Unknown set name 'CRATE'.")) << b.out;
        EXPECT_FALSE(contains(b.out, "Expecting a set name")) << b.out;
    }
    // The "?" stands under the token.
    const arguments a = parse({"(WARE ZONE)"});
    // The text is echoed after one blank, which puts the Z of ZONE in column 8; seven blanks
    // before the "?" put it there too.
    EXPECT_TRUE(contains(a.out, " (WARE ZONE)\n       ?\n")) << a.out;
}

class ArgumentComponents : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        closure_model::fill();
    }
    struct chosen {
        std::vector<int32_t> comps;
        bool argok = false;
        bool isinc = false;
        run_state::outcome o;
    };
    // Runs clcmpa on arguments given as numbers: a positive number is a set, and 0 takes the
    // element name from the same position of arge.
    chosen choose(const std::string& vname, const std::vector<int32_t>& arg, const std::vector<std::string>& arge,
                  int32_t mmcomp = 20, bool levok = false) {
        chosen c;
        // Two leading slots plus room for the default 20 components. The call passes 2 as the
        // offset, so results begin at index 2.
        std::vector<int32_t> comps(22, -1);
        int32_t ncmp = 0;
        std::vector<std::string> elements = arge;
        // The call states 7 argument slots, so short or empty name lists are filled up with blank
        // names to that length.
        elements.resize(7, name12(""));
        const auto table = closure_tables::condensed_variables(levok, true);
        c.o = run_state::run([&] {
            clcmpa(vname, 7, static_cast<int32_t>(arg.size()), arg, elements, table, mmcomp, "MMCOMP", 2, comps, ncmp,
                   c.argok, c.isinc, errmes);
        });
        // The slot before the offset must keep its filler, which shows that the selector did not
        // write from the start of the list.
        EXPECT_EQ(comps[0], -1);
        // The list is copied only after success; a refused choice returns an empty one.
        if (c.argok) c.comps.assign(comps.begin() + 2, comps.begin() + 2 + ncmp);
        return c;
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(ArgumentComponents, SetsSubsetsAndElements) {
    struct row {
        std::string vname;
        std::vector<int32_t> arg;
        std::vector<std::string> arge;
        std::vector<int32_t> comps;
        bool isinc;
    };
    // xflow(WARE,ZONE): component of (w, z) is w + 3 (z - 1).
    const std::vector<row> rows = {
        {"xflow", {1, 2}, {}, {1, 2, 3, 4, 5, 6}, true},
        {"XFLOW", {0, 2}, {name12("nail")}, {2, 5}, true},
        {"xflow", {1, 0}, {name12(""), name12("WEST")}, {4, 5, 6}, true},
        {"xflow", {3, 2}, {}, {3, 1, 6, 4}, false},  // PICK is gear, bolt
        {"xflow", {3, 0}, {name12(""), name12("east")}, {3, 1}, false},
        {"gdpx", {}, {}, {1}, true},
        {"hole", {4}, {}, {}, true},
        {"tstep", {5}, {}, {2, 3}, true},  // HOUR lies one step into STEP
    };
    // The first argument varies fastest, in the order its set lists the elements. PICK holds gear
    // (3) and bolt (1), so PICK with ZONE gives 3, 1 and then 6, 4; that order is not increasing,
    // hence isinc is false. An empty list, as for hole, counts as increasing.
    for (const row& r : rows) {
        SCOPED_TRACE(r.vname + " " + std::to_string(r.comps.size()));
        const chosen c = choose(r.vname, r.arg, r.arge);
        EXPECT_TRUE(c.argok) << c.o.out;
        EXPECT_EQ(c.comps, r.comps);
        EXPECT_EQ(c.isinc, r.isinc);
    }
    // A levels name names the variable only when levels names are allowed.
    EXPECT_TRUE(choose("gdpl", {}, {}, 20, true).argok);
}

TEST_F(ArgumentComponents, RefusalsEndTheRunOutsideRecoveryMode) {
    struct row {
        std::string vname;
        std::vector<int32_t> arg;
        std::vector<std::string> arge;
        std::string message;
    };
    const std::vector<row> rows = {
        {"flux", {1}, {}, "\n  Unknown variable 'flux'.\n"},
        {"gdpl", {}, {}, "\n  Unknown variable 'gdpl'.\n"},
        {"xflow", {1}, {}, "\n  Expected 2 arguments for variable 'xflow', but found 1.\n"},
        {"xflow",
         {0, 2},
         {name12("east")},
         "\n  Argument number 1 of variable 'xflow' is '\"east\"'.\n"
         "   This is not an element of the required set 'WARE'.\n"},
        {"xflow",
         {2, 2},
         {},
         "\n  Argument number 1 of variable 'xflow' is 'ZONE'.\n"
         "   This is not a subset of the required set 'WARE'.\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        // The row before left recovery mode on, so it has to be switched off again before the
        // ending of the run is tested.
        kvsrec(false, errmes);
        chosen c = choose(r.vname, r.arg, r.arge);
        EXPECT_EQ(c.o.status, 1);
        EXPECT_TRUE(contains(c.o.out, r.message)) << c.o.out;
        EXPECT_TRUE(contains(c.o.out, "E-Unexpected input in non-recovery mode")) << c.o.out;
        // In recovery mode the caller is told and may ask again.
        kvsrec(true, errmes);
        // The same input is tried again, so the mode alone accounts for the change from status 1
        // to -1.
        c = choose(r.vname, r.arg, r.arge);
        EXPECT_EQ(c.o.status, -1);
        EXPECT_FALSE(c.argok);
    }
}

TEST_F(ArgumentComponents, ListCapacityAndLimits) {
    // WARE with ZONE selects 3 x 2 = 6 components, one more than the 5 allowed here, and the
    // message must name the limit under the name the caller passed.
    chosen c = choose("xflow", {1, 2}, {}, 5);
    EXPECT_TRUE(contains(c.o.out, "(Parameter problem with 'MMCOMP'.)")) << c.o.out;
    std::vector<int32_t> comps(2);
    int32_t ncmp = 0;
    bool argok = true, isinc = false;
    const auto table = closure_tables::condensed_variables(false, true);
    const auto o = run_state::must_stop([&] {
        // The call states 16 argument slots where choose states 7, and that must stop the run.
        clcmpa("xflow", 16, 2, std::vector<int32_t>{1, 2}, {}, table, 2, "MMCOMP", 0, comps, ncmp, argok, isinc,
               errmes);
    });
    EXPECT_TRUE(contains(o.out, "E-XMMARG too small [2]")) << o.out;
}

}  // namespace
