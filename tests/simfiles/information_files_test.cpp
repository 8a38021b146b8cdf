// The Closure Information and Set/Variable Information files as the driver writes them: the
// result variables compacted, the closure layer's text writer, the section of the variables
// outside the condensed system, the file read back line by line.
#include "simfiles/information_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "closure/closure_information_file.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "model/solution_storage.h"
#include "support/child.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using texts = std::vector<std::string>;

// The text writer as the driver binds it.
void write_with_enwcli(const information_files::writer_tables& t, std::string& errmes) {
    // Designated initializers must keep the order in which enwcli_args declares its fields; a
    // field added here has to go in at its declared place or the code does not compile.
    closure_information::enwcli_args a{.action = t.action, .cliun = t.cliun, .numst = t.numst, .stnam = t.stnam,
                                       .stlb = t.stlb, .stelst = t.stelst, .ssz = t.ssz, .elad = t.elad,
                                       .stel = t.stel, .numvc = t.numvc, .vcnam = t.vcnam, .vclb = t.vclb,
                                       .vcnind = t.vcnind, .vectle = t.vectle, .orexco = t.orexco,
                                       .vcstn = t.vcstn, .orexli = t.orexli, .wrstat = t.wrstat,
                                       .vcstat = t.vcstat, .vctp = t.vctp, .wrss = t.wrss, .numss = t.numss,
                                       .ssltsn = t.ssltsn, .ssbgsn = t.ssbgsn};
    enwcli(a, errmes);
}

std::string label(const std::string& s) { return fixed::make(s, 80); }

// Sets FLEET (skiff, barge, raft) and DOCK (2, names unknown); DOCK's first element in
// FLEET as subset 1. Variables: 1 haul(FLEET) condensed, component 2 exogenous; 2 toll
// backsolved; 3 wake(FLEET,DOCK) substituted; 4 drift(DOCK) condensed, all exogenous;
// 5 moor omitted, no label; 6 keel(FLEET) backsolved but not among the results.
class InformationFiles : public run_state::dir_test {
protected:
    // The tables are shared by the whole program, and a write fills in part of them. Tests that
    // loop over several cases therefore call this again before each case, to start from the same
    // model.
    void SetUp() override {
        dir_test::SetUp();
        auto& m = mrmgcom1::vars();
        m.numst = m.mmnst = 2;
        m.stnam = {fixed::make("FLEET", 12), fixed::make("DOCK", 12)};
        m.stlb = {label("boats"), label("moorings")};
        // DOCK has a size but no names, so its element address stays 0 and the element store holds
        // just the three names of FLEET, from address 1.
        m.stelst = {std::string("k"), std::string("u")};
        m.ssz = {3, 2};
        m.stadd = {1, 0};
        auto& e = pvinc3::vars();
        e.stel = {fixed::make("skiff", 12), fixed::make("barge", 12), fixed::make("raft", 12)};
        m.numss = m.mmnss = 1;
        // Set numbers count from 1: the smaller set is 2 (DOCK), the larger 1 (FLEET).
        m.ssltsn = {2};
        m.ssbgsn = {1};

        m.numvc = m.mmnvc = 6;
        m.vcnam = {fixed::make("haul", 15), fixed::make("toll", 15), fixed::make("wake", 15),
                   fixed::make("drift", 15), fixed::make("moor", 15), fixed::make("keel", 15)};
        m.vclb = {label("Haul by boat"), label("Toll paid"), label("Wake behind the fleet"), label("Drift per dock"),
                  label(""), label("Keel depth")};
        m.vcnind = {1, 0, 2, 1, 0, 1};
        // The set numbers of all arguments, one variable after another: 1 for haul, none for toll,
        // 1 and 2 for wake, 2 for drift, none for moor, 1 for keel. The length must equal the sum
        // of vcnind, 1 + 0 + 2 + 1 + 0 + 1 = 5.
        m.vcstn = {1, 1, 2, 2, 1};
        m.nvcstn = m.dvcstn = 5;
        // Case matters: toll with "b" is a result variable, keel with "B" is not.
        m.vcstat = {std::string("c"), std::string("b"), std::string("s"), std::string("c"), std::string("o"),
                    std::string("B")};
        // The product of the sizes of the argument sets, 3 x 2 = 6 for wake, and 1 for a variable
        // without arguments.
        m.ncp = {3, 1, 6, 2, 1, 3};

        auto& r = pvinc1::vars();
        r.numcvc = r.mmncvc = 2;
        // Exogenous components of each condensed variable in turn: 1 of haul's 3 and both of
        // drift's 2. Their sum, 3, is the length of exlst below, where the first entry belongs to
        // haul and the next two to drift.
        r.excmp = {1, 2};
        // Room for exactly the three result variables haul, toll and drift. Names, component
        // counts and arguments are left blank or zero for the write to fill.
        r.mmnbvc = 3;
        r.bvcnam.assign(3, fixed::blanks(15));
        r.bvcncp.assign(3, 0);
        r.bvcnin.assign(3, 0);
        r.bvctp = {std::string("p"), std::string("c"), std::string("p")};
        // Haul and drift have one argument each and toll has none, so two entries are enough.
        r.dbvcsn = 2;
        r.bvcstn.assign(2, 0);
        auto& sol = pvinc5::sol();
        sol.mmlist = 3;
        sol.texlst = 3;
        sol.exlst = {2, 1, 2};
    }
    run_state::outcome write(const std::string& action, const std::string& file = "run.inf") {
        return run_state::run([&] {
            // mgwcli opens the file and leaves the unit open, vncsvi adds its section on the same
            // unit, and the close comes last so that the tests can read the file. A stop in one
            // step skips the later ones, and the status is then not -1.
            mgwcli(action, file, unit, true, write_with_enwcli, errmes);
            vncsvi("svi", unit, errmes);
            clseq(unit, "keep", errmes);
        });
    }
    texts lines(const std::string& file = "run.inf") { return test_support::lines_of(test_support::read_file(file)); }
    // The lines after the one that is `tag`.
    texts section(const std::string& tag) {
        const texts all = lines();
        texts out;
        bool in = false;
        for (const auto& l : all) {
            // A section ends at the next line starting with '#', or at the end of the file. The
            // tag is looked for after the other two checks, so the tag line neither ends its own
            // section nor is part of it. A tag that is not found gives an empty result.
            if (in && l.rfind('#', 0) == 0) break;
            if (in) out.push_back(l);
            if (l == tag) in = true;
        }
        return out;
    }

    int32_t unit = 0;
    std::string errmes = fixed::blanks(70);
};

TEST_F(InformationFiles, ResultVariablesAreCompactedAndTheModelTablesKept) {
    const auto o = write("cli");
    ASSERT_EQ(o.status, -1) << o.out;
    const auto& r = pvinc1::vars();
    EXPECT_EQ(r.numbvc, 3);
    EXPECT_EQ(r.bvcnam.store(), (texts{fixed::make("haul", 15), fixed::make("toll", 15), fixed::make("drift", 15)}));
    EXPECT_EQ(r.bvcncp.store(), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(r.bvcnin.store(), (std::vector<int32_t>{1, 0, 1}));
    // FLEET for haul and DOCK for drift; toll adds nothing between them.
    EXPECT_EQ(r.bvcstn.store(), (std::vector<int32_t>{1, 2}));
    const auto& m = mrmgcom1::vars();
    // Compacting must work on the result tables alone: the section of the other variables is
    // written later from these model tables.
    EXPECT_EQ(m.vcstat.store(), (texts{"c", "b", "s", "c", "o", "B"}));
    EXPECT_EQ(m.vclb(3), label("Wake behind the fleet"));

    // Variables are numbered anew among the results, so drift, number 4 in the model, is 3 here.
    // The letter before the label tells how much is exogenous: 'x' for 1 of haul's 3 components,
    // which needs the extra lines naming component 2, 'X' for all of drift's 2, and 'N' for toll.
    // A variable without arguments has no line of set numbers.
    EXPECT_EQ(section("#VARIABLES"),
              (texts{"         3", "    1 haul                     3     1 xHaul by boat", "    1", "        1",
                     "        2        2", "    2 toll                     1     0 NToll paid",
                     "    3 drift                    2     1 XDrift per dock", "    2"}));
    EXPECT_EQ(section("#VCSTAT"), (texts{"cbc"}));
    EXPECT_EQ(section("#VCTP"), (texts{"pcp"}));
    EXPECT_EQ(section("#SUBSETS"), (texts{"     1", "     1     2     1"}));
}

TEST_F(InformationFiles, TheVariablesOutsideTheCondensedSystemFollow) {
    ASSERT_EQ(write("svi").status, -1);
    // Unlike the results, these variables keep their model numbers 3, 5 and 6. The letter is their
    // status, with keel's "B" written as 's' like a substituted variable. Moor has neither a label
    // nor a line of sets.
    EXPECT_EQ(section("#NCVARIABLES"), (texts{"    3",
                                              "    3 wake                     6     2 sWake behind the fleet",
                                              "    1    2", "    5 moor                     1     0 o",
                                              "    6 keel                     3     1 sKeel depth", "    1"}));
}

TEST_F(InformationFiles, TheTwoActionsDifferInTheExogenousComponentsAndTheMessage) {
    struct row {
        const char* action;
        const char* message;
        const char* haul;
        std::size_t haul_lines;  // the line of haul and what follows it up to toll
    };
    const std::vector<row> rows{
        {"cli", "Closure Information file is", "    1 haul                     3     1 xHaul by boat", 4},
        {"svi", "Set/Variable Information file is", "    1 haul                     3     1 ?Haul by boat", 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.action);
        SetUp();
        const auto o = write(r.action);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        const texts v = section("#VARIABLES");
        ASSERT_GE(v.size(), 1 + r.haul_lines);
        EXPECT_EQ(v[1], r.haul);
        // Index 0 is the count of variables and 1 is haul, so toll is at 1 + 4 = 5 for "cli" and
        // at 1 + 2 = 3 for "svi".
        EXPECT_EQ(v[1 + r.haul_lines].substr(0, 11), "    2 toll ");
    }
}

TEST_F(InformationFiles, ComponentCountsOrMinusOne) {
    struct row {
        const char* action;
        const char* moor;
    };
    for (const row& r : {row{"svi", "    5 moor                     1     0 o"},
                         row{"min", "    5 moor                    -1     0 o"}}) {
        SCOPED_TRACE(r.action);
        SetUp();
        // The section is written here without mgwcli before it, on a unit the test obtains and
        // opens itself.
        const auto o = run_state::run([&] {
            unit = 0;
            kvunit("new", unit, errmes);
            bool ok = false;
            opflpn(unit, "ncv.txt", "new", "formatted", ok, errmes);
            vncsvi(r.action, unit, errmes);
            clseq(unit, "keep", errmes);
        });
        ASSERT_EQ(o.status, -1) << o.out;
        const texts l = lines("ncv.txt");
        // The heading, the count, wake and its sets, moor, keel and its set: moor is at index 4.
        ASSERT_EQ(l.size(), 7u);
        EXPECT_EQ(l[4], r.moor);
    }
}

TEST_F(InformationFiles, AModelOfResultVariablesOnlyHasAnEmptySection) {
    auto& m = mrmgcom1::vars();
    // Variables 1 and 4 stay condensed, so the exogenous counts and list from SetUp still fit.
    // Wake, moor and keel become backsolved results, which calls for room for 6 variables and for
    // all 5 arguments.
    m.vcstat = {std::string("c"), std::string("b"), std::string("b"), std::string("c"), std::string("b"),
                std::string("b")};
    pvinc1::vars().mmnbvc = 6;
    pvinc1::vars().bvcnam.assign(6, fixed::blanks(15));
    pvinc1::vars().bvcncp.assign(6, 0);
    pvinc1::vars().bvcnin.assign(6, 0);
    pvinc1::vars().bvctp.assign(6, "c");
    pvinc1::vars().dbvcsn = 5;
    pvinc1::vars().bvcstn.assign(5, 0);
    ASSERT_EQ(write("svi").status, -1);
    EXPECT_EQ(pvinc1::vars().numbvc, 6);
    // The count is written even when it is 0, so a reader finds the section in either case.
    EXPECT_EQ(section("#NCVARIABLES"), (texts{"    0"}));
    const texts all = lines();
    EXPECT_EQ(all.back(), "    0");
}

TEST_F(InformationFiles, FailuresEndTheRun) {
    struct row {
        const char* what;
        std::function<run_state::outcome()> call;
        const char* message;
    };
    const std::vector<row> rows{
        {"action", [&] { return write("cls"); }, "E-Unexpected ACTION cls"},
        {"file", [&] { return write("cli", "no/such/dir/run.inf"); }, "E-Unable to open Closure Info file"},
        {"argument list",
         [&] {
             // One entry is too few for the two arguments of haul and drift. The change is made
             // inside the call because SetUp, run just before it, sets the value back to 2.
             pvinc1::vars().dbvcsn = 1;
             return write("cli");
         },
         "E-DBVCSN error"},
        {"section action",
         [&] { return run_state::run([&] { vncsvi("cli", 0, errmes); }); },
         "E-Unexpected ACTION"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        const auto o = r.call();
        EXPECT_NE(o.status, -1);
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
    }
}

}  // namespace
