// In-place quick sort with a permutation: order(k) is the position (1-based) before the
// sort of the value now at position k. rankdown reverses the rising result.
#pragma once

#include <cstdint>
#include <span>
#include <string>

void kvqsort(int32_t numbertosort, bool rankdown, std::span<float> list, std::span<int32_t> order);
void kvqsortr8(int32_t numbertosort, bool rankdown, std::span<double> list,
               std::span<int32_t> order);
void kvqsorti4(int32_t numbertosort, bool rankdown, std::span<int32_t> list,
               std::span<int32_t> order);
void kvqsorti8(int32_t numbertosort, bool rankdown, std::span<int64_t> list,
               std::span<int32_t> order);

// Sorts a copy of rankingvalues into rankedvalues; rankingvalues is left as it is.
void kvrank(int32_t numbertorank, bool rankdown, std::span<const float> rankingvalues,
            std::span<float> rankedvalues, std::span<int32_t> rankedorder2origorder,
            std::string& errmes);
