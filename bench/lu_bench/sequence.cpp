// The matrices are read once each, in order, and every solver takes each in turn, once, on one
// thread; a step's time is its factorisation and one solve (right-hand side A (1, ..., 1)),
// without the freeing of what the step replaces:
// - the default road as the step driver runs it: lu48a_clean on every matrix with the state
//   of the earlier calls kept (it reuses the matching, the block form and each block's pivots
//   as far as they hold on the new pattern), then lu48b and lu48c;
// - KLU and UMFPACK: a fresh analysis on the first matrix and whenever the pattern differs
//   from the previous matrix's, else the refactorisation on the kept analysis (klu_refactor;
//   UMFPACK's numeric factorisation on the kept symbolic one).
// Per matrix one line
//   lu_bench_sequence: NAME step=K n=N nnz=NNZ gained=G lost=L ours=S klu=S umfpack=S
//       ratio_ours=R ratio_klu=R ratio_umfpack=R ours_umfpack=R berr=E klu_berr=E umfpack_berr=E
// with gained and lost the positions of the pattern (repeated ones once) new against the
// previous matrix and gone from it, ratio_X a solver's step time over its own first step's,
// ours_umfpack = ours / umfpack of that step, berr the default road's backward error and
// ours_reuse what its analysis took from the earlier calls, as it reports it on the standard
// output: full (the saved matching, block form and every block's saved pivots), part (some of
// the pivots), matching (the saved matching only: the block form no longer fits, so every
// block is searched afresh), none (a fresh analysis: the first matrix, or a matched entry gone
// from the pattern).
// With several rounds the whole sequence is run that many times, each solver afresh, and a
// time is the median of its rounds; the lines come with the last round.
#include "sequence.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "roads.h"
#include "solve_run.h"

extern "C" {
#include <suitesparse/klu.h>
#include <suitesparse/umfpack.h>
}

namespace lu_bench {

namespace {

using clock_type = std::chrono::steady_clock;
using columns_type = compressed_columns<int32_t>;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// What one step hands a solver.
struct step_input {
    const sparse_matrix& a;
    const columns_type& columns;
    const std::vector<double>& b;
    bool same_pattern;  // as the previous matrix's (false for the first)
};

// A solver that keeps what its earlier steps left.
class stepper {
public:
    virtual ~stepper() = default;
    // Frees what the step will replace (not timed).
    virtual void release_for(const step_input&) {}
    // The step's solution; nothing when the step failed.
    virtual std::optional<std::vector<double>> step(const step_input& in) = 0;
};

class ours_stepper final : public stepper {
public:
    std::optional<std::vector<double>> step(const step_input& in) override {
        const bool done = first_ ? lu_->factorise(in.a) : lu_->refactorise(in.a);
        first_ = false;
        std::vector<double> x;
        if (!done || !lu_->solve(in.b, x)) return std::nullopt;
        return x;
    }

private:
    std::unique_ptr<road> lu_ = make_road(road_kind::standard);
    bool first_ = true;
};

int* ints(const std::vector<int32_t>& v) { return const_cast<int*>(v.data()); }
double* reals(const std::vector<double>& v) { return const_cast<double*>(v.data()); }

class klu_stepper final : public stepper {
public:
    klu_stepper() {
        klu_defaults(&common_);
        common_.btf = 1;
        common_.tol = 0.1;
    }
    ~klu_stepper() override { release(); }
    klu_stepper(const klu_stepper&) = delete;
    klu_stepper& operator=(const klu_stepper&) = delete;

    void release_for(const step_input& in) override {
        if (!refactors(in)) release();
    }
    std::optional<std::vector<double>> step(const step_input& in) override {
        const columns_type& c = in.columns;
        std::vector<double> x = in.b;
        bool done = false;
        if (refactors(in)) {
            done = klu_refactor(ints(c.start), ints(c.index), reals(c.value), symbolic_, numeric_, &common_) == 1;
        } else {
            symbolic_ = klu_analyze(in.a.rows, ints(c.start), ints(c.index), &common_);
            if (symbolic_ != nullptr) numeric_ = klu_factor(ints(c.start), ints(c.index), reals(c.value), symbolic_, &common_);
            done = numeric_ != nullptr;
        }
        if (!done || klu_solve(symbolic_, numeric_, in.a.rows, 1, x.data(), &common_) != 1) return std::nullopt;
        return x;
    }

private:
    klu_common common_;
    klu_symbolic* symbolic_ = nullptr;
    klu_numeric* numeric_ = nullptr;
    bool refactors(const step_input& in) const { return in.same_pattern && numeric_ != nullptr; }
    void release() {
        klu_free_numeric(&numeric_, &common_);
        klu_free_symbolic(&symbolic_, &common_);
    }
};

class umfpack_stepper final : public stepper {
public:
    umfpack_stepper() { umfpack_di_defaults(control_); }
    ~umfpack_stepper() override {
        umfpack_di_free_numeric(&numeric_);
        umfpack_di_free_symbolic(&symbolic_);
    }
    umfpack_stepper(const umfpack_stepper&) = delete;
    umfpack_stepper& operator=(const umfpack_stepper&) = delete;

    void release_for(const step_input& in) override {
        umfpack_di_free_numeric(&numeric_);
        if (!in.same_pattern) umfpack_di_free_symbolic(&symbolic_);
    }
    std::optional<std::vector<double>> step(const step_input& in) override {
        const columns_type& c = in.columns;
        const int n = in.a.rows;
        std::vector<double> x(static_cast<std::size_t>(n), 0.0);
        int status = UMFPACK_OK;
        if (symbolic_ == nullptr) {
            status = umfpack_di_symbolic(n, n, c.start.data(), c.index.data(), c.value.data(), &symbolic_, control_,
                                         nullptr);
        }
        if (status == UMFPACK_OK)
            status = umfpack_di_numeric(c.start.data(), c.index.data(), c.value.data(), symbolic_, &numeric_, control_,
                                        nullptr);
        if (status == UMFPACK_OK)
            status = umfpack_di_solve(UMFPACK_A, c.start.data(), c.index.data(), c.value.data(), x.data(), in.b.data(),
                                      numeric_, control_, nullptr);
        if (status != UMFPACK_OK) return std::nullopt;
        return x;
    }

private:
    double control_[UMFPACK_CONTROL];
    void* symbolic_ = nullptr;
    void* numeric_ = nullptr;
};

// What the library writes on the standard output while `run` runs (a scratch file takes it);
// nothing when the scratch file cannot be had.
template <class Run>
std::string library_output(Run&& run) {
    std::fflush(stdout);
    std::FILE* scratch = std::tmpfile();
    const int saved = scratch == nullptr ? -1 : dup(STDOUT_FILENO);
    if (saved < 0 || dup2(fileno(scratch), STDOUT_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (scratch != nullptr) std::fclose(scratch);
        run();
        return {};
    }
    run();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    std::rewind(scratch);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, scratch)) > 0;) text.append(buffer, got);
    std::fclose(scratch);
    return text;
}

const char* reuse_reported(const std::string& output) {
    if (output.find("ReUse of pivots successful") != std::string::npos) return "full";
    if (output.find("Only part of previous pivots have been reused") != std::string::npos) return "part";
    if (output.find("Reusing permutations for zero free diagonal") != std::string::npos) return "matching";
    return "none";
}

// The positions of `now`'s pattern that `before`'s lacks, and those it lost.
struct pattern_change {
    int64_t gained = 0, lost = 0;
};

pattern_change change_between(const columns_type& before, const columns_type& now) {
    pattern_change d;
    for (std::size_t j = 0; j + 1 < now.start.size(); ++j) {
        int32_t p = before.start[j], q = now.start[j];
        const int32_t p_end = before.start[j + 1], q_end = now.start[j + 1];
        while (p < p_end || q < q_end) {
            if (q == q_end || (p < p_end && before.index[p] < now.index[q])) {
                ++d.lost, ++p;
            } else if (p == p_end || now.index[q] < before.index[p]) {
                ++d.gained, ++q;
            } else {
                ++p, ++q;
            }
        }
    }
    return d;
}

std::vector<std::filesystem::path> files_of(const std::vector<std::string>& arguments) {
    std::vector<std::filesystem::path> files;
    for (const std::string& argument : arguments) {
        if (!std::filesystem::is_directory(argument)) {
            files.emplace_back(argument);
            continue;
        }
        std::vector<std::filesystem::path> inside;
        for (const auto& entry : std::filesystem::directory_iterator(argument))
            if (entry.path().extension() == ".mtx") inside.push_back(entry.path());
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    return files;
}

// The matrix's name in the report: its directory's name and its stem.
std::string name_of(const std::filesystem::path& file) {
    const std::string folder = file.parent_path().filename().string();
    return folder.empty() ? file.stem().string() : folder + "/" + file.stem().string();
}

constexpr std::size_t solver_count = 3;
constexpr const char* solver_names[solver_count] = {"ours", "klu", "umfpack"};

std::unique_ptr<stepper> make_stepper(std::size_t k) {
    if (k == 0) return std::make_unique<ours_stepper>();
    if (k == 1) return std::make_unique<klu_stepper>();
    return std::make_unique<umfpack_stepper>();
}

// One matrix's figures over the rounds: a solver's time is the median of its rounds, none
// when a round failed; the backward error is the last round's.
struct step_figures {
    std::vector<double> seconds[solver_count];
    bool failed[solver_count] = {};
    std::optional<double> berr[solver_count];
    const char* ours_reuse = "NA";
    std::optional<double> time(std::size_t k) const {
        return failed[k] ? std::nullopt : median(seconds[k]);
    }
};

void report_step(std::FILE* report, const std::filesystem::path& file, std::size_t step, const sparse_matrix& a,
                 const std::optional<pattern_change>& change, const step_figures& f, const step_figures& first) {
    const auto to_first = [&](std::size_t k) { return shown(ratio(f.time(k), first.time(k)), "%.3f"); };
    const auto count = [&](int64_t pattern_change::*field) {
        return change ? std::to_string((*change).*field) : std::string("NA");
    };
    std::fprintf(report,
                 "lu_bench_sequence: %s step=%zu n=%d nnz=%lld gained=%s lost=%s ours=%s klu=%s umfpack=%s "
                 "ratio_ours=%s ratio_klu=%s ratio_umfpack=%s ours_umfpack=%s berr=%s klu_berr=%s umfpack_berr=%s "
                 "ours_reuse=%s\n",
                 name_of(file).c_str(), step, a.rows, static_cast<long long>(a.entries()),
                 count(&pattern_change::gained).c_str(), count(&pattern_change::lost).c_str(),
                 shown(f.time(0), "%.6f").c_str(), shown(f.time(1), "%.6f").c_str(), shown(f.time(2), "%.6f").c_str(),
                 to_first(0).c_str(), to_first(1).c_str(), to_first(2).c_str(),
                 shown(ratio(f.time(0), f.time(2)), "%.3f").c_str(), shown(f.berr[0], "%.2e").c_str(),
                 shown(f.berr[1], "%.2e").c_str(), shown(f.berr[2], "%.2e").c_str(), f.ours_reuse);
    std::fflush(report);
}

}  // namespace

bool measure_sequence(const std::vector<std::string>& arguments, int rounds, const selection& chosen,
                      std::FILE* report) {
    const std::vector<std::filesystem::path> files = files_of(arguments);
    if (files.empty()) {
        std::fprintf(stderr, "lu_bench: no matrix in the sequence\n");
        return false;
    }
    std::vector<step_figures> figures(files.size());
    for (int round = 1; round <= rounds; ++round) {
        std::unique_ptr<stepper> solvers[solver_count];
        for (std::size_t k = 0; k < solver_count; ++k)
            if (chosen.wanted(solver_names[k])) solvers[k] = make_stepper(k);
        std::optional<columns_type> previous;
        for (std::size_t step = 0; step < files.size(); ++step) {
            sparse_matrix a;
            try {
                a = read_matrix_market(files[step]);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "lu_bench: %s\n", e.what());
                return false;
            }
            if (a.rows != a.columns || a.rows == 0 ||
                (previous && a.columns + 1 != static_cast<int32_t>(previous->start.size()))) {
                std::fprintf(stderr, "lu_bench: %s is not square, or not of the order of the matrices before it\n",
                             files[step].string().c_str());
                return false;
            }
            columns_type columns = by_columns<int32_t>(a);
            const std::vector<double> b = right_hand_side(a);
            std::optional<pattern_change> change;
            if (previous) change = change_between(*previous, columns);
            const step_input in{a, columns, b, change && change->gained == 0 && change->lost == 0};
            step_figures& f = figures[step];
            for (std::size_t k = 0; k < solver_count; ++k) {
                if (!solvers[k]) continue;
                solvers[k]->release_for(in);
                std::optional<std::vector<double>> x;
                double seconds = 0.0;
                const std::string output = library_output([&] {
                    const auto start = clock_type::now();
                    x = solvers[k]->step(in);
                    seconds = seconds_since(start);
                });
                if (k == 0) f.ours_reuse = reuse_reported(output);
                if (!x) {
                    f.failed[k] = true;
                    f.berr[k].reset();
                    continue;
                }
                f.seconds[k].push_back(seconds);
                f.berr[k] = backward_error(a, b, *x);
            }
            if (round == rounds) report_step(report, files[step], step + 1, a, change, f, figures[0]);
            previous = std::move(columns);
        }
    }
    return true;
}

}  // namespace lu_bench
