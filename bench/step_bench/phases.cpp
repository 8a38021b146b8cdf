// The phases of a step timed inside the library as it is built: the link wraps the calls
// that mgeqb and the default road make to the routines below (ld --wrap; the symbols are
// named in bench/CMakeLists.txt, which passes them here as STEP_BENCH_SYMBOL_*), so each
// call goes through a wrapper here that enters its phase and calls the real routine.
#include "phases.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "equations/cumulative_solutions.h"
#include "equations/lhs_gather.h"
#include "sparselu/column_sort.h"
#include "stepsolve/kv_factorisation.h"
#include "stepsolve/step_lhs.h"
#include "stepsolve/step_rhs.h"
#include "stepsolve/step_solve.h"

namespace step_bench {

namespace {

using clock = std::chrono::steady_clock;

// Charges elapsed time to one phase at a time, the top of the stack, so a phase's figure leaves
// out the phases entered inside it. If road is entered at 0 s and lhs_form at 2 s, and they are
// left at 6 s and 5 s, lhs_form gets 3 s and road 2 + 1 = 3 s.
struct timer {
    seconds_by_phase charged{};
    // The bottom entry none is never popped, so back() is valid and time outside the other phases
    // has a place to go.
    std::vector<phase> stack{none};
    clock::time_point mark = clock::now();

    // Must run before each change of the stack, or the time since mark would go to the wrong
    // phase. One reading of the clock ends an interval and starts the next, so no time falls
    // between them.
    void charge() {
        const clock::time_point now = clock::now();
        charged[stack.back()] += std::chrono::duration<double>(now - mark).count();
        mark = now;
    }
};

// One timer for the whole program, whose clock starts at the first call. It has no lock, so phases
// must be entered and left from a single thread.
timer& the_timer() {
    static timer t;
    return t;
}

}  // namespace

void enter(phase p) {
    timer& t = the_timer();
    t.charge();
    t.stack.push_back(p);
}

void leave() {
    timer& t = the_timer();
    t.charge();
    // Keeps none at the bottom even when leave is called once too often.
    if (t.stack.size() > 1) t.stack.pop_back();
}

lu_sizes& last_lu() {
    static lu_sizes sizes;
    return sizes;
}

// Brings the running phase up to date, hands over the sums and starts them again from zero. The
// stack stays as it is, so an open phase goes on and its later time falls to the next take.
seconds_by_phase take() {
    timer& t = the_timer();
    t.charge();
    const seconds_by_phase out = t.charged;
    t.charged = {};
    return out;
}

}  // namespace step_bench

// The real routines under their own symbols, and the wrappers that the calls reach instead.
// A wrapper must have the routine's type: a change of signature fails here, and the symbol
// in bench/CMakeLists.txt must then be renewed (nm -C of the library shows it).
#define STEP_BENCH_REAL(symbol) __asm__("__real_" symbol)
// The symbol has to be a string literal, as it is joined to the prefix at compile time. ld --wrap
// redirects undefined references only, so a call bound inside the object file that defines the
// routine does not reach the wrapper.
#define STEP_BENCH_WRAP(symbol) __asm__("__wrap_" symbol)

// decltype takes over the function type but no default arguments, so the wrappers pass every
// argument themselves.
decltype(::mgcmnz) real_mgcmnz STEP_BENCH_REAL(STEP_BENCH_SYMBOL_MGCMNZ);
decltype(::ms20a) real_ms20a STEP_BENCH_REAL(STEP_BENCH_SYMBOL_MS20A);
decltype(::mgsim1) real_mgsim1 STEP_BENCH_REAL(STEP_BENCH_SYMBOL_MGSIM1);
decltype(::mgs3c) real_mgs3c STEP_BENCH_REAL(STEP_BENCH_SYMBOL_MGS3C);
decltype(mgsim_kv::mgsim_opt) real_mgsim_opt STEP_BENCH_REAL(STEP_BENCH_SYMBOL_MGSIM_OPT);
decltype(mgsim_kv::form_lhs) real_form_lhs STEP_BENCH_REAL(STEP_BENCH_SYMBOL_FORM_LHS);
decltype(mgsim_kv::factorize_matrix) real_factorize_matrix STEP_BENCH_REAL(STEP_BENCH_SYMBOL_FACTORIZE_MATRIX);

// These declarations come before the definitions because the symbol name can be attached to a
// declaration but not to a function's definition.
void wrap_mgcmnz(bool pgdsim, bool autacc, bool svef, int32_t nsint, bool use48, bool rcpu, int32_t totrow,
                 int32_t e2kun, int32_t mmdebg_loc, std::span<int32_t> debg_loc, std::string& errmes)
    STEP_BENCH_WRAP(STEP_BENCH_SYMBOL_MGCMNZ);
void wrap_ms20a(int32_t nc, int32_t maxa, std::span<float> a, std::span<int32_t> inum, std::span<int32_t> jptr,
                std::span<const int32_t> jnum, int32_t jdisp) STEP_BENCH_WRAP(STEP_BENCH_SYMBOL_MS20A);
void wrap_mgsim1(const stepsolve::mgsim1_args& a, const pvinc1::variables& c, pvinc5::solution_arrays& s,
                 const stepsolve::shocked_columns& lhs, std::string& errmes) STEP_BENCH_WRAP(STEP_BENCH_SYMBOL_MGSIM1);
void wrap_mgs3c(int32_t totrow, pvinc5::solution_arrays& s, const equations::step_factors& f,
                equations::lu48_solve_arrays& lu, const equations::solve_switches& switches, bool scaleq,
                int32_t kstepa, int32_t kmstsl, std::string& errmes) STEP_BENCH_WRAP(STEP_BENCH_SYMBOL_MGS3C);
void wrap_mgsim_opt(mgsim_kv::step_arguments& a) STEP_BENCH_WRAP(STEP_BENCH_SYMBOL_MGSIM_OPT);
bool wrap_form_lhs(const mgsim_kv::step_arguments& a, int32_t& lhsnz, std::string& errmes)
    STEP_BENCH_WRAP(STEP_BENCH_SYMBOL_FORM_LHS);
void wrap_factorize_matrix(int32_t lhsnz, std::string_view caller, bool autacc, float ulu28, lu48::info_array& info,
                           lu48::icntl_array& icntl, lu48::cntl_array& cntl, bool rcpu, bool& ok, bool decomposetr,
                           std::string& errmes) STEP_BENCH_WRAP(STEP_BENCH_SYMBOL_FACTORIZE_MATRIX);

// The linker matches names only, and the mangled name of an ordinary function leaves out its
// return type, so these checks also catch a change that would still link.
static_assert(std::is_same_v<decltype(wrap_mgcmnz), decltype(::mgcmnz)>);
static_assert(std::is_same_v<decltype(wrap_ms20a), decltype(::ms20a)>);
static_assert(std::is_same_v<decltype(wrap_mgsim1), decltype(::mgsim1)>);
static_assert(std::is_same_v<decltype(wrap_mgs3c), decltype(::mgs3c)>);
static_assert(std::is_same_v<decltype(wrap_mgsim_opt), decltype(mgsim_kv::mgsim_opt)>);
static_assert(std::is_same_v<decltype(wrap_form_lhs), decltype(mgsim_kv::form_lhs)>);
static_assert(std::is_same_v<decltype(wrap_factorize_matrix), decltype(mgsim_kv::factorize_matrix)>);

using step_bench::scope;

void wrap_mgcmnz(bool pgdsim, bool autacc, bool svef, int32_t nsint, bool use48, bool rcpu, int32_t totrow,
                 int32_t e2kun, int32_t mmdebg_loc, std::span<int32_t> debg_loc, std::string& errmes) {
    const scope s(step_bench::gathering);
    real_mgcmnz(pgdsim, autacc, svef, nsint, use48, rcpu, totrow, e2kun, mmdebg_loc, debg_loc, errmes);
}

void wrap_ms20a(int32_t nc, int32_t maxa, std::span<float> a, std::span<int32_t> inum, std::span<int32_t> jptr,
                std::span<const int32_t> jnum, int32_t jdisp) {
    const scope s(step_bench::column_sort);
    real_ms20a(nc, maxa, a, inum, jptr, jnum, jdisp);
}

void wrap_mgsim1(const stepsolve::mgsim1_args& a, const pvinc1::variables& c, pvinc5::solution_arrays& s,
                 const stepsolve::shocked_columns& lhs, std::string& errmes) {
    const scope p(step_bench::rhs);
    real_mgsim1(a, c, s, lhs, errmes);
}

void wrap_mgs3c(int32_t totrow, pvinc5::solution_arrays& s, const equations::step_factors& f,
                equations::lu48_solve_arrays& lu, const equations::solve_switches& switches, bool scaleq,
                int32_t kstepa, int32_t kmstsl, std::string& errmes) {
    const scope p(step_bench::solve);
    real_mgs3c(totrow, s, f, lu, switches, scaleq, kstepa, kmstsl, errmes);
}

void wrap_mgsim_opt(mgsim_kv::step_arguments& a) {
    const scope p(step_bench::road);
    real_mgsim_opt(a);
}

bool wrap_form_lhs(const mgsim_kv::step_arguments& a, int32_t& lhsnz, std::string& errmes) {
    const scope p(step_bench::lhs_form);
    // The call is evaluated before the scope object is destroyed, so its whole time goes to
    // lhs_form.
    return real_form_lhs(a, lhsnz, errmes);
}

void wrap_factorize_matrix(int32_t lhsnz, std::string_view caller, bool autacc, float ulu28, lu48::info_array& info,
                           lu48::icntl_array& icntl, lu48::cntl_array& cntl, bool rcpu, bool& ok, bool decomposetr,
                           std::string& errmes) {
    const scope p(step_bench::lu);
    real_factorize_matrix(lhsnz, caller, autacc, ulu28, info, icntl, cntl, rcpu, ok, decomposetr, errmes);
    // Read after the real routine, which receives info by reference; the sizes are recorded even
    // when ok comes back false.
    step_bench::last_lu() = {lhsnz, info[3]};
}
