// The coefficient storage of a data program and the hooks bound to it: allocation with the
// set sizes and the initialisation option, views, freeing, the refusals, and the set sizes
// the fixed extents of the storage cannot hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "driver/coefficient_storage.h"
#include "model/string_store.h"
#include "support/run_state.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"

namespace {

using coefficient_storage::element;
using run_state::contains;

// Three sets (sizes 2, 3 and 3); A real over (S1, S2), N an integer without indices, F real
// over (S1, S3) with S3 stored with exactly 3 elements.
class coefficient_storage_test : public run_state::test {
public:
    coefficient_storage::store store{{
        {"A", element::real, {{1}, {2}}},
        {"N", element::integer, {}},
        {"F", element::real, {{1}, {3, 3}}},
    }};
    std::string errmes = std::string(70, ' ');

protected:
    void SetUp() override {
        run_state::test::SetUp();
        auto& m = mrmgcom1::vars();
        m.numst = 3;
        m.ssz.assign(3, 0);
        m.ssz(1) = 2, m.ssz(2) = 3, m.ssz(3) = 3;
        m.stnam.assign(3, fixed::make("S", 12));
        fixed::assign(m.stnam(3), "TYPES");
        m.numcs = 3;
        m.csnam.assign(3, fixed::make("", 12));
        fixed::assign(m.csnam(1), "A"), fixed::assign(m.csnam(2), "N"), fixed::assign(m.csnam(3), "F");
        m.cstp.assign(3, "r");
        m.cstp(2) = "i";
        m.csnind.assign(3, 2);
        m.csnind(2) = 0;
        m.csstnp.assign(3, 1);
        m.csstnp(3) = 3;
        m.csstn.assign(4, 1);
        m.csstn(2) = 2, m.csstn(4) = 3;
        m.csisallocated.assign(3, false);
        m.cssize.assign(3, -1);
        m.csdim.assign(3, {});
        m.csmult.assign(3, {});
        program_hooks::vars() = store.hooks();
    }
};

TEST_F(coefficient_storage_test, allocation_records_the_shape_and_initialises) {
    mgincf::vars().incflg = true;
    mgincf::vars().incfrl = 2.7f;
    for (int32_t csno = 1; csno <= 3; ++csno) mgal1c(csno, errmes);
    const auto& m = mrmgcom1::vars();
    EXPECT_TRUE(m.csisallocated(1));
    EXPECT_EQ(m.cssize(1), 6);
    EXPECT_EQ(m.csdim(1)[0], 2);
    EXPECT_EQ(m.csdim(1)[1], 3);
    EXPECT_EQ(m.csdim(1)[2], 1);
    EXPECT_EQ(m.csmult(1)[1], 2);
    EXPECT_EQ(m.csmult(1)[6], 2);
    EXPECT_EQ(m.csmult(2)[0], 1);
    EXPECT_EQ(store.reals(1).size(), 6u);
    for (float v : store.reals(1)) EXPECT_EQ(v, 2.7f);
    ASSERT_EQ(store.integers(2).size(), 1u);
    EXPECT_EQ(store.integers(2)[0], 2);  // truncated toward zero

    // Already allocated: mgal1c changes nothing; re-initialisation refills.
    store.reals(1)[0] = 5.0f;
    mgal1c(1, errmes);
    EXPECT_EQ(store.reals(1)[0], 5.0f);
    mgincf::vars().incfrl = -2.7f;
    mgal1cv2(false, true, 1, errmes);
    EXPECT_EQ(store.reals(1)[0], -2.7f);
    mgal1cv2(false, true, 2, errmes);
    EXPECT_EQ(store.integers(2)[0], -2);
    // With the option off nothing is filled.
    mgincf::vars().incflg = false;
    mgal1cv2(false, true, 1, errmes);
    EXPECT_EQ(store.reals(1)[0], -2.7f);
}

TEST_F(coefficient_storage_test, a_set_of_size_zero_gives_an_empty_array) {
    mrmgcom1::vars().ssz(1) = 0;
    mgal1c(1, errmes);
    EXPECT_TRUE(store.allocated(1));
    EXPECT_TRUE(store.reals(1).empty());
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
    mgbas1::tpcsvcipointers i;
    mgbas1::tpcscpointers c;
    mgctp(1, r, d, i, c, errmes);
    EXPECT_EQ(r.slot(2).extent(1), 0);
    EXPECT_EQ(r.slot(2).extent(2), 3);
}

// A view points the one pointer of the coefficient's type and rank; the rest stay reset.
TEST_F(coefficient_storage_test, views_point_one_pointer_of_the_right_type) {
    for (int32_t csno = 1; csno <= 3; ++csno) mgal1c(csno, errmes);
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
    mgbas1::tpcsvcipointers i;
    mgbas1::tpcscpointers c;
    mgctp(2, r, d, i, c, errmes);
    EXPECT_EQ(i.slot(1).data, store.integers(2).data());
    EXPECT_EQ(i.slot(1).extent(1), 1);
    EXPECT_EQ(r.slot(1).data, mgbas1::pointer_placeholders().tempra.data());
    mgctp(3, r, d, i, c, errmes);
    EXPECT_EQ(r.slot(2).data, store.reals(3).data());
    EXPECT_EQ(r.slot(2).extent(1), 2);
    EXPECT_EQ(r.slot(2).extent(2), 3);
    // No variables and no updates: their views stay at the placeholders.
    mgvtp(1, r, d, i, c, errmes);
    EXPECT_NE(r.slot(2).data, store.reals(3).data());
    EXPECT_EQ(r.slot(2).extent(1), 1);
}

// A string coefficient is seen in the character store of its part, from its first character
// to the store's end; the other records keep their placeholders.
TEST_F(coefficient_storage_test, a_string_coefficient_is_seen_in_its_character_store) {
    auto& m = mrmgcom1::vars();
    m.csnam.resize(5, fixed::make("", 12));
    m.cstp.resize(5, "s");
    m.cspostsim.assign(5, "n");
    m.csisallocated.resize(5, false);
    m.cschwkst.assign(5, 0), m.cschlen.assign(5, 0);
    m.csnind.resize(5, 0);
    m.numcs = 5;
    fixed::assign(m.csnam(4), "NAMES"), fixed::assign(m.csnam(5), "LATER");
    m.cspostsim(5) = "y";
    m.cschwkst(4) = 11, m.cschwkst(5) = 3;
    m.cschlen(4) = m.cschlen(5) = 5;
    pvinc4::allchcsmem("p", 1, errmes);
    psimmod2::allchcsmemps("p", 1, errmes);
    pvinc4::allchcsmem("d", 100, errmes);
    psimmod2::allchcsmemps("d", 7, errmes);
    ASSERT_TRUE(m.csisallocated(4));
    ASSERT_TRUE(m.csisallocated(5));
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
    mgbas1::tpcsvcipointers i;
    mgbas1::tpcscpointers c;
    mgctp(4, r, d, i, c, errmes);
    EXPECT_EQ(c.pcvalues1.data, &pvinc4::vars().chcsmem(11));
    EXPECT_EQ(c.pcvalues1.extent(1), 90);
    EXPECT_EQ(r.slot(1).data, mgbas1::pointer_placeholders().tempra.data());
    EXPECT_EQ(i.slot(1).data, mgbas1::pointer_placeholders().tempia.data());
    mgctp(5, r, d, i, c, errmes);
    EXPECT_EQ(c.pcvalues1.data, &psimmod2::vars().chcsmemps(3));
    EXPECT_EQ(c.pcvalues1.extent(1), 5);
    // A run that starts just beyond the store has no characters.
    m.cschwkst(5) = 8;
    mgctp(5, r, d, i, c, errmes);
    EXPECT_EQ(c.pcvalues1.extent(1), 0);
}

TEST_F(coefficient_storage_test, freeing_needs_the_allocated_flag) {
    mgal1c(1, errmes);
    mrmgcom1::vars().csisallocated(1) = false;
    mgda1c(1, errmes);
    EXPECT_TRUE(store.allocated(1));  // the flag said "not allocated": untouched
    mrmgcom1::vars().csisallocated(1) = true;
    mgda1c(1, errmes);
    EXPECT_FALSE(store.allocated(1));
    EXPECT_FALSE(mrmgcom1::vars().csisallocated(1));
}

// The fatal paths: caller, error text and exit status.
TEST_F(coefficient_storage_test, refusals_end_the_run) {
    struct refusal {
        const char* what;
        std::function<void(coefficient_storage_test&)> call;
        int status;
        std::vector<std::string> messages;
    };
    const std::vector<refusal> cases = {
        {"view of coefficient 0",
         [](coefficient_storage_test& t) {
             mgbas1::tpcsvcrpointers r;
             mgbas1::tpcsvcipointers i;
             t.store.ssctp(0, r, i, t.errmes);
         },
         1, {"SSCTP", "E-Unexpected CSNO"}},
        {"view of coefficient 4",
         [](coefficient_storage_test& t) {
             mgbas1::tpcsvcrpointers r;
             mgbas1::tpcsvcipointers i;
             t.store.ssctp(4, r, i, t.errmes);
         },
         1, {"SSCTP", "E-Unexpected CSNO"}},
        {"second allocation",
         [](coefficient_storage_test& t) {
             t.store.ssal1c(true, false, 1, t.errmes);
             t.store.ssal1c(true, false, 1, t.errmes);
         },
         1, {"SSAL1C"}},
        {"view of an unallocated coefficient",
         [](coefficient_storage_test& t) {
             mgbas1::tpcsvcrpointers r;
             mgbas1::tpcsvcdpointers d;
             mgbas1::tpcsvcipointers i;
             mgbas1::tpcscpointers c;
             mgctp(1, r, d, i, c, t.errmes);
         },
         1, {"%% Coeff number 1 \"A\" is not allocated yet are about to use it.",
             "the description files beside the program are not the files it was made with, or are damaged.",
             "E-Coeff not allocated"}},
        {"re-initialising an unallocated coefficient", [](coefficient_storage_test& t) { mgal1cv2(false, true, 1, t.errmes); },
         4, {"MGAL1CV2", "E-Expect CSNO to be allocated"}},
        {"a set of another size than the storage holds",
         [](coefficient_storage_test& t) {
             mrmgcom1::vars().ssz(3) = 2;
             t.store.check_fixed_sets(3, t.errmes);
         },
         1, {"Set \"TYPES\" has 2 elements", "\"F\" with exactly 3", "E-Set size does not fit the program's storage"}},
        // Any path that allocates (a Command file's extra READ or WRITE) is refused the same way.
        {"an allocation over a set of another size than the storage holds",
         [](coefficient_storage_test& t) {
             mrmgcom1::vars().ssz(3) = 4;
             mgal1c(3, t.errmes);
         },
         1, {"Set \"TYPES\" has 4 elements", "\"F\" with exactly 3", "E-Set size does not fit the program's storage"}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        store.reset();
        mrmgcom1::vars().csisallocated.assign(3, false);
        const auto o = run_state::must_stop([&] { c.call(*this); });
        EXPECT_EQ(o.status, c.status) << o.out;
        for (const auto& m : c.messages) EXPECT_TRUE(contains(o.out, m)) << m << "\n" << o.out;
        SetUp();  // fresh tables and exit settings for the next case
    }
}

TEST_F(coefficient_storage_test, sets_of_the_stored_size_pass_the_check) {
    store.check_fixed_sets(3, errmes);
    store.check_fixed_sets(1, errmes);  // no fixed extent over S1
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
