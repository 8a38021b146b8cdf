// Gathering a step's nonzeros into the store: entries spilled during assembly come back
// behind the store's own, in the order of assembly, the store gets its sizes by the program's kind,
// a store that holds everything grows keeping the order, sizes above 32 bits end the run
// with their messages, and a store that cannot spill explains what to raise.
#include "equations/lhs_gather.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "equations/lhs_appends.h"
#include "equations/store_sizes.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "support/run_state.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;

// Equality is exact on the float, so a NaN would never match itself. The tests use only multiples
// of 0.5, which a float holds exactly.
struct entry {
    float value;
    int32_t row, col;
    bool operator==(const entry&) const = default;
};

// Reads entries 1 to EQNZ without clipping to the store's size. EQNZ also counts spilled entries,
// so call this only once the gather has brought them back: with room 4 and 10 appended it would
// run past the arrays.
std::vector<entry> store_entries() {
    auto& s = mgmnz::vars();
    std::vector<entry> e;
    for (int32_t k = 1; k <= s.eqnz; ++k) e.push_back({s.eqcoef(k), s.eqrow(k), s.eqcol(k)});
    return e;
}

class LhsGather : public run_state::test {
protected:
    // A store of `room` entries and `count` appended entries, one row of one entry each;
    // returns them in the order of the calls.
    std::vector<entry> assemble(int32_t room, int32_t count) {
        auto& s = pvinc5::sol();
        // Column numbers run from 1 to count, so the system needs that many columns, each marked
        // "n" (endogenous) to send its entry to the left-hand side.
        s.mmncol = count;
        s.shenv.assign(count, "n");
        // Set before the first append, because entries beyond the room have to be spilled.
        run_files::vars().use2un = true;
        mgmnz::allmnz('p', room, room, errmes);
        mgmnz::vars().eqnz = 0;
        std::vector<entry> appended;
        int32_t smnz = 0, rhsnz = 0, strhnz = 0;
        for (int32_t k = 1; k <= count; ++k) {
            const std::array<float, 1> ent{0.5f * static_cast<float>(k)};
            // Since 7 shares no factor with 10 or 6, the counts used here, each column occurs once
            // but out of order: for 10 the columns start 8, 5, 2, 9. A gather that sorted the
            // entries would therefore fail the comparison.
            const std::array<int32_t, 1> icn{(k * 7) % count + 1};
            int32_t nz = 1;
            mganz2w(1, nz, k % totrow + 1, ent, icn, 0, 0, smnz, 1, rhsnz, 0, false, strhnz, false, errmes);
            appended.push_back({ent[0], k % totrow + 1, icn[0]});
        }
        // The count includes spilled entries: room 4 with 10 appended still gives 10.
        EXPECT_EQ(mgmnz::vars().eqnz, count);
        return appended;
    }
    // Fixes the LU48 switch, the fifth argument, to true; a test that varies it calls mgcmnz
    // directly.
    void gather(bool pgdsim, bool svef = false) {
        mgcmnz(pgdsim, false, svef, 1, true, false, totrow, 0, mgdebg::mmdeb, mgdebg::vars().debg, errmes);
    }
    // Used both to spread the rows in assemble and in the size formula, so a test that changes it
    // must do so before assembling.
    int32_t totrow = 3;
    std::string errmes = fixed::blanks(60);
};

TEST_F(LhsGather, SpilledEntriesComeBackInTheOrderOfAssembly) {
    struct road {
        const char* what;
        bool pgdsim, svef;
        int32_t size;  // of each array afterwards
        const char* line;
    };
    // A simulating program asks for 2 * 10 + 3 with room to spare: 1.1 times.
    const std::vector<road> roads{
        {"simulating", true, false, 25, "  [Organising LHS into memory - are 10 nonzeros.]"},
        {"not simulating, saving Equations", false, true, 10,
         "  [Organising the 10 nonzeros on Equations file into memory.]"},
        {"not simulating", false, false, 10, "  [Organising LHS into memory - are 10 nonzeros.]"},
    };
    for (const road& r : roads) {
        SCOPED_TRACE(r.what);
        // The gather leaves the store enlarged, so each case has to start from a reset, before
        // assemble allocates again.
        run_state::reset_all();
        const std::vector<entry> appended = assemble(4, 10);
        const auto o = run_state::run([&] { gather(r.pgdsim, r.svef); });
        EXPECT_EQ(o.status, -1);
        EXPECT_TRUE(contains(o.out, r.line)) << o.out;
        // The store's four first, the spilled six behind them.
        EXPECT_EQ(store_entries(), appended);
        const auto& s = mgmnz::vars();
        EXPECT_EQ(s.mmnz, r.size);
        EXPECT_EQ(s.mmnz1, r.size);
        EXPECT_EQ(s.mmnz2, r.size);
        // Going from 4 to 25 to take in spilled entries does not count as a growth; enlarging a
        // store that already holds everything does, as the next test shows.
        EXPECT_EQ(s.numnwalnz, 0);
    }
}

TEST_F(LhsGather, StoreHoldingEverythingGrowsOnlyWhenShort) {
    struct store {
        const char* what;
        bool pgdsim, debug106;
        int32_t room, size, growths;
    };
    // All rooms exceed 10, so nothing is spilled. Room 23 is the boundary, just meeting 2 * 10 +
    // 3, and stays as it is. Option 106 drops both TOTROW and the factor 1.1.
    const std::vector<store> stores{
        {"short of 2 * 10 + 3", true, false, 12, 25, 1},
        {"short of 2 * 10 under option 106: exactly that", true, true, 12, 20, 1},
        {"room enough", true, false, 23, 23, 0},
        {"not simulating", false, false, 12, 12, 0},
    };
    for (const store& s : stores) {
        SCOPED_TRACE(s.what);
        run_state::reset_all();
        mgdebg::debg(106) = s.debug106 ? 1 : 0;
        const std::vector<entry> appended = assemble(s.room, 10);
        const auto o = run_state::run([&] { gather(s.pgdsim); });
        EXPECT_EQ(o.status, -1);
        // Growing must carry the old entries over unchanged.
        EXPECT_EQ(store_entries(), appended);
        EXPECT_EQ(mgmnz::vars().minmmnz, s.size);
        EXPECT_EQ(mgmnz::vars().numnwalnz, s.growths);
    }
}

TEST_F(LhsGather, SharedStoreTakesTheStartSizesAndRaisesTheLargest) {
    struct solver {
        const char* what;
        bool use48;
        std::array<int32_t, 3> size;
    };
    // With LU48 and MMNZ2 at its start size, exactly the start sizes; else with room to spare.
    for (const solver& s : {solver{"LU48", true, {40, 50, 60}}, solver{"LU28", false, {44, 55, 66}}}) {
        SCOPED_TRACE(s.what);
        run_state::reset_all();
        mgmemwf::vars().nzshm = true;
        // Each start size exceeds 2 * 10 + 3 = 23, so the expected sizes follow from these and not
        // from the nonzeros; 1.1 times them gives 44, 55 and 66.
        mgstmnz::vars() = {40, 50, 60};
        const std::vector<entry> appended = assemble(4, 10);
        mgcmnz(true, false, false, 1, s.use48, false, totrow, 0, mgdebg::mmdeb, mgdebg::vars().debg, errmes);
        EXPECT_EQ(store_entries(), appended);
        const auto& m = mgmnz::vars();
        EXPECT_EQ((std::array<int32_t, 3>{m.mmnz, m.mmnz1, m.mmnz2}), s.size);
        const auto& big = mgnzbg::vars();
        EXPECT_EQ((std::array<int32_t, 3>{big.mmnzbig, big.mmnz1big, big.mmnz2big}), s.size);
    }
}

TEST_F(LhsGather, SizesBeyond32BitsEndTheRunBeforeAnyReallocation) {
    totrow = 5;
    assemble(4, 6);
    // Only the count is changed, with no entries behind it, so store_entries must not be called
    // after this. 2 * EQNZ alone is already one above the 32-bit limit.
    mgmnz::vars().eqnz = 1073741824;  // 2 * EQNZ + TOTROW = 2^31 + 5
    const auto o = run_state::must_stop([&] { gather(true); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out,
                         "  [Organising LHS into memory - are 1073741824 nonzeros.]\n"
                         " \n   %% Integer overflow while calculating MMNZUSE.\n"
                         " \n   Overflow occurred because of large number of nonzeros. KORVINE\n"
                         "   cannot solve this system because the maximum array size has\n"
                         "   been exceeded.\n"
                         "   [Must have 2*EQNZ+TOTROW <= 2^31-1, where \n"
                         "   EQNZ=1073741824 and TOTROW=5.]\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-integer overflow"));
    // Still the room given to assemble, which shows the stop came first.
    EXPECT_EQ(mgmnz::vars().mmnz, 4);
}

TEST_F(LhsGather, StoreThatCannotSpillExplainsWhatToRaise) {
    std::string e = fixed::blanks(60);
    // Ten nonzeros in a room of ten is the boundary: it passes silently, and one more stops the
    // run.
    const auto fits = run_state::run([&] { mrinz("eq", 0, false, 0, "pv", 10, "MMNZ", 10, false, e); });
    EXPECT_EQ(fits.status, -1);
    EXPECT_EQ(fits.out, "");
    const auto o = run_state::must_stop([&] { mrinz("eq", 0, false, 0, "pv", 10, "MMNZ", 11, false, e); });
    // Too small a fixed size ends with status 4, unlike the overflow above, which ends with 1.
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out,
                         "  ** There are 11 nonzeros in the Equations file.\n"
                         "  Not enough room in memory has been allocated for these nonzeros.\n"
                         " \n  To rectify this, you must change the PARAMETER 'MMNZ\n"
                         "   declared in PRAVOL Include file PVINC from\n"
                         "     its present value of 10 to at least 11.\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-Must increase MMNZ"));
}

}  // namespace
