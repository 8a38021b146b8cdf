// The check of a simulation's accumulated results against its shocks: every shocked
// exogenous component must come out of a solution with its shock over the stretch that the
// solution covers, every other exogenous component unchanged. A failure is counted and the
// first one described for the end of the run, which stops on it; the run goes on until
// then. At the end of the run the shocked components of the final solution are set to their
// exact shocks.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shsolcheck1 {

struct block {
    bool shsolcheckfatalerror = false;  // at least one failure found
    float shsolcheckerrorreal = 0.0f;   // the size of the error described in shsolcheck2
    int32_t numshsolfatalerrors = 0;    // failures found during the run
    void reset() { *this = block(); }
};

block& vars();

}  // namespace shsolcheck1

namespace shsolcheck2 {

constexpr std::size_t line_length = 80;

struct block {
    // The first failure (the latest with debug option 197), five blank-filled lines.
    std::array<std::string, 5> shsolcheckmess = blank_lines();
    void reset() { *this = block(); }
    static std::array<std::string, 5> blank_lines() {
        std::array<std::string, 5> lines;
        lines.fill(std::string(line_length, ' '));
        return lines;
    }
};

block& vars();

}  // namespace shsolcheck2

namespace multistep {

// The shocks of a stretch of the simulation (done fraction sidone, length silen) from the
// totals after "SHOC" on the simulation work file, grouped by condensed variable (shcomp of
// each, type letters cvctp): the shock layer's mgcpsi, which the caller hands in.
using stretch_shocks = void (*)(int32_t swkun, std::span<const int32_t> shcomp, std::string_view cvctp,
                                std::span<float> shock, int32_t tshock, double sidone, double silen,
                                std::string& errmes);

}  // namespace multistep

// whencalled "endmstsl": the cumulative slot of multi-step calculation kmstsl (mstsol)
// against the shocks of the current subinterval (record "SHCI" when cpdoac, the accurate
// run of a complementarity model, with that run's closure lists); "endint": endsol against
// the shocks from the start to the end of subinterval ksint; "end": endsol against the total
// shocks, and every tested shocked component of endsol then set to its shock. The initial
// closure and shocked lists come from the records "OREX" and "SHCK" of the simulation work
// file swkun. mgcpsi is needed unless the shocks are read whole ("end", the last "endint",
// cpdoac).
void mgcshs(std::string_view whencalled, int32_t swkun, int32_t kmstsl, int32_t ksint, bool cpdoac, double sidone,
            double silen, multistep::stretch_shocks mgcpsi, std::string& errmes);
