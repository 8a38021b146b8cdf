// The shocks of one pass of a multi-step calculation from the simulation's total shocks, and
// the Newton variable's shock of a Newton correction pass. The shares of plain multi-step
// calculations, automatic accuracy, the accurate run of a complementarity model and the steps of
// varying length of its approximate run (cpvrsl of cplog2, cpslen and cpsdon of cpdbl2); on the
// first pass of the run, the proof that no percentage-change shock brings a level to zero before
// a later pass, or close to zero before the last step of Gragg's method (cpch1's meth0: the
// method the user gave). The Runge-Kutta stages end the run with a clear error until the
// integrator exists.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// Where a pass stands: its step within the calculation, the calculation, the subinterval.
struct pass_position {
    int32_t kstep = 1;
    int32_t kstepa = 1;
    int32_t nstep = 1;
    int32_t ksint = 1;
    int32_t nsint = 1;
    int32_t nmstsl = 1;
    std::array<int32_t, 3> mstsl{};
    int32_t kmstsl = 1;
    std::string_view method = "euler";
    bool autacc = false;
    double sidone = 0.0;  // fraction of the simulation done before the subinterval
    double silen = 1.0;   // length of the subinterval
    bool cpdoac = false;  // the accurate run of a complementarity model
};

// The pass the run stands at, from the run counters and the solution arrays' step counts;
// the rest is the caller's.
pass_position current_pass(int32_t kstepa, bool autacc, double sidone, double silen, bool cpdoac);

}  // namespace multistep

// shock(1..tshock), the total shocks grouped by condensed variable (shcmp of each, type
// cvctp(v)[0]), replaced by the shares of this pass: "c" x/(n S), "p" 100 x/(100 n S + x
// ((ksint-1) n + kstep - 1)), "n" unchanged; under automatic accuracy the subinterval's
// length and the part done take the place of 1/S, with varying steps the step's length and the
// part of the subinterval done. A level of exactly zero before a step stops the run; so does,
// on the first pass, a shock that would make one zero on a later pass, or (Gragg) so close to
// zero that the last step's shock is 200000 or more: debug option 223 turns that stop into a
// counted warning left in errmes.
void mgpshk(int32_t axtun, const multistep::pass_position& pass, int32_t numcvc, std::span<const int32_t> shcmp,
            std::span<const std::string> cvctp, std::span<float> shock, int32_t tshock,
            std::span<const std::string> cvcnam, std::string& errmes);

// The Newton variable "$del_Newton" gets the shock 1: "add" keeps the other shocks, "only"
// makes them 0.
void mgnwsh(std::string_view action, int32_t numcvc, std::span<const std::string> cvcnam,
            std::span<const int32_t> shcmp, std::span<float> shock, int32_t tshock, std::string& errmes);
