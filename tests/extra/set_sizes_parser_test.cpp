// SET sizes, READ ELEMENTS and intertemporal elements of "xset" statements.
#include <gtest/gtest.h>

#include <string>

#include "set_definitions_fixture.h"

namespace {

using set_definitions_test::coefficient_spec;

// Supplies the names the statements refer to: one set, a plain integer coefficient, five more that
// each depart from it in a single property, a variable and a file.
class set_sizes : public set_definitions_test::set_definitions_fixture {
protected:
    void SetUp() override {
        set_definitions_fixture::SetUp();
        add_set("reg", {"r1", "r2"});
        // The order of these calls fixes the coefficient numbers, and the tests compare szcn, iscn
        // and iecn with them. Inserting a coefficient ahead of nint or nlev would shift the
        // expected 1 and 4.
        add_coefficient({.name = "nint"});                                    // 1
        add_coefficient({.name = "nreal", .type = "r"});                      // 2
        add_coefficient({.name = "narg", .argument_sets = {1}});              // 3
        add_coefficient({.name = "nlev", .csdif = 4});                        // 4
        add_coefficient({.name = "nout", .out_of_memory = true});             // 5
        add_coefficient({.name = "npost", .postsim = "y"});                   // 6
        add_variable("xvar", {1});
        add_file("setsfile");
    }
};

// One statement with its expected result. A non-empty message marks a refusal, and then the fields
// after it are not compared.
struct size_case {
    const char* body;
    const char* message;  // on the Information file; empty when the set is committed
    // "f" goes with a size known at parse time, "c" with one taken from a coefficient, and "e"
    // with elements read from a file without a SIZE clause.
    const char* szst;
    // Holds the size when it is a number and the MAXIMUM SIZE bound when it is a coefficient.
    // MAXIMUM SIZE 10 SIZE NINT gives 10 here and 1 in szcn, while SIZE nint alone leaves 0.
    int32_t stszub;
    int32_t szcn;
};

// The length limit is tested from both sides: the nine digits of 123456789 are accepted, the ten
// of 1234567890 refused. MAXIMUM SIZE 10 on its own is refused too, since a bound gives no actual
// size.
TEST_F(set_sizes, size_clauses_commit_or_explain) {
    const size_case cases[] = {
        {"s SIZE 10 ;", "", "f", 10, 0},
        {"s SIZE 123456789 ;", "", "f", 123456789, 0},
        {"s SIZE 1234567890 ;", " Set sizes are restricted to 9 characters.", "", 0, 0},
        {"s SIZE 0 ;", " At present, size zero is not allowed.", "", 0, 0},
        {"s SIZE 1.5 ;", " Set sizes cannot contain a decimal point.", "", 0, 0},
        {"s SIZE nint ;", "", "c", 0, 1},
        {"s MAXIMUM SIZE 10 SIZE NINT ;", "", "c", 10, 1},
        {"s SIZE nreal ;", " This is not an integer coefficient.", "", 0, 0},
        {"s SIZE narg ;", " Set size coefficients must have no arguments.", "", 0, 0},
        {"s SIZE nlev ;", " Set size coefficients must be parameters.", "", 0, 0},
        {"s SIZE nothing ;", " Unknown coefficient.", "", 0, 0},
        {"s SIZE nout ;", " Coefficient 'nout' cannot be used in the definition of", "", 0, 0},
        {"s MAXIMUM SIZE 10 ;", "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'.", "", 0, 0},
        {"s SIZE 4 READ ELEMENTS FROM FILE setsfile HEADER \"SETA\" ;", "", "f", 4, 0},
        {"s READ ELEMENTS FROM FILE setsfile HEADER \"SETA\" ;", "", "e", 0, 0},
        {"s READ ELEMENT FROM FILE setsfile HEADER \"SETA\" ;", " Expecting 'ELEMENTS'.", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // GoogleTest has already run SetUp once for the whole test. Running it again, paired with
        // the TearDown that ends the pass, gives each statement a model holding only reg, which
        // the numst checks rely on.
        SetUp();
        const auto& m = mrmgcom1::vars();
        const auto out = parse(c.body);
        const std::string inf = inf_text();
        if (*c.message == '\0') {
            ASSERT_TRUE(committed()) << inf;
            EXPECT_EQ(m.numst, 2);
            EXPECT_EQ(out.tbn, 2);
            EXPECT_EQ(code(out.szst), c.szst);
            EXPECT_EQ(m.stszub(2), c.stszub);
            EXPECT_EQ(out.szcn, c.szcn);
        } else {
            EXPECT_FALSE(committed());
            EXPECT_EQ(m.numst, 1);
            EXPECT_NE(inf.find(c.message), std::string::npos) << inf;
        }
        TearDown();
    }
}

TEST_F(set_sizes, elements_from_a_file_are_read_at_run_time) {
    const auto out = parse("s READ ELEMENTS FROM FILE setsfile HEADER \"SETA\" ;");
    ASSERT_TRUE(committed()) << inf_text();
    EXPECT_EQ(mrmgcom1::vars().stelst(2), "r");
    EXPECT_EQ(out.elfn, 1);
    EXPECT_EQ(out.elhd, "SETA");
    EXPECT_EQ(tpstel, 2);  // no element records of its own
}

// The same clause is refused in size_clauses_commit_or_explain because nlev is not a parameter.
// Here only dfpostsim differs, and szcn is 4, the number of nlev.
TEST_F(set_sizes, parameter_rule_is_waived_in_post_simulation_statements) {
    parser_state::vars().dfpostsim = "y";
    const auto out = parse("s SIZE nlev ;");
    EXPECT_TRUE(committed()) << inf_text();
    EXPECT_EQ(out.szcn, 4);
}

struct intertemporal_case {
    const char* body;
    const char* message;  // empty when committed
    const char* szst;
    int32_t stszub;
    // Coefficient number and added integer of the first element, then of the last; coefficient
    // number 0 means a plain integer. p[nint - 2] - p[nint] gives 1, -2, 1, 0.
    int32_t iscn, isin, iecn, iein;
};

// The size is last minus first plus one: p[-1] - p[3] gives 3 + 1 + 1 = 5. The same coefficient at
// both ends cancels, so p[nint] - P[nint + 4] is fixed at 4 - 0 + 1 = 5. In p[0] - p[nint] nothing
// cancels; szst is then "i" and stszub holds the MAXIMUM SIZE, or 0 without one. A stated SIZE
// must agree with a fixed count and is refused when the count is open.
TEST_F(set_sizes, intertemporal_bounds) {
    const intertemporal_case cases[] = {
        {"(INTERTEMPORAL) t (p[0] - p[9]) ;", "", "f", 10, 0, 0, 0, 9},
        {"(INTERTEMPORAL) t SIZE 10 (p[0] - p[9]) ;", "", "f", 10, 0, 0, 0, 9},
        {"(intertemporal) t (p[4]) ;", "", "f", 1, 0, 4, 0, 4},
        {"(INTERTEMPORAL) t (p[0] - p[nint]) ;", "", "i", 0, 0, 0, 1, 0},
        {"(INTERTEMPORAL) t MAXIMUM SIZE 12 (p[0] - p[nint]) ;", "", "i", 12, 0, 0, 1, 0},
        {"(INTERTEMPORAL) t (p[nint] - P[nint + 4]) ;", "", "f", 5, 1, 0, 1, 4},
        {"(INTERTEMPORAL) t (p[nint - 2] - p[nint]) ;", "", "f", 3, 1, -2, 1, 0},
        {"(INTERTEMPORAL) t (p[-1] - p[3]) ;", "", "f", 5, 0, -1, 0, 3},
        {"(INTERTEMPORAL) t SIZE 9 (p[0] - p[9]) ;",
         " Number of elements 10 does not agree with set size 9 specified.", "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t SIZE 10 (p[0] - p[nint]) ;", " Set size fixed but not a fixed number of elements.", "",
         0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t MAXIMUM SIZE 7 (p[0] - p[4]) ;",
         " The fixed number 5 of elements does not agree with the", "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t (p[0] - q[3]) ;", " Intertemporal elements stems are different.", "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t (periods[0] - periods[3]) ;",
         " Intertemporal element stem names are restricted to 6 characters.", "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t (p[0] - p[xvar]) ;", " Variables are not expected here.", "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t (p[0] - p[npost]) ;", " This coefficient \"npost\" is a Postsim one, so is  only allowed",
         "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t (p[0] - p[nreal]) ;", " This is not an integer coefficient.", "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t (p[0] - p[99999999999]) ;",
         "Expecting coefficient or integer as part of intertemporal element.", "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t (p[0] p[3]) ;", "Expecting '-' or ')' as part of intertemporal element specification.",
         "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t (p[nint 3]) ;", "Expecting '+', '-' or ']' as part of intertemporal element.", "", 0, 0,
         0, 0, 0},
        {"(INTERTEMPORAL) t SIZE 5 ;", " Intertemporal sets must have fixed elements or intertemporal elements.",
         "", 0, 0, 0, 0, 0},
        {"(INTERTEMPORAL) t READ ELEMENTS FROM FILE setsfile HEADER \"SETA\" ;",
         " \"READ ELEMENTS\" is not allowed for intertemporal sets.", "", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        SetUp();
        const auto& m = mrmgcom1::vars();
        const auto out = parse(c.body);
        const std::string inf = inf_text();
        if (*c.message == '\0') {
            ASSERT_TRUE(committed()) << inf;
            EXPECT_EQ(m.sttp(2), "i");
            EXPECT_EQ(m.stelst(2), "i");
            // Each accepted statement uses the stem p, and P[nint + 4] counts as the same stem.
            EXPECT_EQ(code(out.istm), "p");
            EXPECT_EQ(code(out.szst), c.szst);
            EXPECT_EQ(m.stszub(2), c.stszub);
            EXPECT_EQ(out.iscn, c.iscn);
            EXPECT_EQ(out.isin, c.isin);
            EXPECT_EQ(out.iecn, c.iecn);
            EXPECT_EQ(out.iein, c.iein);
        } else {
            EXPECT_FALSE(committed());
            EXPECT_EQ(m.numst, 1);
            EXPECT_NE(inf.find(c.message), std::string::npos) << inf;
        }
        TearDown();
    }
}

}  // namespace
