// The tear case: the bordered block layout of small condensed systems against the blocks
// their descriptions give, the two files written exactly and read back by the independent
// header-array reader, the case table's border rules and the stops with their messages.
#include "stepsolve/tear_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "cmdfile/cmdfile_fixture.h"
#include "files/open_file.h"
#include "har/component_lists.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/write_style.h"
#include "stepsolve/tear_layout.h"
#include "support/child.h"
#include "tear_model.h"

namespace {

using run_state::contains;
using tear_model::entry;

// One unit number serves the open, the writes and the close in write_cnd_file, so these calls have
// to agree on it.
constexpr int32_t cnd_unit = 61;

// Sets LANDS (north, south); q without arguments and p(LANDS) condensed, r(LANDS)
// backsolved; E_Q without arguments, E_P(LANDS). LHS columns: q, p(north), p(south).
tear_model::model two_lands() {
    // Arguments are 1-based positions in the set list, so {1} means LANDS. The system is square: q
    // gives one column and p two, while E_Q gives one row and E_P two. r has status 'b' and adds
    // no column, but it still counts as a variable in the work file.
    return {{{"LANDS", {"north", "south"}}},
            {},
            {{"q", 'c', {}}, {"p", 'c', {1}}, {"r", 'b', {1}}},
            {{"E_Q", {}}, {"E_P", {1}}}};
}

// Each test runs load() and then tear(), and reads the written files back from the scratch
// directory. Status -1 is what the tests expect of a run that returns normally, and 1 is what they
// expect of a stop.
class TearCase : public run_state::dir_test {
protected:
    // Tests that loop over cases call this again by hand before each case, so whatever a case
    // changes, such as the solution file name, has to be set after it.
    void SetUp() override {
        run_state::dir_test::SetUp();
        // The hook gives each equation row a short predictable name, "row" and its number, with
        // the trimmed length beside it. The messages checked in StopsNameTheirCause, such as
        // "Entry row2", rely on it.
        program_hooks::vars().kveqn1 = [](int32_t row, std::string& text, int32_t& ltext, std::string&) {
            fixed::assign(text, "row" + std::to_string(row));
            ltext = static_cast<int32_t>(fixed::trimmed_length(text));
        };
        fixed::assign(mgbas1::vars().slnfil, "run.sl4");
        kvscmp(errmes);
    }

    // The model, its store, the right-hand side 10, 20, ..., the statement and the list
    // "CMND" of the condensation work file (cmnd: a count per variable of status 'b' or 'c').
    void load(const tear_model::model& m, const std::vector<entry>& entries, const std::string& statement,
              const std::vector<int32_t>& cmnd) {
        // The model has to be loaded first: it sets totrow, from which the right-hand side takes
        // its length, and bvcncp, which write_cnd_file compares its counts with.
        m.load();
        tear_model::load_store(entries);
        auto& sol = pvinc5::sol();
        sol.mmnrow = pvinc1::run().totrow;
        sol.cumcol.assign(sol.mmnrow, 0.0f);
        for (int32_t i = 1; i <= sol.mmnrow; ++i) sol.cumcol(i) = 10.0f * static_cast<float>(i);
        // This local text hides the fixture's errmes, so messages from reading the statement do
        // not mix with those of the tear case.
        std::string errmes = fixed::blanks(70);
        const auto o = run_state::run([&] {
            cmdfile_test::load_lines(statement, errmes);
            cmdfile_test::read_into_store(errmes);
        });
        // A failed ASSERT leaves load() but not the test that called it. The work file is then not
        // written, and the test goes on to its own checks.
        ASSERT_EQ(o.status, -1) << o.out;
        write_cnd_file(cmnd);
    }

    // Writes the retained counts and the component list as the partial list "CMND". For two_lands
    // the counts {1, 2, 1} stand against full sizes 1, 2 and 2, so q and p are complete and r
    // alone is partly retained, giving the list {1}. The model must already be loaded, and counts
    // must not be longer than bvcncp.
    void write_cnd_file(const std::vector<int32_t>& counts) {
        fixed::assign(mgmemwf::vars().cndwkfil, "run.cnd");
        har_test::open_har(cnd_unit, "run.cnd", true);
        std::string style = "ha", errmes = fixed::blanks(70);
        kvflwt("wr", cnd_unit, style, errmes);
        std::vector<int32_t> list;  // components of the partly retained variables only
        for (std::size_t v = 0; v < counts.size(); ++v) {
            // A full count means that every component is retained, so nothing is listed for it. In
            // three_lands x has 5 of 6 and u has 1 of 3, which makes the list 1 2 3 4 5 1.
            if (counts[v] == pvinc1::vars().bvcncp.store()[v]) continue;
            for (int32_t k = 1; k <= counts[v]; ++k) list.push_back(k);
        }
        wrptr(cnd_unit, "CMND", "ha", "retained", static_cast<int32_t>(counts.size()), counts,
              static_cast<int32_t>(list.size()), list, errmes);
        har_test::close_har(cnd_unit);
    }

    // Runs the tear case with the program's own table, or with a table given by the test. The
    // message text is blanked first and passed by reference, so afterwards it holds what this run
    // left and nothing from an earlier step.
    run_state::outcome tear(std::span<const tear_case::definition> cases = tear_case::fixed_table()) {
        errmes = fixed::blanks(70);
        return run_state::run([&] { tear_case::run(cases, errmes); });
    }

    std::string dir() const { return scratch.path().string(); }
    std::string errmes = fixed::blanks(70);
};

// The reader returns header values as text, so expected integers are turned into text before the
// comparison.
std::vector<std::string> ints(const std::vector<int32_t>& v) {
    std::vector<std::string> out;
    for (const int32_t i : v) out.push_back(std::to_string(i));
    return out;
}
// Reals are compared in the reader's hex form, so a value has to match exactly and not just to
// some printed precision.
std::vector<std::string> reals(const std::vector<float>& v) {
    std::vector<std::string> out;
    for (const float x : v) out.push_back(har_test::hex_of(x));
    return out;
}

// In store order: (E_Q, q), (E_P(north), p(north)), (E_P(south), p(south)), (E_Q, p(south)),
// (E_P(north), q), (E_P(south), q). New rows: E_P(north), then E_Q and E_P(south) in the
// last block; new columns: p(north), p(south), then the border q.
const std::vector<entry> two_lands_entries = {{1, 1, 1.5f}, {2, 2, 2.0f}, {3, 3, -3.25f},
                                              {1, 3, 0.5f}, {2, 1, 4.0f}, {3, 1, 0.125f}};

// The row blocks are 2, 1, 2, since E_Q has no argument and falls in the last block, and the
// column blocks are 3, 1, 2, with 3 as the border. Old rows 1, 2, 3 therefore become 2, 1, 3 and
// old columns 1, 2, 3 become 3, 1, 2. Every number expected below follows from these two
// renumberings.
TEST_F(TearCase, FilesHoldTheBorderedFormExactly) {
    load(two_lands(), two_lands_entries, "tear-case = lands ;", {1, 2, 1});
    const auto o = tear();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    for (const char* line : {"Prob finding tear set for eq block \"E_Q\"", "Number of cols in RH border is 1",
                             "Sizes of 2 diagonal blocks are as follows: ===========", "  1 by 1", "  2 by 1",
                             "End of diagonal block sizes ==============", "LHS Matrix is of size 3 by 3.",
                             "Last column number in diag blocks is 2.", "NETCUT (number of cols in RH border) is 1"}) {
        EXPECT_TRUE(contains(o.out, line)) << line << "\n" << o.out;
    }

    // The text file starts with 3 rows, 2 blocks and 6 entries, then gives the rows of each block,
    // 1 and 2. The row pointers, new columns and values follow. Within a row the entries keep the
    // store's order and are not sorted by column: new row 2 lists column 3 (1.5) before column 2
    // (0.5). The names are those of the condensed variables, so r is absent.
    EXPECT_EQ(test_support::lines_of(test_support::read_file("run.SBBD")),
              (std::vector<std::string>{" 3 2 6", " 1 2", " ", " 1 3 5 7", " ", " 1 3 3 2 2 3", " ",
                                        " 2 4 1.5 0.5 -3.25 0.125", " 2       NUMCVC", "q              ",
                                        "p              ", " ", " 1 2"}));

    // The order of the headers in the file is checked apart from their contents, because the
    // lookups by name further down would not notice a change of order. Headers whose names begin
    // with XX are left out.
    std::vector<std::string> order;
    for (const auto& line : har_test::oracle_dump_lines(dir(), "run.LHS")) {
        if (line.rfind("header ", 0) == 0 && line.rfind("header XX", 0) != 0) order.push_back(line.substr(7, 4));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"RWCO", "CLCO", "CFCO", "RHSO", "RHSP", "CVCP", "CVIP", "EQRW",
                                               "EQCL", "EQCF", "RWPT", "CLCP", "CFCP"}));
    const auto h = har_test::headers_of(dir(), "run.LHS");
    // RWCO and CLCO are the store's rows and columns after renumbering, still in store order,
    // while CLCP and CFCP are the same entries gathered row by row. RHSP is reordered and also
    // changes sign: new row 1 is old row 2, so 20 becomes -20. RWPT has one element more than
    // there are rows, and its last, 7, is the entry count plus one.
    const std::map<std::string, std::tuple<std::string, std::vector<std::string>>> expected = {
        {"RWCO", {"EQRowCopy before MS20A", ints({2, 1, 3, 2, 1, 3})}},
        {"CLCO", {"EQColCopy before MS20A", ints({3, 1, 2, 2, 3, 3})}},
        {"CFCO", {"EQCoefCopy before MS20A", reals({1.5f, 2.0f, -3.25f, 0.5f, 4.0f, 0.125f})}},
        {"RHSO", {"Original RHS", reals({10.0f, 20.0f, 30.0f})}},
        {"RHSP", {"Permuted RHS", reals({-20.0f, -10.0f, -30.0f})}},
        {"CVCP", {"CVCPerm", ints({3, 1, 2})}},
        {"CVIP", {"CVCInversePerm", ints({2, 3, 1})}},
        {"EQRW", {"EQRow", ints({1, 2, 3, 1, 2, 3})}},
        {"EQCL", {"EQCol", ints({1, 2, 3, 3, 1, 1})}},
        {"EQCF", {"EQCoef", reals({1.5f, 2.0f, -3.25f, 0.5f, 4.0f, 0.125f})}},
        {"RWPT", {"ROWPTR", ints({1, 3, 5, 7})}},
        {"CLCP", {"EQColCopy", ints({1, 3, 3, 2, 2, 3})}},
        {"CFCP", {"EQCoefCopy", reals({2.0f, 4.0f, 1.5f, 0.5f, -3.25f, 0.125f})}},
    };
    for (const auto& [name, want] : expected) {
        ASSERT_TRUE(h.count(name)) << name;
        const auto& got = h.at(name);
        EXPECT_TRUE(got.has("longname " + std::get<0>(want))) << name;
        EXPECT_TRUE(contains(got.head, "dims=" + std::to_string(std::get<1>(want).size()) + ",1")) << got.head;
        EXPECT_EQ(got.values, std::get<1>(want)) << name;
    }
}

TEST_F(TearCase, FileNamesFollowTheSolutionFile) {
    // A final .sl4 is dropped in small or capital letters, but any other ending is kept, so
    // run.out gives run.out.LHS. The new suffixes are in capitals whatever the case of the name.
    for (const auto& [sln, lhs, sbbd] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"run.sl4", "run.LHS", "run.SBBD"},
             {"RUN.SL4", "RUN.LHS", "RUN.SBBD"},
             {"plain", "plain.LHS", "plain.SBBD"},
             {"run.out", "run.out.LHS", "run.out.SBBD"}}) {
        SetUp();
        load(two_lands(), two_lands_entries, "tear-case = lands ;", {1, 2, 1});
        // This comes after SetUp, which would put the name back to run.sl4.
        fixed::assign(mgbas1::vars().slnfil, sln);
        const auto o = tear();
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(std::filesystem::exists(lhs)) << sln;
        EXPECT_TRUE(std::filesystem::exists(sbbd)) << sln;
    }
}

// Sets LANDS (north, south, east), TOOLS, COAST declared a subset of LANDS, SHORE a subset
// of COAST only. Condensed variables over each kind of last argument, one without
// arguments, some exogenous components; equations likewise (E_S and E_W have no usable tear
// set). 21 rows and 21 endogenous columns.
tear_model::model three_lands() {
    // The sets are numbered 1 LANDS, 2 TOOLS, 3 COAST and 4 SHORE. SHORE reaches LANDS only
    // through COAST, and such a chain does not count as a subset here. The endogenous columns are
    // x 1..5, y 6..7, t 8..16, z 17, w 18..19, s 20 and u 21. Several tests use these positions
    // and the total of 21, so a change to a set, an argument or an exogenous list has to be
    // carried through to them.
    return {{{"LANDS", {"north", "south", "east"}}, {"TOOLS", {"axe", "saw"}}, {"COAST", {"north", "east"}},
             {"SHORE", {"east"}}},
            {{3, 1}, {4, 3}},
            {{"x", 'c', {2, 1}, 'n', {2}},
             {"y", 'c', {3}},
             {"t", 'c', {1, 1}},
             {"z", 'c', {}},
             {"w", 'c', {2}},
             {"s", 'c', {4}},
             {"b", 'b', {1}},
             {"u", 'c', {1}, 'n', {1, 3}}},
            {{"E_X", {2, 1}}, {"E_Y", {3}}, {"E_T", {1, 1}}, {"E_Z", {}}, {"E_S", {4}}, {"E_W", {2}}}};
}

// Positions 1..n in the order of their blocks, keeping the order within a block: the new
// order that the blocks alone prescribe.
std::vector<int32_t> order_by_block(const std::vector<int32_t>& blocks) {
    // The result maps a new position to the old one, which is the inverse permutation. Blocks {2,
    // 1, 2} give {2, 1, 3}. The sort must be stable, since the order within a block is part of
    // what is compared.
    std::vector<int32_t> order(blocks.size());
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return blocks[static_cast<std::size_t>(a - 1)] < blocks[static_cast<std::size_t>(b - 1)];
    });
    return order;
}

// Every pair (row, column) whose blocks allow an entry (same block, or a border column),
// a sparse choice of them, with values that tell them apart, in a scrambled store order.
std::vector<entry> bordered_entries(const std::vector<int32_t>& rowblocks, const std::vector<int32_t>& colblocks,
                                    int32_t border) {
    std::vector<entry> out;
    const auto nrow = static_cast<int32_t>(rowblocks.size()), ncol = static_cast<int32_t>(colblocks.size());
    for (int32_t r = 1; r <= nrow; ++r) {
        for (int32_t c = 1; c <= ncol; ++c) {
            const int32_t bc = colblocks[static_cast<std::size_t>(c - 1)];
            // A column in the border may meet any row, and any other column may meet only the rows
            // of its own block. An entry outside this pattern would stop the run with "Not SBBD
            // form".
            if (bc != border && bc != rowblocks[static_cast<std::size_t>(r - 1)]) continue;
            // This thins the pattern by a fixed rule, so the entries are the same on every run. A
            // permitted position with r equal to c is kept regardless.
            if ((r * 7 + c * 3) % 4 != 0 && r != c) continue;
            // Columns stay below 64 and 1/64 is a power of two, so each value is exact in a float
            // and unique to its pair. Row 3, column 16 gives 3.25, for example.
            out.push_back({r, c, static_cast<float>(r) + static_cast<float>(c) / 64.0f});
        }
    }
    // The store must not already be in row order, or the check that row lists keep the store's
    // order would prove little. Ties in the key stay as they were generated, so the scrambling is
    // repeatable.
    std::stable_sort(out.begin(), out.end(),
                     [](const entry& a, const entry& b) { return (a.col * 13 + a.row * 7) % 29 < (b.col * 13 + b.row * 7) % 29; });
    return out;
}

std::vector<int32_t> int_values(const har_test::dumped& h) {
    std::vector<int32_t> out;
    for (const auto& v : h.values) out.push_back(std::stoi(v));
    return out;
}

// The expected blocks come from the model description, not from the code under test. They are
// compared first with build_layout's result in memory and then with the written file.
TEST_F(TearCase, BlocksFollowTheLastArgumentsElementsAndEveryEntryIsKept) {
    for (const std::string casename : {"lands", "lands-trade"}) {
        SetUp();
        tear_model::model m = three_lands();
        // The flag is set on this copy alone, to work out the expected blocks. The run below loads
        // a fresh three_lands() without it, so t can reach the border only through the rule of the
        // case.
        if (casename == "lands-trade") m.variables[2].border_flag = 'y';  // what the case's rule does
        const std::vector<int32_t> colblocks = m.column_blocks(1), rowblocks = m.row_blocks(1);
        ASSERT_EQ(colblocks.size(), 21u);
        ASSERT_EQ(rowblocks.size(), 21u);
        // The tear set has three elements, so the border is number 4.
        const std::vector<entry> entries = bordered_entries(rowblocks, colblocks, 4);
        load(three_lands(), entries, "tear-case = " + casename + " ;", {5, 2, 9, 1, 2, 1, 3, 1});

        tear_case::layout l;
        // One flag per variable in model order; the third belongs to t(LANDS, LANDS).
        std::string flags = casename == "lands" ? "nnnnnnnn" : "nnynnnnn";
        auto o = run_state::run([&] { l = tear_case::build_layout(1, flags, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(l.cvcinverseperm, order_by_block(colblocks)) << casename;
        EXPECT_EQ(l.ceqinverseperm, order_by_block(rowblocks)) << casename;
        for (int32_t t = 1; t <= 3; ++t) {
            const auto idx = static_cast<std::size_t>(t - 1);
            // Border columns carry block 4 and are in none of these counts, whereas every row
            // belongs to one of the three blocks.
            EXPECT_EQ(l.numcolteargroup[idx], std::count(colblocks.begin(), colblocks.end(), t));
            EXPECT_EQ(l.numeqteargroup[idx], std::count(rowblocks.begin(), rowblocks.end(), t));
        }

        o = tear();
        ASSERT_EQ(o.status, -1) << o.out;
        // An equation without a usable tear set leaves a warning and its rows go to the last
        // block, so the run still ends normally. A flagged variable in the same position stops the
        // run, as AFlaggedVariableOutsideTheTearSetStops shows.
        EXPECT_EQ(fixed::trim(errmes), "W-Last set argument not subset of TearSet [ceq]");
        EXPECT_TRUE(contains(o.out, "LastSetNo=4 \"SHORE\", TearSetNo=1 \"LANDS\"\n Tear set not last in Eq block is \"E_S\""))
            << o.out;
        EXPECT_TRUE(contains(o.out, "LastSetNo=2 \"TOOLS\", TearSetNo=1 \"LANDS\"\n Tear set not last in Eq block is \"E_W\""));

        // The independent reader's view: each entry renumbered by the permutations, inside its
        // row's block or in the border, and the rows' lists a stable sort of the entries.
        const auto h = har_test::headers_of(dir(), "run.LHS");
        const std::vector<int32_t> cvcp = int_values(h.at("CVCP")), rwco = int_values(h.at("RWCO")),
                                   clco = int_values(h.at("CLCO")), rwpt = int_values(h.at("RWPT")),
                                   clcp = int_values(h.at("CLCP"));
        EXPECT_EQ(cvcp, l.cvcperm);
        // New numbers run from 1 to 21, so 22 places let them be used directly as indices and
        // place 0 stays at -1.
        std::vector<int32_t> newrowblock(22, -1), newcolblock(22, -1);  // -1: no entry there
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const auto r = static_cast<std::size_t>(entries[k].row - 1), c = static_cast<std::size_t>(entries[k].col - 1);
            // Entry k of the store and element k of RWCO and CLCO belong together, because
            // renumbering does not move the entries.
            EXPECT_EQ(rwco[k], l.ceqperm[r]);
            EXPECT_EQ(clco[k], cvcp[c]);
            newrowblock[static_cast<std::size_t>(rwco[k])] = rowblocks[r];
            newcolblock[static_cast<std::size_t>(clco[k])] = colblocks[c];
        }
        // Once the places without an entry are dropped, ascending block numbers mean that each
        // block is one unbroken run in the new numbering. For columns they also mean that the
        // border comes last.
        const auto blocks_ascend = [](std::vector<int32_t> b) {
            std::erase(b, -1);
            return std::is_sorted(b.begin(), b.end());
        };
        EXPECT_TRUE(blocks_ascend(newrowblock)) << casename;
        EXPECT_TRUE(blocks_ascend(newcolblock)) << casename;
        EXPECT_EQ(h.at("CFCO").values, h.at("EQCF").values) << "the values stay in the store's order";
        std::vector<std::tuple<int32_t, int32_t, std::string>> sorted, listed;
        for (std::size_t k = 0; k < entries.size(); ++k) sorted.emplace_back(rwco[k], clco[k], h.at("CFCO").values[k]);
        // Sorting by new row alone, and stably, leaves the entries of a row in store order. That
        // is the order the row lists must have, so a sort by row and column would not match.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        for (int32_t row = 1; row <= 21; ++row) {
            // The row pointers are 1-based: row r owns the entries from rwpt[r] up to but not
            // including rwpt[r+1]. Two equal pointers are a row without entries and add nothing.
            for (int32_t k = rwpt[static_cast<std::size_t>(row - 1)]; k < rwpt[static_cast<std::size_t>(row)]; ++k) {
                listed.emplace_back(row, clcp[static_cast<std::size_t>(k - 1)],
                                    h.at("CFCP").values[static_cast<std::size_t>(k - 1)]);
            }
        }
        EXPECT_EQ(listed, sorted);
        EXPECT_EQ(rwpt.back(), static_cast<int32_t>(entries.size()) + 1);
    }
}

// Which of x(TOOLS, LANDS), y(COAST) and w(TOOLS) go to the border under a case's rules.
TEST_F(TearCase, CaseRulesChooseTheBorderVariables) {
    using tear_case::definition;
    struct rule_case {
        definition d;
        std::string vcho;  // flags of header VCHO
        bool x, y;         // x and y in the border
    };
    // "keep" uses the flags from the model, and "reset" discards them, so y leaves the border.
    // "listed" names X, which does not match x, and b, which has no column, so y alone is added.
    // In "paired" the last name is B and still matches the variable b, which sends x and y to the
    // border; "nothere" matches nothing and has no effect. "trade" puts t in the border and drops
    // the flag on x.
    const std::vector<rule_case> cases = {
        {{"keep", "LANDS", false, {}, false, std::nullopt}, "nynnnnnn", false, true},
        {{"reset", "lands", true, {}, false, std::nullopt}, "nynnnnnn", false, false},
        {{"listed", "LANDS", true, {"y", "b", "X"}, false, std::nullopt}, "nnnnnnnn", false, true},
        {{"paired", "LANDS", false, {}, false, tear_case::pair_rule{{"x", "y"}, "B"}}, "nnnnnnnn", true, true},
        {{"unpaired", "LANDS", false, {}, false, tear_case::pair_rule{{"x", "y"}, "nothere"}}, "nnnnnnnn", false,
         false},
        {{"trade", "LANDS", true, {}, true, std::nullopt}, "ynnnnnnn", false, false},
    };
    for (const rule_case& c : cases) {
        SetUp();
        tear_model::model m = three_lands();
        for (std::size_t v = 0; v < c.vcho.size(); ++v) m.variables[v].border_flag = c.vcho[v];
        // No entries are loaded, because the choice of the border depends on the model and the
        // case alone.
        load(m, {}, "tear-case = " + std::string(c.d.name) + " ;", {5, 2, 9, 1, 2, 1, 3, 1});
        const auto o = tear({&c.d, 1});
        ASSERT_EQ(o.status, -1) << c.d.name << o.out;
        const std::vector<int32_t> cvcp = int_values(har_test::headers_of(dir(), "run.LHS").at("CVCP"));
        // LHS columns: x 1..5, y 6..7, t 8..16; z, w and s (4 columns) are always in the border.
        const int32_t border = 4 + (c.x ? 5 : 0) + (c.y ? 2 : 0) + (c.d.border_tear_pairs ? 9 : 0);
        EXPECT_TRUE(contains(o.out, "Number of cols in RH border is " + std::to_string(border) + "\n")) << o.out;
        // Counts how many of the old columns from..to, both ends included, were moved to the
        // border. The border takes the highest new numbers, so with 6 border columns out of 21
        // these are 16 to 21.
        const auto border_count = [&](int32_t from, int32_t to) {
            return std::count_if(cvcp.begin() + from - 1, cvcp.begin() + to, [&](int32_t p) { return p > 21 - border; });
        };
        EXPECT_EQ(border_count(1, 5), c.x ? 5 : 0) << c.d.name;
        EXPECT_EQ(border_count(6, 7), c.y ? 2 : 0) << c.d.name;
        EXPECT_EQ(border_count(8, 16), c.d.border_tear_pairs ? 9 : 0) << c.d.name;
    }
}

// Every stop of the tear case with its message, before any file is written or after the
// diagnostic lines the Part gives.
TEST_F(TearCase, StopsNameTheirCause) {
    struct stop_case {
        std::string what, statement;
        std::vector<entry> entries;
        char flag_w;         // border flag of w(TOOLS)
        bool cnd_file;
        int status;
        std::vector<std::string> lines;
        bool before_files;  // the stop comes before either file is opened
    };
    // Each added entry joins a row of one block to a column of the other, and neither column is in
    // the border. E_P(north) is new row 1 in block 1 and p(south) is new column 2 in block 2,
    // which are the numbers in the first message.
    auto breaking = two_lands_entries;
    breaking.push_back({2, 3, 7.0f});  // E_P(north) in column p(south)
    breaking.push_back({3, 2, 8.0f});  // E_P(south) in column p(north)
    // Names of cases are matched letter for letter, so Lands is refused. With the entries off
    // their blocks both messages are expected, so the run must report every such entry before it
    // stops and not just the first.
    const std::vector<stop_case> cases = {
        {"no statement", "", two_lands_entries, 'n', true, 1,
         {"E-Expect \"tear-case = <TearCase> ;\" in Command file"}, true},
        {"case in other letters", "tear-case = Lands ;", two_lands_entries, 'n', true, 1,
         {"E-Unexpected Tear-Case: Lands"}, true},
        {"no such set", "tear-case = blocs ;", two_lands_entries, 'n', true, 1,
         {" The tear case \"blocs\" needs the set \"BLOCS\", which this model does not have.",
          " Name another case in \"tear-case = <TearCase> ;\" or remove debug option 259.", "E-TearSetNo not found"},
         true},
        {"entries off their blocks", "tear-case = lands ;", breaking, 'n', true, 1,
         {"Entry row2 p(\"south\") has EqBlock 1, ColBlock 2\n EqRowCopy=1, EqColCopy=2",
          "Entry row3 p(\"north\") has EqBlock 2, ColBlock 1\n EqRowCopy=3, EqColCopy=1", "E-Not SBBD form"},
         true},
        {"no work file", "tear-case = lands ;", two_lands_entries, 'n', false, 1,
         {"E-Unable to open CND Work file"}, false},
    };
    for (const stop_case& c : cases) {
        SetUp();
        load(two_lands(), c.entries, c.statement, {1, 2, 1});
        // The file is removed after load(), which has just written it.
        if (!c.cnd_file) std::filesystem::remove("run.cnd");
        const auto o = tear();
        EXPECT_EQ(o.status, c.status) << c.what << o.out;
        for (const auto& line : c.lines) EXPECT_TRUE(contains(o.out, line)) << c.what << ": " << line << "\n" << o.out;
        if (c.before_files) {
            EXPECT_FALSE(std::filesystem::exists("run.LHS")) << c.what;
        }
        // Removing a file that does not exist is no error in std::filesystem, so the same line
        // suits cases that stopped before writing.
        std::filesystem::remove("run.LHS"), std::filesystem::remove("run.SBBD");
    }
}

TEST_F(TearCase, AFlaggedVariableOutsideTheTearSetStops) {
    tear_model::model m = three_lands();
    // Without the flag w goes quietly to the border, as in the other tests on this model. With it,
    // the last argument has to range over the tear set or a direct subset, and TOOLS does neither.
    m.variables[4].border_flag = 'y';  // w(TOOLS)
    load(m, {}, "tear-case = lands ;", {5, 2, 9, 1, 2, 1, 3, 1});
    const auto o = tear();
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "LastSetNo=2 \"TOOLS\", TearSetNo=1 \"LANDS\"\n Variable is \"w\"\n  The tear case puts "
                                "variable \"w\" in the border, so its last argument must range over the tear set "
                                "\"LANDS\" or a subset of it.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Last set argument not subset of TearSet [cvc]")) << o.out;
    EXPECT_FALSE(std::filesystem::exists("run.LHS"));
}

// The last block is also the first here, so the rows of F, which has no argument, share it with
// those of E. The columns of x fill the block and z is the border, which gives 3 rows by 2
// columns.
TEST_F(TearCase, OneElementTearSetHoldsEveryRowInOneBlock) {
    const tear_model::model m{{{"LANDS", {"north", "south"}}, {"ONE", {"only"}}},
                              {},
                              {{"x", 'c', {1, 2}}, {"z", 'c', {}}},
                              {{"E", {1, 2}}, {"F", {}}}};
    // With one block and a border no position is off its block, so even a full matrix has to be
    // accepted.
    std::vector<entry> dense;
    for (int32_t r = 1; r <= 3; ++r) {
        for (int32_t c = 1; c <= 3; ++c) dense.push_back({r, c, static_cast<float>(r * 3 + c)});
    }
    load(m, dense, "tear-case = one ;", {2, 1});
    const tear_case::definition one{"one", "ONE", false, {}, false, std::nullopt};
    const auto o = tear({&one, 1});
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "Sizes of 1 diagonal blocks are as follows: ===========\n   3 by 2\n")) << o.out;
    // The second line of the file holds the rows of each block, so a single block leaves a single
    // number.
    EXPECT_EQ(test_support::lines_of(test_support::read_file("run.SBBD"))[1], " 3");
}

}  // namespace
