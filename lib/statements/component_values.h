// Values of one coefficient or variable copied into a caller's arrays, the name of one
// component as text, and the dump of all current values at every step.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mgrun1 {

// The step dump and the pass facts its header names use besides the run counters
// (mgrun1::counters(): ksinta, kmstsl, kstepa), as the driver sets them.
struct step_dump {
    bool dumpcuvallsteps = false;
    std::string dumpcuvallstepsfile = std::string(512, ' ');
    int32_t dumpcuvallstepsunit = 0;
    bool postsimjob = false;
    bool postsimpass3 = false;
    bool cpdoap = false;  // the approximate complementarity run is on
    int32_t redone = 0;   // times the approximate run has so far done this step again
    void reset() { *this = step_dump(); }
};

step_dump& dump();

}  // namespace mgrun1

// Where the values of one quantity go: each array from its 1-based start position on.
struct value_targets {
    std::span<float> outrealarray;
    int32_t outrealarraystartpos = 1;
    bool copytodouble = false;
    std::span<double> outdoublearray;
    int32_t outdoublearraystartpos = 1;
    std::span<int32_t> outintarray;
    int32_t outintarraystartpos = 1;
};

// Copies every component of coefficient ("cs") or variable ("vc") csvcno, in component
// order: an integer coefficient into the integer array, anything else into the real array
// (and the double-precision one when asked). caller is "mg" or "pv".
void mgcuvtvsd(std::string_view caller, std::string_view csvctp, int32_t csvcno, bool copyupdatedvalues,
               const value_targets& targets, std::string& errmes);
// mgcuvtvsd without the double-precision copy.
void mgcuvtv(std::string_view caller, std::string_view csvctp, int32_t csvcno, bool copyupdatedvalues,
             std::span<float> outrealarray, int32_t outrealarraystartpos, std::span<int32_t> outintarray,
             int32_t outintarraystartpos, std::string& errmes);

// The name of one component: name(e1,e2...) of coefficient "cs", variable "va", condensed
// variable "vc" or backsolved variable "vb". With usecmpno the elements come from the
// component number (0 gives the argument sets instead), otherwise from argno. chstr is cut
// or blank-filled; lchstr is the length of the text built.
void mgcvac(std::string_view csvctp, int32_t csvcno, bool usecmpno, int32_t cmpno, const std::array<int32_t, 7>& argno,
            std::string_view sep, bool addquo, std::string& chstr, int32_t& lchstr, std::string& errmes);

// Writes all coefficients ("cs"), updated coefficients ("uc") or variables ("vc") to the
// step dump file, one header each.
void mgdcuvalls(std::string_view csvctp, std::string& errmes);
