// Closing the data files of a run: freeing the read and write units at fixed points of a
// simulation and removing intermediate versions no longer needed; at the end of every run,
// removing temporary converted copies and, after an error, what the run left half-made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runfiles/data_files.h"
#include "tables/mrmgcom1.h"

namespace data_files {

// Where the simulation stands when its data files are closed.
struct closing_settings {
    bool extif = false;         // the extra intermediate file is used
    bool ucshm = false;         // slots 3 and 4 are used
    bool autacc = false;        // automatic accuracy
    bool accok = false;         // the subinterval just finished passed the accuracy test
    int32_t ksint = 1;          // current subinterval and number of subintervals
    int32_t nsint = 1;
    bool postsimpass1 = false;  // the first post-simulation pass is running
    bool cpdoap = false;        // the approximate run of a complementarity simulation
    bool isextp = false;        // the run is in its extra pass
};

// Removes a file of the run by its name: closed with "delete" when a unit holds it, else
// unlinked. Nothing is parsed, so a damaged file goes as well as a sound one.
bool delete_run_file(std::string_view fname, std::string& errmes);

}  // namespace data_files

// Phase "c" (after the reads and formulas of a pass), "u" (after the updates of a step) or
// "e" (end of a subinterval).
void mgcdf(char phase, mrmgcom1::variables& t, data_files::unit_state& u, const data_files::closing_settings& c,
           std::string& errmes);

// Once at the end of every run with the run's error text (blank, or "E..." after an error).
void mgcdfe(mrmgcom1::variables& t, data_files::unit_state& u, const data_files::closing_settings& c,
            std::string& errmes);
