// The default road as the step driver runs it: one road for the whole sequence, so that
// lu48a_clean keeps its analysis state between the matrices. KLU and UMFPACK refactorise on
// their kept analysis when the pattern is the previous matrix's and analyse afresh otherwise.
#include "sequence_steppers.h"

#include "roads.h"

extern "C" {
#include <suitesparse/klu.h>
#include <suitesparse/umfpack.h>
}

namespace lu_bench {

namespace {

// Hands every matrix after the first to refactorise without reading in.same_pattern, because the
// road's own analysis decides what still holds.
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

// Keeps the analysis and factors between steps. release_for must run before step with the same
// input: both ask refactors(), and when it says no, release_for empties the two pointers that step
// then fills. Without that call klu_analyze's result would overwrite a live object and leak it.
class klu_stepper final : public stepper {
public:
    klu_stepper() {
        klu_defaults(&common_);
        common_.btf = 1;
        common_.tol = 0.1;
    }
    ~klu_stepper() override { release(); }
    // A copy would free the same KLU objects a second time.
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
            // Keeps the pivot order of the last klu_factor and writes the new values into the
            // existing numeric_.
            done = klu_refactor(ints(c.start), ints(c.index), reals(c.value), symbolic_, numeric_, &common_) == 1;
        } else {
            symbolic_ = klu_analyze(in.a.rows, ints(c.start), ints(c.index), &common_);
            // After a failed analysis numeric_ is still null from release_for, so done becomes
            // false.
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
    // The null test matters after a failed factorisation: the next matrix is then analysed afresh
    // even if its pattern is unchanged.
    bool refactors(const step_input& in) const { return in.same_pattern && numeric_ != nullptr; }
    void release() {
        klu_free_numeric(&numeric_, &common_);
        klu_free_symbolic(&symbolic_, &common_);
    }
};

// Keeps only the symbolic analysis from step to step; the numeric factors are made anew for each
// matrix, with pivots chosen on its own values.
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
        // Freed even when the pattern is unchanged, since umfpack_di_numeric in step allocates a
        // new object and overwrites the pointer. Freeing a null object does nothing, which covers
        // the first step.
        umfpack_di_free_numeric(&numeric_);
        if (!in.same_pattern) umfpack_di_free_symbolic(&symbolic_);
    }
    std::optional<std::vector<double>> step(const step_input& in) override {
        const columns_type& c = in.columns;
        const int n = in.a.rows;
        std::vector<double> x(static_cast<std::size_t>(n), 0.0);
        int status = UMFPACK_OK;
        // Null on the first matrix, after release_for saw a new pattern, or after an analysis that
        // failed.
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
        // A singular matrix ends here too, as its warning status is not UMFPACK_OK; symbolic_
        // stays for a next matrix of the same pattern.
        if (status != UMFPACK_OK) return std::nullopt;
        return x;
    }

private:
    double control_[UMFPACK_CONTROL];
    void* symbolic_ = nullptr;
    void* numeric_ = nullptr;
};

}  // namespace

// The index follows solver_names in sequence.cpp: 0 the default road, 1 KLU, and every other value
// UMFPACK, so an index out of range is not refused.
std::unique_ptr<stepper> make_stepper(std::size_t k) {
    if (k == 0) return std::make_unique<ours_stepper>();
    if (k == 1) return std::make_unique<klu_stepper>();
    return std::make_unique<umfpack_stepper>();
}

}  // namespace lu_bench
