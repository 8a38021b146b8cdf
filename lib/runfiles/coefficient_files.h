// The files beside a simulation's Solution file: the coefficient values before (SLC),
// after (UDC) and averaged over (AVC) the simulation, and the Extrapolation Accuracy file;
// the CVL file of coefficient values of a run without simulation.
// Each is named from the Solution file, created with its creation information and
// bookkeeping headers, and removed when the run fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/file_conflicts.h"

#include "runfiles/run_new_files.h"

namespace coefficient_files {

// After the Solution file: "slc file", "udc file", "avc file" and "CVL file =" (ignored in
// a simulation) are read and the SLC, UDC and AVC files created; tmdate is the Solution
// file's stamp.
void create(run_new_files::settings& s, std::string_view tmdate, std::string& errmes);

// A run without simulation: "CVL file =" is read and, when asked for, the CVL file created
// on /mgslc1/ slcun ("<cmf>" in its name is the Command-file root cmroot) with its creation
// information, history and stamp; the values are written in the first pass.
void cvl_file(run_new_files::settings& s, bool cmrtok, std::string_view cmroot, std::string& errmes);

// The value of the "CVL file =" statement, "<cmf>" for "yes", taken; empty when there is none.
std::string cvl_request(std::string& errmes);
// The CVL file's name from that value: "<cmf>" replaced by the Command-file root cmroot, with
// the suffix ".cvl".
std::string cvl_name(std::string_view request, bool cmrtok, std::string_view cmroot, std::string& errmes);

// After the coefficient-value files, when the run extrapolates or debug switch 1 is on.
void extrapolation_accuracy_file(run_new_files::settings& s, std::string& errmes);

// The files beside the Solution file that a simulation from a Command file writes (SLC, UDC,
// AVC and Extrapolation Accuracy files), named from `base`, the Solution file's name less its
// suffix, each described as the file `after` the statement naming it; statements left untaken.
std::vector<file_conflicts::use> written_files(const run_new_files::settings& s, const std::string& base,
                                               std::string_view after, std::string& errmes);

// The Solution file's name less its suffix, the stem of the files beside it.
std::string base_name(const run_new_files::settings& s);

}  // namespace coefficient_files
