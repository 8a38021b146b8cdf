// The driver's pass state and run settings that the library reads: the run counters, which
// pass runs, the memory modes of data jobs, and the range-test and CVL-file settings. The
// units and file versions of a pass are mgrun1::dispatch() (statement_dispatch.h).
#pragma once

#include "base/run_state.h"

#include <cstdint>
#include <string>

namespace mgrun1 {

// The run counters that the driver writes and the library reads in every phase.
struct run_counters {
    int32_t ksint = 0;   // current subinterval, from 1
    int32_t ksinta = 0;  // current attempt over the whole run; never reset
    int32_t kmstsl = 0;  // current multi-step calculation of the subinterval, from 1
    int32_t kstep = 0;   // current pass of the calculation; 0 in the preliminary pass
    int32_t kstepa = 0;  // the same with the Newton correction passes counted
    int32_t nstep = 0;   // steps of the current calculation
    int32_t npass = 0;   // passes of the current calculation
    int32_t npassa = 0;  // the same, as step control changes it
    int32_t nsint = 1;   // subintervals
    int32_t udcpas = 0;  // 1 in the extra pass for updated coefficient values
    bool fstpas = false; // the first pass after the preliminary pass of calculation 1 of subinterval 1
    void reset() { *this = run_counters(); }
};

inline run_counters& counters() {
    static run_state::registered<run_counters> c;
    return c;
}

}  // namespace mgrun1

namespace psimmod1 {

struct variables {
    bool postsimpass1 = false;  // first post-simulation pass runs
    bool postsimpass2 = false;  // second post-simulation pass runs
    void reset() { *this = variables(); }
};

inline variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace psimmod1

namespace pvinc1 {

// The pass and solution settings of the run (the condensed tables are pvinc1::vars()).
struct run_settings {
    bool prelim = false;                 // the preliminary pass runs
    bool pgdsim = false;                 // the run simulates
    bool didpre = false;                 // the pre-simulation layout is done
    bool docbc = false;                  // the reads and formulas of this pass run
    bool kzc = false;                    // zero entries are kept in this pass
    bool fmrhsc = false;                 // the submatrix routines form the right-hand sides
    float zdzval = 0.0f;                 // ZERODIVIDE values of 0/0 and of x/0 ...
    float ndzval = 0.0f;                 // ... set afresh before every pass
    std::string method = std::string(6, ' ');  // solution method: "euler", "gragg", "midpt" ...
    int32_t totcol = 0;                  // columns of the condensed left-hand side
    int32_t totrow = 0;                  // rows of the condensed left-hand side (its endogenous columns)
    void reset() { *this = run_settings(); }
};

inline run_settings& run() {
    static run_state::registered<run_settings> r;
    return r;
}

}  // namespace pvinc1

namespace mgbas1 {

// The two memory modes of data jobs, set once at start-up.
struct memory_modes {
    bool datamaniplowmem = false;  // allocate late, free after the last use
    bool datamanipminmem = false;  // free after every statement, keep values on scratch copies
    std::string progscratchdir;    // where the scratch copies go
    void reset() { *this = memory_modes(); }
};

inline memory_modes& modes() {
    static run_state::registered<memory_modes> m;
    return m;
}

}  // namespace mgbas1

namespace mgslc1 {

struct block {
    int32_t slcun = 0;  // unit of the CVL file
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgslc1

namespace mgrcw2 {

struct block {
    std::string udrtst = "b";  // updated values: "u" updated, "e" extrapolated, "b" both, "n" no, "w" warn
    std::string inrtst = "y";  // initial values: "y" yes, "n" no, "w" warn
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgrcw2
