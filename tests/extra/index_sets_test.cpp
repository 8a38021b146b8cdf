// The set of an index argument against the declared set: intertemporal agreement, the
// one-statement subset test, and what the argument list makes of them.
#include <gtest/gtest.h>

#include <ostream>

#include "extra/argument_lists.h"
#include "extra/index_sets.h"
#include "statement_parser_fixture.h"
#include "tables/program_hooks.h"

namespace {

using parser_test::statement_parser_test;

// These numbers follow the order of the add_set calls in SetUp, so a set added or moved there
// needs the same change here.
constexpr int32_t big = 1, mid = 2, small = 3, t1 = 4, t2 = 5, tf = 6;

class index_sets_test : public statement_parser_test {
protected:
    void SetUp() override {
        statement_parser_test::SetUp();
        add_set("BIG", {"a", "b", "c"});
        add_set("MID", {"a", "b"});
        add_set("SMALL", {"a"});
        add_set("T1", {}, "i");
        add_set("T2", {}, "i");
        add_set("TF", {"t0", "t1"});
        auto& m = mrmgcom1::vars();
        // TF is intertemporal too, but its elements are listed by name and it gets no stem below,
        // which makes it the set with fixed elements in the last message case.
        for (int32_t s : {t1, t2, tf}) fixed::assign(m.sttp(s), "i");
        fixed::assign(m.stistm(t1), "y");
        fixed::assign(m.stistm(t2), "q");
        // MID in BIG and SMALL in MID are marked "n", SMALL in BIG is marked "y". Without post-sim
        // rows SMALL therefore reaches BIG only by way of MID.
        add_subset(mid, big, "n");
        add_subset(small, mid, "n");
        add_subset(small, big, "y");
        statement("xwrite", "x;");
        // Answers for subset row k with the letter add_subset stored, so the rows above decide
        // what a lookup may use.
        program_hooks::vars().mrsssp = [](int32_t k, std::string& ch, std::string&) {
            ch = mrmgcom1::vars().sspostsim(k);
        };
    }

    // Rows count from 1, so numss goes up before the row is written. Nothing is resized here: the
    // arrays must already have room.
    void add_subset(int32_t s, int32_t b, const std::string& postsim) {
        auto& m = mrmgcom1::vars();
        const int32_t k = ++m.numss;
        m.ssltsn(k) = s;
        m.ssbgsn(k) = b;
        fixed::assign(m.sspostsim(k), postsim);
    }

    // setno is the set the index ranges over, exsetn the one expected; swapping them turns the
    // message round, as the cases {t1, big} and {big, t1} show.
    void check(int32_t setno, int32_t exsetn, std::string_view type = "i") {
        mrsitch(setno, exsetn, type, "t", "n", 8, parser_state::text_of(store, 1), errmes);
    }
};

// A set counts as its own subset without a row, and a row holds in one direction only.
TEST_F(index_sets_test, ListedSubsetsFollowNoChainAndSkipPostSimWhenAsked) {
    EXPECT_TRUE(index_sets::is_listed_subset(big, big, "n", errmes));
    EXPECT_TRUE(index_sets::is_listed_subset(mid, big, "n", errmes));
    EXPECT_FALSE(index_sets::is_listed_subset(big, mid, "n", errmes));
    EXPECT_FALSE(index_sets::is_listed_subset(small, big, "n", errmes));  // only a chain, or post-sim
    EXPECT_TRUE(index_sets::is_listed_subset(small, big, "y", errmes));
}

// A set number of 0 on either side switches the comparison off, even against an intertemporal set.
TEST_F(index_sets_test, AgreeingSetsAndInactiveIndicesPassSilently) {
    check(mid, big);
    check(0, t1);
    check(t1, 0);
    check(t1, t1);
    EXPECT_TRUE(parser_state::vars().semok);
    EXPECT_EQ(parser_state::vars().nsmer, 0);
}

struct itch_case {
    int32_t setno;
    int32_t exsetn;
    const char* lines;
    bool manual_reference;
};

// Shown in the test's name: the two set numbers.
void PrintTo(const itch_case& c, std::ostream* os) { *os << c.setno << "_vs_" << c.exsetn; }

class index_sets_messages : public index_sets_test, public testing::WithParamInterface<itch_case> {};

TEST_P(index_sets_messages, DisagreementIsOneSemanticError) {
    const auto& c = GetParam();
    const auto o = run_state::run([&] { check(c.setno, c.exsetn); });
    EXPECT_EQ(parser_state::vars().nsmer, 1);
    const std::string inf = inf_text();
    EXPECT_NE(inf.find(c.lines), std::string::npos) << inf;
    // Compared both ways, so a manual reference that turns up where none is expected fails as
    // well.
    EXPECT_EQ(o.out.find("kvd2.7.4") != std::string::npos, c.manual_reference) << o.out;
}

// The first two cases mix the two kinds of set; in the last two both sets are intertemporal and
// only their elements disagree, which is when the manual is cited.
INSTANTIATE_TEST_SUITE_P(
    Cases, index_sets_messages,
    testing::Values(
        itch_case{t1, big,
                  " Expected index \"t\" to range over non-intertemporal set\n    (either \"BIG\" or a subset of "
                  "\"BIG\")\n    but it is ranging over intertemporal set \"T1\".",
                  false},
        itch_case{big, t1,
                  " Expected index \"t\" to range over intertemporal set\n    (either \"T1\" or a subset of \"T1\")\n"
                  "    but it is ranging over non-intertemporal set \"BIG\".",
                  false},
        itch_case{t2, t1,
                  " Expected index \"t\" to range over a set with intertemporal element\n  stem \"y\" (the "
                  "intertemporal element stem for set \"T1\")\n   but it is ranging over the set \"T2\" with "
                  "intertemporal element stem \"q\".",
                  true},
        itch_case{t1, tf, "   since set \"TF\" has fixed elements.", true}));

// Both sets are the same, so the type "x" is the only possible reason to stop.
TEST_F(index_sets_test, UnknownDescriptionTypeStops) {
    const auto o = run_state::run([&] { check(big, big, "x"); });
    EXPECT_EQ(o.status, 4);
    EXPECT_NE(o.out.find("E-Unexpected IndexExpType: x"), std::string::npos) << o.out;
}

}  // namespace
