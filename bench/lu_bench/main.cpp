// lu_bench: times analysis, factorisation and one solve of the package's sparse LU roads and
// of the open solvers on each matrix named, single-threaded, the median of five runs (one run
// when the first takes more than 20 seconds), and prints one line per matrix:
//   lu_bench: NAME n=N nnz=NNZ ours=S klu=S umfpack=S superlu=S ratio_klu=R berr=E fill=F
//             ours_classic=S ours_lu28=S refactor_ratio_klu=R refactor_ratio_umfpack=R
// (ours the default road, ours_classic the LU48 road, ours_lu28 the LU28 road; ratio_klu =
// ours / klu; berr the default road's normwise backward error in double; fill its
// nnz(L+U) / nnz(A); refactor_ratio_klu the default road's refactorisation of a matrix of the
// same pattern with new values over KLU's klu_refactor of it, refactor_ratio_umfpack over
// UMFPACK's numeric factorisation of it on the kept symbolic analysis), then the references'
// and the other roads' own backward errors and fill and the refactorisation times:
//   lu_bench_reference: NAME klu_berr=E klu_fill=F umfpack_berr=E ... superlu_fill=F
//             classic_berr=E classic_fill=F lu28_berr=E lu28_fill=F
//             ours_refactor=S klu_refactor=S classic_refactor=S lu28_refactor=S umfpack_refactor=S
// An argument is a Matrix Market file (real, general, coordinate) or gecm<ORDER> for a
// generated matrix of that order with the structure of a linearised general-equilibrium
// model. A value that could not be had (a solver that failed, is not built or was not asked
// for) is NA. What the library writes to the standard output while it runs is discarded.
// For profiling, a first argument --only=NAME,... runs only the solvers named (ours,
// ours_classic, ours_lu28, klu, umfpack, superlu). With --sequence the matrices (or the
// directories of them) are one simulation's passes in order, measured as its steps, the
// median of R runs of the sequence with --rounds=R (sequence.h: lu_bench_sequence lines).
// --col-filter=F and --search-depth=S give the default road's pivot search the settings of
// "KVLUEpsColFilter = F ;" and "KVLUSearchDepth = S ;" (defaults 0.05 and 32).
#include <fcntl.h>
#include <unistd.h>
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "generated_matrices.h"
#include "ours.h"
#include "reference_solvers.h"
#include "roads.h"
#include "report_fields.h"
#include "sequence.h"
#include "sparselu/blas.h"

namespace {

using namespace lu_bench;

constexpr int repetitions = 5;
// A solver whose first run takes longer than this is not run again: its one time stands.
constexpr double single_run_seconds = 20.0;

// The median times of the runs, with the solution and factor size of the last; nothing when
// any run fails. The refactorisation's median counts the runs that refactorised; none when
// any run failed to.
std::optional<solve_run> median_run(solver solve, const problem& p) {
    std::vector<double> seconds, refactor_seconds;
    std::optional<solve_run> run;
    bool refactorised = true;
    for (int k = 0; k < repetitions; ++k) {
        run = solve(p);
        if (!run) return std::nullopt;
        seconds.push_back(run->seconds);
        if (run->refactor_seconds) refactor_seconds.push_back(*run->refactor_seconds);
        refactorised = refactorised && run->refactor_seconds.has_value();
        if (k == 0 && run->seconds > single_run_seconds) return run;
    }
    run->seconds = *median(seconds);
    run->refactor_seconds = refactorised ? median(refactor_seconds) : std::nullopt;
    return run;
}

std::optional<solve_run> run_if(const selection& chosen, const char* name, solver solve, const problem& p) {
    if (!chosen.wanted(name)) return std::nullopt;
    return median_run(solve, p);
}

struct figures {
    std::optional<double> seconds, berr, fill, refactor_seconds;
};

figures figures_of(const std::optional<solve_run>& run, const problem& p) {
    if (!run) return {};
    return {run->seconds, backward_error(p.a, p.b, run->x),
            static_cast<double>(run->factor_entries) / static_cast<double>(p.a.entries()), run->refactor_seconds};
}

sparse_matrix matrix_named(const std::string& argument) {
    const std::string prefix = "gecm";
    if (argument.rfind(prefix, 0) == 0 && argument.size() > prefix.size() &&
        argument.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
        equilibrium_shape shape;
        shape.order = std::stoi(argument.substr(prefix.size()));
        return equilibrium_matrix(shape);
    }
    return read_matrix_market(argument);
}

void measure(const sparse_matrix& a, const selection& chosen, std::FILE* report) {
    if (a.rows != a.columns || a.rows == 0) {
        std::fprintf(stderr, "lu_bench: %s is not square and non-empty\n", a.name.c_str());
        return;
    }
    const problem p(a);
    const figures own = figures_of(run_if(chosen, "ours", ours, p), p);
    const figures classic = figures_of(run_if(chosen, "ours_classic", ours_classic, p), p);
    const figures with_lu28 = figures_of(run_if(chosen, "ours_lu28", ours_lu28, p), p);
    const figures with_klu = figures_of(run_if(chosen, "klu", klu, p), p);
    const figures with_umfpack = figures_of(run_if(chosen, "umfpack", umfpack, p), p);
    const figures with_superlu = figures_of(run_if(chosen, "superlu", superlu_single, p), p);
    const auto time = [](const std::optional<double>& s) { return shown(s, "%.6f"); };
    const auto berr = [](const figures& f) { return shown(f.berr, "%.2e"); };
    const auto fill = [](const figures& f) { return shown(f.fill, "%.2f"); };
    std::fprintf(report,
                 "lu_bench: %s n=%d nnz=%lld ours=%s klu=%s umfpack=%s superlu=%s ratio_klu=%s berr=%s fill=%s "
                 "ours_classic=%s ours_lu28=%s refactor_ratio_klu=%s refactor_ratio_umfpack=%s\n",
                 a.name.c_str(), a.rows, static_cast<long long>(a.entries()), time(own.seconds).c_str(),
                 time(with_klu.seconds).c_str(), time(with_umfpack.seconds).c_str(),
                 time(with_superlu.seconds).c_str(), shown(ratio(own.seconds, with_klu.seconds), "%.3f").c_str(),
                 berr(own).c_str(), fill(own).c_str(), time(classic.seconds).c_str(), time(with_lu28.seconds).c_str(),
                 shown(ratio(own.refactor_seconds, with_klu.refactor_seconds), "%.3f").c_str(),
                 shown(ratio(own.refactor_seconds, with_umfpack.refactor_seconds), "%.3f").c_str());
    std::fprintf(report,
                 "lu_bench_reference: %s klu_berr=%s klu_fill=%s umfpack_berr=%s umfpack_fill=%s superlu_berr=%s "
                 "superlu_fill=%s classic_berr=%s classic_fill=%s lu28_berr=%s lu28_fill=%s ours_refactor=%s "
                 "klu_refactor=%s classic_refactor=%s lu28_refactor=%s umfpack_refactor=%s\n",
                 a.name.c_str(), berr(with_klu).c_str(), fill(with_klu).c_str(), berr(with_umfpack).c_str(),
                 fill(with_umfpack).c_str(), berr(with_superlu).c_str(), fill(with_superlu).c_str(),
                 berr(classic).c_str(), fill(classic).c_str(), berr(with_lu28).c_str(), fill(with_lu28).c_str(),
                 time(own.refactor_seconds).c_str(), time(with_klu.refactor_seconds).c_str(),
                 time(classic.refactor_seconds).c_str(), time(with_lu28.refactor_seconds).c_str(),
                 time(with_umfpack.refactor_seconds).c_str());
    std::fflush(report);
}

// The report goes to the standard output as it was; the standard output itself then leads to
// the null device, so that what the library writes there is lost. Nothing when that fails.
std::FILE* report_stream() {
    std::fflush(stdout);
    const int copy = dup(STDOUT_FILENO);
    const int null_device = open("/dev/null", O_WRONLY);
    if (copy < 0 || null_device < 0 || dup2(null_device, STDOUT_FILENO) < 0) return nullptr;
    close(null_device);
    return fdopen(copy, "w");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: lu_bench [--only=SOLVER,...] [--col-filter=F] [--search-depth=S] FILE.mtx|gecmORDER...\n"
                     "       lu_bench [options as above] --sequence [--rounds=R] DIR|FILE.mtx...\n");
        return 2;
    }
    // Every solver on one thread, the dense kernels' BLAS included.
    blas::fix_threads(1);
    omp_set_num_threads(1);
    std::FILE* report = report_stream();
    if (report == nullptr) {
        std::perror("lu_bench: standard output");
        return 2;
    }
    selection chosen;
    search_settings settings;
    int k = 1;
    for (; k < argc; ++k) {
        const std::string option = argv[k];
        if (option.rfind("--only=", 0) == 0)
            chosen.only = "," + option.substr(7) + ",";
        else if (option.rfind("--col-filter=", 0) == 0)
            settings.col_filter = std::strtof(option.c_str() + 13, nullptr);
        else if (option.rfind("--search-depth=", 0) == 0)
            settings.search_depth = std::atoi(option.c_str() + 15);
        else
            break;
    }
    set_search_settings(settings);
    if (k < argc && std::string(argv[k]) == "--sequence") {
        int rounds = 1;
        if (++k < argc && std::string(argv[k]).rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(argv[k++] + 9));
        return measure_sequence(std::vector<std::string>(argv + k, argv + argc), rounds, chosen, report) ? 0 : 1;
    }
    int status = 0;
    for (; k < argc; ++k) {
        try {
            measure(matrix_named(argv[k]), chosen, report);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lu_bench: %s\n", e.what());
            status = 1;
        }
    }
    return status;
}
