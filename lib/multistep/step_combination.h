// The pass solution of one solution slot folded into the running solution of the current
// multi-step calculation (pvinc5::sol().mstsol, with lstsol the values before the latest
// pass for the midpoint and Gragg leapfrog), by method, variable type and pass. Call it once
// per slot, the subtotal slots first and the cumulative slot (ksubto 1) last: the
// percentage-change rules of a subtotal read the cumulative value from before this pass.
// The Runge-Kutta stages end the run with a clear error until that integrator is built.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// The pass being combined.
struct combination_pass {
    std::string_view method = "euler";  // "euler", "midpt", "gragg", "RK"
    int32_t kstep = 1;   // step within the calculation; Gragg's extra pass is nstep + 1
    int32_t kstepa = 1;  // pass over the calculation, Newton passes counted
    int32_t nstep = 1;
    int32_t kmstsl = 1;  // multi-step calculation
    int32_t nsubto = 0;
    bool cprdos = false;  // a complementarity step redone: Euler's cross term uses cpmsol
};

// The suspicious-result test of a percentage-change value a and its pass solution b: the
// cross term a b / 100 is at least a hundred times |a| + |b| (and that sum is 100 or more).
bool looks_like_change(double a, double b);

}  // namespace multistep

// Combines fulsol(1..tbcol), the pass solution of slot ksubto, into the running solution
// of calculation pass.kmstsl. The first pass of calculation 1 sets pvinc5 tbcol. scpvoc
// becomes true (never false) when a cumulative percentage change falls below -100.
void mgcbsl(const multistep::combination_pass& pass, int32_t ksubto, std::span<const float> fulsol, bool& scpvoc,
            std::string& errmes);

// The change-variable warning of component cmpno of result variable vcno, once (warnch).
void mgwnch(std::string_view vcname, double sol1, double sol2, bool& warnch, int32_t vcno, int32_t cmpno,
            std::string& errmes);
