// Where the time of a step goes: a stack of phases, each wrapped library routine charging
// the time since the last mark to the phase below it and its own time to itself, so every
// phase holds its self time and the phases add up to the step.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>

namespace step_bench {

enum phase : std::size_t {
    none,         // outside the timed routines
    marks,        // the step's shock marks (mgprs)
    assembly,     // the submatrix routines and their row appends (mganz2w)
    organise,     // mgeqb itself, outside what it calls below
    gathering,    // mgcmnz: every entry into the store, the store sized
    column_sort,  // ms20a: the store into column order (in mgeqb, or where the LHS is formed)
    road,         // the default road itself (mgsim_opt), outside what it calls below
    rhs,          // the right-hand sides (mgsim1)
    lhs_form,     // the LHS formed: endogenous columns, diagnosis, scaling (form_lhs)
    lu,           // analysis and factorisation (factorize_matrix)
    solve,        // the solves, refinement and residual check (mgs3c)
    count
};

using seconds_by_phase = std::array<double, count>;

// Starts phase p on top of the current one; `leave` goes back to the one below.
void enter(phase p);
void leave();

// The times charged since the last take, cleared.
seconds_by_phase take();

// Enters a phase for a scope.
struct scope {
    explicit scope(phase p) { enter(p); }
    ~scope() { leave(); }
    scope(const scope&) = delete;
    scope& operator=(const scope&) = delete;
};

}  // namespace step_bench

namespace step_bench {

// What the last factorisation was given and reported: the LHS entries and INFO(4), the
// least store size that its factors needed.
struct lu_sizes {
    int32_t lhsnz = 0;
    int32_t least_store = 0;
};
lu_sizes& last_lu();

}  // namespace step_bench
