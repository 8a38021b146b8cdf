#include "extra/postsim_statement_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "subsets_fixture.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

class postsim_test : public subsets_fixture::parser_test {};

struct postsim_case {
    const char* text;
    const char* before;
    const char* after;
    const char* message;  // empty: no error
};

TEST_F(postsim_test, SwitchesTheIndicatorOrExplainsTheFirstWrongToken) {
    const postsim_case cases[] = {
        {"(begin) ;", "n", "y", ""},
        {"( BEGIN ) ;", "y", "y", ""},
        {"(Begin) ;", "n", "y", ""},
        {"(end) ;", "y", "n", ""},
        {"(END) ;", "n", "n", ""},
        {"(beg) ;", "n", "n", " Expected \"BEGIN\" or \"END\"."},
        {"begin ;", "n", "n", " Expected '('."},
        {"(begin ;", "n", "y", " Expected ')'."},
        {"(begin) now ;", "n", "y", " Expected ';'."},
    };
    for (const postsim_case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = statement(c.text);
        parser_state::vars().dfpostsim = c.before;
        bool eof = true;
        const auto o = run_state::run([&] { mrsps(eof, text, errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_FALSE(eof);
        EXPECT_EQ(parser_state::vars().dfpostsim, c.after);
        const bool failed = *c.message != '\0';
        EXPECT_EQ(parser_state::vars().kvok, !failed);
        if (failed) {
            EXPECT_TRUE(run_state::contains(inf_text(), std::string(c.message) + "\n")) << inf_text();
        }
    }
    EXPECT_EQ(parser_state::vars().nsyer, 4);
}

TEST_F(postsim_test, TextEndingEarlySetsEof) {
    // The store holds no ";": the tokeniser reaches the end of the statement.
    const auto text = statement("(end)");
    bool eof = false;
    run_state::run([&] { mrsps(eof, text, errmes); });
    EXPECT_TRUE(eof);
    EXPECT_TRUE(run_state::contains(inf_text(), " Expected ';'.")) << inf_text();
}

TEST_F(postsim_test, TwoBeginsAndOneEndLeaveTheBlock) {
    parser_state::vars().dfpostsim = "n";
    for (const char* t : {"(begin) ;", "(begin) ;", "(end) ;"}) {
        const auto text = statement(t);
        bool eof = false;
        mrsps(eof, text, errmes);
    }
    EXPECT_EQ(parser_state::vars().dfpostsim, "n");
}

// The closure of the declared relation computed independently: pairs (a, b), a != b, with a
// chain of declared subsets from a to b.
std::set<std::pair<int32_t, int32_t>> closure(int32_t nsets, std::set<std::pair<int32_t, int32_t>> rel) {
    for (int32_t k = 1; k <= nsets; ++k)
        for (int32_t i = 1; i <= nsets; ++i)
            for (int32_t j = 1; j <= nsets; ++j)
                if (i != j && rel.count({i, k}) && rel.count({k, j})) rel.insert({i, j});
    return rel;
}

std::set<std::pair<int32_t, int32_t>> declared_pairs() {
    const auto& m = mrmgcom1::vars();
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (int32_t i = 1; i <= m.numss; ++i) pairs.insert({m.ssltsn(i), m.ssbgsn(i)});
    return pairs;
}

// Declares (small, big) and closes it as the driver does: mraddss for it and for every
// subset added on the way.
void declare_and_close(int32_t small, int32_t big, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    const int32_t first = m.numss + 1;
    const int32_t ss = ++m.numss;
    m.ssltsn(ss) = small;
    m.ssbgsn(ss) = big;
    fixed::assign(m.sstp(ss), "e");
    fixed::assign(m.sspostsim(ss), "n");
    const int32_t ig = ++m.numig;
    fixed::assign(m.igtp(ig), "ss");
    m.igtbn(ig) = ss;
    for (int32_t k = first; k <= m.numss; ++k) {
        int32_t added = 0;
        mraddss(k, true, added, errmes);
        fixed::assign(m.sspostsim(k), "n");
    }
}

TEST_F(postsim_test, ImpliedSubsetsCloseTheRelation) {
    make_sets({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}, {"G"}}, 60);
    const std::pair<int32_t, int32_t> order[] = {{1, 2}, {3, 4}, {2, 3}, {5, 1}, {4, 6}, {7, 5}};
    std::set<std::pair<int32_t, int32_t>> given;
    const auto o = run_state::run([&] {
        for (const auto& [small, big] : order) {
            given.insert({small, big});
            declare_and_close(small, big, errmes);
            EXPECT_EQ(declared_pairs(), closure(7, given));
        }
    });
    EXPECT_EQ(o.status, -1);
    // Never a pair twice, every new subset announced once, each with its own statement.
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(static_cast<std::size_t>(m.numss), declared_pairs().size());
    EXPECT_EQ(m.numig, m.numss);
    std::size_t lines = 0;
    for (std::size_t p = o.out.find("added by MIRTA.]"); p != std::string::npos;
         p = o.out.find("added by MIRTA.]", p + 1))
        ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(m.numss) - std::size(order));
    for (int32_t ig = 1; ig <= m.numig; ++ig) {
        EXPECT_EQ(m.igtp(ig), "ss");
        EXPECT_EQ(m.igtbn(ig), ig);
    }
}

// A chain of equal sets (each declared a subset of the next and the next of it, as a SET
// "B = A" does) with a chain of SUBSET statements below it: the implied subsets come in
// their order, each after the declared one that implies it, supersets of the new subset's
// small set before the subsets of its big one, each group in set order.
TEST_F(postsim_test, TheImpliedSubsetsOfAChainComeInTheirOrder) {
    make_sets({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}}, 60);
    const std::pair<int32_t, int32_t> order[] = {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {4, 3}, {3, 4}, {5, 6}, {6, 4}};
    const auto o = run_state::run([&] {
        for (const auto& [small, big] : order) declare_and_close(small, big, errmes);
    });
    EXPECT_EQ(o.status, -1) << o.out;
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {1, 2}, {2, 1}, {2, 3}, {1, 3}, {3, 2}, {3, 1}, {4, 3}, {4, 1}, {4, 2}, {3, 4}, {1, 4},
        {2, 4}, {5, 6}, {6, 4}, {6, 1}, {6, 2}, {6, 3}, {5, 4}, {5, 1}, {5, 2}, {5, 3}};
    const auto& m = mrmgcom1::vars();
    std::vector<std::pair<int32_t, int32_t>> subsets;
    for (int32_t i = 1; i <= m.numss; ++i) subsets.emplace_back(m.ssltsn(i), m.ssbgsn(i));
    EXPECT_EQ(subsets, expected);
    EXPECT_TRUE(run_state::contains(o.out, " [Statement \"F is subset of A ;\" added by MIRTA.]")) << o.out;
}

TEST_F(postsim_test, AddsTheSupersetOfTheBigSetAndTellsTheUser) {
    make_sets({{"REG"}, {"WORLD"}, {"ALL"}});
    declare_subset(2, 3);
    declare_subset(1, 2);
    int32_t added = 0;
    const auto o = run_state::run([&] { mraddss(2, true, added, errmes); });
    EXPECT_EQ(added, 1);
    const auto& m = mrmgcom1::vars();
    ASSERT_EQ(m.numss, 3);
    EXPECT_EQ(m.ssltsn(3), 1);
    EXPECT_EQ(m.ssbgsn(3), 3);
    EXPECT_EQ(m.sstp(3), "s");
    EXPECT_EQ(m.sspostsim(3), "n");
    EXPECT_EQ(m.ssenfn(3), 0);
    EXPECT_EQ(m.ssenhd(3), "    ");
    ASSERT_EQ(m.numig, 3);
    EXPECT_EQ(m.igtp(3), "ss");
    EXPECT_EQ(m.igtbn(3), 3);
    EXPECT_EQ(m.igpostsim(3), "n");
    EXPECT_EQ(m.ncsrig(3), 0);
    EXPECT_EQ(m.iglno(3), 7);
    EXPECT_EQ(m.igcno(3), 3);
    EXPECT_TRUE(run_state::contains(o.out, " [Statement \"REG is subset of ALL ;\" added by MIRTA.]")) << o.out;
    // Called again, nothing is new.
    mraddss(2, true, added, errmes);
    EXPECT_EQ(added, 0);
}

TEST_F(postsim_test, SubsetsOfThePostSimPartAreMarked) {
    struct postsim_mark_case {
        const char* small_postsim;
        bool outside_block;
        const char* expected;
    };
    const postsim_mark_case cases[] = {{"n", true, "n"}, {"y", true, "y"}, {"n", false, "y"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.small_postsim);
        mrmgcom1::vars().reset();
        ss_info::vars().reset();
        setelt.clear();
        make_sets({{"C", "n", "f", {}, c.small_postsim}, {"A"}, {"B"}});
        declare_subset(1, 2);
        declare_subset(2, 3);
        int32_t added = 0;
        const auto o = run_state::run([&] { mraddss(2, c.outside_block, added, errmes); });
        ASSERT_EQ(added, 1);
        const auto& m = mrmgcom1::vars();
        EXPECT_EQ(m.ssltsn(3), 1);
        EXPECT_EQ(m.ssbgsn(3), 3);
        EXPECT_EQ(m.sspostsim(3), c.expected);
        EXPECT_EQ(m.igpostsim(3), c.expected);
        const bool postsim = std::string(c.expected) == "y";
        EXPECT_TRUE(run_state::contains(o.out, postsim ? " [Postsim statement \"C is subset of B ;\""
                                                       : " [Statement \"C is subset of B ;\""))
            << o.out;
    }
}

// Tables full to their room grow for the implied subsets and keep what they held.
TEST_F(postsim_test, FullTablesGrowForImpliedSubsets) {
    make_sets({{"A"}, {"B"}, {"C"}}, 2);
    declare_subset(2, 3);
    declare_subset(1, 2);
    int32_t added = 0;
    const auto o = run_state::run([&] { mraddss(2, true, added, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(m.numss, 3);
    EXPECT_EQ(m.numig, 3);
    EXPECT_GE(m.mmnss, 3);
    EXPECT_GE(m.mmnig, 3);
    EXPECT_EQ(declared_pairs(), (std::set<std::pair<int32_t, int32_t>>{{2, 3}, {1, 2}, {1, 3}}));
    for (int32_t ig = 1; ig <= 3; ++ig) {
        EXPECT_EQ(m.igtp(ig), "ss");
        EXPECT_EQ(m.igtbn(ig), ig);
    }
    EXPECT_EQ(m.iglno(3), 7) << "the implied statement stands where the last one does";
}

}  // namespace
