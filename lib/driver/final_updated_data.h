// The updated data files completed after the simulation: the post-simulation values of what
// each updated file's original supplied, under its headers, with the set and subset headers
// copied from the original; and the two extra files of data read from the terminal and of
// FORMULA(INITIAL) values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_conflicts.h"

namespace final_updated_data {

// Run values the history records and the mapping writer need.
struct run_values {
    std::string_view method = "euler";  // "euler", "midpt", "gragg", "RK"
    int32_t nmstsl = 1;
    std::span<const int32_t> mstsl;  // dmstsl = its size
};

}  // namespace final_updated_data

// Under debug option 224 every updated file mgwfudf completes keeps the simulation's file and
// completes a copy named with ".upd2" for ".upd": at set-up, a name without ".upd" at its end
// ends the run (extuf as for mgwfudf).
void check_kept_updated_names(bool extuf, std::string& errmes);
// Under debug option 224, the copies named with ".upd2" for ".upd" that complete the updated
// files `updated` (those of data_files::updated_files; a name without ".upd" at its end has
// none, and is refused by check_kept_updated_names), for the run to check before its first file.
std::vector<file_conflicts::use> kept_updated_copies(const std::vector<file_conflicts::use>& updated);

// extuf: row numfl+1 holds the updated terminal data; suvfi and suvfiaskedbyuser: the last
// row is the FORMULA(INITIAL) file suifil. Rows up to numfl+2 of the file tables are read.
void mgwfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             const final_updated_data::run_values& run, std::string& errmes);
