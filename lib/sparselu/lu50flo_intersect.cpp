#include <algorithm>

#include "sparselu/lu50flo_methods.h"

namespace lu50flo_methods {

namespace {

// Intersection of the overlapping part list1(first..last) with list2. The walk is chosen by
// the ratio of the lengths so that a short list against a long one costs its own length
// times a bisection, two lists of like length one merge pass (which serves both ratios above
// 0.1: walking either list while advancing in the other comes to the same pass).
class intersection {
public:
    intersection(int32_t* list1, const int32_t* list2, int32_t length2, int32_t piv_pos, int32_t& pos,
                 int32_t offset, const float* values2)
        : list1_(list1), list2_(list2), length2_(length2), piv_pos_(piv_pos), pos_(pos), offset_(offset),
          values2_(values2) {}

    void run(int32_t first, int32_t last) {
        const float x = static_cast<float>(last - first + 1) / static_cast<float>(length2_);
        if (x > 0.1f)
            merge(first, last);
        else if (x > 0.025f)
            jump(first, last);
        else
            bisect(first, last);
    }

private:
    void mark(int32_t k1, int32_t k2) {
        if (values2_ != nullptr) __builtin_prefetch(values2_ + k2);
        list1_[k1] = -(1 + offset_ + k2);
        if (k1 == piv_pos_) pos_ = offset_ + k2;
    }

    // Lists of like length: one pass over both, without branches on the comparisons (marked
    // entries are negative and simply passed). list1(last) is at most list2's last entry, so
    // list2 cannot run out first.
    void merge(int32_t first, int32_t last) {
        int32_t k1 = first;
        int32_t k2 = 0;
        while (k1 <= last) {
            const int32_t row = list1_[k1];
            const int32_t other = list2_[k2];
            const bool same = row == other;
            list1_[k1] = same ? -(1 + offset_ + k2) : row;
            if (same && k1 == piv_pos_) pos_ = offset_ + k2;
            k1 += row <= other;
            k2 += other <= row;
        }
    }

    // A short list1: list2 passed in jumps of 32 entries, then one by one.
    void jump(int32_t first, int32_t last) {
        int32_t k2 = 0;
        for (int32_t k1 = first; k1 <= last; ++k1) {
            const int32_t row = list1_[k1];
            if (row < 0) continue;
            while (k2 + 32 < length2_ && list2_[k2 + 32] <= row) k2 += 32;
            while (list2_[k2] < row) ++k2;
            if (list2_[k2] == row) mark(k1, k2);
        }
    }

    // Every entry of list1 sought by bisection in the rest of list2.
    void bisect(int32_t first, int32_t last) {
        const int32_t* low = list2_;
        const int32_t* end = list2_ + length2_;
        for (int32_t k1 = first; k1 <= last; ++k1) {
            const int32_t row = list1_[k1];
            if (row < 0) continue;
            low = std::lower_bound(low, end, row);
            if (*low == row) mark(k1, static_cast<int32_t>(low - list2_));
        }
    }

    int32_t* list1_;
    const int32_t* list2_;
    int32_t length2_;
    int32_t piv_pos_;
    int32_t& pos_;
    int32_t offset_;
    const float* values2_;
};

}  // namespace

void intersect_lists_2_m(int32_t* list1, int32_t length1, const int32_t* list2, int32_t length2, int32_t piv_pos,
                         int32_t& pos, int32_t offset, const float* values2) {
    if (length1 == 0 || length2 == 0) return;
    const int32_t low2 = list2[0];
    const int32_t high2 = list2[length2 - 1];
    int32_t first = 0;
    while (first < length1 && list1[first] < low2) ++first;
    int32_t last = length1 - 1;
    while (last >= first && (list1[last] < 0 || list1[last] > high2)) --last;
    if (first > last) return;
    intersection(list1, list2, length2, piv_pos, pos, offset, values2).run(first, last);
}

}  // namespace lu50flo_methods
