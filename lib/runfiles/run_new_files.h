// The run's own new files and the settings read with them, once before the first pass
// (mgondf). Least form: the part a run without simulation takes (units, range test of
// initial values, model identity, Display file, RDT file, Assert Fail file, step dump).
// The method, step and accuracy statements and the files of a simulation (Solution,
// Equations, coefficient-value, work files) belong to the simulation output layer, which
// is not built: such a request stops the run.
#pragma once

#include <cstdint>
#include <string>

namespace run_new_files {

struct settings {
    // In.
    bool pgdoeq = false;  // the program has equations (cleared when no Equations file is needed)
    bool pgdods = false;  // the program writes a Display file
    bool pgdsim = false;  // the run simulates
    bool iscmdf = false;  // inputs come from a Command file
    bool autacc = false;  // automatic accuracy
    bool isslave = false; // a servant run
    bool usenwt = false;  // Newton's method
    std::string prognv = std::string(70, ' ');
    int32_t dsppw = 132;  // Display page width
    // Out.
    bool svef = false;     // a new Equations file is saved
    bool usoebc = false;   // existing Equations and BCV files are used
    std::string inrtst = "w";  // range test of initial values: "y", "n", "w"
    std::string udrtst = "w";  // range test of updated values
    std::string model = std::string(8, ' ');
    int32_t vers = 1;
    std::string modid = std::string(60, ' ');
    int32_t dspun = 0;     // Display file
    bool dspop = false;
    int32_t ldspf = 1;     // working length of the Display file name
    int32_t rdtun = 0;     // file of stored terminal answers
    bool rdtop = false;
    bool assertfailopen = false;
    bool wrcvl = false;    // a CVL file was asked for
};

}  // namespace run_new_files

void mgondf(run_new_files::settings& s, std::string& errmes);
