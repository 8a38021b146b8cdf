// Three forms of the kept copy: LU28's list of entries in equation numbers; LU48's pivot-order
// columns of the LHS, summed in pivot order and then moved to equation order; LU48's
// pivot-order columns of the transposed LHS, one column per equation, summed in parallel.
#include "equations/equation_sums.h"

#include <omp.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <new>
#include <vector>

#include "sparselu/lu48_keep.h"
#include "tables/storage.h"

namespace equations {
namespace {

constexpr int checked_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

template <class T>
std::vector<T> work_array(int32_t n) {
    try {
        return std::vector<T>(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        mrmgcom1::storage::allocation_failed("NVRSID", "E-Cannot allocate the permutation work arrays");
    }
}

// One term c v of an equation into its three sums.
void add_term(double& val, float& abv, float& mx, float c, float v) {
    const float term = c * v;
    val += term;
    abv += std::abs(term);
    if (c != 0.0f && std::abs(v) > mx) mx = std::abs(v);
}

class summation {
public:
    summation(int32_t neq, const step_factors& f, std::span<const float> soln, const residual_arrays& out,
              const unscaling* unscale)
        : neq_(neq), f_(f), soln_(soln), out_(out), unscale_(unscale), layout_(neq, neq) {}

    void lu28();
    void lu48();
    void lu48_transposed();

private:
    int32_t neq_;
    const step_factors& f_;
    std::span<const float> soln_;
    const residual_arrays& out_;
    const unscaling* unscale_;
    lu48::keep_layout layout_;

    static std::size_t at(int32_t i) { return static_cast<std::size_t>(i - 1); }
    int32_t keep(int32_t k) const { return f_.keep[static_cast<std::size_t>(k - 1)]; }
    float a(int32_t k) const { return f_.a[static_cast<std::size_t>(k - 1)]; }
    int32_t irn(int32_t k) const { return f_.irn[static_cast<std::size_t>(k - 1)]; }
    float soln(int32_t i) const { return soln_[static_cast<std::size_t>(i - 1)]; }
    float rscal(int32_t i) const { return unscale_->rscal[static_cast<std::size_t>(i - 1)]; }
    float cscal(int32_t i) const { return unscale_->cscal[static_cast<std::size_t>(i - 1)]; }
    void add(int32_t i, float c, float v) const {
        const auto p = static_cast<std::size_t>(i - 1);
        add_term(out_.lhsval[p], out_.lhsabv[p], out_.mxsleq[p], c, v);
    }
    // values(I) = values(KEEP(I)) for every equation I, through temporary.
    template <class T, class U>
    void to_equation_order(std::span<T> values, U& temporary) const {
        for (int32_t i = 1; i <= neq_; ++i) temporary[at(i)] = values[at(keep(i))];
        for (int32_t i = 1; i <= neq_; ++i) values[at(i)] = temporary[at(i)];
    }
    // Calls add(k) for the entries of pivot column j: the diagonal-block part, then the rest.
    template <class Add>
    void each_entry(int32_t j, Add&& add) const {
        for (int32_t k = keep(layout_.iptrd() + j); k < keep(layout_.iptrd() + j + 1); ++k) add(k);
        for (int32_t k = keep(layout_.iptro() + j); k < keep(layout_.iptro() + j + 1); ++k) add(k);
    }
};

void summation::lu28() {
    for (int32_t j = 1; j <= f_.lhsnz; ++j) {
        const int32_t k = f_.lhsst + j - 1;
        const int32_t row = irn(j);
        const int32_t column = f_.icn[static_cast<std::size_t>(k - 1)];
        const float c = unscale_ ? a(k) / (rscal(row) * cscal(column)) : a(k);
        add(row, c, soln(column));
    }
}

// Summed by pivot-order rows, then moved to equation order (equation I is the row in pivot
// position KEEP(I)): the double sums through a double array, the others through resid.
void summation::lu48() {
    std::vector<float> pivot_row_scale;
    if (unscale_) {
        pivot_row_scale = work_array<float>(neq_);
        for (int32_t i = 1; i <= neq_; ++i) pivot_row_scale[static_cast<std::size_t>(keep(i) - 1)] = rscal(i);
    }
    for (int32_t j = 1; j <= neq_; ++j) {
        const int32_t column = keep(neq_ + j);
        const float v = soln(column);
        each_entry(j, [&](int32_t k) {
            const int32_t p = irn(k);
            const float c = unscale_ ? a(k) / (pivot_row_scale[static_cast<std::size_t>(p - 1)] * cscal(column))
                                     : a(k);
            add(p, c, v);
        });
    }
    std::vector<double> sums = work_array<double>(neq_);
    to_equation_order(out_.lhsval, sums);
    to_equation_order(out_.lhsabv, out_.resid);
    to_equation_order(out_.mxsleq, out_.resid);
}

// Equation I is the column in pivot position J with KEEP(NEQ+J) = I; the row in pivot
// position p is component I with KEEP(I) = p. Each thread takes a fixed range of equations
// (the first NEQ mod T threads one more) and writes only their sums. The floating-point flags
// of the threads are gathered onto the calling thread, where the run checks them.
void summation::lu48_transposed() {
    std::vector<int32_t> invrowkeep = work_array<int32_t>(neq_);
    std::vector<int32_t> invcolkeep = work_array<int32_t>(neq_);
    for (int32_t i = 1; i <= neq_; ++i) {
        invrowkeep[static_cast<std::size_t>(keep(i) - 1)] = i;
        invcolkeep[static_cast<std::size_t>(keep(neq_ + i) - 1)] = i;
    }
    const int raised_before = std::fetestexcept(checked_flags);
    int raised = 0;
#pragma omp parallel reduction(| : raised)
    {
        std::feclearexcept(checked_flags);
        const int32_t threads = omp_get_num_threads(), t = omp_get_thread_num();
        const int32_t q = neq_ / threads, r = neq_ % threads;
        const int32_t first = t * q + std::min(t, r) + 1;
        const int32_t last = first + (t < r ? q + 1 : q) - 1;
        for (int32_t i = first; i <= last; ++i) {
            each_entry(invcolkeep[static_cast<std::size_t>(i - 1)], [&](int32_t k) {
                const int32_t component = invrowkeep[static_cast<std::size_t>(irn(k) - 1)];
                const float c = unscale_ ? a(k) / (rscal(i) * cscal(component)) : a(k);
                add(i, c, soln(component));
            });
        }
        raised = std::fetestexcept(checked_flags);
    }
    std::feraiseexcept(raised_before | raised);
}

}  // namespace

void equation_sums(int32_t neq, const step_factors& f, std::span<const float> soln, const residual_arrays& out,
                   const unscaling* unscale) {
    for (int32_t i = 0; i < neq; ++i) {
        const auto p = static_cast<std::size_t>(i);
        out.lhsval[p] = 0.0;
        out.lhsabv[p] = 0.0f;
        out.mxsleq[p] = 0.0f;
    }
    summation s(neq, f, soln, out, unscale);
    if (!f.use48) {
        s.lu28();
    } else if (f.ludecomposetranspose) {
        s.lu48_transposed();
    } else {
        s.lu48();
    }
}

}  // namespace equations
