// "xset" statements that define a set from other sets: equality, product, RANKED, and the
// refusal of sets defined by a condition.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "set_definitions_fixture.h"

namespace {

using pairs = std::vector<std::pair<int32_t, int32_t>>;

// Sets are numbered in the order of the add_set calls, and the tests use those numbers directly.
// The element file fills in the same order: com takes positions 1 to 3, reg 4 to 7, unk none and
// time 8 to 9. A set defined by a test therefore becomes number 5, with its names from position
// 10, and one more set here would shift both.
class set_definitions : public set_definitions_test::set_definitions_fixture {
protected:
    void SetUp() override {
        set_definitions_fixture::SetUp();
        add_set("com", {"agr", "mnf", "ser"});          // 1
        add_set("reg", {"r1", "r2", "r3", "r4"});      // 2
        add_set("unk", {}, "u");                        // 3
        add_set("time", {"t0", "t1"});                  // 4
        // add_set takes no kind, so time is made intertemporal afterwards, in the row it has just
        // been given.
        fixed::assign(mrmgcom1::vars().sttp(4), "i");
        // VALUE is the coefficient that ranking com accepts. Each of the others breaks one rule:
        // COUNT is not real, PRICE ranges over reg, and MAT has a second argument.
        add_coefficient({.name = "VALUE", .type = "r", .argument_sets = {1}});  // 1
        add_coefficient({.name = "COUNT", .type = "i", .argument_sets = {1}});  // 2
        add_coefficient({.name = "PRICE", .type = "r", .argument_sets = {2}});  // 3
        add_coefficient({.name = "MAT", .type = "r", .argument_sets = {1, 2}});  // 4
        add_variable("xcom", {1});                                              // 1
    }
};

TEST_F(set_definitions, equality_copies_the_names_and_adds_both_subsets) {
    const auto out = parse("copy = COM ;");
    ASSERT_TRUE(committed()) << inf_text();
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(m.numst, 5);
    EXPECT_EQ(code(out.stcui), "=");
    EXPECT_EQ(out.iscn, -130);
    EXPECT_EQ(out.isin, 1);
    EXPECT_EQ(out.iein, 1);
    EXPECT_EQ(m.stelst(5), "f");
    EXPECT_EQ(m.stszub(5), 3);
    EXPECT_EQ(m.stadd(5), 10);
    // SetUp stored nine names, so the three copies end at position 12.
    EXPECT_EQ(tpstel, 12);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(element(10 + k), element(1 + k));
    // Equality is recorded as a subset in each direction. The old set comes first as the small
    // one, the reverse of the order that ranked sets use.
    EXPECT_EQ(subsets_after(0), (pairs{{1, 5}, {5, 1}}));
    EXPECT_EQ(m.numig, 2);
    EXPECT_EQ(m.igtp(2), "ss");
    // tbn2 is the number of the last subset added, not how many were added; the two agree here
    // because SetUp declares none.
    EXPECT_EQ(out.tbn2, 2);
}

TEST_F(set_definitions, intertemporal_copies_need_the_right_qualifier) {
    struct entry {
        const char* body;
        const char* message;  // empty when committed
    };
    // The same copy is refused both without a qualifier and with INTERTEMPORAL; NON_INTERTEMPORAL
    // is the form that commits.
    const entry cases[] = {
        {"(NON_INTERTEMPORAL) copy = time ;", ""},
        {"copy = time ;", " Intertemporal sets are only allowed in SET statements"},
        {"(INTERTEMPORAL) copy = time ;", " Set statments of the form \"SET (INTERTEMPORAL) set1 = set2 ;\""},
        {"copy = unk ;", " Sets in set equality statements must have element names."},
        {"copy = nothing ;", " Unknown set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case needs fresh tables, or a committed copy would move the next one to set 6. The
        // framework's own SetUp and TearDown still run around the whole test.
        SetUp();
        parse(c.body);
        const std::string inf = inf_text();
        if (*c.message == '\0') {
            EXPECT_TRUE(committed()) << inf;
            // The copy becomes an ordinary set although its source is intertemporal.
            EXPECT_EQ(mrmgcom1::vars().sttp(5), "n");
            EXPECT_TRUE(subsets_after(0).empty());  // the kinds differ
        } else {
            EXPECT_FALSE(committed());
            EXPECT_EQ(mrmgcom1::vars().numst, 4);
            EXPECT_EQ(mrmgcom1::vars().numss, 0);
            EXPECT_NE(inf.find(c.message), std::string::npos) << inf;
        }
        TearDown();
    }
}

TEST_F(set_definitions, conditions_are_refused_on_the_command_file) {
    const auto out = parse("big = (all, c, com: VALUE(c) > 0) ;");
    // The flag is set even though the statement is refused, so the condition was recognised before
    // the refusal.
    EXPECT_TRUE(out.setcnd);
    EXPECT_FALSE(committed());
    EXPECT_NE(inf_text().find(" At present, sets defined by a condition are not"), std::string::npos);
}

// Two factors with known elements: the pair names are made as the statement is checked, set 1
// varying fastest, at the top of the element file; a factor with unknown elements leaves
// them unknown.
TEST_F(set_definitions, product_sizes_and_names_made_as_checked) {
    const auto out = parse("pair = com X reg ;");
    ASSERT_TRUE(committed()) << inf_text();
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(code(out.stcui), "p");
    EXPECT_EQ(code(out.szst), "p");
    // Every pair counts: 3 elements of com times 4 of reg gives 12, which moves the top of the
    // element file from 9 to 21.
    EXPECT_EQ(m.stszub(5), 12);
    EXPECT_EQ(m.stelst(5), "f");
    EXPECT_EQ(m.stadd(5), 10);
    EXPECT_EQ(m.sttp(5), "n");
    EXPECT_EQ(out.iscn, -140);
    // For a product these two fields hold the set numbers of the first and second factor.
    EXPECT_EQ(out.isin, 1);
    EXPECT_EQ(out.iein, 2);
    EXPECT_EQ(tpstel, 21);
    EXPECT_EQ(element(10), "agr_r1");
    EXPECT_EQ(element(10, true), "agr.r1");
    // Positions 10, 11 and 12 run through com with r1 held fixed, so ser_r1 comes before any pair
    // with r2.
    EXPECT_EQ(element(12), "ser_r1");
    EXPECT_EQ(element(21), "ser_r4");
    EXPECT_TRUE(subsets_after(0).empty());

    // Starting afresh makes the second product set 5 again.
    SetUp();
    parse("pair = com x unk ;");
    EXPECT_TRUE(committed());
    EXPECT_EQ(mrmgcom1::vars().stelst(5), "u");
}

TEST_F(set_definitions, product_of_an_intertemporal_set_is_refused) {
    parse("pair = time x reg ;");
    EXPECT_FALSE(committed());
    EXPECT_NE(inf_text().find("union/interesct/prod/complement/ranked statements."), std::string::npos);
}

TEST_F(set_definitions, ranked_sets) {
    struct entry {
        const char* body;
        const char* message;  // empty when committed
        int32_t iein;
        const char* direction;
    };
    // Refused cases fill iein and direction with placeholders, because those two are compared
    // after a commit only.
    const entry cases[] = {
        {"top = com RANKED DOWN BY value ;", "", 1, "d"},
        {"top = com ranked up by VALUE ;", "", 1, "u"},
        {"top = com RANKED DOWN BY COUNT ;", " This Coefficient \"COUNT\" is not a REAL Coefficient so is not allowed here.",
         0, ""},
        {"top = com RANKED DOWN BY PRICE ;", " The argument of this Coefficient does not range over the set \"com\".", 0,
         ""},
        {"top = com RANKED DOWN BY MAT ;", "  this Coefficient has 2 arguments.", 0, ""},
        {"top = com RANKED DOWN BY xcom ;", " This variable \"xcom\" is only allowed in Postsim statements.", 0, ""},
        {"top = com RANKED DOWN BY nothing ;", " Unknown coefficient or variable.", 0, ""},
        {"top = unk RANKED DOWN BY VALUE ;", " But the earlier set \"unk\" has unknown elements.", 0, ""},
        {"top = com RANKED SIDEWAYS BY VALUE ;", "Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement.", 0,
         ""},
        {"top = com RANKED DOWN WITH VALUE ;", " Expecting 'BY'.", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        SetUp();
        const auto out = parse(c.body);
        const std::string inf = inf_text();
        const auto& m = mrmgcom1::vars();
        if (*c.message == '\0') {
            ASSERT_TRUE(committed()) << inf;
            EXPECT_EQ(code(out.stcui), "r");
            EXPECT_EQ(out.iscn, -210);
            EXPECT_EQ(out.isin, 1);
            EXPECT_EQ(out.iein, c.iein);
            EXPECT_EQ(out.istm[0], c.direction[0]);
            EXPECT_EQ(m.stelst(5), "R");
            EXPECT_EQ(m.stszub(5), 3);
            // Ranking reorders the same three elements, so the subset holds both ways, here with
            // the new set first as the small one.
            EXPECT_EQ(subsets_after(0), (pairs{{5, 1}, {1, 5}}));
        } else {
            EXPECT_FALSE(committed());
            // A refusal must not leave one of the two subsets behind.
            EXPECT_EQ(m.numss, 0);
            EXPECT_NE(inf.find(c.message), std::string::npos) << inf;
        }
        TearDown();
    }
}

TEST_F(set_definitions, ranking_by_a_variable_in_post_simulation_statements) {
    // This must be set before the parse, since the same variable is refused in an ordinary
    // statement, as the xcom case above shows.
    parser_state::vars().currentpostsim = "y";
    const auto out = parse("top = com RANKED UP BY xcom ;");
    ASSERT_TRUE(committed()) << inf_text();
    // A variable is stored as its negated number and a coefficient as its positive one, so -1 is
    // xcom where 1 would be VALUE.
    EXPECT_EQ(out.iein, -1);
}

}  // namespace
