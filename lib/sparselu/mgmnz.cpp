/*
 * Allocates, resizes and hands over the three parallel arrays that hold the matrix nonzeros, and
 * keeps their recorded lengths in step. All routines work on the one store returned by vars().
 * Reallocation frees the old arrays before asking for new ones, so contents that matter must first
 * be moved out with take_entries. A refused final allocation ends the run, after an optional
 * report.
 */
#include "sparselu/mgmnz.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace mgmnz {

// The lengths are copies, not live views, so this must follow every change of the arrays.
void module::set_lengths() {
    mmnz = eqrow.size();
    mmnz1 = eqcoef.size();
    mmnz2 = eqcol.size();
    mmnz48 = std::min(mmnz, mmnz1);
    minmmnz = std::min(mmnz48, mmnz2);
}

module& vars() {
    static run_state::registered<module> m;
    return m;
}

bool scaled_length(float f, int32_t n, int32_t& length) {
    const float product = f * static_cast<float>(n);
    constexpr float limit = 2147483647.0f;  // rounds to 2^31, itself outside the range
    // The negated comparison also rejects NaN. It has to come before the cast, since converting a
    // float outside the int32_t range is undefined; length is left untouched on failure.
    if (!(std::fabs(product) < limit)) {
        kvbas1_variables::vars().intarithproblem = true;
        return false;
    }
    length = static_cast<int32_t>(product);
    return true;
}

failure_report& failure_reporter() {
    static run_state::registered<failure_report> r;
    return r;
}

bool trial_fits(int64_t bytes) { return bytes <= memory_checks::allocatable_bytes(); }

void allocation_failed(std::string_view caller, std::string_view errmes, int32_t mmnz, int32_t mmnz1, int32_t mmnz2) {
    if (const auto& show = failure_reporter().show) show(mmnz, mmnz1, mmnz2);
    termination::error_stop(caller, errmes, termination::allocation_error, memory_checks::no_memory_status);
}

namespace {

constexpr std::string_view label = "ALLMNZ2";

struct lengths {
    int32_t row = 0;
    int32_t coef = 0;
    int32_t col = 0;
    // Every element takes 4 bytes. The sum is 64-bit from its first term: three lengths of
    // 1,000,000,000 make 12,000,000,000 bytes, beyond 32 bits. Negative lengths count as zero.
    int64_t bytes() const {
        return 4 * (int64_t{std::max(row, 0)} + std::max(coef, 0) + std::max(col, 0));
    }
};

// In the order eqrow, eqcol, eqcoef; on failure none stays allocated.
bool allocate_store(module& s, const lengths& l) {
    // The chain stops at the first refusal, so the releases below also reach arrays that were not
    // allocated.
    if (s.eqrow.allocate(l.row) && s.eqcol.allocate(l.col) && s.eqcoef.allocate(l.coef)) return true;
    s.eqrow.release();
    s.eqcol.release();
    s.eqcoef.release();
    return false;
}

[[noreturn]] void allocation_failed(std::string_view errmes, const lengths& l) {
    mgmnz::allocation_failed(label, errmes, l.row, l.coef, l.col);
}

// One array is enough here to refuse action 'p', whereas 'd' and 'e' demand all three.
bool any_allocated(const module& s) { return s.eqrow.allocated() || s.eqcol.allocated() || s.eqcoef.allocated(); }

// Tries 1 to 3 of 'e': true when one of them has allocated the store.
bool allocate_with_room(module& s, const lengths& wanted) {
    constexpr std::array<float, 3> tested = {1.2f, 1.1f, 1.05f};
    for (std::size_t t = 0; t < tested.size(); ++t) {
        const float f = tested[t];
        // Cleared for each factor, so that an overflow at 1.2 does not leave the flag raised when
        // a smaller factor succeeds.
        kvbas1_variables::vars().intarithproblem = false;
        lengths test;
        if (!scaled_length(f, wanted.row, test.row) || !scaled_length(f, wanted.coef, test.coef) ||
            !scaled_length(f, wanted.col, test.col))
            continue;
        // The larger lengths are really allocated as a probe, then freed. For 1,000,000 entries
        // the first try takes 1,200,000 per array and 1,100,000 are kept.
        if (!trial_fits(test.bytes()) || !allocate_store(s, test)) {
            kv_output::kv_to_out('t', 0, "(ALLMNZ2 - TRY ", m_str::str_from_int(static_cast<int32_t>(t + 1)),
                                 " did not work)");
            continue;
        }
        s.eqrow.release();
        s.eqcol.release();
        s.eqcoef.release();
        // The halfway lengths leave about the difference free; they fit where f did.
        const float h = (1.0f + f) / 2.0f;
        lengths kept;
        scaled_length(h, wanted.row, kept.row);
        scaled_length(h, wanted.coef, kept.coef);
        scaled_length(h, wanted.col, kept.col);
        // A refusal at this point ends the run; the smaller factors are not tried any more.
        if (!allocate_store(s, kept)) {
            kv_output::kv_to_out_1('t', 0, "\\\\n ** Reallocation failed.");
            allocation_failed("", kept);
        }
        return true;
    }
    return false;
}

}  // namespace

entries take_entries(int32_t n, std::string& errmes) {
    module& s = vars();
    entries e{std::move(s.eqcoef), std::move(s.eqrow), std::move(s.eqcol)};
    // Shortening only gives memory back; where the heap keeps the block as it was, so be it.
    e.coef.resize_keeping(n);
    e.row.resize_keeping(n);
    e.col.resize_keeping(n);
    // The moved-out arrays are replaced by one-entry ones because allmnz2 with 'd' or 'e' stops
    // the run unless all three are allocated. eqnz is not changed, so it still counts the entries
    // taken.
    if (!s.eqrow.allocate(1) || !s.eqcol.allocate(1) || !s.eqcoef.allocate(1)) allocation_failed(errmes, {1, 1, 1});
    s.set_lengths();
    return e;
}

void allmnz(char action, int32_t n1, int32_t n2, std::string& errmes) { allmnz2(action, n1, n2, n2, errmes); }

void allmnz2(char action, int32_t n1, int32_t n2, int32_t n3, std::string& errmes) {
    module& s = vars();
    if (action == 'd' || action == 'e') {
        if (!s.eqrow.allocated() || !s.eqcol.allocated() || !s.eqcoef.allocated())
            termination::error_stop(label, errmes, termination::deallocation_error, 1);
        s.eqrow.release();
        s.eqcol.release();
        s.eqcoef.release();
    } else if (action != 'p') {
        fixed::assign(errmes, "E-Unexpected ACTION");
        termination::error_stop(label, "E-Unexpected ACTION", termination::internal_error);
    }
    // eqrow may not be longer than eqcoef, so mmnz48 always equals n1 after a successful call; n3
    // is not compared.
    if (n1 > n2) {
        fixed::assign(errmes, "E-MMNZ/MMNZ1 problem");
        termination::error_stop(label, "E-MMNZ/MMNZ1 problem", termination::internal_error);
    }
    // A first allocation of a store already there is the caller's fault, not a lack of memory.
    if (action == 'p' && any_allocated(s)) {
        termination::error_stop(label, errmes, termination::allocation_error, memory_checks::failed_allocation_status);
    }
    const lengths wanted{n1, n2, n3};
    // Only 'e' tries for spare room; when all its factors fail the store is unallocated, and the
    // exact lengths are the last attempt.
    if (!(action == 'e' && allocate_with_room(s, wanted)) && !allocate_store(s, wanted)) {
        allocation_failed(errmes, wanted);
    }
    // Only the values are filled; eqrow and eqcol are not set here.
    std::ranges::fill(s.eqcoef.view(), -246.123f);
    s.set_lengths();
}

void give_back(std::string& errmes) { allmnz2('d', 1, 1, 1, errmes); }

bool growth_worth_advice(std::string& errmes) {
    constexpr float worth_share = 0.05f;
    const module& s = vars();
    if (s.numnwalnz <= 0) return false;
    // A redone step settles the matter before any timing is needed. Otherwise the times must be
    // known: with 200 of processor time so far, reallocation has to exceed 10.
    if (s.redone_steps > 0) return true;
    const auto& kv = kvbas1_variables::vars();
    if (!kv.pgknowscputimes) return false;
    float cpu = 0.0f;
    kvcpu(cpu, errmes);
    return kv.totalcpuforreallocateslu48 > worth_share * cpu;
}

}  // namespace mgmnz
