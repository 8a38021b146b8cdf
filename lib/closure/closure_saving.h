// Saving the settled closure when the run asks for it: to an Environment file, written
// whole and closed, and/or to an LU file, which is left open after the closure records so
// that the solver can append the first step's factorisation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_conflicts.h"

#include "closure/environment_file.h"

namespace closure_saving {

struct save_request {
    bool useolu = false;                // an old LU file's factorisation is in use
    bool dosim = true;                  // the program simulates
    int32_t savun = 0;                  // the unit for the saved file
    bool ludecomposetranspose = false;  // the LHS is factorised as its transpose
    std::string prognv;                 // program name and version, for the creation information
    std::string spfile;                 // the file the closure was taken from
    bool modenv = false;                // the closure modifies the one of the Environment file spfile
    std::string envstatement;           // the statement that names spfile as an Environment file, else empty
};

// The Environment and LU files that the Command file's "save Environment file" and "save LU
// file" statements name, as nvesvkv will name them; the statements are left untaken.
std::vector<file_conflicts::use> written_files(std::string& errmes);

}  // namespace closure_saving

// Asks the Command file ("save Environment file", "save LU file") or, without one, the user
// which files to save, and saves the closure c to them: creation information (4b style),
// XXWT, XXVN and the closure records, in the run's Environment-file style. savelu is true on
// return when an LU file is open on r.savun holding the closure.
void nvesvkv(const closure_saving::save_request& r, const environment_file::closure& c, bool& savelu,
             std::string& errmes);

// What nvesvkv writes on a new Environment (or LU) file open on unit: creation information
// where the style calls for it, XXWT, XXVN and the closure records, in the run's style.
void write_saved_closure(int32_t unit, bool lu, std::string_view prognv, const environment_file::closure& c,
                         std::string& errmes);

// Asks for the name of a new Environment (or LU) file, opens it on unit in the run's style
// and writes the closure c as nvesvkv does; false when no file was opened. fname receives
// the name tried last. The file stays open.
bool save_closure_at_prompt(int32_t unit, bool lu, std::string_view prognv, const environment_file::closure& c,
                            std::string& fname, std::string& errmes);
