// DISPLAY of a coefficient's or variable's values, or of a part of them, as paged tables on
// the Display file: the headings and page layout, handed to the printed-table writer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The display settings that run on from one display to the next.
struct display_settings {
    bool dspanp = false;  // every display on a new page
    bool dspoim = false;  // omit the identical-row messages
    bool d1drow = false;  // a one-dimensional array as a row
    int32_t dspcpn = 1;   // page reached
    int32_t dspcln = 0;   // line reached on it
    int32_t dspwid = 132;
    int32_t dsplpg = 58;
    int32_t ndec = 6;
};

// What one display shows: per dimension the full extent, the start of the part, how many
// positions are shown, the argument's own set, the set labelling the part, and the element
// fixed (0 for a set). Exactly one array is in use.
struct display_item {
    std::string caller = "mg";
    int32_t dspun = 0;
    std::string cname;
    int32_t cdim = 0;
    std::array<int64_t, 15> dimarray{};
    std::array<int64_t, 15> stposarray{};
    std::array<int64_t, 15> hmtowritearray{};
    std::array<int32_t, 15> bigsetnoarray{};
    std::array<int32_t, 15> smallsetnoarray{};
    std::array<int64_t, 15> eltnoarray{};
    bool usesinglearray = false;
    std::span<const float> singlearray;
    bool usedoublearray = false;
    std::span<const double> doublearray;
    bool useintarray = false;
    std::span<const int32_t> intarray;
    std::vector<std::string> label;  // extra heading lines
};

// Headings, page layout and the hand-off to the printer. ndec is clamped into 0..10.
void mgdsp(const display_item& item, display_settings& settings, std::string& errmes);

// As mgdsp for a part over subsets: nssmap (per dimension) and ssmpsk (the chain entries,
// dimension after dimension) carry each position of the part up to the full array, which
// is first copied into a compact single-precision (or integer) work array.
void mgdspss(const display_item& item, const std::array<int32_t, 15>& nssmap, std::span<const int64_t> ssmpsk,
             display_settings& settings, std::string& errmes);
