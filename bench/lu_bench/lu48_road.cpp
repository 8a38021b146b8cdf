// The LU48 roads' shared factorisation and solve, and the classic road: lu48a with the
// controls of lu48i; a new matrix of the same pattern is factorised with JOB = 2 (the
// pivots and factor pattern of the last JOB = 1 call), with JOB = 1 when JOB = 2 refuses.
#include "lu48_road.h"

#include "sparselu/lu48_analyse.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/lu48_solve.h"
#include "sparselu/lu48_statistics.h"

namespace lu_bench {

namespace {

template <class T>
std::unique_ptr<T[]> uncleared(int64_t n) {
    return std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(n));
}

}  // namespace

void lu48_road::start(const sparse_matrix& a) {
    m_ = a.rows;
    n_ = a.columns;
    ne_ = static_cast<int32_t>(a.entries());
    la_ = std::max(la_, 3 * ne_);  // arrays grown for an earlier matrix keep their length
    lu48i(cntl_, icntl_);
    const int64_t big = std::max(m_, n_);
    keep_ = uncleared<int32_t>(lu48::keep_layout(m_, n_).length_for_any_nb(false));
    w_ = uncleared<float>(4 * big);
    iw_ = uncleared<int32_t>(std::max(6 * int64_t{m_} + 3 * int64_t{n_}, 2 * int64_t{m_} + 2 * int64_t{n_}));
}

bool lu48_road::sized(int32_t la) {
    if (!a_.allocated()) return a_.allocate(la) && irn_.allocate(la) && jcn_.allocate(la);
    return a_.resize_keeping(la) && irn_.resize_keeping(la) && jcn_.resize_keeping(la);
}

void lu48_road::load(const sparse_matrix& a, bool pattern) {
    for (int32_t k = 1; k <= ne_; ++k) {
        const auto e = static_cast<std::size_t>(k - 1);
        a_(k) = static_cast<float>(a.value[e]);
        if (!pattern) continue;
        irn_(k) = a.row[e];
        jcn_(k) = a.column[e];
    }
}

bool lu48_road::factorise_values(const sparse_matrix& a, int32_t job) {
    la_ = std::max(la_, info_[3]);
    for (;;) {
        if (!sized(la_)) return false;
        load(a, false);
        lu48b(m_, n_, ne_, job, la_, a_.data(), irn_.data(), jcn_.data(), keep_.get(), cntl_, icntl_, w_.get(),
              iw_.get(), info_, rinfo_);
        if (info_[0] != -3 || job != 1) break;
        la_ = std::max(info_[3], la_ + la_ / 2);
    }
    if (info_[0] != 0) return false;
    // The factors of the non-triangular blocks and every entry kept outside them.
    const int32_t kept = keep_[static_cast<std::size_t>(lu48::keep_layout(m_, n_).kblock() - 1)] - 1;
    factor_entries_ = int64_t{mglu48b1::vars().totnzludiag} + kept - analysed_[8];
    return true;
}

bool lu48_road::solve(const std::vector<double>& b, std::vector<double>& x) {
    std::vector<float> rhs(b.begin(), b.end()), solution(static_cast<std::size_t>(n_));
    lu48::error_array error{};
    lu48c(m_, n_, false, 1, la_, a_.data(), irn_.data(), keep_.get(), cntl_, icntl_, rhs.data(), solution.data(),
          error, w_.get(), iw_.get(), info_);
    if (info_[0] != 0) return false;
    x.assign(solution.begin(), solution.end());
    return true;
}

int64_t lu48_road::factor_entries() const { return factor_entries_; }

namespace {

class classic_road final : public lu48_road {
public:
    bool factorise(const sparse_matrix& a) override {
        start(a);
        const bool analysed = analyse_entries(a, [&](float* values, int32_t* irn, int32_t* jcn) {
            lu48a(m_, n_, ne_, 1, la_, values, irn, jcn, keep_.get(), cntl_, icntl_, iw_.get(), info_, rinfo_);
        });
        return analysed && factorise_values(a, 1);
    }
    bool refactorise(const sparse_matrix& a) override {
        return factorise_values(a, 2) || factorise_values(a, 1);
    }
};

}  // namespace

std::unique_ptr<road> make_classic_road() { return std::make_unique<classic_road>(); }

}  // namespace lu_bench
