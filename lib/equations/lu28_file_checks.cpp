// Range checks of LU28 factors read from a file: the keep array's columns LENR, IP, IQ,
// LENRL and LENOFF against the factor arrays they describe.
#include "equations/lu28_file_checks.h"

#include <cstdlib>
#include <vector>

namespace {

class factors {
public:
    factors(int32_t n, int32_t idisp1, int32_t idisp2, std::span<const int32_t> icn, std::span<const int32_t> keep)
        : n_(n), idisp1_(idisp1), idisp2_(idisp2), icn_(icn), keep_(keep) {}

    std::string fault() const {
        if (idisp1_ < 1 || idisp2_ < idisp1_ - 1 || static_cast<std::size_t>(idisp2_) > icn_.size())
            return "factor positions out of range";
        if (std::string f = permutation_fault(2, "row permutation"); !f.empty()) return f;
        if (std::string f = permutation_fault(3, "column permutation"); !f.empty()) return f;
        int64_t factors = 0;
        for (int32_t i = 1; i <= n_; ++i) {
            const int32_t lenr = at(1, i), lenrl = at(4, i);
            if (lenr < 0 || lenrl < 0 || lenrl > lenr || (at(3, i) > 0 && lenrl == lenr))
                return "row lengths out of range";
            factors += lenr;
        }
        if (factors != int64_t{idisp2_} - idisp1_ + 1) return "row lengths do not sum to the factors";
        if (at(5, 1) >= 0) {
            int64_t off = 0;
            for (int32_t i = 1; i <= n_; ++i) {
                if (at(5, i) < 0) return "off-diagonal row lengths out of range";
                off += at(5, i);
            }
            if (off != idisp1_ - 1) return "off-diagonal row lengths do not sum to their entries";
        } else if (idisp1_ != 1) {
            return "off-diagonal entries without their row lengths";
        }
        for (int32_t k = 0; k < idisp2_; ++k) {
            const int32_t j = icn_[static_cast<std::size_t>(k)];
            if (j < 1 || j > n_) return "column index out of range";
        }
        return "";
    }

private:
    // Element i of column c of the N-by-5 keep array.
    int32_t at(int32_t c, int32_t i) const { return keep_[static_cast<std::size_t>((c - 1) * int64_t{n_} + i - 1)]; }

    std::string permutation_fault(int32_t c, const char* what) const {
        std::vector<bool> seen(static_cast<std::size_t>(n_) + 1, false);
        for (int32_t i = 1; i <= n_; ++i) {
            const int32_t v = std::abs(at(c, i));
            if (v < 1 || v > n_ || seen[static_cast<std::size_t>(v)]) return std::string(what) + " is not one";
            seen[static_cast<std::size_t>(v)] = true;
        }
        return "";
    }

    int32_t n_, idisp1_, idisp2_;
    std::span<const int32_t> icn_;
    std::span<const int32_t> keep_;
};

}  // namespace

std::string lu28_factor_fault(int32_t n, int32_t idisp1, int32_t idisp2, std::span<const int32_t> icn,
                              std::span<const int32_t> keep) {
    if (n < 1 || keep.size() < static_cast<std::size_t>(5 * int64_t{n})) return "keep array too short";
    return factors(n, idisp1, idisp2, icn, keep).fault();
}
