#include "base/sorting.h"

#include <algorithm>
#include <utility>

#include "base/kv_callinfo.h"

namespace {

// Stretches of fewer than this many steps (at most eight values) are left to the selection sort.
constexpr int32_t max_simple_sort_size = 8;

// Positions are 1-based; every exchange moves the value and its origin together.
template <class T>
class sorter {
public:
    sorter(std::span<T> list, std::span<int32_t> order) : list_(list), order_(order) {}

    T& at(int32_t pos) { return list_[static_cast<std::size_t>(pos - 1)]; }

    void exchange(int32_t a, int32_t b) {
        std::swap(at(a), at(b));
        std::swap(order_[static_cast<std::size_t>(a - 1)], order_[static_cast<std::size_t>(b - 1)]);
    }

    // Median-of-three quick sort; the shorter side recurses, the longer one loops.
    void quick_sort_1(int32_t left_end, int32_t right_end) {
        int32_t low = left_end;
        int32_t high = right_end;
        if (low >= high) return;
        while (high - low >= max_simple_sort_size) {
            const int32_t mid = (low + high) / 2;
            if (at(low) > at(mid)) exchange(low, mid);
            if (at(high) < at(low)) exchange(low, high);
            if (at(mid) < at(high)) exchange(mid, high);
            const T pivot = at(high);
            int32_t i = low;
            int32_t j = high - 1;
            while (true) {
                while (at(i) < pivot) ++i;
                while (at(j) > pivot) --j;
                if (j <= i) break;
                exchange(i, j);
                --j;
                ++i;
            }
            const int32_t p = j + 1;
            exchange(p, high);
            if (p - low < high - p) {
                quick_sort_1(low, p - 1);
                low = p + 1;
            } else {
                quick_sort_1(p + 1, high);
                high = p - 1;
            }
            if (low >= high) return;
        }
        selection_sort(low, high);
    }

private:
    // Two to eight values; the first of equal least values is taken.
    void selection_sort(int32_t low, int32_t high) {
        if (high - low == 1) {
            if (at(low) > at(high)) exchange(low, high);
            return;
        }
        for (int32_t i = low; i <= high - 2; ++i) {
            int32_t m = i;
            for (int32_t k = i + 1; k <= high; ++k) {
                if (at(k) < at(m)) m = k;
            }
            if (m != i) exchange(i, m);
        }
        if (at(high - 1) > at(high)) exchange(high - 1, high);
    }

    std::span<T> list_;
    std::span<int32_t> order_;
};

template <class T>
void quick_sort(int32_t numbertosort, bool rankdown, std::span<T> list, std::span<int32_t> order) {
    if (numbertosort <= 0) return;
    for (int32_t i = 1; i <= numbertosort; ++i) order[static_cast<std::size_t>(i - 1)] = i;
    sorter<T> s(list, order);
    s.quick_sort_1(1, numbertosort);
    if (rankdown) {
        for (int32_t i = 1; i <= numbertosort / 2; ++i) s.exchange(i, numbertosort + 1 - i);
    }
}

}  // namespace

void kvqsort(int32_t numbertosort, bool rankdown, std::span<float> list, std::span<int32_t> order) {
    quick_sort(numbertosort, rankdown, list, order);
}

void kvqsortr8(int32_t numbertosort, bool rankdown, std::span<double> list,
               std::span<int32_t> order) {
    quick_sort(numbertosort, rankdown, list, order);
}

void kvqsorti4(int32_t numbertosort, bool rankdown, std::span<int32_t> list,
               std::span<int32_t> order) {
    quick_sort(numbertosort, rankdown, list, order);
}

void kvqsorti8(int32_t numbertosort, bool rankdown, std::span<int64_t> list,
               std::span<int32_t> order) {
    quick_sort(numbertosort, rankdown, list, order);
}

void kvrank(int32_t numbertorank, bool rankdown, std::span<const float> rankingvalues,
            std::span<float> rankedvalues, std::span<int32_t> rankedorder2origorder,
            std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVRANK"};
    kv_callinfo::call_frame frame(name);
    if (numbertorank > 0) {
        std::copy_n(rankingvalues.begin(), numbertorank, rankedvalues.begin());
    }
    kvqsort(numbertorank, rankdown, rankedvalues, rankedorder2origorder);
}
