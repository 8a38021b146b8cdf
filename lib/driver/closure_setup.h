// The closure set-up of a simulation, once per run before its first step (mgen): the
// argument sets and levels names of the condensed variables, the initial closure, the
// saving of Environment and LU files, and the pivot threshold. It sits with the driver
// because it joins the closure, the complementarities and the step solution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cmdfile/kvcm.h"

namespace closure_setup {

struct setting {
    std::string_view caller = "mg";     // "mg" or "pv"
    bool usoebc = false;                // an old LU file may be used (the run starts from an Equations file)
    bool ludecomposetranspose = false;  // the LHS is factorised as its transpose
    bool pgdsim = true;                 // the program simulates
    bool ssinav = true;                 // subset information available to the terminal choices
    std::string prognv;                 // program name and version for saved files
    std::string model, modid;           // the model's identification (8 and 60 characters)
    int32_t versn = 0;
    int32_t nequat = 0;  // equations of the condensed system
    int32_t envun = 0;   // the unit for an old closure file
};

struct outcome {
    float ulu28 = 0.1f;   // the pivot threshold
    bool luop = false;    // an old LU file stays open on envun for its factorisation
    bool savelu = false;  // a new LU file is open on saveun for the first step's factorisation
    int32_t saveun = 0;
    bool abtsim = false;  // the simulation is abandoned
};

}  // namespace closure_setup

// Settles the closure into the model tables (pvinc1 excmp, endcmp; pvinc5 exlst, endlst,
// texlst, tndlst, the state string sbset1) from the condensed variables (pvinc1) and the
// variable and coefficient tables (mrmgcom1).
void mgen(const closure_setup::setting& s, closure_setup::outcome& o, kvcm::statement_store& store,
          std::string& errmes);
