// The LU28 road as the step driver runs it with "M28 = yes": the defaults of bdlu28, bdlu30
// and bdms23, lu28ax with the pivot threshold U = 0.1, lu28c; a new matrix of the same
// pattern is refactorised by lu28bx, and analysed afresh when lu28bx cannot reuse the
// pivots. The row file A/ICN starts at five times the entries and the column file IRN at
// three times; both grow while lu28ax reports them short (the retries are part of the
// road's time).
#include <algorithm>
#include <string>

#include "roads.h"
#include "sparselu/lu28.h"

namespace lu_bench {

namespace {

using sparselu::one_based;

constexpr float pivot_threshold = 0.1f;

class lu28_road final : public road {
public:
    lu28_road() {
        sparselu::bdlu28();
        sparselu::bdlu30();
        sparselu::bdms23();
    }

    bool factorise(const sparse_matrix& a) override {
        n_ = a.rows;
        nz_ = static_cast<int32_t>(a.entries());
        licn_ = std::max(licn_, 5 * nz_);
        lirn_ = std::max(lirn_, 3 * nz_);
        const auto order = static_cast<std::size_t>(std::max(n_, 2));
        ikeep_.resize(5 * order);
        iw_.resize(8 * order);
        w_.resize(order);
        for (;;) {
            a_.resize(static_cast<std::size_t>(licn_));
            icn_.resize(a_.size());
            irn_.resize(static_cast<std::size_t>(lirn_));
            for (std::size_t k = 0; k < a.value.size(); ++k) {
                a_[k] = static_cast<float>(a.value[k]);
                irn_[k] = a.row[k];
                icn_[k] = a.column[k];
            }
            sparselu::lu28ax(n_, nz_, one_based(a_.data()), licn_, one_based(irn_.data()), lirn_,
                             one_based(icn_.data()), pivot_threshold, one_based(ikeep_.data()), one_based(iw_.data()),
                             one_based(w_.data()), iflag_, errmes_);
            if (iflag_ < -7 || iflag_ > -3) break;
            // Short files: what the analysis reports it needed, and at least half as much again.
            const sparselu::lu28f_block& f = sparselu::lu28_blocks().lu28f;
            licn_ = std::max(licn_ + licn_ / 2, f.minicn);
            lirn_ = std::max(lirn_ + lirn_ / 2, f.minirn);
        }
        return iflag_ == 0 || iflag_ == -14;
    }

    bool refactorise(const sparse_matrix& a) override {
        for (std::size_t k = 0; k < a.value.size(); ++k) a_[k] = static_cast<float>(a.value[k]);
        sparselu::lu28bx(n_, nz_, one_based(a_.data()), licn_, one_based<const int32_t>(a.row.data()),
                         one_based<const int32_t>(a.column.data()), one_based(icn_.data()), one_based(ikeep_.data()),
                         one_based(iw_.data()), one_based(w_.data()), iflag_, errmes_);
        return iflag_ >= 0 || iflag_ == -14 || factorise(a);
    }

    bool solve(const std::vector<double>& b, std::vector<double>& x) override {
        std::vector<float> rhs(b.begin(), b.end());
        sparselu::lu28c(n_, one_based<const float>(a_.data()), licn_, one_based<const int32_t>(icn_.data()),
                        one_based<const int32_t>(ikeep_.data()), one_based(rhs.data()), one_based(w_.data()), 1);
        x.assign(rhs.begin(), rhs.end());
        return true;
    }

    // Every row's factors (LENR, the pivot included) and the off-diagonal blocks (LENOFF).
    int64_t factor_entries() const override {
        const auto column = [&](int32_t c) { return ikeep_.begin() + static_cast<std::ptrdiff_t>((c - 1) * n_); };
        int64_t entries = 0;
        for (auto p = column(1); p != column(2); ++p) entries += *p;
        if (*column(5) >= 0)
            for (auto p = column(5); p != column(6); ++p) entries += *p;
        return entries;
    }

private:
    int32_t n_ = 0, nz_ = 0, licn_ = 0, lirn_ = 0, iflag_ = 0;
    std::vector<float> a_, w_;
    std::vector<int32_t> icn_, irn_, ikeep_, iw_;
    std::string errmes_;
};

}  // namespace

std::unique_ptr<road> make_lu28_road() { return std::make_unique<lu28_road>(); }

}  // namespace lu_bench
