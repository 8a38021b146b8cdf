// The results in the Solution file: the subtotals from the ENS and subtotals work files, the
// unextrapolated solutions of the SSL setting and the cumulative solution, only over the
// cumulatively-retained components, grouped into header triples (header-array style, read
// back by the independent reader) or as tag and block records (the other style, record for
// record); and the stops.
#include "multistep/solution_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_blocks.h"
#include "har/sequential_fixture.h"
#include "result_tables.h"
#include "support/framed_records.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"
#include "work_unit.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::int4;
using sequential_fixture::ints;
using sequential_fixture::real4;
using texts = std::vector<std::string>;
using numbers = std::vector<int32_t>;
using reals = std::vector<float>;

// Unit number under which the Solution file is opened for mgcmst and closed again after the run.
constexpr int32_t slnun = 64;

// Four bytes per value through real4, joined without separators, so the result can stand as the
// data part of an expected block.
std::string reals_bytes(const reals& v) {
    std::string s;
    for (const float x : v) s += real4(x);
    return s;
}

// One subtotal on the subtotals work file: counts over the two condensed variables.
struct subtotal {
    // Padded to 77 characters on the work file, which with the four leading blanks makes a record
    // of 81.
    std::string description;
    // Shocked components of apex and of dune, in that order; the backsolved basin has no entry,
    // and the written COMP array gains a 0 for it.
    numbers counts;
    // Component numbers of the partly shocked variables only. A count equal to the variable's size
    // needs no entries: {0, 2} goes with an empty list because dune has just 2 components.
    numbers list;
};

// Model variables "apex" (condensed, 3 components), "hidden" (backsolved, not a result),
// "dune" (condensed, 2) and "basin" (backsolved, 2); results apex, dune, basin in 7 columns.
// CMND keeps components 1 and 3 of apex, all of dune and 2 of basin: columns 1, 3, 4, 5, 7.
// The shocked list is component 2 of apex and all of dune.
class SolutionResults : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        kvscmp(errmes);
        kvseha("off", errmes);
        auto& m = mrmgcom1::vars();
        m.numvc = 4;
        // One letter per model variable in the order apex, hidden, dune, basin: "c" is condensed,
        // "b" backsolved but still a result, "B" backsolved and not a result. The case of the
        // letter therefore decides whether the variable gets columns.
        m.vcstat = {"c", "B", "c", "b"};
        // Only the three results are set up, so apex takes columns 1 to 3, dune 4 and 5, basin 6
        // and 7. The model counts four variables because hidden is among them.
        result_tables::set_up({{"apex", "p", 3}, {"dune", "c", 2}, {"basin", "p", 2}}, 0, errmes);
        // Must agree with the number of "c" entries in vcstat, here apex and dune.
        pvinc1::vars().numcvc = 2;
        auto& s = pvinc5::sol();
        s.mmlist = 10;
        s.nmstsl = 3;
        // Steps of the three calculations; the descriptions "Results from the 2-step solution" and
        // so on are built from these.
        s.mstsl = {2, 4, 6};
        for (int32_t j = 1; j <= 7; ++j) {
            // The fraction .5 marks the cumulative solution: column 3 holds 3.5, whereas the
            // subtotals and the separate calculations have whole numbers.
            s.endsol(j) = 0.5f + static_cast<float>(j);
            // Calculation m has 100 m + j in column j, so 307 can only be column 7 of the third
            // one. Inside this loop m is the calculation number and hides the table reference of
            // the same name.
            for (int32_t m = 1; m <= 3; ++m) s.mstsol_at(j, 1, m) = static_cast<float>(100 * m + j);
        }
        // The single entry is component 2 of apex. Dune is shocked in full and adds nothing, hence
        // a total list length of 1; the other two places are unused.
        s.shlst = {2, 0, 0};
        s.tshlst = 1;
        // Counts of 2, 2 and 1 for apex, dune and basin. The list gives 1 and 3 to apex, nothing
        // to dune, which is kept whole, and 2 to basin, which leads to columns 1, 3, 4, 5 and 7.
        cmnd({2, 2, 1}, {1, 3, 2});
    }
    // Writes the file of retained components and records its name and list length for mgcmst.
    // Calling it again replaces what SetUp arranged, and puts back a name or length that a test
    // has changed.
    void cmnd(const numbers& counts, const numbers& list) {
        const int32_t u = open_work("cnd.wk");
        // An empty list is passed as one dummy element with a length of 0, so there is still an
        // array to hand over while none of it counts.
        wrptr(u, "CMND", "4b", "retained", 3, counts, static_cast<int32_t>(list.size()),
              list.empty() ? numbers{0} : list, errmes);
        // Closed but kept on disk, because the file is found again later by the name in cndwkfil
        // and not through this unit.
        units::close(u, units::close_mode::keep);
        pvinc5::sol().tcnlst = static_cast<int32_t>(list.size());
        mgmemwf::vars().cndwkfil = fixed::make("cnd.wk", 512);
    }
    int32_t open_work(const char* name) { return open_test_work_file(name, errmes); }
    // ASSERT_EQ needs a function returning void, and on a failure it leaves only this helper: the
    // caller goes on with its next record.
    void rec(int32_t unit, const std::string& bytes) {
        ASSERT_EQ(units::write_record(unit, {std::as_bytes(std::span(bytes.data(), bytes.size()))}), 0);
    }
    // Subtotal k's result in column j is 10 k + j; the cumulative result follows on the ENS
    // file, as the subinterval writes it.
    void work_files(const std::vector<subtotal>& subtotals) {
        // Set from the same list that is written below, so count and files agree unless a test
        // changes the count afterwards.
        pvinc5::sol().nsubto = static_cast<int32_t>(subtotals.size());
        // A second call in one test reopens the same two names, so units left from the first call
        // are closed beforehand. Zero means that no unit has been opened yet.
        for (const int32_t u : {ensun, sbtun}) {
            if (u != 0 && units::is_open(u)) units::close(u, units::close_mode::keep);
        }
        ensun = open_work("ens.wk");
        sbtun = open_work("sl.sbt");
        for (int32_t k = 1; k <= static_cast<int32_t>(subtotals.size()); ++k) {
            // Each result on the ENS file is preceded by its subtotal number. The number is
            // checked on reading, so it has to run 1, 2, 3 in step with the loop.
            rec(ensun, "    " + int4(k));
            reals v;
            // With 10 k + j, subtotal 2 has 21 to 27 in its seven columns, and the retained ones
            // come out as 21, 23, 24, 25 and 27.
            for (int32_t j = 1; j <= 7; ++j) v.push_back(static_cast<float>(10 * k + j));
            wr1r1b(ensun, v, 1, 7, 8000, "    ", errmes);
            const subtotal& t = subtotals[static_cast<std::size_t>(k - 1)];
            // The five parts per subtotal are its number, description, list length, counts and
            // list. The length stands before the list since a reader must know how many entries
            // follow.
            rec(sbtun, "    " + int4(k));
            rec(sbtun, "    " + fixed::make(t.description, 77));
            rec(sbtun, "    " + int4(static_cast<int32_t>(t.list.size())));
            wr1i1b(sbtun, t.counts, 1, 2, 8000, "    ", errmes);
            // For an empty list the range runs from 1 to 0, with the dummy element only there to
            // give the call an array.
            wr1i1b(sbtun, t.list.empty() ? numbers{0} : t.list, 1, static_cast<int32_t>(t.list.size()), 8000, "    ",
                   errmes);
        }
        // Number 0 marks the cumulative result that follows the last subtotal. A run told to
        // expect one subtotal more than was written meets this 0 where it wants the next number.
        rec(ensun, "    " + int4(0));
        // The value 9 appears in none of the expected headers: the cumulative solution written out
        // must be the one in endsol, 1.5 and onwards, not this copy.
        wr1r1b(ensun, reals(7, 9.0f), 1, 7, 8000, "    ", errmes);
    }
    // One subtotal of each kind: a partly shocked variable that needs a list entry, and a fully
    // shocked one that has none.
    static std::vector<subtotal> two_subtotals() {
        return {{"apex alone", {1, 0}, {2}}, {"dune alone", {0, 2}, {}}};
    }
    // mgcmst on a new Solution file of the style; its terminal output.
    run_state::outcome results(const std::string& file, const char* style, char ssl, bool sbtop = true,
                               bool ensop = true) {
        // The style goes in through this global, not as an argument of mgcmst, so it has to be set
        // before the run: "ha" for headers, "4b" for tag and block records.
        kvbas1_variables::vars().programslfilewritetype = style;
        har_test::open_har(slnun, file, true);
        // The call is run under run_state so that a stop comes back as a status with its output.
        // The tests take -1 to mean that the run went through.
        const auto o = run_state::run([&] {
            mgcmst(slnun, true, ssl, false, 1, 3, pvinc1::vars().bvcncp.store(), 2, 2, tcum, sbtop, sbtun, ensop,
                   ensun, pvinc1::vars().shcomp.store(), errmes);
        });
        // Closed before returning, since the tests read the file back by name.
        har_test::close_har(slnun);
        return o;
    }
    // Keyed by header name, which loses the order in the file; header_names keeps that order.
    std::map<std::string, har_test::dumped> headers(const std::string& file) {
        return har_test::headers_of(scratch.str(), file);
    }
    texts header_names(const std::string& file) {
        texts out;
        // A header line reads "header 001C layout=...": the name starts at position 7 and ends at
        // the next blank. Other lines of the dump are passed over.
        for (const auto& line : har_test::oracle_dump_lines(scratch.str(), file)) {
            if (line.rfind("header ", 0) == 0) out.push_back(line.substr(7, line.find(' ', 7) - 7));
        }
        return out;
    }
    static texts as_text(const numbers& v) {
        texts out;
        for (const int32_t x : v) out.push_back(std::to_string(x));
        return out;
    }
    std::string errmes = fixed::blanks(80);
    // The run sets tcum to the number of retained components. Starting from -1 shows whether it
    // was set at all, even where the right answer is 0.
    int32_t ensun = 0, sbtun = 0, tcum = -1;
};

// Number of shocked components of apex and dune in the full shock. It goes with the shocked list
// of SetUp: {1, 2} means one of apex, which the list names, and the whole of dune.
void shocked_counts(std::initializer_list<int32_t> counts) { pvinc1::vars().shcomp = counts; }

TEST(SolutionGroups, SolutionsAndGroupSizes) {
    std::string errmes = fixed::blanks(80);
    // With 4 subtotals and 3 calculations, 'n' adds nothing, 'l' adds the last calculation and 'a'
    // adds all three.
    EXPECT_EQ(ssl_solutions('n', 4, 3, errmes), 4);
    EXPECT_EQ(ssl_solutions('l', 4, 3, errmes), 5);
    EXPECT_EQ(ssl_solutions('a', 4, 3, errmes), 7);
    struct row {
        int32_t n;
        int32_t per_group;
    };
    // The group number has three digits in a header name, so there can be at most 999 groups. The
    // size grows just past each multiple: 1998 solutions fit as 999 pairs, while 1999 need groups
    // of 3.
    for (const row r : {row{0, 1}, row{1, 1}, row{999, 1}, row{1000, 2}, row{1998, 2}, row{1999, 3}, row{2997, 3},
                        row{2998, 4}}) {
        EXPECT_EQ(solutions_per_group(r.n), r.per_group) << r.n;
    }
}

TEST_F(SolutionResults, TwoSubtotalsAsHeaders) {
    shocked_counts({1, 2});
    work_files(two_subtotals());
    const auto o = results("two.sl4", "ha", 'n');
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(tcum, 5);
    // The three headers of a group stay together, C, L, S, in group order. Descriptions and list
    // lengths come after the cumulative solution, once for all subtotals.
    EXPECT_EQ(header_names("two.sl4"), (texts{"NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S", "CUMS",
                                              "STDS", "STNL"}));
    auto h = headers("two.sl4");
    EXPECT_EQ(h["NS1A"].values, (texts{"1"}));
    EXPECT_TRUE(h["NS1A"].has("longname Number of subtotals in all dddS arrays (may be fewer in the last one)"));
    EXPECT_EQ(h["STLS"].values, (texts{"2", "5"}));
    EXPECT_TRUE(h["STLS"].has("longname Number of subtotals and total number of cum-retained endog components"));
    // The backsolved basin has no shocked component in any subtotal.
    EXPECT_EQ(h["001C"].values, (texts{"1", "0", "0"}));
    EXPECT_TRUE(h["001C"].has("longname COMP arrays for subtotal number 1"));
    EXPECT_EQ(h["001L"].values, (texts{"2"}));
    EXPECT_TRUE(h["001L"].has("longname LIST arrays for subtotal number 1"));
    // Columns 2 and 6 are not retained, so 12 and 16 are missing.
    EXPECT_EQ(h["001S"].reals(), (reals{11, 13, 14, 15, 17}));
    EXPECT_TRUE(h["001S"].has("longname Results for subtotal number 1 (cum-retained endog comps only)"));
    EXPECT_EQ(h["002C"].values, (texts{"0", "2", "0"}));
    // Dune is shocked in full, so the list is empty, yet the header itself is still written.
    EXPECT_TRUE(h["002L"].values.empty());
    EXPECT_EQ(h["002S"].reals(), (reals{21, 23, 24, 25, 27}));
    EXPECT_EQ(h["CUMS"].reals(), (reals{1.5f, 3.5f, 4.5f, 5.5f, 7.5f}));
    EXPECT_TRUE(h["CUMS"].has("longname Cumulative solution (cum-retained endogenous components only)"));
    EXPECT_EQ(har_test::quoted_strings(scratch.str(), "two.sl4", "STDS"), (texts{"apex alone", "dune alone"}));
    EXPECT_TRUE(h["STDS"].has("longname Subtotal Descriptions"));
    EXPECT_EQ(h["STNL"].values, (texts{"1", "0"}));
    EXPECT_TRUE(h["STNL"].has("longname Number in LIST arrays for all subtotals"));
    EXPECT_TRUE(contains(o.out, " Subtotal 1 written to Solution file.")) << o.out;
    EXPECT_TRUE(contains(o.out, " Subtotal 2 written to Solution file.")) << o.out;
    EXPECT_TRUE(contains(o.out, " (Final cumulative solution written to Solution file.)")) << o.out;
}

TEST_F(SolutionResults, TwoSubtotalsAsRecords) {
    shocked_counts({1, 2});
    work_files(two_subtotals());
    const auto o = results("two.4b", "4b", 'n');
    EXPECT_EQ(o.status, -1) << o.out;
    // Here each subtotal carries its own number, description and arrays in sequence, whereas the
    // header style gathers the descriptions at the end. The cumulative solution has subtotal
    // number 0.
    const texts expected{"STLS",
                         "    " + int4(2),
                         "    " + int4(5),
                         "    " + int4(0) + int4(1),
                         "    " + fixed::make("apex alone", 77),
                         block(1, 3, 3, ints({1, 0, 0})),
                         block(1, 1, 1, ints({2})),
                         block(1, 5, 5, reals_bytes({11, 13, 14, 15, 17})),
                         "    " + int4(0) + int4(2),
                         "    " + fixed::make("dune alone", 77),
                         block(1, 3, 3, ints({0, 2, 0})),
                         block(1, 0, 0),
                         block(1, 5, 5, reals_bytes({21, 23, 24, 25, 27})),
                         "CUMS",
                         "    " + int4(5),
                         "    " + int4(0) + int4(0),
                         block(1, 5, 5, reals_bytes({1.5f, 3.5f, 4.5f, 5.5f, 7.5f}))};
    EXPECT_EQ(test_support::framed_records("two.4b"), expected);
}

TEST_F(SolutionResults, NoSubtotalsWritesOnlyTheCumulativeSolution) {
    shocked_counts({1, 2});
    // The ENS file still gets its cumulative entry, but with no subtotals both units may be
    // reported as closed without a stop.
    work_files({});
    auto o = results("none.sl4", "ha", 'n', false, false);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(header_names("none.sl4"), (texts{"CUMS"}));
    EXPECT_FALSE(contains(o.out, "Subtotal")) << o.out;
    o = results("none.4b", "4b", 'n', false, false);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(test_support::framed_records("none.4b"),
              (texts{"CUMS", "    " + int4(5), "    " + int4(0) + int4(0),
                     block(1, 5, 5, reals_bytes({1.5f, 3.5f, 4.5f, 5.5f, 7.5f}))}));
}

TEST_F(SolutionResults, OneSubtotalHasNoListCountHeader) {
    shocked_counts({1, 2});
    work_files({two_subtotals()[0]});
    EXPECT_EQ(results("one.sl4", "ha", 'n').status, -1);
    // STNL is left out: with a single subtotal, the length of 001L already says how many list
    // entries belong to it.
    EXPECT_EQ(header_names("one.sl4"), (texts{"NS1A", "STLS", "001C", "001L", "001S", "CUMS", "STDS"}));
    EXPECT_EQ(headers("one.sl4")["NS1A"].values, (texts{"1"}));
}

// Debug option 172 puts two subtotals into each group: 1 to 2, then 3 alone.
TEST_F(SolutionResults, GroupsOfTwoUnderTheDebugOption) {
    mgdebg::debg(172) = 1;
    shocked_counts({1, 2});
    work_files({{"first", {1, 0}, {2}}, {"second", {0, 2}, {}}, {"third", {1, 1}, {3, 1}}});
    EXPECT_EQ(results("groups.sl4", "ha", 'n').status, -1);
    EXPECT_EQ(header_names("groups.sl4"), (texts{"NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S",
                                                 "CUMS", "STDS", "STNL"}));
    auto h = headers("groups.sl4");
    // The group size, which a reader needs to tell that three subtotals lie in two groups and that
    // 002C holds only the third.
    EXPECT_EQ(h["NS1A"].values, (texts{"2"}));
    EXPECT_EQ(h["STLS"].values, (texts{"3", "5"}));
    EXPECT_EQ(h["001C"].head, "header 001C layout=2I type=i storage=FULL dims=3,2");
    // The counts of subtotal 1 for the three variables come first, then those of subtotal 2.
    EXPECT_EQ(h["001C"].values, (texts{"1", "0", "0", "0", "2", "0"}));
    EXPECT_TRUE(h["001C"].has("longname COMP arrays for subtotal numbers 1 to 2"));
    // Subtotal 2 has no list, so the joint list of the group holds just the entry of subtotal 1.
    // STNL, here 1, 0, 2, tells how to divide such a list.
    EXPECT_EQ(h["001L"].values, (texts{"2"}));
    EXPECT_TRUE(h["001L"].has("longname LIST arrays for subtotal numbers 1 to 2"));
    EXPECT_EQ(h["001S"].reals(), (reals{11, 13, 14, 15, 17, 21, 23, 24, 25, 27}));
    EXPECT_TRUE(h["001S"].has("longname Results for subtotal numbers 1 to 2 (cum-retained endog comps only)"));
    EXPECT_EQ(h["002C"].head, "header 002C layout=2I type=i storage=FULL dims=3,1");
    EXPECT_EQ(h["002C"].values, (texts{"1", "1", "0"}));
    // Component 3 of apex, then component 1 of dune, as the counts 1 and 1 in 002C divide them.
    EXPECT_EQ(h["002L"].values, (texts{"3", "1"}));
    EXPECT_TRUE(h["002L"].has("longname LIST arrays for subtotal number 3"));
    EXPECT_EQ(h["002S"].reals(), (reals{31, 33, 34, 35, 37}));
    EXPECT_TRUE(h["002S"].has("longname Results for subtotal number 3 (cum-retained endog comps only)"));
    EXPECT_EQ(h["STNL"].values, (texts{"1", "0", "2"}));
}

// A thousand subtotals: two per group, so 500 groups.
TEST_F(SolutionResults, AThousandSubtotals) {
    shocked_counts({1, 2});
    std::vector<subtotal> many;
    for (int k = 1; k <= 1000; ++k) many.push_back({"part " + std::to_string(k), {1, 0}, {2}});
    work_files(many);
    EXPECT_EQ(results("many.sl4", "ha", 'n').status, -1);
    const texts names = header_names("many.sl4");
    // NS1A and STLS, 500 groups of three headers, then CUMS, STDS and STNL: 2 + 1500 + 3. Group g
    // starts at index 2 + 3 (g - 1), which is 1499 for the last group.
    ASSERT_EQ(names.size(), 1505u);
    EXPECT_EQ(names[2], "001C");
    EXPECT_EQ(names[1499], "500C");
    EXPECT_EQ(names[1501], "500S");
    EXPECT_EQ(names[1502], "CUMS");
    auto h = headers("many.sl4");
    EXPECT_EQ(h["NS1A"].values, (texts{"2"}));
    EXPECT_EQ(h["STLS"].values, (texts{"1000", "5"}));
    EXPECT_EQ(h["500C"].head, "header 500C layout=2I type=i storage=FULL dims=3,2");
    // Cut to 70 characters.
    EXPECT_TRUE(h["500S"].has("longname Results for subtotal numbers 999 to 1000 (cum-retained endog comps onl"));
    // Subtotals 999 and 1000: 9990 + j, followed by 10000 + j, over the retained columns.
    EXPECT_EQ(h["500S"].reals(), (reals{9991, 9993, 9994, 9995, 9997, 10001, 10003, 10004, 10005,
                                        10007}));
    EXPECT_EQ(h["500L"].values, (texts{"2", "2"}));
    EXPECT_EQ(h["STNL"].values.size(), 1000u);
}

// The SSL setting adds the unextrapolated cumulative solutions of the calculations with the
// full shocked list; "last" names the 6-step calculation.
TEST_F(SolutionResults, UnextrapolatedSolutions) {
    shocked_counts({1, 2});
    struct row {
        char ssl;
        texts descriptions;
        reals values;  // the groups' values one after another
    };
    const std::vector<row> rows{
        {'l', {"Results from the 6-step solution"}, {301, 303, 304, 305, 307}},
        {'a',
         {"Results from the 2-step solution", "Results from the 4-step solution", "Results from the 6-step solution"},
         {101, 103, 104, 105, 107, 201, 203, 204, 205, 207, 301, 303, 304, 305, 307}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.ssl);
        const std::string file = std::string("ssl") + r.ssl + ".sl4";
        // No work files are made and both units are reported closed, as these solutions come from
        // mstsol and not from subtotals.
        EXPECT_EQ(results(file, "ha", r.ssl, false, false).status, -1);
        auto h = headers(file);
        EXPECT_EQ(har_test::quoted_strings(scratch.str(), file, "STDS"), r.descriptions);
        reals values;
        const auto n = static_cast<int32_t>(r.descriptions.size());
        for (int32_t g = 1; g <= n; ++g) {
            const std::string nnn = "00" + std::to_string(g);
            // Each calculation is described by the full shock: the counts of shocked_counts with a
            // 0 for basin, and the shocked list from SetUp.
            EXPECT_EQ(h[nnn + "C"].values, (texts{"1", "2", "0"}));
            EXPECT_EQ(h[nnn + "L"].values, (texts{"2"}));
            const reals v = h[nnn + "S"].reals();
            values.insert(values.end(), v.begin(), v.end());
        }
        EXPECT_EQ(values, r.values);
        EXPECT_EQ(h["STLS"].values, (texts{std::to_string(n), "5"}));
    }
    EXPECT_EQ(results("last.4b", "4b", 'l', false, false).status, -1);
    const texts rec = test_support::framed_records("last.4b");
    ASSERT_GE(rec.size(), 8u);
    // The first three records are the STLS tag and its two counts, so the only solution starts at
    // index 3.
    EXPECT_EQ(rec[3], "    " + int4(0) + int4(1));
    EXPECT_EQ(rec[4], "    " + fixed::make("Results from the 6-step solution", 77));
    EXPECT_EQ(rec[5], block(1, 3, 3, ints({1, 2, 0})));
    EXPECT_EQ(rec[6], block(1, 1, 1, ints({2})));
    EXPECT_EQ(rec[7], block(1, 5, 5, reals_bytes({301, 303, 304, 305, 307})));
}

// Nothing retained: empty value arrays in both styles.
TEST_F(SolutionResults, NothingRetained) {
    shocked_counts({1, 2});
    cmnd({0, 0, 0}, {});
    work_files({two_subtotals()[0]});
    EXPECT_EQ(results("empty.sl4", "ha", 'n').status, -1);
    EXPECT_EQ(tcum, 0);
    auto h = headers("empty.sl4");
    EXPECT_TRUE(h["001S"].values.empty());
    EXPECT_TRUE(h["CUMS"].values.empty());
    EXPECT_EQ(h["STLS"].values, (texts{"1", "0"}));
    // The run above has read the work files, so they are written anew for the second style.
    work_files({two_subtotals()[0]});
    EXPECT_EQ(results("empty.4b", "4b", 'n').status, -1);
    const texts rec = test_support::framed_records("empty.4b");
    // Three opening records, five for the subtotal and four for the cumulative solution; the value
    // blocks are the last of each set, at 7 and 11.
    ASSERT_EQ(rec.size(), 12u);
    EXPECT_EQ(rec[7], block(1, 0, 0));
    EXPECT_EQ(rec[11], block(1, 0, 0));
}

TEST_F(SolutionResults, Stops) {
    shocked_counts({1, 2});
    struct row {
        const char* what;
        std::function<void()> arrange;
        char ssl;
        bool sbtop, ensop;
        const char* text;
    };
    const std::vector<row> rows{
        {"SSL", [] {}, 'q', true, true, "E-Unexpected SSL: q"},
        {"ENS closed", [] {}, 'n', true, false, "E-Expect ENSOP to be true"},
        {"SBT closed", [] {}, 'n', false, true, "E - Subtotal unit not open"},
        {"TCNLST", [] { pvinc5::sol().tcnlst = 2; }, 'n', true, true, "TCNLST problem"},
        {"CND Work file", [] { mgmemwf::vars().cndwkfil = fixed::make("missing.wk", 512); }, 'n', true, true,
         "E-Unable to open CND Work file"},
        {"ENS order", [] { pvinc5::sol().nsubto = 3; }, 'n', true, true, "E-Unexepcted SubtNoRead (ENSUN)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A stop leaves its text in errmes, and an earlier row may have changed the list total,
        // the file name or the subtotal count. All are put back before arrange spoils one of them.
        errmes = fixed::blanks(80);
        cmnd({2, 2, 1}, {1, 3, 2});
        work_files(two_subtotals());
        r.arrange();
        const auto o = results("stop.sl4", "ha", r.ssl, r.sbtop, r.ensop);
        EXPECT_NE(o.status, -1);
        EXPECT_TRUE(contains(o.out, r.text)) << o.out;
    }
    errmes = fixed::blanks(80);
    for (const int32_t u : {ensun, sbtun}) units::close(u, units::close_mode::keep);
    // An ENS file that ends early.
    ensun = open_work("ens.wk");
    // One subtotal is announced but nothing is written to either new file, so the first read from
    // the ENS file meets its end. The message has to name that file.
    pvinc5::sol().nsubto = 1;
    sbtun = open_work("sl.sbt");
    const auto o = results("short.sl4", "ha", 'n');
    EXPECT_TRUE(contains(o.out, "end of file reached during")) << o.out;
    EXPECT_TRUE(contains(o.out, "File is: ens.wk")) << o.out;
}

}  // namespace
