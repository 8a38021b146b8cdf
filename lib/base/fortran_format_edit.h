// One value by one data edit descriptor: the rendering half of fortran_format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fortran_format::edit {

constexpr int absent = -1;

// A data edit descriptor: letter 'I', 'F', 'E', 'S' (ES), 'N' (EN), 'G', 'A' or 'L',
// with its width w, its d (m for I) and its exponent digits e; absent parts are `absent`.
struct descriptor {
    char letter = 'I';
    int w = absent;
    int d = absent;
    int e = absent;
};

// Each throws format_error when the descriptor does not suit the item.
std::string edit_int(const descriptor& desc, int64_t value);
// A single-precision item is passed as its exact double value with `single` set.
std::string edit_real(const descriptor& desc, int scale, double value, bool single);
std::string edit_text(const descriptor& desc, std::string_view value);
std::string edit_logical(const descriptor& desc, bool value);

}  // namespace fortran_format::edit
