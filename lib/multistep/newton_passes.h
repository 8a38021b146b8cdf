// Which kind of pass comes next under Newton's method: the usual shocks of an Euler step, the
// usual shocks with a Newton correction added, or no Euler step at all (a correction pass,
// the combination pass, a pass without equations), and how many correction passes follow the
// Euler step. The pass letter, the corrections still to come and the pass count live in the
// driver between passes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace multistep {

struct newton_pass {
    bool isextp = false;  // the extra pass after the calculations of a subinterval
    bool doeq = true;     // the equations are assembled on this pass
    bool usenwt = false;  // Newton's method is used
    int32_t kstepa = 1;   // the pass, correction passes counted
    std::string_view method = "euler";
    int32_t kmstsl = 1;  // the multi-step calculation ...
    int32_t nmstsl = 1;  // ... and their number
    int32_t ksint = 1;   // not used
    int32_t nsint = 1;   // not used
    bool prelim = false;  // the preliminary pass
    bool pgdsim = false;  // the program simulates
};

}  // namespace multistep

// newtan: 'u' the usual shocks, 'c' a correction added to them, 'n' no Euler step on this
// pass (dostep false). newtca: the correction passes that follow this one; they are added to
// npassa. The letter and the count come from the Newton settings (newtc, newti: nwtext more
// after the last Euler step), or from the user at each pass when newtl's nwtask is set.
// Newton's method with any method but Euler's ends the run.
void mgnewt(const multistep::newton_pass& pass, bool& dostep, char& newtan, int32_t& newtca, int32_t& npassa,
            std::string& errmes);
