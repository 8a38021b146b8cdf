// Printed tables of the Display file: parameter lines with a page number or other
// parameters filled in, and the printer of arrays as labelled two-dimensional tables. Only
// the least is built: parameter references %n (no nested layouts), and a printer that
// answers every array with a clear failure text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Lines stlin..numlin (from 1) of parlin on luout (mode "u"), each with %n replaced by pars[n-1]
// (lenpar[n-1] characters of it), trailing blanks dropped and cut to linlen - 1 characters.
// A line holding a layout group (%L(, %C(, %R() ends the run: nested layouts are not built.
void wrparl(int32_t luout, const std::vector<std::string>& parlin, int32_t stlin, int32_t numlin,
            const std::vector<std::string>& pars, const std::vector<int32_t>& lenpar, int32_t linlen,
            std::string& errmes);

// What the printer of an array takes (field names of the printer's argument list).
struct wrrimt_args {
    int32_t adim = 0;
    std::array<int64_t, 15> dimarray{};
    std::array<int64_t, 15> stposarray{};
    std::array<int64_t, 15> hmtowritearray{};
    bool usesinglearray = false;
    std::span<const float> singlearray;
    bool usedoublearray = false;
    std::span<const double> doublearray;
    bool useintarray = false;
    std::span<const int32_t> intarray;
    std::array<int32_t, 1> outfmt{};
    std::array<int32_t, 6> pgefmt{};  // page length, width, page number, -, line reached, -
    std::array<int32_t, 4> cntfmt{};
    std::array<int32_t, 5> valfmt{};
    std::vector<std::string> phead, pfoot, mhead;  // page heading, page footer, main heading
    int32_t lout = 0;
    std::string cname;
    std::array<int32_t, 15> setnoarray{};
    std::array<int64_t, 15> eltnoarray{};
    bool d1drow = false;
};

// Prints the array; a problem comes back as a non-blank result text (70 characters).
void wrrimt(wrrimt_args& a, std::string& result, std::string& errmes);
