/*
 * Brings the entries of a step together in the nonzero store and gives the store the size the next
 * stage needs. mgcmnz compares EQNZ with MINMMNZ: when entries were spilled it goes through
 * gather_spilled, otherwise a simulating program goes through grow_if_short. Both settle the new
 * sizes first, then take the held entries aside, reallocate through mgmnz::allmnz2 and copy the
 * entries back by position. The spill is released last, because its entries are read until then.
 */
#include "equations/lhs_gather.h"

#include <algorithm>
#include <optional>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "equations/lhs_spill.h"
#include "equations/store_sizes.h"
#include "sparselu/mgmnz.h"
#include "tables/run_options.h"

namespace lhs_gather {

namespace {
memory_report registered_report = nullptr;
}

// One pointer is kept, so a later registration replaces the earlier one.
void register_memory_report(memory_report report) { registered_report = report; }

}  // namespace lhs_gather

namespace {

constexpr std::string_view caller = "MGCMNZ";

struct settings {
    bool pgdsim, autacc, svef, use48;
    int32_t nsint, totrow;
    std::span<int32_t> debg;
    // Option k, counted from 1, sits at debg[k - 1]; an option past the end of debg counts as off.
    bool option(int32_t k) const { return k <= static_cast<int32_t>(debg.size()) && debg[k - 1] != 0; }
};

// row goes with MMNZ, coef with MMNZ1 and col with MMNZ2, which is also the order in which allmnz2
// takes them.
struct sizes {
    int32_t row = 0, coef = 0, col = 0;
};

sizes store_sizes() {
    const auto& s = mgmnz::vars();
    return {s.mmnz, s.mmnz1, s.mmnz2};
}

sizes largest_sizes() {
    const auto& b = mgnzbg::vars();
    return {b.mmnzbig, b.mmnz1big, b.mmnz2big};
}

// 2*EQNZ (+ TOTROW unless debug option 106), which must be a 32-bit size.
int32_t wanted_size(const settings& c, int32_t eqnz, std::string_view name, std::string& errmes) {
    // Formed in 64 bits so that the sum cannot wrap before it is tested: EQNZ = 1000000 with
    // TOTROW = 50000 gives 2050000, while EQNZ = 1100000000 gives at least 2200000000, over the
    // 32-bit limit, and ends the run.
    const int64_t wanted = 2 * int64_t{eqnz} + (c.option(106) ? 0 : c.totrow);
    if (wanted <= 2147483647) return static_cast<int32_t>(wanted);
    kv_output::kv_to_out('t', 0, "\\\\n  %% Integer overflow while calculating ", name, ".");
    kv_output::kv_to_out_1('t', 0,
                           "\\\\n  Overflow occurred because of large number of nonzeros. KORVINE\\\\n  cannot solve "
                           "this system because the maximum array size has\\\\n  been exceeded.");
    kv_output::kv_to_out('t', 0, "  [Must have 2*EQNZ+TOTROW <= 2^31-1, where \\\\n  EQNZ=", m_str::str_from_int(eqnz),
                         " and TOTROW=", m_str::str_from_int(c.totrow), ".]");
    fixed::assign(errmes, "E-integer overflow");
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

// The maxima only rise here, so a smaller store later in the run leaves them as they are.
void raise_largest_sizes() {
    auto& b = mgnzbg::vars();
    const auto& s = mgmnz::vars();
    b.mmnzbig = std::max(b.mmnzbig, s.mmnz);
    b.mmnz1big = std::max(b.mmnz1big, s.mmnz1);
    b.mmnz2big = std::max(b.mmnz2big, s.mmnz2);
}

void memory_in_use(const settings& c, std::string& errmes) {
    if (lhs_gather::registered_report != nullptr)
        lhs_gather::registered_report(c.autacc, c.nsint, c.pgdsim, c.svef, c.use48, c.debg, errmes);
}

void allocatable_memory(const settings& c, std::string_view when, std::string& errmes) {
    if (!c.option(95)) return;
    float megabytes = 0.0f;
    kvhmem(std::string(when) + " reallocation in MGCMNZ", megabytes, errmes);
}

// Spill positions 1..count into the store from position `to`.
void restore_spill(int32_t count, int32_t to) {
    auto& s = mgmnz::vars();
    const lhs_spill::entry* in = lhs_spill::vars().entries.data();
    // Positions count from 1, hence to - 1. The store must already have to + count - 1 positions,
    // since the copy has no check of its own.
    float* coef = s.eqcoef.data() + (to - 1);
    int32_t* row = s.eqrow.data() + (to - 1);
    int32_t* col = s.eqcol.data() + (to - 1);
    for (int32_t k = 0; k < count; ++k) {
        coef[k] = in[k].value;
        row[k] = in[k].row;
        col[k] = in[k].col;
    }
}

// Entries 1..count of the store as it was, taken aside, into the store from position `to`.
void put_back(const mgmnz::entries& kept, int32_t count, int32_t to) {
    auto& s = mgmnz::vars();
    const auto n = static_cast<std::size_t>(count);
    std::copy_n(kept.coef.data(), n, s.eqcoef.data() + (to - 1));
    std::copy_n(kept.row.data(), n, s.eqrow.data() + (to - 1));
    std::copy_n(kept.col.data(), n, s.eqcol.data() + (to - 1));
}

struct request {
    sizes use;
    char action;
};

// The sizes of a store that also takes the spilled entries (steps 9.1 to 9.4 of the
// gathering), known before anything is moved.
request spill_request(const settings& c, int32_t eqnz, std::string& errmes) {
    if (!c.pgdsim) return {{eqnz, eqnz, eqnz}, 'd'};
    const bool nzshm = mgmemwf::vars().nzshm;
    const sizes big = largest_sizes();
    const auto& start = mgstmnz::vars();
    sizes use;
    use.row = wanted_size(c, eqnz, "MMNZUSE", errmes);
    use.coef = wanted_size(c, eqnz, "MMNZ1USE", errmes);
    use.col = wanted_size(c, eqnz, "MMNZ2USE", errmes);
    char action = c.option(106) ? 'd' : 'e';
    if (nzshm) {
        use = {std::max(use.row, big.row), std::max(use.coef, big.coef), std::max(use.col, big.col)};
        // STMNZ2 needs no test of its own: a zero there loses against use.col in the max.
        if (start.stmnz > 0 && start.stmnz1 > 0) {
            use = {std::max(use.row, start.stmnz), std::max(use.coef, start.stmnz1), std::max(use.col, start.stmnz2)};
        }
    }
    if (nzshm && c.use48) {
        // use.col is at least big.col by now, so the first test holds only when the two are equal
        // and big.col is also the smallest of the three.
        if (use.col == std::min({big.row, big.coef, big.col}) || (start.stmnz2 > 0 && use.col == start.stmnz2)) {
            action = 'd';
        }
    } else if (use.row == big.row && use.coef == big.coef && use.col == big.col) {
        action = 'd';
    }
    return {use, action};
}

// Some entries are in the spill (steps 3 to 13).
void gather_spilled(const settings& c, int32_t eqnz, std::string& errmes) {
    auto& store = mgmnz::vars();
    const bool nzshm = mgmemwf::vars().nzshm;
    const int32_t held = store.minmmnz;
    // With EQNZ = 1200 and MINMMNZ = 1000, 200 entries are in the spill; they end up at positions
    // 1001 to 1200.
    const int32_t spilled = eqnz - held;
    if (c.svef) {
        kv_output::kv_to_out('t', 0, "  [Organising the ", m_str::str_from_int(eqnz),
                             " nonzeros on Equations file into memory.]");
    } else {
        kv_output::kv_to_out('t', 0, "  [Organising LHS into memory - are ", m_str::str_from_int(eqnz), " nonzeros.]");
    }
    const request wanted = spill_request(c, eqnz, errmes);
    // Only a store that spills comes here; checked before the store is given up.
    if (lhs_spill::vars().held < spilled) {
        // restore_spill reads positions 1..spilled without a check, so this test keeps it within
        // what the assembly reached.
        termination::stop_with_text("MGCMNZ", "Fewer spilled entries than the step counted");
    }
    // The store's own entries are taken aside for the reallocation and come back first, the
    // spilled ones behind them: the order of assembly, which a store with room from the start
    // holds, so that the size of the first store cannot change the factorisation.
    const sizes original = nzshm ? largest_sizes() : store_sizes();
    const mgmnz::entries kept = mgmnz::take_entries(held, errmes);
    allocatable_memory(c, "before", errmes);
    mgmnz::allmnz2(wanted.action, wanted.use.row, wanted.use.coef, wanted.use.col, errmes);
    // Has to come before the sizes are read again: in the NZSHM case the comparison below sets the
    // run's largest sizes before the reallocation against those after it.
    if (nzshm) raise_largest_sizes();
    const sizes now = nzshm ? largest_sizes() : store_sizes();
    // Memory is reported only if at least one array went past its earlier size.
    if ((now.row > original.row || now.coef > original.coef || now.col > original.col) && (c.pgdsim || c.svef)) {
        memory_in_use(c, errmes);
    }
    allocatable_memory(c, "after", errmes);
    put_back(kept, held, 1);
    restore_spill(spilled, held + 1);
}

// Every entry is in the store: it grows when it is short of the factorisation's room
// (steps 14 to 16).
void grow_if_short(const settings& c, int32_t eqnz, std::string& errmes) {
    auto& store = mgmnz::vars();
    const bool nzshm = mgmemwf::vars().nzshm;
    const int32_t trymmnz = wanted_size(c, eqnz, "TRYMMNZ", errmes);
    const char action = c.option(106) || nzshm ? 'd' : 'e';
    const sizes floor = nzshm ? largest_sizes() : store_sizes();
    // Each array takes the larger of the wanted size and its floor, so a reallocation here asks
    // for no less than the floor: 2050000 wanted against a floor of 3000000 keeps 3000000.
    const sizes use{std::max(trymmnz, floor.row), std::max(trymmnz, floor.coef), std::max(trymmnz, floor.col)};
    const bool short_of_room =
        nzshm ? store.mmnz < use.row || store.mmnz1 < use.coef || store.mmnz2 < use.col : store.minmmnz < trymmnz;
    if (!short_of_room) return;
    // Nothing was spilled on this path, so all EQNZ entries are in the store and go back from
    // position 1 in their order.
    const mgmnz::entries kept = mgmnz::take_entries(eqnz, errmes);
    allocatable_memory(c, "before", errmes);
    mgmnz::allmnz2(action, use.row, use.coef, use.col, errmes);
    if (nzshm) raise_largest_sizes();
    ++store.numnwalnz;
    memory_in_use(c, errmes);
    allocatable_memory(c, "after", errmes);
    put_back(kept, eqnz, 1);
}

}  // namespace

void mgcmnz(bool pgdsim, bool autacc, bool svef, int32_t nsint, bool use48, bool rcpu, int32_t totrow,
            int32_t /*e2kun*/, int32_t mmdebg_loc, std::span<int32_t> debg_loc, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCMNZ"};
    kv_callinfo::call_frame frame(name);
    // mmdebg_loc must lie between 0 and the size of debg_loc, as first() requires.
    const settings c{pgdsim, autacc, svef, use48, nsint, totrow, debg_loc.first(static_cast<std::size_t>(mmdebg_loc))};
    const bool timed = mgmemwf::vars().nzshm && rcpu;
    float xx1 = 0.0f;
    if (timed) kvcpu(xx1, errmes);
    const int32_t eqnz = mgmnz::vars().eqnz;
    // With EQNZ equal to MINMMNZ the last entry still fitted and nothing of this step is in the
    // spill. A program that does not simulate then keeps its store as it is.
    if (eqnz > mgmnz::vars().minmmnz) {
        gather_spilled(c, eqnz, errmes);
    } else if (pgdsim) {
        grow_if_short(c, eqnz, errmes);
    }
    // Also sets the held position back to 0, so that entries of this step cannot satisfy the count
    // test of gather_spilled in a later one.
    lhs_spill::release();
    if (timed) {
        float xx2 = 0.0f;
        kvcpu(xx2, errmes);
        kv_output::kv_to_out('t', 0, "[CPU for putting nonzeros into memory (NZSHM case) is ",
                             fortran_format::format_real("F12.2", xx2 - xx1), " seconds.]");
    }
}
