// The simulation storage of a generated program: the variables' solution arrays (allocation
// over the sets' current sizes, views through mgvtp, the copy of a solution into them by
// mg1datcv) and the change arrays of updated coefficients (allocated zeroed, viewed through
// mgutp), with the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "driver/coefficient_storage.h"
#include "driver/variable_storage.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using coefficient_storage::element;
using run_state::contains;

// Sets S1 (3 elements) and S2 (2). Coefficients: W over (S1, S2) updated, K without
// indices updated, Q over S1 not updated. Variables: v over (S1, S2), s without indices,
// r over S2.
class variable_storage_test : public run_state::test {
public:
    coefficient_storage::store coefficients{{
        {"W", element::real, {{1}, {2}}},
        {"K", element::real, {}},
        {"Q", element::real, {{1}}},
    }};
    variable_storage::store variables{{
        {"v", {{1}, {2}}},
        {"s", {}},
        {"r", {{2}}},
    }};
    std::string errmes = std::string(70, ' ');

    struct records {
        mgbas1::tpcsvcrpointers r;
        mgbas1::tpcsvcdpointers d;
        mgbas1::tpcsvcipointers i;
        mgbas1::tpcscpointers c;
    };

protected:
    void SetUp() override {
        run_state::test::SetUp();
        auto& m = mrmgcom1::vars();
        m.numst = 2;
        m.ssz.assign(2, 0);
        m.ssz(1) = 3, m.ssz(2) = 2;
        m.numcs = 3;
        m.csnam.assign(3, fixed::make("", 12));
        fixed::assign(m.csnam(1), "W"), fixed::assign(m.csnam(2), "K"), fixed::assign(m.csnam(3), "Q");
        m.cstp.assign(3, "r");
        m.csnind.assign(3, 0);
        m.csnind(1) = 2, m.csnind(3) = 1;
        m.csstnp.assign(3, 1);
        m.csstnp(3) = 3;
        m.csstn.assign(3, 1);
        m.csstn(2) = 2;
        m.csiufm.assign(3, "n");
        m.csiufm(1) = "y", m.csiufm(2) = "y";
        m.csucisallocated.assign(3, false);
        m.csisallocated.assign(3, false);
        m.cssize.assign(3, -1);
        m.csdim.assign(3, {});
        m.csmult.assign(3, {});
        m.numvc = 3;
        m.vcnam.assign(3, fixed::make("", 15));
        fixed::assign(m.vcnam(1), "v"), fixed::assign(m.vcnam(2), "s"), fixed::assign(m.vcnam(3), "r");
        m.vcnind.assign(4, 0);
        m.vcnind(1) = 2, m.vcnind(3) = 1;
        m.vcstnp.assign(3, 1);
        m.vcstnp(3) = 3;
        m.vcstn.assign(3, 1);
        m.vcstn(2) = 2, m.vcstn(3) = 2;
        m.vcstat.assign(3, "c");
        program_hooks::vars() = variable_storage::hooks(coefficients, variables);
    }
};

TEST_F(variable_storage_test, solution_arrays_take_the_sets_current_sizes) {
    variables.ssalvc(errmes);
    ASSERT_TRUE(variables.allocated(1));
    EXPECT_EQ(variables.values(1).size(), 6u);
    EXPECT_EQ(variables.values(2).size(), 1u);
    EXPECT_EQ(variables.values(3).size(), 2u);
    // A second call keeps the bounds of the first, whatever the sets do.
    mrmgcom1::vars().ssz(1) = 5;
    variables.values(1)[4] = 9.0f;
    variables.ssalvc(errmes);
    EXPECT_EQ(variables.values(1).size(), 6u);
    EXPECT_EQ(variables.values(1)[4], 9.0f);
    // An empty set gives an allocated array without elements.
    variables.reset();
    mrmgcom1::vars().ssz(2) = 0;
    variables.ssalvc(errmes);
    EXPECT_TRUE(variables.allocated(3));
    EXPECT_TRUE(variables.values(3).empty());
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// The view addresses element (i, j) at i + (j-1)*extent(1), in the slot of the variable's
// number of arguments; the other slots stay at the placeholders.
TEST_F(variable_storage_test, views_address_the_elements_column_major) {
    variables.ssalvc(errmes);
    records p;
    mgvtp(1, p.r, p.d, p.i, p.c, errmes);
    const auto& v = p.r.slot(2);
    ASSERT_EQ(v.data, variables.values(1).data());
    EXPECT_EQ(v.extent(1), 3);
    EXPECT_EQ(v.extent(2), 2);
    v.data[(3 - 1) + (2 - 1) * v.extent(1)] = 32.0f;  // element (3, 2)
    EXPECT_EQ(variables.values(1)[5], 32.0f);
    EXPECT_EQ(p.r.slot(1).data, mgbas1::pointer_placeholders().tempra.data());
    EXPECT_EQ(p.r.slot(3).extent(1), 1);

    struct one_slot {
        int32_t vcno;
        int64_t extent;
    };
    for (const one_slot& c : {one_slot{2, 1}, one_slot{3, 2}}) {
        SCOPED_TRACE(c.vcno);
        mgvtp(c.vcno, p.r, p.d, p.i, p.c, errmes);
        EXPECT_EQ(p.r.slot(1).data, variables.values(c.vcno).data());
        EXPECT_EQ(p.r.slot(1).extent(1), c.extent);
        EXPECT_EQ(p.r.slot(2).data, mgbas1::pointer_placeholders().tempra.data() + 1);
    }
}

// The library's copy of a solution vector into a variable writes through the view.
TEST_F(variable_storage_test, mg1datcv_writes_land_in_the_variables_arrays) {
    variables.ssalvc(errmes);
    const std::vector<float> solution{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f};
    mg1datcv(1, solution, 1, errmes);  // v: components 1..6
    mg1datcv(2, solution, 7, errmes);  // s: component 7
    mg1datcv(3, solution, 8, errmes);  // r: components 8..9
    const std::vector<float> v(variables.values(1).begin(), variables.values(1).end());
    EXPECT_EQ(v, (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}));
    EXPECT_EQ(variables.values(2)[0], 7.5f);
    EXPECT_EQ(variables.values(3)[0], 8.5f);
    EXPECT_EQ(variables.values(3)[1], 9.5f);
}

TEST_F(variable_storage_test, change_arrays_start_at_zero_in_the_coefficients_shape) {
    for (int32_t csno = 1; csno <= 3; ++csno) mgal1c(csno, errmes);
    coefficients.ssaluc(errmes);
    const auto& m = mrmgcom1::vars();
    EXPECT_TRUE(m.csucisallocated(1));
    EXPECT_TRUE(m.csucisallocated(2));
    EXPECT_FALSE(m.csucisallocated(3));
    ASSERT_EQ(coefficients.updates(1).size(), 6u);
    for (float x : coefficients.updates(1)) EXPECT_EQ(x, 0.0f);
    ASSERT_EQ(coefficients.updates(2).size(), 1u);
    EXPECT_EQ(coefficients.updates(2)[0], 0.0f);
    EXPECT_TRUE(coefficients.updates(3).empty());

    records p;
    mgutp(1, p.r, p.d, errmes);
    const auto& v = p.r.slot(2);
    ASSERT_EQ(v.data, coefficients.updates(1).data());
    EXPECT_NE(v.data, coefficients.reals(1).data());
    EXPECT_EQ(v.extent(1), 3);
    EXPECT_EQ(v.extent(2), 2);
    mgutp(2, p.r, p.d, errmes);
    EXPECT_EQ(p.r.slot(1).data, coefficients.updates(2).data());
    EXPECT_EQ(p.r.slot(1).extent(1), 1);

    // A second call keeps the arrays and their values; freeing the coefficient keeps them too.
    coefficients.updates(1)[2] = 4.0f;
    coefficients.ssaluc(errmes);
    EXPECT_EQ(coefficients.updates(1)[2], 4.0f);
    mgda1c(1, errmes);
    EXPECT_FALSE(coefficients.allocated(1));
    EXPECT_EQ(coefficients.updates(1).size(), 6u);
}

// Before ssaluc an updated coefficient's change array is shown with no elements.
TEST_F(variable_storage_test, an_unallocated_change_array_has_no_elements) {
    records p;
    mgutp(1, p.r, p.d, errmes);
    EXPECT_EQ(p.r.slot(2).data, nullptr);
    EXPECT_EQ(p.r.slot(2).extent(1), 0);
    EXPECT_EQ(p.r.slot(2).extent(2), 0);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// The procedures a run that shares memory calls between uses: freeing leaves no storage and no
// flag, and allocating again gives zeroed arrays with the sets' sizes of that moment.
TEST_F(variable_storage_test, procedures_free_the_arrays_and_allocate_them_again_zeroed) {
    const generated_program::simulation_storage s = variable_storage::procedures(coefficients, variables);
    s.ssalvc(errmes);
    s.ssaluc(errmes);
    variables.values(1)[0] = 2.0f;
    coefficients.updates(1)[0] = 3.0f;
    s.ssdavc();
    s.ssdauc();
    for (int32_t vcno = 1; vcno <= 3; ++vcno) EXPECT_FALSE(variables.allocated(vcno)) << vcno;
    EXPECT_FALSE(coefficients.updates_allocated(1));
    EXPECT_FALSE(mrmgcom1::vars().csucisallocated(1));
    records p;
    mgutp(1, p.r, p.d, errmes);
    EXPECT_EQ(p.r.slot(2).data, nullptr);
    mrmgcom1::vars().ssz(1) = 4;
    s.ssalvc(errmes);
    s.ssaluc(errmes);
    ASSERT_EQ(variables.values(1).size(), 8u);
    EXPECT_EQ(variables.values(1)[0], 0.0f);
    ASSERT_EQ(coefficients.updates(1).size(), 8u);
    EXPECT_EQ(coefficients.updates(1)[0], 0.0f);
    EXPECT_TRUE(mrmgcom1::vars().csucisallocated(1));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(variable_storage_test, refusals_end_the_run) {
    struct refusal {
        const char* what;
        std::function<void(variable_storage_test&)> call;
        std::vector<std::string> messages;
    };
    const std::vector<refusal> cases = {
        {"change array of a coefficient that is not updated",
         [](variable_storage_test& t) {
             records p;
             mgutp(3, p.r, p.d, t.errmes);
         },
         {"SSUTP", "E-Unexpected CSNO"}},
        {"change array of coefficient 4",
         [](variable_storage_test& t) {
             records p;
             mgutp(4, p.r, p.d, t.errmes);
         },
         {"SSUTP", "E-Unexpected CSNO"}},
        {"view of variable 0",
         [](variable_storage_test& t) {
             records p;
             mgvtp(0, p.r, p.d, p.i, p.c, t.errmes);
         },
         {"SSVTP", "E-Unexpected VCNO"}},
        {"view of variable 4",
         [](variable_storage_test& t) {
             records p;
             mgvtp(4, p.r, p.d, p.i, p.c, t.errmes);
         },
         {"SSVTP", "E-Unexpected VCNO"}},
        {"a variable the model tables do not hold",
         [](variable_storage_test& t) {
             mrmgcom1::vars().numvc = 2;
             t.variables.ssalvc(t.errmes);
         },
         {"E - vcno out of range"}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = run_state::must_stop([&] { c.call(*this); });
        EXPECT_NE(o.status, 0) << o.out;
        for (const auto& m : c.messages) EXPECT_TRUE(contains(o.out, m)) << m << "\n" << o.out;
        variables.reset();
        coefficients.reset();
        SetUp();
    }
}

}  // namespace
