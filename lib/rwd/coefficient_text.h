// The READ and WRITE of coefficient values as text: the part of a coefficient that a
// statement selects, through the subset maps of its arguments when it runs over subsets.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "textdata/text_array_transfer.h"

namespace coefficient_text {

// The arguments of rwrictx (its readwritedirectly is decided here) and the subset chains:
// nssmap(k) > 0 map steps, < 0 intertemporal subset steps, read from ssmpsk argument after
// argument (maps and offsets of the model tables). With chains, dimarray and stposarray
// describe the coefficient and hmtoreadorwritearray the sizes of the small sets.
struct coefficient_args {
    text_array_transfer::transfer_args text;
    std::array<int32_t, 15> nssmap{};
    std::span<const int64_t> ssmpsk;
};

}  // namespace coefficient_text

// Without chains doneok and errmes are those of rwrictx; with chains a failed transfer ends
// the run.
void rwrictxss(coefficient_text::coefficient_args& a, bool& doneok, std::string& errmes);
