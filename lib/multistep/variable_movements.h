// Watching for result components that do not converge over subintervals: after every pass
// the largest and the mean movement of each component per unit of simulation length within
// the subinterval; once per subinterval the largest movement of each component whose
// extrapolation failed badly against the mean of the earlier subintervals; at the end of
// the run the list of the components reported. The statistics are pvinc5's MV arrays over
// the tbcol result components (mvxtpc is marked "b" by the extrapolation report); when they
// live on their work file the caller brings them in before and writes them back after.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace multistep {

// The pass whose solution is measured.
struct movement_pass {
    double silen = 1.0;  // length of the subinterval, a fraction of the simulation
    int32_t nstep = 1;   // steps of the current multi-step calculation
    int32_t kstep = 1;   // step within it; Gragg's extra pass is nstep + 1
    int32_t kmstsl = 1;  // multi-step calculation
    int32_t ksint = 1;   // subinterval
};

// The subinterval as the automatic-accuracy judgement left it.
struct movement_subinterval {
    bool autacc = false;  // automatic accuracy
    bool accok = true;    // the subinterval was accepted
    bool accstp = false;  // automatic accuracy cannot go on
    int32_t ksint = 1;
    double sidone = 0.0;  // part of the simulation completed before this subinterval
    double silen = 1.0;   // this subinterval's length
};

// A marked component is reported when its largest movement exceeds this many times the
// mean of the earlier subintervals.
inline constexpr float convergence_factor = 20.0f;

}  // namespace multistep

// Folds the pass solution fulsol(1..tbcol) (result order, after mgcmpv) into mvmaxc and
// mvmeac. The first pass of the first calculation starts them afresh and blanks mvxtpc, and
// in subinterval 1 also clears mvsint.
void mgsmv(const multistep::movement_pass& pass, std::span<const float> fulsol, std::string& errmes);

// Reports the marked components that moved by more than convergence_factor times their
// earlier mean (mvsint takes the subinterval) and folds the subinterval into mvmeap; a
// subinterval that automatic accuracy will redo changes nothing. When automatic accuracy
// has given up the run stops with "E-Insufficient accuracy" after the reports.
void mgcrmv(const multistep::movement_subinterval& sub, std::string& errmes);

// The end-of-run warning listing every component with a reported convergence problem;
// errmes becomes "W-Convergence problems" when there was one.
void mgwmve(std::string& errmes);
