// A READ into a coefficient: the values of one header of a header-array file placed into
// the whole coefficient or into the part that the READ's argument sets and elements select,
// then checked against the header's set and element labelling. Also the view of a
// coefficient's update-change array.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/pointer_records.h"

namespace coefficient_reads {

constexpr int32_t max_args = 7;
using args7 = std::array<int32_t, max_args>;

struct mgrdpcu_args {
    int32_t readunit = 0;
    std::string_view filetype = "h";  // "h" header-array, "t" text
    std::string_view header;
    std::string_view actp = "cs";  // "cs" the coefficient, "uc" its update-change array
    int32_t csno = 0;
    args7 rdargsetno{};  // the set the READ runs over at each argument
    args7 rdargeltno{};  // 0, or one position of the coefficient's dimension
    bool doingpostsim = false;
    std::string_view chstel = "nnnn";  // check-on-read setting
    bool report = false;
};

}  // namespace coefficient_reads

// txoo (3 characters) comes back blank for header-array reads. A check-on-read warning
// leaves "W-Check-on-read warning" in errmes; every other failure ends the run.
void mgrdpcu(const coefficient_reads::mgrdpcu_args& a, std::string& txoo, std::string& errmes);

// Views of coefficient csno's update-change array: the single-precision record only.
void mgutp4(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
            mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes);
