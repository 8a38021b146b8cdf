// The end of a simulation run: every run file still open is closed and kept or deleted,
// kept result files are named to the user, the Solution file is described in the report
// file, and the user is told which Command file the inputs came from.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace end_of_run {

// What the run did, as far as its files go.
struct run_summary {
    bool usoebc = false;  // started from existing Equations and BCV files
    bool pgdsim = false;  // the run simulates
    bool pgdoud = false;  // the run writes updated data
    bool abtsim = false;  // the simulation was abandoned
    bool iscmdf = false;  // inputs come from a Command file
    std::string method = std::string(6, ' ');
    int32_t rdtun = 0;    // RDT file
    bool rdtop = false;
    bool dolev = false;   // levels results are written
    int32_t nsubto = 0;   // subtotals
    int32_t nsint = 1;    // subintervals
    int32_t nmstsl = 1;   // multi-step calculations and their steps
    std::array<int32_t, 3> mstsl{1, 1, 1};
    int32_t numcp = 0;    // complementarities
    bool autacc = false;
    bool master = false;  // a master run whose servants' work files are removed at the end
};

// Files of other layers that the end of the run closes (the memory work files it closes from
// mgmemwf).
struct other_files {
    bool assertfailopen = false;  // assertion-failure file and the headers written to it
    int32_t assertfailunit = 0;
    int32_t numheadassertfailwritten = 0;
    bool dumpcuvallsteps = false;  // coefficient values of all steps
    int32_t dumpcuvallstepsunit = 0;
    int32_t dspun = 0;             // Display file
    bool iscndwkfil = false;  // condensation work file (named in mgmemwf)
    bool cstsop = false;      // Current-step subtotals work file of the approximate runs
    int32_t cstsun = 0;
};

}  // namespace end_of_run

// Closes and keeps or deletes the run's files in a fixed order; errmes is the run's error
// text on entry ("E..." when the run ends after an error).
void mgcmf(const end_of_run::run_summary& r, end_of_run::other_files& o, std::string& errmes);
