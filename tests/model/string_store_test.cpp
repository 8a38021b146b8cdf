#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/memory_estimates.h"
#include "model/stop_cases.h"
#include "model/string_store.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

class StringStore : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        auto& m = mrmgcom1::vars();
        m.ssz = {3, 2, 4};
        // 1 string of 4 over nothing, 2 string of length 0, 3 string of 5 over (1,2), 4 real
        // over 3, 5 integer over (1,3), 6 post-simulation string of 2 over 2.
        m.numcs = 6;
        m.cstp = {"s", "s", "s", "r", "i", "s"};
        m.cspostsim = {"n", "n", "n", "n", "n", "y"};
        m.cschlen = {4, 0, 5, 0, 0, 2};
        m.csnind = {0, 0, 2, 1, 2, 1};
        m.csstnp = {1, 1, 1, 4, 4, 6};
        m.csstn = {1, 2, 3, 1, 3, 2};
        m.csisallocated.assign(6, false);
        m.csucisallocated.assign(6, false);
        m.csdim.assign(6, {});
        m.cschwkst.assign(6, 0);
        m.numss = 1;
        m.ssmpst.assign(2, 0);
        pvinc6::vars().nssmp = 17;
        m.mfvaluesarray.assign(1, -1);
        m.mfskippos.assign(1, 0);
    }
    std::string errmes = std::string(60, ' ');
};

TEST_F(StringStore, LayoutAndTotalsOfEachPart) {
    auto& m = mrmgcom1::vars();
    bool didpre = false;
    mgapr1(true, didpre, errmes);
    EXPECT_TRUE(didpre);
    EXPECT_EQ(m.cschwkst(1), 1);
    EXPECT_EQ(m.cschwkst(2), 5);
    EXPECT_EQ(m.cschwkst(3), 5);
    EXPECT_EQ(pvinc4::vars().tpchcsmem, 4 + 30);
    EXPECT_EQ(pvinc1::totals().tprcm, 3);
    EXPECT_EQ(pvinc1::totals().tpicm, 12);
    EXPECT_EQ(pvinc4::vars().tpicmdouble, 12.0);
    EXPECT_EQ(m.csdim(5)[1], 4);
    EXPECT_EQ(m.ssmpst(2), 18);
    EXPECT_TRUE(m.mfalldonefstpas);

    mgapr1(false, didpre, errmes);
    EXPECT_EQ(m.cschwkst(6), 1);
    EXPECT_EQ(psimmod2::vars().tpchcsmemps, 4);
    EXPECT_EQ(pvinc4::vars().tpchcsmem, 34);  // the other part is left alone
}

// The mapping values: the domain of every mapping function this program needs, or one value
// when the model compiler turned membership tests into sums.
TEST_F(StringStore, MappingValuesFollowTheMembershipSetting) {
    auto& m = mrmgcom1::vars();
    m.numig = 2;
    m.igtp = {"mf", "fo"};
    m.igpostsim = {"n", "n"};
    m.igtbn = {1, 0};
    m.nummf = 1;
    m.mfneededformgorpv = {"t"};
    m.mfdomain = {3};
    bool didpre = false;
    mgapr1(true, didpre, errmes);
    EXPECT_EQ(m.mfvaluesarray.size(), 4);
    EXPECT_FALSE(m.mfalldonefstpas);
    mrmgcom1::membership().haveconvertediinstosums = true;
    mgapr1(true, didpre, errmes);
    EXPECT_EQ(m.mfvaluesarray.size(), 1);
}

// A function both kinds of program use ("b", as every description here carries) is sized
// with those of a generated program ("t"), and the growth at the first post-simulation pass
// keeps every value stored before it. Unit test: no program output shows these values once
// the post-simulation part begins (the checks of a simulation-part function read them in the
// preliminary and first passes only).
TEST_F(StringStore, MappingValuesOfBothKindsAreSizedAndKept) {
    auto& m = mrmgcom1::vars();
    // Functions 1 "b" over set 3 (4), 2 "g" over set 1 (3), 3 "t" over set 2 (2): simulation
    // part; 4 "b" over set 1 (3): post-simulation part.
    m.numig = m.nummf = 4;
    m.igtp = {"mf", "mf", "mf", "mf"};
    m.igpostsim = {"n", "n", "n", "y"};
    m.igtbn = {1, 2, 3, 4};
    m.mfneededformgorpv = {"b", "g", "t", "b"};
    m.mfdomain = {3, 1, 2, 1};
    m.mfskippos.assign(4, 0);
    bool didpre = false;
    mgapr1(true, didpre, errmes);
    EXPECT_EQ(m.mfvaluesarray.size(), 4 + 2);
    // The preliminary and the first pass each store functions 1 and 3: 12 values.
    for (int32_t k = 1; k <= 12; ++k) {
        if (k > m.dimmfvaluesarray) mrmgcom1::mgallmfval("d", k + 20, errmes);
        m.mfvaluesarray(k) = 100 + k;
        m.topmfvaluesarray = k;
    }
    psimmod1::vars().postsimpass1 = true;
    mgapr1(false, didpre, errmes);
    // The part needs 4 + 2 + 3 values; the 12 already stored stay.
    ASSERT_EQ(m.mfvaluesarray.size(), 12);
    for (int32_t k = 1; k <= 12; ++k) EXPECT_EQ(m.mfvaluesarray(k), 100 + k) << k;
    EXPECT_EQ(m.topmfvaluesarray, 12);
}

TEST_F(StringStore, SizingMarksTheStringCoefficients) {
    auto& m = mrmgcom1::vars();
    auto& s = pvinc4::vars();
    pvinc4::allchcsmem("p", 1, errmes);
    psimmod2::allchcsmemps("p", 1, errmes);
    EXPECT_EQ(s.chcsmem.size(), 1);
    EXPECT_FALSE(m.csisallocated(1));
    pvinc4::allchcsmem("d", 34, errmes);
    EXPECT_EQ(s.dimchcsmem, 34);
    EXPECT_TRUE(m.csisallocated(1) && m.csisallocated(3));
    EXPECT_FALSE(m.csisallocated(4) || m.csisallocated(6));
    s.chcsmem(7) = 'x';
    m.csisallocated(1) = false;
    pvinc4::allchcsmem("?", 20, errmes);  // holds enough already: kept, nothing marked
    EXPECT_EQ(s.chcsmem(7), 'x');
    EXPECT_FALSE(m.csisallocated(1));
    pvinc4::allchcsmem("?", 40, errmes);
    EXPECT_EQ(s.chcsmem.size(), 40);
    EXPECT_TRUE(m.csisallocated(1));
}

TEST_F(StringStore, ComponentsReadAndWritten) {
    auto& m = mrmgcom1::vars();
    bool didpre = false;
    mgapr1(true, didpre, errmes);
    pvinc4::allchcsmem("p", 34, errmes);
    int64_t off = 0;
    psimmod2::getoffset1vchcs(3, {2, 2, 1, 1, 1, 1, 1}, off, errmes);
    EXPECT_EQ(off, 20);  // (2-1 + (2-1) x 3) x 5
    const std::string text = "abcdefg";
    psimmod2::put1vchcs(3, {2, 2, 1, 1, 1, 1, 1}, text, 2, 3, errmes);
    psimmod2::put1vchcs(1, {}, text, 1, 7, errmes);
    std::vector<char> out(8, '.');
    int32_t end = 0;
    psimmod2::get1vchcs(3, {2, 2, 1, 1, 1, 1, 1}, out, 2, end, errmes);
    EXPECT_EQ(end, 6);
    EXPECT_EQ(std::string(out.begin(), out.end()), ".bcd  ..");
    psimmod2::get1vchcs(1, {}, out, 1, end, errmes);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "abcd");
    EXPECT_EQ(m.cschwkst(3) + off, 25);
}

TEST_F(StringStore, MemoryHeldNow) {
    auto& m = mrmgcom1::vars();
    pvinc4::allchcsmem("p", 34, errmes);
    psimmod2::allchcsmemps("p", 4, errmes);
    m.csisallocated(4) = true;     // 3 reals
    m.csucisallocated(4) = true;
    m.csisallocated(5) = true;     // 12 integers
    m.csisallocated(3) = true;     // strings count through the store
    psimmod2::csucmemalloc(errmes);
    EXPECT_EQ(mgmemwf::memory().coeffmemalloc, 12.0f + 48.0f + 34.0f + 4.0f);
    EXPECT_EQ(mgmemwf::memory().updatedcoeffmemalloc, 12.0f);
}

TEST_F(StringStore, Stops) {
    const auto fresh = [] {
        process_exit::throw_on_exit();
        auto& m = mrmgcom1::vars();
        m.numcs = 2;
        m.ssz = {3};
        m.cstp = {"s", "r"};
        m.cspostsim = {"n", "n"};
        m.cschlen = {5, 0};
        m.csnind = {1, 8};
        m.csstnp = {1, 1};
        m.csstn = {1};
        m.cschwkst = {1, 1};
        m.csisallocated = {false, false};
    };
    std::vector<char> out(4);
    int32_t end = 0;
    model_tests::expect_stops(
        {
            {"second allocation of the store",
             [](std::string& e) { pvinc4::allchcsmem("p", 1, e), pvinc4::allchcsmem("p", 1, e); },
             "(IOSTAT value is 5014.)", "ALLCHCSMem"},
            {"unknown action", [](std::string& e) { psimmod2::allchcsmemps("x", 1, e); }, "E-Unexpected ACTION",
             "ALLCHCSMemPS"},
            {"output one character short",
             [&](std::string& e) { psimmod2::get1vchcs(1, {1}, out, 1, end, e); }, "E-Not room in output array",
             "Get1VCHCS"},
            {"beyond the store",
             [&](std::string& e) {
                 pvinc4::allchcsmem("p", 10, e);
                 std::vector<char> wide(9);
                 psimmod2::get1vchcs(1, {3}, wide, 1, end, e);
             },
             "E-DimCHCSMem error", "Get1VCHCS"},
            {"not a string", [](std::string& e) {
                 int64_t off = 0;
                 mrmgcom1::vars().csnind(2) = 1;
                 psimmod2::getoffset1vchcs(2, {1}, off, e);
             },
             "E-Expect string-valued Coeff here", "GetOffset1VCHCS"},
            {"unknown type", [](std::string& e) {
                 bool didpre = false;
                 mrmgcom1::vars().cstp(1) = "x";
                 mrmgcom1::vars().csnind(2) = 0;
                 mrmgcom1::vars().csdim.assign(2, {});
                 mgapr1(true, didpre, e);
             },
             "E-Unexpected CSTP: x", "MGAPR1"},
        },
        fresh);
}

}  // namespace
