// lu_bench: times analysis, factorisation and one solve of the package's sparse LU and of
// the open solvers on each matrix named, single-threaded, the median of five runs (one run
// when the first takes more than 20 seconds), and prints one line per matrix:
//   lu_bench: NAME n=N nnz=NNZ ours=S klu=S umfpack=S superlu=S ratio_klu=R berr=E fill=F
// (ratio_klu = ours / klu; berr our normwise backward error in double; fill our
// nnz(L+U) / nnz(A)), then the references' own backward errors and fill:
//   lu_bench_reference: NAME klu_berr=E klu_fill=F umfpack_berr=E ... superlu_fill=F
// An argument is a Matrix Market file (real, general, coordinate) or gecm<ORDER> for a
// generated matrix of that order with the structure of a linearised general-equilibrium
// model. A value that could not be had (a solver that failed or is not built) is NA.
#include <cblas.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "generated_matrices.h"
#include "ours.h"
#include "reference_solvers.h"

namespace {

using namespace lu_bench;

constexpr int repetitions = 5;
// A solver whose first run takes longer than this is not run again: its one time stands.
constexpr double single_run_seconds = 20.0;

// The median time of the runs, with the solution and factor size of the last; nothing when
// any run fails.
std::optional<solve_run> median_run(solver solve, const problem& p) {
    std::vector<double> seconds;
    std::optional<solve_run> run;
    for (int k = 0; k < repetitions; ++k) {
        run = solve(p);
        if (!run) return std::nullopt;
        seconds.push_back(run->seconds);
        if (k == 0 && run->seconds > single_run_seconds) return run;
    }
    std::sort(seconds.begin(), seconds.end());
    run->seconds = seconds[repetitions / 2];
    return run;
}

// ||b - A x|| / (||A|| ||x|| + ||b||) in the infinity norm.
double backward_error(const problem& p, const std::vector<double>& x) {
    const sparse_matrix& a = p.a;
    std::vector<double> residual(p.b), row_sums(a.rows, 0.0);
    for (std::size_t k = 0; k < a.value.size(); ++k) {
        residual[a.row[k] - 1] -= a.value[k] * x[a.column[k] - 1];
        row_sums[a.row[k] - 1] += std::fabs(a.value[k]);
    }
    const auto largest = [](const std::vector<double>& v) {
        double m = 0.0;
        for (const double e : v) m = std::max(m, std::fabs(e));
        return m;
    };
    return largest(residual) / (largest(row_sums) * largest(x) + largest(p.b));
}

std::string shown(const std::optional<double>& value, const char* format) {
    if (!value) return "NA";
    char text[64];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

struct figures {
    std::optional<double> seconds, berr, fill;
};

figures figures_of(const std::optional<solve_run>& run, const problem& p) {
    if (!run) return {};
    return {run->seconds, backward_error(p, run->x),
            static_cast<double>(run->factor_entries) / static_cast<double>(p.a.entries())};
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

void measure(const sparse_matrix& a) {
    if (a.rows != a.columns || a.rows == 0) {
        std::fprintf(stderr, "lu_bench: %s is not square and non-empty\n", a.name.c_str());
        return;
    }
    const problem p(a);
    const figures own = figures_of(median_run(ours, p), p);
    const figures with_klu = figures_of(median_run(klu, p), p);
    const figures with_umfpack = figures_of(median_run(umfpack, p), p);
    const figures with_superlu = figures_of(median_run(superlu_single, p), p);
    std::optional<double> ratio;
    if (own.seconds && with_klu.seconds) ratio = *own.seconds / *with_klu.seconds;
    std::printf("lu_bench: %s n=%d nnz=%lld ours=%s klu=%s umfpack=%s superlu=%s ratio_klu=%s berr=%s fill=%s\n",
                a.name.c_str(), a.rows, static_cast<long long>(a.entries()), shown(own.seconds, "%.6f").c_str(),
                shown(with_klu.seconds, "%.6f").c_str(), shown(with_umfpack.seconds, "%.6f").c_str(),
                shown(with_superlu.seconds, "%.6f").c_str(), shown(ratio, "%.3f").c_str(),
                shown(own.berr, "%.2e").c_str(), shown(own.fill, "%.2f").c_str());
    std::printf("lu_bench_reference: %s klu_berr=%s klu_fill=%s umfpack_berr=%s umfpack_fill=%s superlu_berr=%s "
                "superlu_fill=%s\n",
                a.name.c_str(), shown(with_klu.berr, "%.2e").c_str(), shown(with_klu.fill, "%.2f").c_str(),
                shown(with_umfpack.berr, "%.2e").c_str(), shown(with_umfpack.fill, "%.2f").c_str(),
                shown(with_superlu.berr, "%.2e").c_str(), shown(with_superlu.fill, "%.2f").c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lu_bench FILE.mtx|gecmORDER...\n");
        return 2;
    }
    // Every solver on one thread, the dense kernels' BLAS included.
    openblas_set_num_threads(1);
    omp_set_num_threads(1);
    int status = 0;
    for (int k = 1; k < argc; ++k) {
        try {
            measure(matrix_named(argv[k]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lu_bench: %s\n", e.what());
            status = 1;
        }
    }
    return status;
}
