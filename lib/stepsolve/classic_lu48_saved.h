// The LU48 analysis of the classic road with the pivot information it keeps. mgsim5 analyses
// the step's LHS in the nonzero store (or, in a step without analysis, brings the pivot
// information of the earlier analysis back from the pivot work file); mgsim5a reads the
// pivot information, or only its keep array, from the area the caller names ("PIV1" or
// "PIV2"). Both use pvinc5's ikeep1 (the keep array) and iww (the analysis's IW), and the
// areas of pivot_work_file::vars() (pivath, piv2lh2valid).
#pragma once

#include <cstdint>
#include <string>

#include "sparselu/lu48_controls.h"

struct mgsim5_args {
    bool nd48a = true;             // analyse now; false: restore the earlier pivot information
    bool rcpu = false;             // report CPU and elapsed time
    bool rupiv = true;             // pivots are reused in later steps
    int32_t totrow = 0;            // N
    int32_t mmnrow = 0;            // not used
    int32_t lhsnz = 0;             // LHS entries in the store
    int32_t job = 1;               // JOB of the analysis (in/out: 2 or 3 set here)
    std::string caller = "mg";     // "mg" or "pv": wording of the flag diagnosis
    bool nzshm = false;            // the store shares memory with other arrays
    int32_t nsint = 1;             // for the memory report
    bool autacc = false;           // for the memory report
    int32_t pwkun = 0;             // unit of the pivot work file
    int32_t kstepa = 1;            // step; 1 saves under PIV1
    int32_t mmi = 8000;            // integers per record of the work files
    bool realnz = false;           // out: the store is too small; grow to nwmnz, nwmnz1 and repeat
    bool us48a = false;            // out: an analysis was done
    int32_t nwmnz1 = 0, nwmnz = 0; // out, with realnz
    int32_t iflag = 0, minicn = 0, minirn = 0;  // passed to the flag diagnosis (not used for LU48)
    float xxx1 = 0.0f;             // CPU time the caller took before the call
    float xxx2 = 0.0f;             // out: CPU time after the analysis
    int32_t startyearno1 = 0, startdayno1 = 0, startsecondsno1 = 0;  // elapsed-time stamp
    int32_t luno = 0;              // out: leading row indices saved (debug switch 53)
    int32_t numdiagblocks = 0;     // out: NB
    int32_t nkeep1 = 0;            // out: keep words in use
    lu48::cntl_array cntl{};
    lu48::icntl_array icntl{};
    lu48::info_array info{};
    float rinfo = 0.0f;
    int32_t info3 = 0;             // out: INFO(3) of this analysis
    bool modifypivotinfo = false;  // the pivot information was modified in memory for this step
    bool use48ajob2 = false;       // analyse with the pivot sequence held in the keep array
    bool ikeep1read = false;       // in/out: the keep array was read back in this step
    std::string errmes = std::string(70, ' ');
};

void mgsim5(mgsim5_args& a);

// Full read (justikeep1 false): eqrow receives the saved row indices (sizeeqrowread of
// them), eqcol exactly lhsnz factor positions, and the keep array; keep-only read: the keep
// array alone (sizeeqrowread -1).
void mgsim5a(int32_t pwkun, int32_t totrow, int32_t lhsnz, bool rcpu, const std::string& pivath, bool justikeep1,
             int32_t& nkeep1, int32_t& numdiagblocks, int32_t& sizeeqrowread, std::string& errmes);
