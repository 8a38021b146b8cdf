// What the formula bodies share: views of the coefficient arrays with the extents the
// current set sizes give them, and the subset maps, both checked before a body runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ormaview {

// A coefficient's elements, column-major, indexed from 1 (unused trailing indices 1).
struct array_view {
    float* data = nullptr;
    std::array<int64_t, 5> extent{1, 1, 1, 1, 1};

    float& operator()(int64_t i, int64_t j = 1, int64_t k = 1, int64_t l = 1, int64_t m = 1) const {
        return data[(i - 1) +
                    extent[0] * ((j - 1) + extent[1] * ((k - 1) + extent[2] * ((l - 1) + extent[3] * (m - 1))))];
    }
    int64_t size() const { return extent[0] * extent[1] * extent[2] * extent[3] * extent[4]; }
};

// Coefficient csno, whose array must be allocated with the extents that the current set
// sizes give its indices; anything else ends the run before an element is touched.
array_view view(int32_t csno, std::string& errmes);

// The positions (from 1) in the big set of the elements of subset ssno, whose small and big
// sets must be small and big (0: any small set) and every position inside the big set.
std::vector<int64_t> positions(int32_t ssno, int32_t small, int32_t big, std::string& errmes);

// The size of set s as a loop extent.
int64_t size_of(int32_t s);

}  // namespace ormaview
