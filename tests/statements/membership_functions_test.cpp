// Membership functions (positions of the domain's elements in the codomain) and the
// checks of set mappings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "statement_model.h"
#include "statements/membership_functions.h"
#include "tables/program_hooks.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using run_state::run;

// Sets: 1 ALL (a b c d), 2 SUB (c, X, a), 3 NONAME (3 elements, names unknown), 4 EMPTY.
class Membership : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"ALL", {"a", "b", "c", "d"}},
                                   {"SUB", {"C", "x", "a"}},
                                   {"NONAME", {}, 3},
                                   {"EMPTY", {}, 0}});
        auto& m = mrmgcom1::vars();
        // Statements 1..3 are membership functions 1..3; 4 is something else.
        m.numig = m.mmnig = 4;
        m.igtp = {"mf", "mf", "mf", "fm"};
        m.igtbn = {1, 2, 3, 1};
        m.igpostsim = {"n", "n", "y", "n"};
        m.nummf = m.mmnmf = 3;
        m.mfdomain = {2, 1, 1};
        m.mfcodomain = {1, 1, 2};
        m.mfneededformgorpv = {"t", "t", "t"};
        m.mfpostsim = {"n", "n", "y"};
        m.mfskippos.assign(3, -1);
        mrmgcom1::mgallmfval("p", 2, errmes);
        pvinc1::run().prelim = true;
    }

    std::vector<int32_t> values_of(int32_t mfno) {
        const auto& m = mrmgcom1::vars();
        std::vector<int32_t> v;
        for (int32_t j = 1; j <= m.ssz(m.mfdomain(mfno)); ++j) v.push_back(m.mfvaluesarray(m.mfskippos(mfno) + j));
        return v;
    }

    // A set mapping coefficient with its integer values, seen through the program's view.
    // The mapping is coefficient csno; the others are scalars.
    void mapping(int32_t dom, int32_t cod, const char* kind, std::vector<int32_t> values, int32_t csno = 1) {
        std::vector<statement_model::quantity_entry> list(static_cast<std::size_t>(std::max(csno, 2)), {"OTHER", {}});
        list[static_cast<std::size_t>(csno - 1)] = {"MAP", {dom}, "i"};
        statement_model::add_coefficients(list);
        auto& m = mrmgcom1::vars();
        m.csmpdm(csno) = dom;
        m.csmpcd(csno) = cod;
        m.csmptp(csno) = kind;
        mapping_values = std::move(values);
        mapping_methods::vars().reset();  // a new mapping under the same number
        program_hooks::vars().mgctp = [this](int32_t, auto& cvrp, auto& cvdp, auto& cvip, auto& cscp,
                                                 std::string& e) {
            mgbas1::mginitspv3(cvrp, e);
            mgbas1::mginitdpv3(cvdp, e);
            mgbas1::mginitipv3(cvip, e);
            mgbas1::mginitcp(cscp, e);
            cvip.slot(1) = {mapping_values.data(), 1, {static_cast<int64_t>(mapping_values.size())}};
        };
    }

    std::vector<int32_t> mapping_values;
};

TEST_F(Membership, PositionsInTheCodomain) {
    const auto o = run([&] {
        mg1mf(1, false, errmes);
        mg1mf(2, false, errmes);
    });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "  Membership function from \"SUB\" to \"ALL\"\n  Membership function from \"ALL\" to \"ALL\"\n");
    // Names match without regard to case; an element not in the codomain gives 0.
    EXPECT_EQ(values_of(1), (std::vector<int32_t>{3, 0, 1}));
    EXPECT_EQ(values_of(2), (std::vector<int32_t>{1, 2, 3, 4}));
    // The store grew beyond its first 2 entries; a second computation is appended.
    const int32_t top = mrmgcom1::vars().topmfvaluesarray;
    EXPECT_EQ(top, 7);
    run([&] { mg1mf(1, false, errmes); });
    EXPECT_EQ(mrmgcom1::vars().mfskippos(1), 7);
    EXPECT_EQ(values_of(1), (std::vector<int32_t>{3, 0, 1}));
}

TEST_F(Membership, WhichStatementsRunInWhichPass) {
    // From condensation: every "mf" statement from 1 on, first pass, not post-simulation.
    auto o = run([&] { mg1mf(-1, true, errmes); });
    EXPECT_TRUE(contains(o.out, " [Calculating membership functions from condensation.]")) << o.out;
    EXPECT_TRUE(contains(o.out, " [End of membership functions from condensation.]")) << o.out;
    EXPECT_EQ(mrmgcom1::vars().mfskippos(3), -1);  // post-simulation
    EXPECT_EQ(values_of(1), (std::vector<int32_t>{3, 0, 1}));
    // Outside the preliminary and first passes only the post-simulation passes compute.
    pvinc1::run().prelim = false;
    o = run([&] { mg1mf(3, false, errmes); });
    EXPECT_EQ(o.out, "");
    psimmod1::vars().postsimpass1 = true;
    o = run([&] { mg1mf(3, false, errmes); });
    EXPECT_EQ(values_of(3), (std::vector<int32_t>{3, 0, 1, 0}));
    // Turned into sums by the model compiler: nothing at all.
    mrmgcom1::membership().haveconvertediinstosums = true;
    EXPECT_EQ(run([&] { mg1mf(4, false, errmes); }).out, "");
}

TEST_F(Membership, InternalErrors) {
    // Statement 4 is no membership function: description files not the program's, the user's
    // error.
    auto o = must_stop([&] { mg1mf(4, false, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " %% Statement 4 of the description files ")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Expect MF")) << o.out;
    // A domain without known names stops even when it is the codomain: the description files
    // give that set its size alone, the user's error.
    auto& m = mrmgcom1::vars();
    m.mfdomain(2) = m.mfcodomain(2) = 3;
    o = run_state::fresh_run([&] { mg1mf(2, false, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "which has none: the description files give its size alone")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Expect known elements")) << o.out;
}

TEST_F(Membership, StoredValuesAreChecked) {
    run([&] { mg1mf(1, false, errmes); });
    auto o = run([&] { mgchmf(1, false, errmes); });
    EXPECT_EQ(o.status, -1);  // 0 is a valid value
    EXPECT_EQ(o.out, "  [Checking values of MF function from 2 \"SUB\" to 1 \"ALL\".]\n");
    auto& m = mrmgcom1::vars();
    m.mfvaluesarray(m.mfskippos(1) + 2) = 5;
    // A negative number is tested only in the first pass.
    EXPECT_EQ(run([&] { mgchmf(-1, false, errmes); }).out, "");
    o = must_stop([&] { mgchmf(-1, true, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-MF value out of range")) << o.out;
    o = run_state::fresh_run([&] { mgchmf(-3, false, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect MFPostsim=n, got y")) << o.out;
}

TEST_F(Membership, MappingOutOfRange) {
    mapping(1, 2, "? ", {1, 0, 4, 3});
    const auto o = must_stop([&] { mgchmr(true, 1, errmes); });
    EXPECT_EQ(o.status, 1);
    for (const std::string part :
         {"  %% The value 0 in position 2 of set mapping 'MAP'\n      is out of range.\n",
          "  (This value should be between 1 and 3.)\n", "  %% The value 4 in position 3 of set mapping 'MAP'\n",
          "E-Set mapping goes out of range"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }
    EXPECT_FALSE(contains(o.out, "position 1 ")) << o.out;
    // Checked once per run: a second call does nothing.
    EXPECT_EQ(run([&] { mgchmr(true, 1, errmes); }).status, -1);
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(mapping_methods::mapping_checked(), "cs1"), 1);
}

// A mapping past coefficient 1000 is checked although the statement of its number less 1000
// was carried out (both are kept in one dictionary). Unit test: no program of this package
// has a set mapping past coefficient 1000.
TEST_F(Membership, MappingPastCoefficient1000IsCheckedBesideStatements) {
    mapping(1, 2, "? ", {1, 0, 4, 3}, 1001);
    auto& checked = mapping_methods::mapping_checked();
    kv_dict_str_int::dict_str_int_set(checked, mapping_methods::statement_key(1), 1);
    const auto o = must_stop([&] { mgchmr(true, 1001, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Set mapping goes out of range")) << o.out;
    // Checking it marks no statement done.
    EXPECT_FALSE(kv_dict_str_int::dict_str_int_haskey(checked, mapping_methods::statement_key(1001)));
}

TEST_F(Membership, MappingNotOnto) {
    // Onto SUB from ALL, missing element 2 ("x").
    mapping(1, 2, "o ", {1, 3, 3, 1});
    auto o = must_stop([&] { mgchmr(true, 1, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " \n  %% Set mapping \"MAP\" is not onto since nothing from\n"
                                "   set \"ALL\" maps onto element \"x\" of set \"SUB\".\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-Mapping MAP          is not onto")) << o.out;
    // Element names not known: numbers; an empty domain misses every element.
    mapping(4, 3, "o?", {});
    o = run_state::fresh_run([&] { mgchmr(true, 1, errmes); });
    EXPECT_TRUE(contains(o.out, "maps onto element number 1 of set \"NONAME\".")) << o.out;
    EXPECT_TRUE(contains(o.out, "maps onto element number 3 of set \"NONAME\".")) << o.out;
    // Onto and complete, or not declared onto: no complaint; dothis false: nothing.
    mapping(1, 2, "o ", {1, 2, 3, 1});
    EXPECT_EQ(run([&] { mgchmr(true, 1, errmes); }).out, "");
    mapping(1, 2, "? ", {1, 1, 1, 1});
    EXPECT_EQ(run([&] { mgchmr(false, 1, errmes); }).status, -1);
}

}  // namespace
