// The initial closure of the condensed system: taken from the Command file's closure
// statements, from an Environment, Solution or LU file named there (used as it stands or
// modified by the statements), or from the terminal dialogue; checked for validity before
// it is accepted. An LU file whose factorisation is to be reused is left open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "closure/environment_file.h"
#include "closure/variable_table.h"

namespace initial_closure {

struct setting {
    std::string_view caller;  // "mg", "pv" or "nv"
    const closure_tables::variable_table& table;  // the condensed variables, their columns and sets
    int32_t nequat = 0;                           // equations (rows) of the condensed system
    int32_t unit1 = 0;                            // the unit for the old closure file
    bool olupos = false;                          // an old LU file's factorisation may be used
    int32_t mmlist = 0;                           // capacity of each pointer list ("MMLIST")
    int32_t mmcomp = 0;                           // capacity of one component list ("MMCOMP")
    int32_t llinew = 78;
    bool initcm = true;  // the caller has preset the state string and the counts
    bool ssinav = false;  // subset information available to the dialogue's choices
    std::string_view prognv{};  // creation information of a file the dialogue saves
};

struct outcome {
    bool giveup = false;  // no closure: the simulation is abandoned
    bool luopen = false;  // the old LU file stays open on unit1 for its factorisation
    bool modenv = false;  // the closure modifies the one of the Environment file spfile
    std::string envstatement;  // the Command file's statement that names that Environment file, else empty
    environment_file::closure old;  // the last old closure file read: its model and variables
    std::string spfile;             // its name without suffix
};

}  // namespace initial_closure

// c holds the current model's identification, variables and (with initcm) the preset
// counts; on return its counts and pointer lists are the closure. subset is the state
// string of the Command-file statements ('u', 'x', 'n' per column).
void enini(const initial_closure::setting& s, environment_file::closure& c, std::string& subset,
           initial_closure::outcome& o, std::string& errmes);
