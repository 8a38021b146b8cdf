// Range checks of LU48 factors read from a file, following the layouts of the keep array
// (sparselu/lu48_keep.h) and of a block's LU50 factors (sparselu/lu50_factorise.h).
#include "equations/lu48_file_checks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "sparselu/lu48_keep.h"

namespace {

// 1-based views of the stored arrays.
class factors {
public:
    factors(int32_t n, int32_t lunz, std::span<const int32_t> irn, std::span<const int32_t> keep)
        : n_(n), lunz_(lunz), irn_(irn), keep_(keep), layout_(n, n) {}

    std::string fault() const {
        if (std::string f = permutation_fault(0, "row permutation"); !f.empty()) return f;
        if (std::string f = permutation_fault(n_, "column permutation"); !f.empty()) return f;
        const int32_t ne = keep(layout_.kblock()) - 1;
        if (ne < 0 || ne > lunz_) return "kept entries beyond the factor arrays";
        if (std::string f = pointer_fault(layout_.iptrd(), ne, "diagonal-block pointers"); !f.empty()) return f;
        if (std::string f = pointer_fault(layout_.iptro(), ne, "off-diagonal pointers"); !f.empty()) return f;
        for (int32_t k = 1; k <= ne; ++k)
            if (irn(k) < 1 || irn(k) > n_) return "row index out of range";
        return block_fault(ne);
    }

private:
    int32_t keep(int32_t k) const { return keep_[static_cast<std::size_t>(k - 1)]; }
    int32_t irn(int32_t k) const { return irn_[static_cast<std::size_t>(k - 1)]; }

    std::string permutation_fault(int32_t offset, const char* what) const {
        std::vector<bool> seen(static_cast<std::size_t>(n_) + 1, false);
        for (int32_t i = 1; i <= n_; ++i) {
            const int32_t v = keep(offset + i);
            if (v < 1 || v > n_ || seen[static_cast<std::size_t>(v)]) return std::string(what) + " is not one";
            seen[static_cast<std::size_t>(v)] = true;
        }
        return "";
    }

    // KEEP(section + 1 .. section + N + 1): rising from 1 and ending within the kept entries.
    std::string pointer_fault(int32_t section, int32_t ne, const char* what) const {
        int32_t last = 1;
        for (int32_t j = 1; j <= n_ + 1; ++j) {
            const int32_t p = keep(section + j);
            if (p < last || p > ne + 1) return std::string(what) + " out of order or range";
            last = p;
        }
        return "";
    }

    std::string block_fault(int32_t ne) const {
        const int32_t nb = keep(layout_.block_count());
        if (nb < 1 || nb > n_) return "number of diagonal blocks out of range";
        int32_t first = 1;
        for (int32_t jb = 1; jb <= nb; ++jb) {
            const int32_t order = keep(layout_.block_order(jb));
            if (order < 0 || order > n_ - first + 1) return "diagonal block orders do not sum to the order";
            const int32_t np = keep(layout_.block_np(jb));
            std::string f;
            if (np < 0) {
                f = triangular_block_fault(first, order, np);
            } else {
                const int32_t start = jb == 1 ? 1 : keep(layout_.block_factor_start(jb));
                f = factorised_block_fault(first, order, np, start, lunz_ - ne);
            }
            if (!f.empty()) return f;
            first += order;
        }
        if (first != n_ + 1) return "diagonal block orders do not sum to the order";
        return "";
    }

    // Each column of a triangular block begins with its diagonal entry.
    std::string triangular_block_fault(int32_t first, int32_t order, int32_t np) const {
        if (np != -order) return "triangular block of the wrong order";
        for (int32_t i = first; i < first + order; ++i)
            if (keep(layout_.iptrd() + i) >= keep(layout_.iptrd() + i + 1)) return "triangular block without diagonal";
        return "";
    }

    // The LU50 factors of a block of order nc from position `start` of the factor area.
    std::string factorised_block_fault(int32_t first, int32_t nc, int32_t np, int32_t start, int32_t area) const {
        if (np > nc) return "block pivot count out of range";
        if (start < 1 || area - start + 1 < 2) return "block factors out of range";
        const int32_t length = area - start + 1;
        const int32_t base = lunz_ - area + start - 1;  // IRN position before the block's FACT(1)
        auto irnf = [&](int32_t k) { return irn_[static_cast<std::size_t>(base + k - 1)]; };
        auto iptrl = [&](int32_t j) { return j == 0 ? 2 : keep(layout_.iptrl() + first - 1 + j); };
        auto iptru = [&](int32_t j) { return keep(layout_.iptru() + first - 1 + j); };
        for (int32_t j = 1; j <= nc; ++j)
            if (iptru(j) < iptrl(j - 1) || iptrl(j) < iptru(j) || iptrl(j) > length)
                return "factor pointers out of order or range";
        for (int32_t k = 3; k <= iptrl(nc); ++k)
            if (irnf(k) < 1 || irnf(k) > nc) return "factor index out of range";
        const int32_t mf = irnf(2);
        const int32_t nf = nc - np;
        if (mf < 0 || mf > nc) return "dense block size out of range";
        if (mf == 0) return "";
        const int64_t if1 = iptrl(nc) + 1;
        const int64_t pivots = std::min(mf, nf);
        if (if1 + int64_t{mf} * nf - 1 > length || if1 + mf + pivots - 1 > length) return "dense block out of range";
        for (int64_t k = if1; k < if1 + mf; ++k)
            if (irnf(static_cast<int32_t>(k)) < 1 || irnf(static_cast<int32_t>(k)) > nc)
                return "dense block row out of range";
        for (int64_t k = if1 + mf; k < if1 + mf + pivots; ++k) {
            const int32_t p = irnf(static_cast<int32_t>(k));
            if (p == 0 || std::abs(static_cast<int64_t>(p)) > std::max(mf, nf)) return "dense block pivot out of range";
        }
        return "";
    }

    int32_t n_;
    int32_t lunz_;
    std::span<const int32_t> irn_;
    std::span<const int32_t> keep_;
    lu48::keep_layout layout_;
};

}  // namespace

std::string lu48_factor_fault(int32_t n, int32_t lunz, std::span<const int32_t> irn, std::span<const int32_t> keep) {
    return factors(n, lunz, irn.first(static_cast<std::size_t>(lunz)), keep).fault();
}
