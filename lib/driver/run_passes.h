// The driver's pass state and run settings that the model tables read: which pass runs,
// the memory modes of data jobs, and the range-test and CVL-file settings.
#pragma once

#include <cstdint>
#include <string>

namespace psimmod1 {

struct variables {
    bool postsimpass1 = false;  // first post-simulation pass runs
    bool postsimpass2 = false;  // second post-simulation pass runs
    void reset() { *this = variables(); }
};

inline variables& vars() {
    static variables v;
    return v;
}

}  // namespace psimmod1

namespace pvinc1 {

// The pass and solution settings of the run (the condensed tables are pvinc1::vars()).
struct run_settings {
    bool prelim = false;                 // the preliminary pass runs
    bool pgdsim = false;                 // the run simulates
    bool didpre = false;                 // the pre-simulation layout is done
    std::string method = std::string(6, ' ');  // solution method: "euler", "gragg", "midpt" ...
    int32_t totcol = 0;                  // columns of the condensed left-hand side
    void reset() { *this = run_settings(); }
};

inline run_settings& run() {
    static run_settings r;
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
    static memory_modes m;
    return m;
}

}  // namespace mgbas1

namespace mgslc1 {

struct block {
    int32_t slcun = 0;  // unit of the CVL file
    void reset() { *this = block(); }
};

inline block& vars() {
    static block b;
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
    static block b;
    return b;
}

}  // namespace mgrcw2
