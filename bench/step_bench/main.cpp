// step_bench: the time of one simulation step on the default road and where it goes, on the
// benchmark's model (model.h) of --wares x --zones (default 8000 x 4: 128004 equations):
// the step's shock marks (mgprs), the assembly (the submatrix routines appending through
// mganz2w), then mgeqb: the gathering (mgcmnz, and the store's column sort, ms20a), the LU
// (analysis and factorisation, factorize_matrix) and the rest (right-hand sides, LHS formed,
// solves with refinement and residual check, and what mgeqb and the road do around them).
// Each of --steps Euler steps (default 4) is timed; the first differs (the store grows from
// its preliminary size and the analysis has nothing to reuse), so the table gives it apart
// and the median of the later ones. Single-threaded unless --threads says otherwise. What the
// library prints is discarded (--verbose keeps it). The run's files are written in a fresh
// directory under the temporary directory, removed at the end (kept when the run fails).
//
//   step_bench [--wares=N] [--zones=N] [--steps=N] [--plain] [--scale] [--nrp] [--store=N]
//              [--threads=N] [--verbose]
//
// --plain: the whole system in the store and the right-hand sides formed after it (the road of
// a first step that saves an Equations file), instead of the right-hand sides formed during the
// assembly. --scale: the equations scaled before the factorisation ("scale equations = yes ;").
// --nrp: no reuse of the previous step's pivots ("NRP = yes ;"): every step analyses afresh.
// --store: the store's preliminary size (50000, the program's own).
#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"
#include "phases.h"
#include "sparselu/blas.h"

namespace {

using step_bench::phase;
using step_bench::seconds_by_phase;

struct options {
    step_bench::run_choice run;
    int threads = 1;
    bool verbose = false;
};

[[noreturn]] void usage(std::string_view why) {
    std::fprintf(stderr, "step_bench: %.*s\nusage: step_bench [--wares=N] [--zones=N] [--steps=N] [--plain] "
                 "[--scale] [--nrp] [--store=N] [--threads=N] [--verbose]\n", static_cast<int>(why.size()), why.data());
    std::exit(2);
}

int number_after(std::string_view arg, std::string_view name, int least) {
    const std::string text(arg.substr(name.size()));
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < least || value > 100000000) usage("bad value in " + std::string(arg));
    return static_cast<int>(value);
}

options read_options(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto is = [&](std::string_view name) { return a.substr(0, name.size()) == name; };
        if (is("--wares=")) o.run.size.wares = number_after(a, "--wares=", 16);
        else if (is("--zones=")) o.run.size.zones = number_after(a, "--zones=", 1);
        else if (is("--steps=")) o.run.steps = number_after(a, "--steps=", 1);
        else if (is("--store=")) o.run.first_store = number_after(a, "--store=", 10);
        else if (is("--threads=")) o.threads = number_after(a, "--threads=", 1);
        else if (a == "--plain") o.run.plain = true;
        else if (a == "--scale") o.run.scale = true;
        else if (a == "--nrp") o.run.reuse_pivots = false;
        else if (a == "--verbose") o.verbose = true;
        else usage("unknown argument " + std::string(a));
    }
    const int64_t rows = 4 * int64_t{o.run.size.wares} * o.run.size.zones + o.run.size.zones;
    if (rows > 50000000) usage("the model is too large");
    return o;
}

// The library's standard output goes to /dev/null; the report to the saved one.
FILE* keep_report_stream(bool verbose) {
    std::fflush(stdout);
    const int copy = dup(STDOUT_FILENO);
    if (copy < 0) return stdout;
    if (verbose) setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!verbose) {
        const int null_device = open("/dev/null", O_WRONLY);
        if (null_device >= 0) dup2(null_device, STDOUT_FILENO), close(null_device);
    }
    FILE* report = fdopen(copy, "w");
    return report != nullptr ? report : stdout;
}

// A fresh working directory for the run's files.
std::filesystem::path enter_scratch_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "step_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) usage("no scratch directory");
    std::filesystem::current_path(pattern);
    return pattern;
}

// The four phases the step is split into, and the parts of the rest.
struct split {
    double assembly, gathering, lu, rest;
    double marks, rhs, lhs, solve, other;  // the rest
    double sort;                           // within gathering
    double total() const { return assembly + gathering + lu + rest; }
};

split split_of(const seconds_by_phase& t) {
    split s{};
    s.assembly = t[step_bench::assembly];
    s.sort = t[step_bench::column_sort];
    s.gathering = t[step_bench::gathering] + s.sort;
    s.lu = t[step_bench::lu];
    s.marks = t[step_bench::marks];
    s.rhs = t[step_bench::rhs];
    s.lhs = t[step_bench::lhs_form];
    s.solve = t[step_bench::solve];
    s.other = t[step_bench::organise] + t[step_bench::road];
    s.rest = s.marks + s.rhs + s.lhs + s.solve + s.other;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The median of each figure over the steps given.
split median_of(const std::vector<split>& steps) {
    auto m = [&](double split::*field) {
        std::vector<double> v;
        for (const split& s : steps) v.push_back(s.*field);
        return median(v);
    };
    split s{};
    for (double split::*f : {&split::assembly, &split::gathering, &split::lu, &split::rest, &split::marks, &split::rhs,
                             &split::lhs, &split::solve, &split::other, &split::sort})
        s.*f = m(f);
    return s;
}

void print_table(FILE* out, const char* title, const split& s) {
    const double total = s.total();
    auto line = [&](const char* name, double seconds) {
        std::fprintf(out, "  %-44s %10.4f %7.1f %%\n", name, seconds, total > 0.0 ? 100.0 * seconds / total : 0.0);
    };
    std::fprintf(out, "%s\n  %-44s %10s %9s\n", title, "phase", "seconds", "share");
    line("assembly (submatrix routines, mganz2w)", s.assembly);
    line("gathering (mgcmnz + column sort)", s.gathering);
    line("  of which column sort (ms20a)", s.sort);
    line("LU (analysis + factorisation)", s.lu);
    line("rest", s.rest);
    line("  shock marks (mgprs)", s.marks);
    line("  right-hand sides (mgsim1)", s.rhs);
    line("  LHS formed (form_lhs)", s.lhs);
    line("  solves, refinement, residual check (mgs3c)", s.solve);
    line("  mgeqb and the road around them", s.other);
    line("step", total);
    std::fprintf(out, "  assembly + gathering: %.1f %% of the step; LU: %.1f %%\n",
                 total > 0.0 ? 100.0 * (s.assembly + s.gathering) / total : 0.0,
                 total > 0.0 ? 100.0 * s.lu / total : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const options o = read_options(argc, argv);
    blas::fix_threads(o.threads);
    omp_set_num_threads(o.threads);
    FILE* out = keep_report_stream(o.verbose);
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path scratch = enter_scratch_directory();
    const auto& size = o.run.size;
    std::string errmes(80, ' ');

    step_bench::set_up(o.run, errmes);
    std::fprintf(out, "step_bench: wares=%d zones=%d equations=%d columns=%d steps=%d road=%s%s%s threads=%d\n",
                 size.wares, size.zones, size.rows(), size.columns(), o.run.steps,
                 o.run.plain ? "plain" : "rhs-in-assembly", o.run.scale ? " scaled" : "",
                 o.run.reuse_pivots ? "" : " nrp", o.threads);
    std::fprintf(out, "  %4s %9s %9s %9s %9s %9s %9s %9s %9s %10s %10s %9s\n", "step", "step", "assembly", "gathering",
                 "sort", "LU", "rhs", "lhs", "solve", "entries", "lhsnz", "residual");
    std::vector<split> steps;
    step_bench::take();
    for (int32_t k = 1; k <= o.run.steps; ++k) {
        step_bench::run_step(o.run, k, errmes);
        const split s = split_of(step_bench::take());
        steps.push_back(s);
        std::fprintf(out, "  %4d %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %10d %10d %9.2e\n", k, s.total(),
                     s.assembly, s.gathering, s.sort, s.lu, s.rhs, s.lhs, s.solve, step_bench::assembled_entries(),
                     step_bench::last_lu().lhsnz, step_bench::relative_residual(o.run));
        std::fflush(out);
    }
    std::fprintf(out, "  (entries: counted by the assembly; lhsnz: the LHS factorised; residual: the largest\n"
                      "   |sum of terms| / sum of |terms| of the model's equations, evaluated here in double;\n"
                      "   least store for the last factors: %d)\n", step_bench::last_lu().least_store);
    print_table(out, "first step", steps.front());
    if (steps.size() > 1) {
        const std::vector<split> later(steps.begin() + 1, steps.end());
        const std::string title = "later steps (median of steps 2.." + std::to_string(steps.size()) + ")";
        print_table(out, title.c_str(), median_of(later));
    }
    std::fflush(out);
    std::error_code ignored;
    std::filesystem::current_path(home, ignored);
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
