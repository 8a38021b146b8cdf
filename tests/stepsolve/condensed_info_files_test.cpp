// The description of the condensed system in the Equations and Solution files, and the
// submatrix information file: headers read back by the independent header-array reader,
// "4b" records compared byte by byte, and the stops.
#include "stepsolve/condensed_info_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgrun1.h"
#include "equations/layout_model.h"
#include "equations/system_layout.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_fixture.h"
#include "model/code_generation_state.h"
#include "simfiles/model_info_headers.h"
#include "stepsolve/submatrix_info_file.h"
#include "support/framed_records.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::ints;
using sequential_fixture::unit;

// Fixture for the tests that call the writers directly. SetUp leaves the layout model filled and
// passed through mgpreq, and a test may then alter the tables in mrmgcom1 before it calls a
// writer. The output goes to the shared `unit`, in files looked up under `scratch`.
class CondensedInfo : public sequential_fixture::test {
protected:
    void SetUp() override {
        sequential_fixture::test::SetUp();
        layout_model::fill();
        int32_t totcol = 0, totrow = 0;
        // Runs after the fill, since it works on the tables that the fill sets up. The two totals
        // are required arguments whose results the tests ignore.
        mgpreq(100, 100, totcol, totrow, errmes);
    }
    // Writes through `write` into a new header-array file and reads it back independently.
    template <class F>
    std::map<std::string, har_test::dumped> written(F&& write) {
        std::string off(5, ' ');
        kvseha("off", off);
        har_test::open_har(unit, "info.har", true);
        write();
        // The reader goes by directory and file name, not by unit, so the file has to be closed
        // before it is read back.
        har_test::close_har(unit);
        return har_test::headers_of(scratch.str(), "info.har");
    }
    static std::vector<std::string> texts(std::initializer_list<const char*> v) { return {v.begin(), v.end()}; }
    // Reads the file again from disk, so `written` must have run first. The tests use it for
    // labels, which contain blanks, as in "yield of a crop".
    std::vector<std::string> strings(const std::string& file, const std::string& header) {
        return har_test::quoted_strings(scratch.str(), file, header);
    }
};

TEST_F(CondensedInfo, CondensedVariables) {
    auto h = written([&] { mgwcva("c", unit, "ha", false, errmes); });
    // Count the headers before looking them up: operator[] of the map inserts an empty entry for a
    // missing name, which would change the size.
    EXPECT_EQ(h.size(), 3u);
    EXPECT_EQ(h["VCNA"].head, "header VCNA layout=2I type=i storage=FULL dims=4,1");
    EXPECT_TRUE(h["VCNA"].has("longname VCNIND - number of arguments for variables (condensed only)"));
    EXPECT_EQ(h["VCNA"].values, texts({"2", "0", "1", "1"}));
    EXPECT_TRUE(h["VCAR"].has("longname VCSTN - arguments for variables (condensed only)"));
    // One flat list for the whole file, split by the counts in VCNA. With counts 2, 0, 1, 1 the
    // values 1, 2, 1, 2 mean sets 1 and 2 for the first variable, none for the second, set 1 for
    // the third and set 2 for the fourth.
    EXPECT_EQ(h["VCAR"].values, texts({"1", "2", "1", "2"}));
    EXPECT_TRUE(h["VCLB"].has("longname VCLB - labelling information for variables (condensed only)"));
    EXPECT_EQ(strings("info.har", "VCLB"),
              texts({"hauled by port and crop", "overall level", "nothing here", "yield of a crop"}));
}

TEST_F(CondensedInfo, CondensedAndBacksolvedVariablesWithRenumberedSets) {
    // Marks sets 2 and 4 as post-simulation. The `true` passed to mgwcva below asks for the
    // renumbering that takes account of these marks.
    mrmgcom1::vars().stpostsim = {"n", "y", "n", "y", "n"};
    auto h = written([&] { mgwcva("b", unit, "ha", true, errmes); });
    EXPECT_EQ(h.size(), 5u);
    // Five variables instead of the four of the "c" call: the backsolved one comes second, with
    // one argument. Dropping it from 2, 1, 0, 1, 1 gives the 2, 0, 1, 1 of the condensed list.
    EXPECT_EQ(h["VCNA"].values, texts({"2", "1", "0", "1", "1"}));
    EXPECT_TRUE(h["VCNA"].has("longname VCNIND - number of arguments for variables (condensed+backsolved)"));
    // CROP (2) is a post-simulation set now: 0; PORT stays 1.
    EXPECT_EQ(h["VCAR"].values, texts({"1", "0", "0", "1", "0"}));
    EXPECT_EQ(h["VCST"].texts(), texts({"c", "b", "c", "c", "c"}));
    EXPECT_TRUE(h["VCST"].has("longname VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]"));
    EXPECT_EQ(h["VPQT"].texts(), texts({"q", "p", "v", "u", "q"}));
    EXPECT_TRUE(h["VPQT"].has("longname VPQType(NUMBVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified"));
}

TEST_F(CondensedInfo, CondensedEquationBlocks) {
    auto h = written([&] { mgwcei(unit, "ha", false, errmes); });
    EXPECT_EQ(h.size(), 5u);
    EXPECT_EQ(h["EQNM"].texts(), texts({"e_haul", "e_level", "e_yield"}));
    EXPECT_TRUE(h["EQNM"].has("longname Equation block names"));
    // Sizes of the blocks that are written, not of every block in the tables. The table index
    // differs from the position here: e_level is second in the header but is entry 3 of neq.
    EXPECT_EQ(h["EQSZ"].values, texts({"6", "1", "2"}));
    EXPECT_TRUE(h["EQSZ"].has("longname Number of equations in each block"));
    EXPECT_EQ(h["EQNA"].values, texts({"2", "0", "1"}));
    EXPECT_TRUE(h["EQNA"].has("longname Number of all quantifiers in each equation block"));
    EXPECT_EQ(h["EQAR"].values, texts({"1", "2", "2"}));
    EXPECT_TRUE(h["EQAR"].has("longname Set numbers equation block quantifiers range over"));
    EXPECT_EQ(strings("info.har", "EQLB"), texts({"hauls add up", "level rule", "yield rule"}));
    EXPECT_TRUE(h["EQLB"].has("longname Equation block labelling information"));
}

// A tag record, then the block records of four blanks, records to come, total and count.
TEST_F(CondensedInfo, BinaryRecordsOfTheOtherStyle) {
    // Both writers add to this one file, so their order below fixes the order of the expected
    // records: the EQ tags first, then the VC tags.
    create("info.eq4");
    mgwcei(unit, "4b", false, errmes);
    mgwcva("c", unit, "4b", false, errmes);
    units::close(unit, units::close_mode::keep);
    // Names are padded with blanks to 20 characters and joined without separators, so three names
    // make one run of 60 bytes. Labels work the same way with 80 characters each.
    const std::string names = fixed::make("e_haul", 20) + fixed::make("e_level", 20) + fixed::make("e_yield", 20);
    const std::string labels = fixed::make("hauls add up", 80) + fixed::make("level rule", 80) +
                               fixed::make("yield rule", 80);
    const std::string vlabels = fixed::make("hauled by port and crop", 80) + fixed::make("overall level", 80) +
                                fixed::make("nothing here", 80) + fixed::make("yield of a crop", 80);
    // Tags and blocks alternate. The total in a block counts the values of that header: EQAR has 3
    // because its quantifier counts 2, 0 and 1 add up to 3, and VCAR has 4 from 2 + 0 + 1 + 1.
    const std::vector<std::string> expected{
        "EQNM", block(1, 3, 3, names),
        "EQSZ", block(1, 3, 3, ints({6, 1, 2})),
        "EQNA", block(1, 3, 3, ints({2, 0, 1})),
        "EQAR", block(1, 3, 3, ints({1, 2, 2})),
        "EQLB", block(1, 3, 3, labels),
        "VCNA", block(1, 4, 4, ints({2, 0, 1, 1})),
        "VCAR", block(1, 4, 4, ints({1, 2, 1, 2})),
        "VCLB", block(1, 4, 4, vlabels)};
    EXPECT_EQ(test_support::framed_records("info.eq4"), expected);
}

// Each entry pairs a way of upsetting the tables or arguments with the text and exit status
// expected from it. The loop rebuilds the tables, runs the entry and checks both.
TEST_F(CondensedInfo, Stops) {
    struct stop {
        const char* report;
        int status;
        // A plain function pointer, so the lambdas in the table can't capture anything. That is
        // why the message buffer reaches them as a parameter.
        void (*call)(std::string&);
    };
    for (const stop& s : {
             stop{"E-Unexpected ACTION", 4, [](std::string& e) { mgwcva("x", unit, "ha", false, e); }},
             stop{"E-Unexpected TempNUMVC", 4,
                  [](std::string& e) {
                      // Takes the condensed status away from every variable, so a request for
                      // condensed variables finds none to count.
                      for (auto& st : mrmgcom1::vars().vcstat.store()) st = "o";
                      mgwcva("c", unit, "ha", false, e);
                  }},
             stop{"E-Unexpected WriteType:xy", 4, [](std::string& e) { mgwcva("c", unit, "xy", false, e); }},
             stop{"E-Expected EQSZ = 0", 1,
                  [](std::string& e) {
                      mrmgcom1::vars().eqstat(2) = "o";  // omitted with its 2 rows
                      mgwcei(unit, "ha", false, e);
                  }},
             stop{"E-Expected EQSZ > 0", 4,
                  [](std::string& e) {
                      // A negative size in a condensed block stops the run, whereas zero passes,
                      // as EmptyCondensedBlockIsAccepted shows.
                      mrmgcom1::vars().neq(3) = -1;
                      mgwcei(unit, "ha", false, e);
                  }},
             stop{"E-Unexpected TempNUMEQ2", 4,
                  [](std::string& e) {
                      for (auto& st : mrmgcom1::vars().eqstat.store()) st = "b";
                      mgwcei(unit, "ha", false, e);
                  }},
             stop{"DVCSTN < NVCSTN", 1,
                  [](std::string& e) {
                      // The counts 2 and 1 call for three set numbers, but the call declares room
                      // for 2, and 2 < 3 gives the stop. wrvcal is called directly because the
                      // mismatch lies in its arguments.
                      const std::vector<int32_t> nind{2, 1};
                      const std::vector<int32_t> stn{1, 2, 2};
                      const std::vector<std::string> lb(2, std::string(80, ' '));
                      wrvcal(unit, "ha", "c", 2, nind, 2, stn, lb, e);
                  }},
             stop{"E-Unexpected WhichVar:x", 4,
                  [](std::string& e) {
                      // One variable without arguments. The same vector serves as the counts and
                      // as the set numbers, whose declared length is 0, so the selector "x" is
                      // what the stop reports.
                      const std::vector<int32_t> nind{0};
                      const std::vector<std::string> lb(1, std::string(80, ' '));
                      wrvcal(unit, "ha", "x", 1, nind, 0, nind, lb, e);
                  }},
         }) {
        SCOPED_TRACE(s.report);
        // Entries change statuses and sizes in the shared tables, so every pass starts from a new
        // fill followed by mgpreq, as in SetUp. Otherwise one entry's change could set off the
        // stop of another.
        layout_model::fill();
        int32_t totcol = 0, totrow = 0;
        mgpreq(100, 100, totcol, totrow, errmes);
        const run_state::outcome o = run_state::fresh_run([&] { s.call(errmes); });
        EXPECT_EQ(o.status, s.status);
        EXPECT_TRUE(contains(o.out, s.report)) << o.out;
    }
}

TEST_F(CondensedInfo, EmptyCondensedBlockIsAccepted) {
    // Entry 3 is e_level, so its size in EQSZ goes from 1 to 0 while the block keeps its place
    // between the 6 and the 2.
    mrmgcom1::vars().neq(3) = 0;
    auto h = written([&] { mgwcei(unit, "ha", false, errmes); });
    EXPECT_EQ(h["EQSZ"].values, texts({"6", "0", "2"}));
}

// The condensed system of the layout model as the table file gives it: e_haul, e_level,
// e_yield by haul, level, ghost, yield, with two submatrices not recorded.
class SubmatrixInfo : public CondensedInfo {
protected:
    // The base SetUp goes first, so that the values assigned here are the last ones written to the
    // tables.
    void SetUp() override {
        CondensedInfo::SetUp();
        auto& t = mrmgcom1::vars();
        t.numceq = 3;
        t.ceqnam = {fixed::make("e_haul", 20), fixed::make("e_level", 20), fixed::make("e_yield", 20)};
        // Twelve values for 3 equations by 4 variables. The two entries of -1, second and sixth,
        // stand for the submatrices not recorded, and the CNZ header shows them as 0.
        t.ceqrinfo = {12.0f, -1.0f, 0.0f, 6.0f, 1.0f, -1.0f, 0.0f, 0.0f, 3.0f, 6.0f, 0.0f, 2.0f};
        auto& c = pvinc1::vars();
        c.numcvc = 4;
        c.cvcnam = {fixed::make("haul", 15), fixed::make("level", 15), fixed::make("ghost", 15),
                    fixed::make("yield", 15)};
        c.cvcncp = {6, 1, 0, 2};
    }
};

TEST_F(SubmatrixInfo, NonzerosOfEachSubmatrix) {
    // Switches on the output for the "mg" caller. Without it mgwceqinfo returns without creating a
    // file, as NotAskedForWritesNothing checks.
    mgrun1::vars().wrsmz = true;
    // The leading blanks are deliberate: they must not show up in the file name, which is expected
    // to be step-CEQNZ.har.
    fixed::assign(mgrun1::vars().smzfil, "  step");
    const run_state::outcome o = run_state::run([&] { mgwceqinfo("mg", errmes); });
    // A status of -1 means that the call returned without a stop. Reading the file makes sense
    // only then, hence ASSERT instead of EXPECT.
    ASSERT_EQ(o.status, -1) << o.out;
    auto h = har_test::headers_of(scratch.str(), "step-CEQNZ.har");
    EXPECT_EQ(h.size(), 5u);
    // The start and the end of the head line are checked separately, which leaves the storage kind
    // between them open.
    EXPECT_TRUE(h["CNZ"].head.starts_with("header CNZ layout=RE type=r ")) << h["CNZ"].head;
    EXPECT_TRUE(h["CNZ"].head.ends_with(" dims=3,4")) << h["CNZ"].head;
    EXPECT_TRUE(h["CNZ"].has("longname Number of nonzeros in each submatrix in condensed system"));
    EXPECT_TRUE(h["CNZ"].has("coefficient CREQInfo"));
    EXPECT_TRUE(h["CNZ"].has("set CondEqNames k e_haul,e_level,e_yield"));
    EXPECT_TRUE(h["CNZ"].has("set CondVcNames k haul,level,ghost,yield"));
    EXPECT_EQ(h["CNZ"].reals(), (std::vector<float>{12, 0, 0, 6, 1, 0, 0, 0, 3, 6, 0, 2}));
    EXPECT_EQ(h["CENM"].texts(), texts({"e_haul", "e_level", "e_yield"}));
    EXPECT_TRUE(h["CENM"].has("longname Equations in condensed system"));
    EXPECT_EQ(h["CVNM"].texts(), texts({"haul", "level", "ghost", "yield"}));
    EXPECT_TRUE(h["CVNM"].has("longname Variables in condensed system"));
    EXPECT_EQ(h["NCQB"].values, texts({"6", "1", "2"}));
    EXPECT_TRUE(h["NCQB"].has("longname Number of equations in each block in condensed system"));
    EXPECT_EQ(h["NCVB"].values, texts({"6", "1", "0", "2"}));
    EXPECT_TRUE(h["NCVB"].has("longname Number of components in variables in condensed system"));
}

TEST_F(SubmatrixInfo, ExpressionLengthsOfTheModelCompiler) {
    auto& m = mrcddec::vars();
    fixed::assign(m.modnam, "orchard");
    // One more than the seven letters of "orchard", yet the file name is expected without a blank
    // before the hyphen.
    m.lmodnm = 8;
    const run_state::outcome o = run_state::run([&] { mgwceqinfo("mirta", errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, " \n Expression lengths in submatrices in the condensed equation system have been "
                                "written to file orchard-ceqexplen.har\n"))
        << o.out;
    auto h = har_test::headers_of(scratch.str(), "orchard-ceqexplen.har");
    EXPECT_EQ(h.size(), 3u);
    EXPECT_TRUE(h["CLEN"].has("longname Expression length for each submatrix in condensed system"));
    // Uses count because operator[] would add the entry it is looking for. The block and component
    // sizes of the "mg" file are not part of this one, which has three headers.
    EXPECT_EQ(h.count("NCQB"), 0u);
}

TEST_F(SubmatrixInfo, NotAskedForWritesNothing) {
    const run_state::outcome o = run_state::run([&] { mgwceqinfo("mg", errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
    // An unknown caller is a stop with status 4 even though no output has been asked for, so the
    // silent return above is limited to callers the routine knows.
    const run_state::outcome other = run_state::fresh_run([&] { mgwceqinfo("xx", errmes); });
    EXPECT_EQ(other.status, 4);
    EXPECT_TRUE(contains(other.out, "E-Unexpected CALLER: xx")) << other.out;
}

}  // namespace
