// The shocks of a simulation, settled once before the first equations: specified (from the
// Command file's shock statements, or chosen and valued at the terminal), refused for a
// shocked variable of no change type in a multi-step run, zero shocks dropped, the Newton
// variable's place added, the closure and shocks appended to the simulation work file, the
// complementarity records of the initial exogenous and shocked columns, and the Runge-Kutta
// refusal of percentage shocks of -100 or less. Results: pvinc1 shcomp, pvinc5 shock,
// tshock, shlst, tshlst, cpxnap, cpshap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace multistep {

// Where the shocks come from; the parsers and the terminal dialogue live above this layer.
struct shock_sources {
    // The Command file's shock statements parsed into pvinc1 shcomp and pvinc5 shlst,
    // tshlst, tshock and shock.
    std::function<void(std::string& errmes)> command_file;
    // At the terminal: the shocked components chosen among the exogenous ones into shcomp,
    // shlst and tshlst, and their number into tshock.
    std::function<void(std::string& errmes)> choose;
    // At the terminal or from a shock file: the tshock chosen shocks' values into shock.
    std::function<void(std::string& errmes)> values;
};

struct shock_run {
    int32_t swkun = 0;      // simulation work file (unformatted sequential)
    bool szendn = true;     // must be true
    int32_t npassa = 1;     // passes of the multi-step calculation
    bool pgdocp = false;    // the model has complementarities
    int32_t nsint = 1;      // subintervals
    bool autac0 = false;    // automatic accuracy as the user set it
    int32_t wrun = 0;       // the data file still open for WRITE statements: unit,
    int32_t wrfsno = 1;     // its actual-file slot (1 to 9)
    bool wrshk = true;      // closure and shocks to the simulation work file
    bool usenwt = false;    // Newton corrections are used
};

// The data file still open for WRITE statements (logical file lfnowr, 0 none; form lffowr,
// 'h' header-array) closed and kept on its unit wrun, and its actual-file slot wrfsno marked
// closed: "d" for slots 3 to 7, "k" for the others. Both lfnowr and lffowr are cleared.
void close_write_file(int32_t& lfnowr, char& lffowr, int32_t wrun, int32_t wrfsno, std::string& errmes);

}  // namespace multistep

// lfnowr, lffowr: the logical file (0 none) and form ("h" header-array) of the data file
// still open for WRITE statements; it is closed and both are cleared.
void mgshk(const multistep::shock_run& run, const multistep::shock_sources& sources, int32_t& lfnowr, char& lffowr,
           std::string& errmes);
