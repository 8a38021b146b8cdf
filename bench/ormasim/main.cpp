// ormasim as built, with the time of its run split by phase: the generated sequencers are
// called through timing trampolines (formulas: the reads-and-formulas sequencers of every
// pass; assembly: the submatrix sequencers, and the store's gathering and column sort that
// follow them; backsolves; updates) and the library's factorisation and solves are reached
// through link wraps (ld --wrap, the symbols in bench/CMakeLists.txt). At exit the split goes
// to standard error: seconds per phase over the run, per factorisation (one per step), and
// the rest (start-up, closure, file writes, the accuracy summaries) as what is left of the
// wall time. Run it as the program: `ormasim_bench -cmf X.cmf` beside ormasim's description
// files (ORMASIM_BENCH_DESCRIPTION_DIR is searched by copying them there: see README). With
// ORMASIM_BENCH_MATRICES set, each factorisation's matrix is first written to a file
// (pass_matrices.h), outside the timed phases.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "equations/cumulative_solutions.h"
#include "equations/lhs_gather.h"
#include "ormasim/process_entry.h"
#include "ormasim/program.h"
#include "pass_matrices.h"
#include "sparselu/column_sort.h"
#include "stepsolve/kv_factorisation.h"
#include "stepsolve/step_solve.h"

namespace {

enum phase : std::size_t { rest, formulas, assembly, lu, solve, backsolves, updates, count };
constexpr const char* phase_names[count] = {"rest", "formulas", "assembly", "LU", "solves", "backsolves", "updates"};

using clock_type = std::chrono::steady_clock;

// A stack of phases: every change charges the time since the last mark to the phase on top,
// so the phases hold their self times and add up to the run.
struct timer {
    std::array<double, count> charged{};
    std::vector<phase> stack{rest};
    clock_type::time_point start = clock_type::now(), mark = start;
    long factorisations = 0;
    bool started = false;
    double startup = 0, rest_at_last_update = 0;  // the rest before any sequencer, and by the last update
    void charge() {
        const clock_type::time_point now = clock_type::now();
        charged[stack.back()] += std::chrono::duration<double>(now - mark).count();
        mark = now;
    }
};

timer& the_timer() {
    static timer t;
    return t;
}

struct scope {
    explicit scope(phase p) {
        the_timer().charge();
        if (!the_timer().started) {
            the_timer().started = true;
            the_timer().startup = the_timer().charged[rest];
        }
        the_timer().stack.push_back(p);
    }
    ~scope() {
        the_timer().charge();
        the_timer().stack.pop_back();
    }
    scope(const scope&) = delete;
    scope& operator=(const scope&) = delete;
};

void report() {
    timer& t = the_timer();
    t.charge();
    double total = 0;
    for (const double s : t.charged) total += s;
    const double per = t.factorisations > 0 ? static_cast<double>(t.factorisations) : 1.0;
    std::fprintf(stderr, "ormasim_bench: %ld factorisations, wall %.4f s\n", t.factorisations, total);
    std::fprintf(stderr, "ormasim_bench: %-10s %10s %12s %7s\n", "phase", "run s", "per step ms", "share");
    const auto line = [&](const char* name, double seconds) {
        std::fprintf(stderr, "ormasim_bench: %-10s %10.4f %12.2f %6.1f%%\n", name, seconds, 1000.0 * seconds / per,
                     100.0 * seconds / total);
    };
    for (std::size_t p = 1; p < count; ++p) line(phase_names[p], t.charged[p]);
    // the rest: before the first sequencer (start-up, closure), between it and the end of the
    // last update (the steps' own rest: right-hand sides, the LHS formed, files of the steps),
    // and after (accuracy summaries, the Solution file, the post-simulation part)
    line("rest:start", t.startup);
    line("rest:steps", t.rest_at_last_update - t.startup);
    line("rest:end", t.charged[rest] - t.rest_at_last_update);
}

// The sequencers of one kind called through trampolines that time them in their phase.
template <phase P>
struct timed {
    static std::vector<generated_program::sequencer>& real() {
        static std::vector<generated_program::sequencer> r;
        return r;
    }
    template <std::size_t K>
    static void call(generated_program::sequencer_args& a) {
        {
            const scope s(P);
            real()[K](a);
        }
        if constexpr (P == updates) the_timer().rest_at_last_update = the_timer().charged[rest];
    }
    template <std::size_t... K>
    static std::vector<generated_program::sequencer> wrap(std::vector<generated_program::sequencer> v,
                                                          std::index_sequence<K...>) {
        constexpr std::array<generated_program::sequencer, sizeof...(K)> table{&call<K>...};
        if (v.size() > table.size()) {
            std::fprintf(stderr, "ormasim_bench: more than %zu sequencers of a kind\n", table.size());
            std::exit(2);
        }
        real() = v;
        for (std::size_t k = 0; k < v.size(); ++k) v[k] = table[k];
        return v;
    }
    static std::vector<generated_program::sequencer> wrap(std::vector<generated_program::sequencer> v) {
        return wrap(std::move(v), std::make_index_sequence<256>{});
    }
};

}  // namespace

// The library routines under their own symbols, and the wrappers the calls reach instead.
#define ORMASIM_BENCH_REAL(symbol) __asm__("__real_" symbol)
#define ORMASIM_BENCH_WRAP(symbol) __asm__("__wrap_" symbol)

decltype(::mgcmnz) real_mgcmnz ORMASIM_BENCH_REAL(ORMASIM_BENCH_SYMBOL_MGCMNZ);
decltype(::ms20a) real_ms20a ORMASIM_BENCH_REAL(ORMASIM_BENCH_SYMBOL_MS20A);
decltype(::mgs3c) real_mgs3c ORMASIM_BENCH_REAL(ORMASIM_BENCH_SYMBOL_MGS3C);
decltype(mgsim_kv::factorize_matrix) real_factorize_matrix ORMASIM_BENCH_REAL(ORMASIM_BENCH_SYMBOL_FACTORIZE_MATRIX);

void wrap_mgcmnz(bool pgdsim, bool autacc, bool svef, int32_t nsint, bool use48, bool rcpu, int32_t totrow,
                 int32_t e2kun, int32_t mmdebg_loc, std::span<int32_t> debg_loc, std::string& errmes)
    ORMASIM_BENCH_WRAP(ORMASIM_BENCH_SYMBOL_MGCMNZ);
void wrap_ms20a(int32_t nc, int32_t maxa, std::span<float> a, std::span<int32_t> inum, std::span<int32_t> jptr,
                std::span<const int32_t> jnum, int32_t jdisp) ORMASIM_BENCH_WRAP(ORMASIM_BENCH_SYMBOL_MS20A);
void wrap_mgs3c(int32_t totrow, pvinc5::solution_arrays& s, const equations::step_factors& f,
                equations::lu48_solve_arrays& lu, const equations::solve_switches& switches, bool scaleq,
                int32_t kstepa, int32_t kmstsl, std::string& errmes) ORMASIM_BENCH_WRAP(ORMASIM_BENCH_SYMBOL_MGS3C);
void wrap_factorize_matrix(int32_t lhsnz, std::string_view caller, bool autacc, float ulu28, lu48::info_array& info,
                           lu48::icntl_array& icntl, lu48::cntl_array& cntl, bool rcpu, bool& ok, bool decomposetr,
                           std::string& errmes) ORMASIM_BENCH_WRAP(ORMASIM_BENCH_SYMBOL_FACTORIZE_MATRIX);

static_assert(std::is_same_v<decltype(wrap_mgcmnz), decltype(::mgcmnz)>);
static_assert(std::is_same_v<decltype(wrap_ms20a), decltype(::ms20a)>);
static_assert(std::is_same_v<decltype(wrap_mgs3c), decltype(::mgs3c)>);
static_assert(std::is_same_v<decltype(wrap_factorize_matrix), decltype(mgsim_kv::factorize_matrix)>);

void wrap_mgcmnz(bool pgdsim, bool autacc, bool svef, int32_t nsint, bool use48, bool rcpu, int32_t totrow,
                 int32_t e2kun, int32_t mmdebg_loc, std::span<int32_t> debg_loc, std::string& errmes) {
    const scope s(assembly);
    real_mgcmnz(pgdsim, autacc, svef, nsint, use48, rcpu, totrow, e2kun, mmdebg_loc, debg_loc, errmes);
}

void wrap_ms20a(int32_t nc, int32_t maxa, std::span<float> a, std::span<int32_t> inum, std::span<int32_t> jptr,
                std::span<const int32_t> jnum, int32_t jdisp) {
    const scope s(assembly);
    real_ms20a(nc, maxa, a, inum, jptr, jnum, jdisp);
}

void wrap_mgs3c(int32_t totrow, pvinc5::solution_arrays& s, const equations::step_factors& f,
                equations::lu48_solve_arrays& lu, const equations::solve_switches& switches, bool scaleq,
                int32_t kstepa, int32_t kmstsl, std::string& errmes) {
    const scope p(solve);
    real_mgs3c(totrow, s, f, lu, switches, scaleq, kstepa, kmstsl, errmes);
}

void wrap_factorize_matrix(int32_t lhsnz, std::string_view caller, bool autacc, float ulu28, lu48::info_array& info,
                           lu48::icntl_array& icntl, lu48::cntl_array& cntl, bool rcpu, bool& ok, bool decomposetr,
                           std::string& errmes) {
    ormasim_bench::write_pass_matrix(static_cast<int32_t>(the_timer().factorisations + 1), lhsnz);
    const scope p(lu);
    ++the_timer().factorisations;
    real_factorize_matrix(lhsnz, caller, autacc, ulu28, info, icntl, cntl, rcpu, ok, decomposetr, errmes);
}

int main() {
    the_timer();
    std::atexit(report);
    ormasim::prepare_process();
    generated_program::description d = ormasim::program_description();
    d.sequencers = timed<formulas>::wrap(std::move(d.sequencers));
    d.submatrix_sequencers = timed<assembly>::wrap(std::move(d.submatrix_sequencers));
    d.backsolve_sequencers = timed<backsolves>::wrap(std::move(d.backsolve_sequencers));
    d.update_sequencers = timed<updates>::wrap(std::move(d.update_sequencers));
    run_startup::run_program(d);
}
