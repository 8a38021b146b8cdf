// Levels results in the Solution file: which variables of the file's VARS header have
// levels values (LVOK), where each one's values start (PLEV, header-array style), the
// accumulated linear solution (LINS, "4b" style), the pre- and post-simulation levels values
// (LEVB, LEVA) and, in the "4b" style, the levels results of the cumulatively-retained
// components (STLV).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace levels_results {

// The arguments of wrlsl4. Arrays are spans whose size() is the declared size: `endsol`
// (mbncol), `prelev` and `pstlev` (mmlval), `vclvc1` and `bvcncp` (numbvc).
struct wrlsl4_args {
    int32_t slnun = 0;               // Solution file, open for writing at its end
    std::string_view writetype;      // "ha" or "4b"
    std::string_view whichtowrite;   // "A" all, or one part: "v", "L", "b", "a"
    int32_t numbvc = 0;              // variables at header VARS
    std::span<const std::string> vclvc1;  // "y" or "n" per variable (strings of length 1)
    int32_t tbcol = 0;               // components of all the VARS variables
    std::span<const float> endsol;   // accumulated linear solution, tbcol values
    int32_t tlval = 0;               // components of the "y" variables
    std::span<const float> prelev;   // pre-simulation levels values, tlval values
    std::span<const float> pstlev;   // post-simulation levels values, tlval values
    std::span<const int32_t> bvcncp;  // components of each VARS variable
    int32_t tcnlst = 0;              // length of the cumulatively-retained list (its entries)
    int32_t mmcomp = 0;              // work space for marking the components of one variable
};

// The cumulatively-retained levels results (header STLV, "4b" style) for the component
// pointer list given by `numcom` (retained components per variable) and `list` (as read:
// the component numbers of the partly retained variables, tcnlst of them). wrlsl4 reads
// that list from the CND Work file (mgmemwf::cndwkfil).
void write_retained_levels(const wrlsl4_args& args, std::span<const int32_t> numcom,
                           std::span<const int32_t> list, std::string& errmes);

}  // namespace levels_results

void wrlsl4(const levels_results::wrlsl4_args& args, std::string& errmes);
