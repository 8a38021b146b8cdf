// The AVC file: for each of the model's own coefficients the average of its pre-simulation
// value (from the completed SLC file) and its post-simulation value (from the completed UDC
// file), written after the tables that the coefficient value files put at its top.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "har/ha_info_records.h"

namespace average_coefficient_file {

// What the averaging needs from layers above this one; the caller binds them.
struct services {
    // The set and element labelling of coefficient csno for its write (mghasecv "cs",
    // without argument restrictions).
    std::function<void(int32_t csno, kvbas1_procedures::tphasetandeltinfo& labelling, std::string& errmes)>
        labelling;
    // The arithmetic checks: `check` (kvaprw) stops on a fatal problem; `note` (kvapw2 not
    // stopping at once) reports one and returns whether it was fatal.
    std::function<void(std::string_view prbln1, std::string_view prbln2, std::string& errmes)> check;
    std::function<bool(std::string_view prbln1, std::string_view prbln2, std::string& errmes)> note;
};

// Whether coefficient csno (1..NUMUCS) is averaged: one of numbers that is not a
// post-simulation coefficient and whose values the SLC and UDC files (open on slcun and
// udcun) both carry.
// The files decide, since they took the coefficients calculated and allocated when they
// were written; the last passes may have freed a coefficient or not needed it since.
bool averaged(int32_t csno, int32_t slcun, int32_t udcun);

}  // namespace average_coefficient_file

// Reads each averaged coefficient from the SLC file slcfil and the UDC file udcfil (both
// complete and closed), writes the average of a real one (in double precision, stored as
// single) or the pre-simulation values of an integer one to the AVC file open on avcun,
// and closes the three files. Every failure ends the run.
void mgwavc(std::string_view udcfil, int32_t avcun, std::string_view slcfil, int32_t numucs,
            const average_coefficient_file::services& services, std::string& errmes);
