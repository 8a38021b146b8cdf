// What a simulation stores beyond the model tables, counted once at start-up: the components
// of the coefficients held and updated, of the variables' results, and the positions of each
// variable's results and of each updated coefficient on the Data Work file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct storage_totals {
    int64_t tprcm = 0;     // real coefficients kept for the simulation
    int64_t tpicm = 0;     // integer coefficients kept for the simulation
    int64_t tpucmi8 = 0;   // coefficients updated after every step
    int64_t xsmresi8 = 0;  // results of the condensed and backsolved variables
    int64_t tmem = 0;      // the four above together
    int32_t tbcol = 0;     // components of the variables of status "c" and "b"
    int32_t xmcndr = 0;    // rows plus the components of the variables of status "b"
    int64_t xrcow = 0;     // components of the largest updated coefficient
};

struct mgapr3_settings {
    std::string_view caller = "mg";
    bool didpre = false;  // the preliminary pass has been done
    bool runtcs = false;  // coefficient sizes are settled at run time
    bool doeq = false;    // the run forms equations
    bool ucshm = false;   // updated coefficients share memory (must be off when any is updated)
    int32_t xmnrow = 0;   // rows of the equation system
};

// Reads the coefficient and variable tables of mrmgcom1 and writes their vcwkst and dwkpos.
void mgapr3(const mgapr3_settings& s, storage_totals& out, std::string& errmes);

// Records that coefficient csno takes on the Data Work file: blocks of mmrdr - 20 values
// plus one record.
int64_t mgcsmr(int32_t csno, std::string& errmes);
