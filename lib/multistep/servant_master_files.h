// Everything a master writes into the work directory of each planned servant after the first
// solve of a subinterval: the SLC file, the set file, the servant's copy of the simulation
// work file, the Command file, the auxiliary files, the job file and the work files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "multistep/servant_job_files.h"

namespace servant_master_files {

// What the master hands over besides the tables of the model and of the solution.
struct master_files {
    std::string caller = "mg";  // "mg" generated program, "pv" interpreting simulator
    std::string cmffil;         // the master's Command file
    int32_t swkun = 0;          // the master's simulation work file (open)
    std::string swkfil;         // its name (the SBT file is named from it)
    bool sbtop = false;
    bool slcop = false;
    std::string slcfil;
    bool iwkop = false, ensop = false, pnsop = false;
    std::string pwkfil, iwkfil, ensfil, pnsfil;
    std::string axsfil, axtfil;  // auxiliary files, without suffix
    int32_t tpstel = 0;          // element names in use
    int32_t totrow = 0;          // rows of the first-step results
    float ulu28 = 0.1f;
    bool rupiv = true;
    std::string cndwkfil;  // the CND Work file, copied for the servants' step results (debug
                           // option 1) beside their output file's name; empty: not copied
};

}  // namespace servant_master_files

// Writes the files of every servant k with mslave_methods dokmstslbyslave(k), before any
// servant starts. Every copy is checked. The master's files stay open and positioned as they
// were: their pending output is written out before each copy, so nothing is closed and
// reopened.
void mgwfsl(const servant_master_files::master_files& f, const servant_job_files::job_values& v,
            std::string& errmes);
