// What the two LU48 roads share: the arrays A, IRN and JCN, which start at three times the
// entries and grow in place while a routine reports them short (the retries are part of
// the road's time; as in the nonzero store they are not cleared), the factorisation with
// known pivots `lu48b` and the solve `lu48c`. A road supplies the analysis.
#pragma once

#include <algorithm>
#include <memory>

#include "roads.h"
#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_keep.h"
#include "sparselu/nz_array.h"

namespace lu_bench {

class lu48_road : public road {
public:
    bool solve(const std::vector<double>& b, std::vector<double>& x) override;
    int64_t factor_entries() const override;

protected:
    lu48::cntl_array cntl_{};
    lu48::icntl_array icntl_{};
    lu48::info_array info_{}, analysed_{};
    float rinfo_ = 0.0f;
    int32_t m_ = 0, n_ = 0, ne_ = 0, la_ = 0;
    std::unique_ptr<int32_t[]> keep_, iw_;

    // Sizes the work arrays for a's order and the arrays A, IRN, JCN for its entries.
    bool start(const sparse_matrix& a);
    // Runs `analyse` (which calls the analysis with la_ and the arrays) on a's entries,
    // reloaded before every try, until it does not report LA short; keeps its INFO.
    template <class Analysis>
    bool analyse_entries(const sparse_matrix& a, Analysis analyse) {
        for (;;) {
            if (!sized(la_)) return false;
            load(a, true);
            analyse(a_.data(), irn_.data(), jcn_.data());
            if (info_[0] != -3) break;
            la_ = std::max(info_[2], la_ + la_ / 2);
        }
        analysed_ = info_;
        return info_[0] >= 0;
    }
    // lu48b with a's values; JOB 1 grows the arrays while they are short.
    bool factorise_values(const sparse_matrix& a, int32_t job);

private:
    mgmnz::nz_array<float> a_;
    mgmnz::nz_array<int32_t> irn_, jcn_;
    std::unique_ptr<float[]> w_;
    int64_t factor_entries_ = 0;

    bool sized(int32_t la);
    // A(1:NE) = a's values and, with the pattern, IRN and JCN = its rows and columns.
    void load(const sparse_matrix& a, bool pattern);
};

}  // namespace lu_bench
