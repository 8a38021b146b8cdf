// The columns of the condensed system that a component pointer list chooses, in column order.
#pragma once

#include <cstdint>
#include <span>

namespace equations {

// Calls chosen(column) for every chosen component, variable after variable (a variable whose
// count equals its size is chosen whole and has no list entries; positions count from 1);
// the caller has made sure that the sizes make up the system's columns.
template <class F>
void for_each_listed_column(std::span<const int32_t> counts, std::span<const int32_t> list,
                               std::span<const int32_t> sizes, F&& chosen) {
    int32_t base = 0;
    std::size_t next = 0;
    for (std::size_t v = 0; v < sizes.size(); ++v) {
        const int32_t size = sizes[v];
        const int32_t count = counts[v];
        if (count == size) {
            for (int32_t k = 1; k <= size; ++k) chosen(base + k);
        } else {
            for (int32_t k = 0; k < count; ++k) chosen(base + list[next++]);
        }
        base += size;
    }
}

inline int64_t column_total(std::span<const int32_t> sizes) {
    int64_t total = 0;
    for (const int32_t size : sizes) total += size;
    return total;
}

}  // namespace equations
