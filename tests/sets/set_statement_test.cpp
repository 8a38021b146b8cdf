// SET statements at run time over tables filled here: names from header-array files with
// block placement, the naming and size errors, intertemporal, equal and condition sets,
// the skip rule and the store's consistency check.
#include <algorithm>
#include <functional>

#include "model/set_expressions.h"
#include "set_statement_fixture.h"
#include "sets/run_time_set_names.h"
#include "tables/pointer_records.h"
#include "tables/program_hooks.h"

namespace {

using sets_test::contains;
using sets_test::set_def;
using sets_test::set_statement_test;
using strings = std::vector<std::string>;

// Fills the model tables with a few sets, runs the SET statement of one of them through mgst, and
// checks the names, store positions, bounds and printed lines that result. Small builders describe
// each set, define puts the descriptions and the known names into the tables, and extra state such
// as names files, coefficient hooks or expressions is added after that and before the run. Tests
// with several cases call fresh between them, because tables, flags and units are shared state.
// Two tests skip mgst and call the store check and the ranking routine directly.
set_def fixed_set(const std::string& name, int32_t size) {
    set_def d;
    d.name = name;
    d.szub = size;
    return d;
}

// The coefficient hook of a program whose first integer coefficient holds `value` (allocated,
// as a READ before the SET statement leaves it).
void integer_coefficient(std::vector<int32_t>& value) {
    mrmgcom1::vars().csisallocated = {true};
    // All four pointer tables are initialised and then slot 1 of the integer one is pointed at the
    // vector's data. The hook holds the vector by reference, so the vector must outlive the
    // statements that use it.
    program_hooks::vars().mgctp = [&value](int32_t, auto& cvrp, auto& cvdp, auto& cvip, auto& cscp,
                                           std::string& e) {
        mgbas1::mginitspv3(cvrp, e);
        mgbas1::mginitdpv3(cvdp, e);
        mgbas1::mginitipv3(cvip, e);
        mgbas1::mginitcp(cscp, e);
        cvip.slot(1) = {value.data(), 1, {1}};
    };
}

// With r the names come from header NAMB when the statement runs, so define reserves no store
// block and leaves stadd at 0. szub is a maximum when szst is e and the exact count when it is f.
set_def file_set(const std::string& name, const std::string& szst, int32_t szub) {
    set_def d;
    d.name = name;
    d.szst = szst;
    d.elst = "r";
    d.szub = szub;
    d.elhd = "NAMB";
    return d;
}

TEST_F(set_statement_test, NamesFromFileGoBetweenPlacedBlocks) {
    // The store begins as a1, a2, c1, c2 with its top at 4. B's three names go in at 3, which
    // moves C from 3 to 6 and the top to 7.
    define({fixed_set("A", 2), file_set("B", "e", 10), fixed_set("C", 2)}, {{"a1", "a2"}, {}, {"c1", "c2"}});
    names_file("NAMB", {"abc:::Household demand", "x::y", "Plain_name_longer_than_40_characters_for_sure"});
    const auto o = run_set(2);
    ASSERT_EQ(o.status, -1) << o.out;
    auto& t = mrmgcom1::vars();
    // Short names hold 12 characters and long names 40. The short name ends before the first
    // colon; three colons set off a separate long name, while x::y keeps one colon in its long
    // name.
    EXPECT_EQ(names_of(2), (strings{"abc", "x", "Plain_name_l"}));
    EXPECT_EQ(names_of(2, true), (strings{"Household demand", "x:y", "Plain_name_longer_than_40_characters_for"}));
    EXPECT_EQ(t.stadd(2), 3);
    EXPECT_EQ(t.stadd(3), 6);
    EXPECT_EQ(names_of(3), (strings{"c1", "c2"}));
    EXPECT_EQ(names_of(1), (strings{"a1", "a2"}));
    EXPECT_EQ(set_statement::vars().tpstel, 7);
    // The declared maximum of 10 is tightened to the number of names read.
    EXPECT_EQ(t.stszub(2), 3);
    EXPECT_TRUE(contains(o.out, "Set 'B'"));
    EXPECT_TRUE(contains(o.out, "  [Set has size 3.]"));

    // Once per run: a later pass neither repeats nor prints.
    pvinc1::run().prelim = false;
    EXPECT_EQ(run_set(2).out, "");
    EXPECT_EQ(t.stadd(3), 6);
}

struct file_case {
    strings names;
    std::string szst;
    int32_t szub;
    // Handed to mgst; true turns on the check of the name style.
    bool sertab;
    std::string error;    // blank: accepted
    std::string message;  // a line the run writes
};

TEST_F(set_statement_test, NamesFromFileAreChecked) {
    // The advice after a name with a blank or a character outside the style: two blanks in,
    // after the one that starts every line written.
    const std::string advice = "   Normally characters must be letters, digits, \"_\" or \"@\".";
    // The last two cases run with sertab false: a blank name is still refused, but a leading digit
    // or a hyphen is not.
    const std::vector<file_case> cases = {
        {{"ABC", "abc"}, "e", 5, true, "E-Duplicate names",
         "Element numbers 1 and 2 are the same 'ABC' (ignoring case)."},
        {{"a", "b", "c"}, "e", 2, true, "E-Too many names", "At header 'NAMB' expected at most 2 names but found 3."},
        {{"a", "b", "c"}, "f", 4, true, "E-Unexpected number of names", "At header 'NAMB' expected 4 names but found 3."},
        {{"ok", "1abc"}, "e", 5, true, "E-Illegal element name (MIRTA style)",
         " Element number 2 \"1abc\" does not begin with a letter."},
        {{"a-b"}, "e", 5, true, "E-Illegal element name (MIRTA style)",
         " Element number 1 \"a-b\" contains character \"-\".\n" + advice},
        {{"a b"}, "e", 5, true, "E-Illegal element name (MIRTA style)",
         " Element number 1 \"a b\" has a space in its name.\n" + advice},
        {{"a", " "}, "e", 5, false, "E-One name blank", "  Element name number 2 is all blanks."},
        {{"1abc", "a-b", "x@_9"}, "e", 5, false, " ", "  [Set has size 3.]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fresh();
        define({fixed_set("A", 1), file_set("B", c.szst, c.szub)}, {{"a1"}, {}});
        names_file("NAMB", c.names);
        const auto o = run_set(2, c.sertab);
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        if (c.error == " ") {
            EXPECT_EQ(o.status, -1);
            EXPECT_EQ(names_of(2), c.names);
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(contains(o.out, c.error)) << o.out;
        }
        if (c.error == "E-Illegal element name (MIRTA style)") {
            EXPECT_TRUE(contains(o.out, "\"set elements read style = flexible ;\"")) << o.out;
        }
    }
}

struct time_case {
    std::string stem;
    int32_t start, end;
    std::string szst;
    int32_t szub;
    // With true, a size above szub is accepted: 10000 names pass against a maximum of 1.
    bool runtsz;
    int32_t size;  // -1: the run stops with `error`
    std::string first, last, error;
};

TEST_F(set_statement_test, IntertemporalNamesFromStemAndRange) {
    // The size is end - start + 1 but not below 0, so 5 to 2 is empty. abcdef[9999] just fills the
    // 12 characters; up to 10000 the whole set loses its brackets, and with 1000000 even the bare
    // name has 13 characters. Times 100000 and 100001, elements 3 and 4 of the last case, are both
    // cut to period[10000.
    const std::vector<time_case> cases = {
        {"p", 0, 10, "f", 11, false, 11, "p[0]", "p[10]", ""},
        {"abcdef", 1, 9999, "m", 9999, true, 9999, "abcdef[1]", "abcdef[9999]", ""},
        {"abcdef", 1, 10000, "m", 1, true, 10000, "abcdef1", "abcdef10000", ""},
        {"t", 5, 2, "m", 3, false, 0, "", "", ""},
        {"abcdef", 1, 1000000, "m", 1, true, -1, "", "", "E-ISTEM too long"},
        {"t", 0, 4, "m", 3, false, -1, "", "", " Specified size 5 exceeds maximum size 3."},
        {"t", 0, 4, "f", 3, false, -1, "", "", "E-Size and Max size expected equal"},
        // Long time indices: names cut to 12 characters stay distinct when only "]" goes,
        // two equal names stop the run.
        {"period", 10000, 10001, "m", 2, true, 2, "period[10000", "period[10001", ""},
        {"period", 99998, 100001, "m", 4, true, -1, "", "",
         "Element numbers 3 and 4 are the same 'period[10000' (ignoring case)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem + " " + std::to_string(c.end));
        set_def d;
        d.name = "TIME";
        d.type = "i";
        d.szst = c.szst;
        d.elst = "i";
        d.szub = c.szub;
        d.isin = c.start;
        d.iein = c.end;
        d.istem = c.stem;
        fresh();
        define({d});
        // This has to follow fresh, which puts the state back to its start values.
        set_statement::vars().runtsz = c.runtsz;
        const auto o = run_set(1);
        if (c.size < 0) {
            // Any status but -1 counts as a stop here; the message tells the cases apart.
            EXPECT_NE(o.status, -1);
            EXPECT_TRUE(contains(o.out, c.error)) << o.out;
            continue;
        }
        ASSERT_EQ(o.status, -1) << o.out;
        const strings n = names_of(1);
        ASSERT_EQ(static_cast<int32_t>(n.size()), c.size);
        // The start index is stored for the empty set as well: 5 for the range 5 to 2.
        EXPECT_EQ(mrmgcom1::vars().stist(1), c.start);
        if (c.size == 0) continue;
        EXPECT_EQ(n.front(), c.first);
        EXPECT_EQ(n.back(), c.last);
    }
}

TEST_F(set_statement_test, EqualSetDropsTheBracketsOfTimeNames) {
    set_def years = fixed_set("YEAR", 2);
    years.type = "i";
    set_def copy;
    copy.name = "YR";
    copy.elst = "=";
    copy.szst = "m";
    copy.szub = 5;
    // isin is the number of the set to copy, YEAR.
    copy.isin = 1;
    copy.iscn = copy.iecn = -130;
    define({years, copy}, {{"y[2020]", "y[2021]"}, {}});
    // Only the first element gets a long name of its own, which the copy keeps. The second one's
    // long name becomes its new short name, y2021.
    fixed::assign(pvinc3::vars().longstel(1), "year 2020");
    const auto o = run_set(2);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "  [Converting intertemporal set to non-intertemporal]"));
    EXPECT_EQ(names_of(2), (strings{"y2020", "y2021"}));
    EXPECT_EQ(names_of(2, true), (strings{"year 2020", "y2021"}));
    // The maximum of 5 drops to the size of the copied set.
    EXPECT_EQ(mrmgcom1::vars().stszub(2), 2);
}

TEST_F(set_statement_test, ConditionSetKeepsTheBigSetsOrder) {
    set_def cond;
    cond.name = "SOME";
    cond.elst = "F";
    cond.szst = "m";
    cond.szub = 4;
    cond.isin = 1;
    cond.iein = 1;
    cond.iscn = cond.iecn = -200;
    define({fixed_set("ALL", 4), cond}, {{"a1", "a2", "a3", "a4"}, {}});
    mrmgcom1::allss("p", 1, errmes);
    mrmgcom1::vars().ssmpst(1) = 1;
    pvinc6::allssm("p", 4, errmes);
    auto& m = pvinc6::vars();
    // A nonzero entry marks an element of ALL as chosen, here elements 1, 3 and 4.
    for (int64_t p = 1; p <= 4; ++p) m.ssmp(p) = p == 2 ? 0 : 1;
    set_statement::vars().runtss = true;
    const auto o = run_set(2);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(names_of(2), (strings{"a1", "a3", "a4"}));
    // The run turns the marks into a map: entry k now holds the position in ALL of the subset's
    // element k, and the unused tail is 0.
    EXPECT_EQ((std::vector<int64_t>{m.ssmp(1), m.ssmp(2), m.ssmp(3), m.ssmp(4)}), (std::vector<int64_t>{1, 3, 4, 0}));
    EXPECT_EQ(m.nssmp, 3);
}

// For a product, isin and iein are the numbers of its two factors. A set defined by an expression
// passes 0 for both, since its operands are in the stored terms.
set_def derived(const std::string& name, const std::string& elst, int32_t code, int32_t isin, int32_t iein) {
    set_def d;
    d.name = name;
    d.elst = elst;
    d.szst = "e";  // the size comes with the names
    d.szub = 10;
    d.isin = isin;
    d.iein = iein;
    d.iscn = d.iecn = code;
    return d;
}

TEST_F(set_statement_test, ProductAndExpressionSetsArePlacedAndNamed) {
    define({fixed_set("A", 3), fixed_set("B", 2), derived("P", "p", -140, 1, 2), derived("U", "E", -150, 0, 0)},
           {{"a", "b", "c"}, {"b", "d"}, {}, {}});
    // The expression tables must exist before the terms of set 4 are stored. In those terms 1 and
    // 2 are set numbers, with the operator between them.
    mgbas1::mgantermnsing(4, errmes);
    mgbas1::mgasetexparray(1, errmes);
    mgbas1::mgasetsingletonarray(1, errmes);
    mgbas1::mgasetexpstack(true, errmes);
    mgbas1::store_set_expression(4, std::vector<int32_t>{1, mgbas1::unionint, 2}, std::vector<std::string>{}, 2, errmes);
    auto o = run_set(3);
    ASSERT_EQ(o.status, -1) << o.out;
    // A varies fastest. The 3 * 2 names follow A and B in the store, at positions 6 to 11.
    EXPECT_EQ(names_of(3), (strings{"a_b", "b_b", "c_b", "a_d", "b_d", "c_d"}));
    o = run_set(4);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(names_of(4), (strings{"a", "b", "c", "d"}));
    // U starts after P's last name at 11, and its four names bring the top to 15.
    EXPECT_EQ(mrmgcom1::vars().stadd(4), 12);
    EXPECT_EQ(set_statement::vars().tpstel, 15);

    // Two pairs that join to one name end the run.
    fresh();
    define({fixed_set("A", 2), fixed_set("B", 2), derived("P", "p", -140, 1, 2)}, {{"a_b", "a"}, {"c", "b_c"}, {}});
    o = run_set(3);
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "Cannot give distinct names to the elements of product set 'P'.")) << o.out;
    EXPECT_TRUE(contains(o.out, "Pairs (a_b, c) and (a, b_c) would both be named 'a_b_c'.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Product element names not distinct")) << o.out;

    // An element of the right operand of "-" that its left operand lacks ends the run.
    fresh();
    define({fixed_set("A", 3), fixed_set("B", 2), derived("D", "E", -150, 0, 0)}, {{"a", "b", "c"}, {"b", "d"}, {}});
    mgbas1::mgantermnsing(3, errmes);
    mgbas1::mgasetexparray(1, errmes);
    mgbas1::mgasetsingletonarray(1, errmes);
    mgbas1::mgasetexpstack(true, errmes);
    // complementint needs B wholly inside A, and A has no d. The union above took the same
    // operands without complaint.
    mgbas1::store_set_expression(3, std::vector<int32_t>{1, mgbas1::complementint, 2}, std::vector<std::string>{}, 2, errmes);
    o = run_set(3);
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "since element \"d\" is in first set above but not in second.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Error forming set complement"));
}

TEST_F(set_statement_test, SizeAndTimeRangeFromAnIntegerCoefficient) {
    set_def counted = fixed_set("N", 10);
    // With c the size comes from the coefficient numbered in stszcn. With u the set has no names,
    // so it takes no room in the store and stadd stays 0.
    counted.szst = "c";
    counted.elst = "u";
    set_def time;
    time.name = "T";
    time.type = "i";
    time.szst = "m";
    time.elst = "i";
    time.szub = 20;
    time.isin = 1;  // from 1 + value to 10
    time.iein = 10;
    time.iscn = 1;
    time.istem = "t";
    define({counted, time});
    auto& m = mrmgcom1::vars();
    m.stszcn(1) = 1;
    m.cstp = {"i"};
    // The 0 goes with a single number; the ranking test below uses 1 for a coefficient with one
    // value per element.
    m.csnind = {0};
    std::vector<int32_t> value{7};
    integer_coefficient(value);
    auto o = run_set(1);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(m.ssz(1), 7);
    EXPECT_EQ(m.stadd(1), 0);
    o = run_set(2);
    ASSERT_EQ(o.status, -1) << o.out;
    // The value 7 moves the start to 1 + 7 = 8, while the end stays at 10 because iecn is 0. Three
    // names remain, and stist records the 8.
    EXPECT_EQ(names_of(2), (strings{"t[8]", "t[9]", "t[10]"}));
    EXPECT_EQ(m.stist(2), 8);
}

TEST_F(set_statement_test, EachStatementRunsOncePerRun) {
    struct pass_case {
        std::string postsim;
        bool prelim, fstpas, didpre, postsimpass2, runs;
    };
    // In these cases an ordinary set runs in the preliminary pass, or in the first pass when no
    // preliminary one was done. A post-simulation set runs with postsimpass2 on and fstpas off,
    // and stays silent otherwise.
    const std::vector<pass_case> cases = {
        {"n", true, true, false, false, true},   {"n", false, true, true, false, false},
        {"n", false, true, false, false, true},  {"n", false, false, false, false, false},
        {"n", true, false, true, false, true},   {"y", true, true, false, false, false},
        {"y", false, false, true, true, true},   {"y", false, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.postsim + std::to_string(c.prelim) + std::to_string(c.fstpas) + std::to_string(c.didpre) +
                     std::to_string(c.postsimpass2));
        set_def a = fixed_set("A", 2);
        a.postsim = c.postsim;
        fresh();
        define({a}, {{"a1", "a2"}});
        // The flags are set after fresh, because fresh turns prelim back on.
        pvinc1::run().prelim = c.prelim;
        pvinc1::run().didpre = c.didpre;
        set_statement::vars().fstpas = c.fstpas;
        psimmod1::vars().postsimpass2 = c.postsimpass2;
        const auto o = run_set(1);
        EXPECT_EQ(o.status, -1);
        // The whole output is compared, so a skipped statement must print nothing at all.
        EXPECT_EQ(o.out, c.runs ? " Set 'A'\n   [Set has size 2.]\n" : "");
    }
}

TEST_F(set_statement_test, RankedSetOrdersByTheCoefficientsValues) {
    set_def ranked = derived("R", "R", -210, 1, 1);
    // The stem d asks for the largest value first: 4 of a3, 3 of a1, 2 of a4, then 1 of a2.
    ranked.istem = "d";
    define({fixed_set("A", 4), ranked}, {{"a1", "a2", "a3", "a4"}, {}});
    auto& m = mrmgcom1::vars();
    m.numcs = 1;
    m.cstp = {"r"};
    m.csnind = {1};
    std::vector<float> values{3.0f, 1.0f, 4.0f, 2.0f};
    program_hooks::vars().mgctp = [&values](int32_t, auto& cvrp, auto& cvdp, auto& cvip, auto& cscp,
                                                std::string& e) {
        mgbas1::mginitspv3(cvrp, e);
        mgbas1::mginitdpv3(cvdp, e);
        mgbas1::mginitipv3(cvip, e);
        mgbas1::mginitcp(cscp, e);
        // The length 4 equals the size of A, one value for each element. The slot points into the
        // local vector, which therefore has to live until the run is over.
        cvrp.slot(1) = {values.data(), 1, {4}};
    };
    const auto o = run_set(2);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(names_of(2), (strings{"a3", "a1", "a4", "a2"}));
}

TEST_F(set_statement_test, StoreWithAGapStops) {
    define({fixed_set("A", 2), fixed_set("C", 2)}, {{"a1", "a2"}, {"c1", "c2"}});
    // A fills positions 1 and 2, so C has to start at 3; a start of 4 leaves a hole.
    mrmgcom1::vars().stadd(2) = 4;
    auto o = run_state::run([&] { mgst_check_store(errmes); });
    // Listed names start where the table file's ELAD puts them: the user's error.
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "For set number 2, ELAD is 4 but it should be 3.")) << o.out;
    EXPECT_TRUE(contains(o.out, " %% Headers 'ELAD' and 'ELST' of the auxiliary table file: the names of set 'C'"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-ELAD,SSZ,STELST not consistent"));
}

TEST_F(set_statement_test, RankingDownIsTheReverseOfRankingUp) {
    define({fixed_set("R", 5)}, {{"e1", "e2", "e3", "e4", "e5"}});
    // The store is sized anew for three blocks of five: the source names at 1, the upward ranking
    // at 6 and the downward one at 11. The source names are then written again.
    pvinc3::allel("d", 15, errmes);
    const strings base = {"e1", "e2", "e3", "e4", "e5"};
    for (int32_t k = 1; k <= 5; ++k) fixed::assign(pvinc3::vars().stel(k), base[static_cast<std::size_t>(k - 1)]);
    // e1, e3 and e5 tie at 2, which is what makes the reversal worth checking.
    const std::vector<float> values = {2.0f, 1.0f, 2.0f, 0.0f, 2.0f};
    mgstrnk(5, false, 1, 6, values, errmes);
    mgstrnk(5, true, 1, 11, values, errmes);
    strings up, down;
    for (int32_t k = 0; k < 5; ++k) {
        up.emplace_back(fixed::trim(pvinc3::vars().stel(6 + k)));
        down.emplace_back(fixed::trim(pvinc3::vars().stel(11 + k)));
    }
    // Only the two untied places are fixed. The order within the tie is left open, but the
    // downward ranking must mirror it.
    EXPECT_EQ(up[0], "e4");
    EXPECT_EQ(up[1], "e2");
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(up, down);
}

}  // namespace

namespace {

// Sizes that no 32-bit element position can reach end the run as the user's error, before
// any position is computed from them: a names header that would move the store's top past
// the last position, a product of two large sets, a time range whose ends come from
// extreme data.
TEST_F(set_statement_test, SizesBeyondThePositionsAreRefused) {
    struct size_case {
        std::string what;
        std::function<int32_t()> set_up;  // the set whose statement runs
        std::string size;                 // the positions reported
    };
    const std::vector<size_case> cases = {
        {"names past the store's last position",
         [this] {
             define({fixed_set("A", 2), file_set("B", "e", 10)}, {{"a1", "a2"}, {}});
             names_file("NAMB", {"n1", "n2", "n3"});
             // Three more names would bring the top to 2147483646 + 3 = 2147483649, beyond the
             // 32-bit maximum of 2147483647.
             set_statement::vars().tpstel = 2147483646;
             return 2;
         },
         "2147483649"},
        {"product of two large sets",
         [this] {
             define({fixed_set("A", 3), fixed_set("B", 2), derived("P", "p", -140, 1, 2)}, {{"a", "b", "c"}, {"b", "d"}, {}});
             // Only the sizes are raised; the store still holds five names. The refusal of 50000 *
             // 50000 = 2500000000 must therefore come before names are read for the larger sizes.
             mrmgcom1::vars().ssz(1) = 50000;
             mrmgcom1::vars().ssz(2) = 50000;
             return 3;
         },
         "2500000000"},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // This is called after fresh, which would otherwise wipe the tables it fills.
        const int32_t s = c.set_up();
        const auto o = run_set(s);
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Set too large")) << o.out;
        EXPECT_TRUE(contains(o.out, "would need " + c.size + " positions")) << o.out;
    }
}

TEST_F(set_statement_test, TimeRangeFromExtremeDataIsRefused) {
    set_def time;
    time.name = "T";
    time.type = "i";
    time.szst = "m";
    time.elst = "i";
    time.szub = 20;
    time.isin = -10;  // from -10 + value to 10
    time.iein = 10;
    time.iscn = 1;
    time.istem = "t";
    define({time});
    auto& m = mrmgcom1::vars();
    m.cstp = {"i"};
    m.csnind = {0};
    // The start becomes -10 - 2147483647 = -2147483657, which is below the smallest 32-bit
    // integer.
    std::vector<int32_t> value{-2147483647};
    integer_coefficient(value);
    // A size above szub is allowed in this mode, so it is not the maximum of 20 that refuses the
    // range.
    set_statement::vars().runtsz = true;
    const auto o = run_set(1);
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Set too large")) << o.out;
    EXPECT_TRUE(contains(o.out, "Set 'T' would need 2147483657 positions")) << o.out;
}

}  // namespace
