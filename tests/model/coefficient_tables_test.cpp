/*
 * Allocates, grows and reads the coefficient and variable tables shared through mrmgcom1::vars(),
 * and checks sizes, starting values, flat positions and the stops on wrong use. A test allocates
 * first, then fills columns through m, then calls the routine that reads them, so the columns a
 * routine depends on must all be set before it runs. Columns are subscripted from 1, while the
 * vectors behind store() and the value vectors start at 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/stop_cases.h"
#include "support/run_state.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class CoefficientTables : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
    // Bound when the fixture is built, before SetUp, so it relies on vars() returning the same
    // object for the whole test.
    mrmgcom1::variables& m = mrmgcom1::vars();
};

TEST_F(CoefficientTables, StartUpAllocationAndInitialValues) {
    mrmgcom1::allcs(1, errmes);
    mrmgcom1::allvc(3, errmes);
    EXPECT_EQ(m.mmncs, 1);
    // -1 says that no size has been worked out; 0 would look like a real, empty size.
    EXPECT_EQ(m.cssize(1), -1);
    EXPECT_FALSE(m.csisallocated(1));
    EXPECT_FALSE(m.csow(1));
    EXPECT_EQ(m.cschwkst(1), 0);
    // One entry more than the number of coefficients; vcnind and vcwkst below likewise have 4
    // entries for 3 variables.
    EXPECT_EQ(m.ucwkst.size(), 2);
    EXPECT_EQ(m.csnam(1), std::string(12, ' '));
    EXPECT_EQ(m.mmnvc, 3);
    EXPECT_EQ(m.vcnind.size(), 4);
    EXPECT_EQ(m.vcwkst.size(), 4);
    EXPECT_EQ(m.vcmult.size(), 3);
    EXPECT_EQ(m.vcnam(3), std::string(15, ' '));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(CoefficientTables, CoefficientGrowthKeepsAndVariableReallocationDoesNot) {
    mrmgcom1::mrmgalcs("p", 2, errmes);
    m.csnam(2) = fixed::make("price", 12);
    m.csow(2) = true;
    m.csnind(2) = 3;
    mrmgcom1::mrmgalcs("d", 5, errmes);
    EXPECT_EQ(m.mmncs, 5);
    EXPECT_EQ(m.csnam(2), fixed::make("price", 12));
    EXPECT_TRUE(m.csow(2));
    EXPECT_EQ(m.csnind(2), 3);
    EXPECT_FALSE(m.csow(5));
    // "dnc" drops the contents: entry 2 still fits within the new size of 4, yet its name is blank
    // afterwards.
    mrmgcom1::mrmgalcs("dnc", 4, errmes);
    EXPECT_EQ(m.mmncs, 4);
    EXPECT_EQ(m.csnam(2), std::string(12, ' '));

    mrmgcom1::mrmgalvc("p", 2, errmes);
    m.vcnam(1) = fixed::make("x", 15);
    // For variables plain "d" already drops the contents, unlike "d" for coefficients above, so a
    // caller must fill the columns again.
    mrmgcom1::mrmgalvc("d", 4, errmes);
    EXPECT_EQ(m.mmnvc, 4);
    EXPECT_EQ(m.vcnam(1), std::string(15, ' '));
    EXPECT_EQ(m.vcnind.size(), 5);
}

TEST_F(CoefficientTables, CompilerGrowers) {
    mrmgcom1::mralcs("p", 2, 2, errmes);
    m.csnam(1) = fixed::make("price", 12);
    m.cslsbn(1) = 4;
    m.csow(1) = true;
    mrmgcom1::mralcs("d", 5, 3, errmes);
    EXPECT_EQ(m.mmncs, 5);
    // cssm follows the first size, 5, and not the second, 3.
    EXPECT_EQ(m.cssm.size(), 5);
    EXPECT_EQ(m.csnam(1), fixed::make("price", 12));
    EXPECT_EQ(m.cslsbn(1), 4);
    EXPECT_FALSE(m.csow(1));  // a growth here keeps everything but csow

    mrmgcom1::mralvc("p", 2, errmes);
    m.vcbsor(2) = 3;
    mrmgcom1::mralvc("d", 3, errmes);
    EXPECT_EQ(m.vcbseq.size(), 3);
    // Entry 2 exists before and after the growth, but its 3 is lost: mralvc does not keep
    // contents.
    EXPECT_EQ(m.vcbsor(2), 0);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(CoefficientTables, AllocationFaultsStopTheRun) {
    // In "variables twice" the second action is "x", yet the stop is the one for allocating twice,
    // not the one for an unknown action. "d" on variables needs an earlier allocation and stops
    // with status 1 without one.
    model_tests::expect_stops({
        {"coefficients twice", [](std::string& e) { mrmgcom1::allcs(1, e), mrmgcom1::allcs(1, e); },
         "(IOSTAT value is 5014.)", "MRMGALCS"},
        {"unknown action", [](std::string& e) { mrmgcom1::mrmgalcs("q", 1, e); }, "E-Unexpected ACTION",
         "MRMGALCS"},
        {"variables twice", [](std::string& e) { mrmgcom1::mrmgalvc("p", 1, e), mrmgcom1::mrmgalvc("x", 1, e); },
         "(IOSTAT value is 5014.)", "MRMGALVC"},
        {"variables freed before allocation", [](std::string& e) { mrmgcom1::mrmgalvc("d", 1, e); },
         "(IOSTAT value is 1.)", "MRMGALVC"},
        {"negative size", [](std::string& e) { mrmgcom1::mrmgalvc("p", -1, e); }, "(IOSTAT value is 5014.)",
         "MRMGALVC"},
    });
}

TEST_F(CoefficientTables, FlatPositions) {
    // Set 1 has 3 elements, set 2 four, set 3 five.
    m.ssz = {3, 4, 5};
    struct row {
        std::vector<int32_t> sets;
        mrmgcom1::per_argument args;
        mrmgcom1::per_argument8 mult;
        int64_t position;
    };
    // The first index varies fastest. Row three has sizes 3, 4, 5 and arguments 2, 3, 4: 1 + 1*1 +
    // 2*3 + 3*12 = 44. The last row takes the final element of seven sets of 5, 5 to the power 7 =
    // 78125. The 9s lie beyond the number of indices and must be ignored; multipliers there repeat
    // the last one used.
    const std::vector<row> rows = {
        {{}, {9, 9, 9, 9, 9, 9, 9}, {1, 1, 1, 1, 1, 1, 1}, 1},
        {{2}, {4, 9, 9, 9, 9, 9, 9}, {1, 1, 1, 1, 1, 1, 1}, 4},
        {{1, 2, 3}, {2, 3, 4, 9, 9, 9, 9}, {1, 3, 12, 12, 12, 12, 12}, 44},
        {{3, 3, 3, 3, 3, 3, 3}, {5, 5, 5, 5, 5, 5, 5}, {1, 5, 25, 125, 625, 3125, 15625}, 78125},
    };
    mrmgcom1::allcs(static_cast<int32_t>(rows.size()), errmes);
    mrmgcom1::allvc(static_cast<int32_t>(rows.size()), errmes);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const row& r = rows[k];
        const auto no = static_cast<int32_t>(k + 1);
        const auto narg = static_cast<int32_t>(r.sets.size());
        // The position routines take the number of arguments that count from these columns, so
        // they are set before the calls.
        m.csnind(no) = narg;
        m.vcnind(no) = narg;
        mrmgcom1::set_dimensions(narg, r.sets, m.csdim(no), m.csmult(no));
        m.vcmult(no) = m.csmult(no);
        EXPECT_EQ(m.csmult(no), r.mult) << k;
        int64_t cs = 0;
        int64_t vc = 0;
        mrmgcom1::csarrpos(no, r.args, cs, errmes);
        mrmgcom1::vcarrpos(no, r.args, vc, errmes);
        EXPECT_EQ(cs, r.position) << k;
        EXPECT_EQ(vc, r.position) << k;
    }
    EXPECT_EQ(m.csdim(3), (mrmgcom1::per_argument{3, 4, 5, 1, 1, 1, 1}));
}

TEST_F(CoefficientTables, SubmatrixNumbers) {
    m.sminfo = {{1, 2}, {3, 2}, {3, 2}};
    m.numsm = 3;
    int32_t smno = 0;
    // Entries 2 and 3 are the same pair and the first match wins. The arguments come in the
    // opposite order to the stored pair: 2, 3 finds {3, 2}.
    mrmgcom1::findsmno(2, 3, smno, errmes);
    EXPECT_EQ(smno, 2);
    const auto o = must_stop([&] { mrmgcom1::findsmno(1, 1, smno, errmes); });
    EXPECT_TRUE(contains(o.out, "(E-Did not find SMNO)")) << o.out;
}

TEST_F(CoefficientTables, WorkArrayStarts) {
    mrmgcom1::allvc(5, errmes);
    m.numvc = 5;
    m.ssz = {4, 7, 2, 9, 3};
    m.vcstat = {"c", "o", "b", "s", "B"};
    m.vcnind = {1, 1, 1, 1, 1, 0};
    m.vcstnp = {1, 2, 3, 4, 5};
    m.vcstn = {1, 2, 3, 4, 5};
    mrmgcom1::setupvcwkst(errmes);
    // Only "c", "b" and "B" get room. Sizes 4, 2 and 3 give starts 1, 5 and 7, and the others get
    // 0. The sixth entry, 10, is one past the last place used.
    EXPECT_EQ(m.vcwkst.store(), (std::vector<int32_t>{1, 0, 5, 0, 7, 10}));
    m.numvc = 0;
    mrmgcom1::setupvcwkst(errmes);
    // With no variables the closing entry comes first and is 1, meaning that nothing is used.
    EXPECT_EQ(m.vcwkst(1), 1);
}

TEST_F(CoefficientTables, InterpreterValueVectors) {
    mrmgcom1::allcs(3, errmes);
    m.numcs = 3;
    m.ssz = {3, 4};
    m.cstp = {"r", "i", "s"};
    m.csnind = {2, 1, 0};
    // Coefficient 1 takes csstn entries 1 and 2, sets of 3 and 4 elements, so 12 values;
    // coefficient 2 takes entry 3, so 4 values. Coefficient 3 has no indices and its start lies
    // past the end.
    m.csstnp = {1, 3, 4};
    m.csstn = {1, 2, 2};
    mgincf::vars().incfrl = 2.75f;

    mrmgcom1::all1pvvec("p", true, true, 1, errmes);
    EXPECT_TRUE(m.csisallocated(1));
    EXPECT_EQ(m.cssize(1), 12);
    EXPECT_EQ(m.pvsinglevectargetarr(1).vector, std::vector<float>(12, 2.75f));
    EXPECT_EQ(m.csmult(1), (mrmgcom1::per_argument8{1, 3, 3, 3, 3, 3, 3}));

    m.pvsinglevectargetarr(1).vector[0] = 9.0f;
    mrmgcom1::all1pvvec("p", true, true, 1, errmes);  // allocated already: nothing changes
    EXPECT_EQ(m.pvsinglevectargetarr(1).vector[0], 9.0f);
    // The first flag asks for allocation, the second for filling. With only the second set the
    // vector must exist already, and its values are overwritten.
    mrmgcom1::all1pvvec("p", false, true, 1, errmes);  // initialise only
    EXPECT_EQ(m.pvsinglevectargetarr(1).vector[0], 2.75f);

    mrmgcom1::all1pvvec("p", true, true, 2, errmes);
    EXPECT_EQ(m.pvintvectargetarr(2).vector, std::vector<int32_t>(4, 2));  // truncated toward zero
    m.ssz(2) = 6;
    mrmgcom1::all1pvvec("d", true, false, 2, errmes);  // a fresh vector for the new set size
    EXPECT_EQ(m.cssize(2), 6);

    mrmgcom1::all1pvvec("p", true, true, 3, errmes);  // string values live elsewhere
    EXPECT_FALSE(m.csisallocated(3));
    EXPECT_EQ(m.csdim(3), (mrmgcom1::per_argument{1, 1, 1, 1, 1, 1, 1}));

    // Filling without allocating stops here because the previous call left the string coefficient
    // unallocated.
    const auto o = must_stop([&] { mrmgcom1::all1pvvec("p", false, true, 3, errmes); });
    EXPECT_TRUE(contains(o.out, "(E-Expect ThisCSNO to be allocated)")) << o.out;
}

TEST_F(CoefficientTables, StringWorkAreaGrowsKeepingItsUsedPart) {
    m.pvstrwork = {'a', 'b', 'c', 'd'};
    m.dimpvstrwork = 4;
    // Three of the four characters are in use, so only "abc" has to survive the growth; the fourth
    // is not checked.
    m.toppvstrwork = 3;
    mrmgcom1::incsizepvstrwork(10, errmes);
    EXPECT_EQ(m.dimpvstrwork, 10);
    EXPECT_EQ(m.pvstrwork.size(), 10);
    EXPECT_EQ(std::string(m.pvstrwork.store().begin(), m.pvstrwork.store().begin() + 3), "abc");
}

}  // namespace
