// Each road on a fresh state (make_road, not timed), in single precision: the timed
// analysis, factorisation and solve, and apart from them the timed refactorisation of the
// later matrix. A failed refactorisation leaves its time unset.
#include "ours.h"

#include <chrono>

#include "roads.h"

namespace lu_bench {

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

std::optional<solve_run> run_road(road_kind kind, const problem& p) {
    const std::unique_ptr<road> lu = make_road(kind);
    if (!lu) return std::nullopt;
    solve_run run;
    const auto start = clock_type::now();
    if (!lu->factorise(p.a) || !lu->solve(p.b, run.x)) return std::nullopt;
    run.seconds = seconds_since(start);
    run.factor_entries = lu->factor_entries();
    const auto again = clock_type::now();
    if (lu->refactorise(p.next)) run.refactor_seconds = seconds_since(again);
    return run;
}

}  // namespace

std::optional<solve_run> ours(const problem& p) { return run_road(road_kind::standard, p); }
std::optional<solve_run> ours_classic(const problem& p) { return run_road(road_kind::classic, p); }
std::optional<solve_run> ours_lu28(const problem& p) { return run_road(road_kind::lu28, p); }

}  // namespace lu_bench
