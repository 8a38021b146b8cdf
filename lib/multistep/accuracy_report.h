// The Extrapolation Accuracy (XAC) file's report of the XAC-retained components: after
// every step their step solution and running multi-step solutions (debug option 1), and
// after the extrapolation of a slot their two or three solutions, extrapolated value,
// accuracy code and figures, with the counts for the convergence summary and each
// component's accuracy record across subintervals (pvinc5 vnfga, mvxtpc).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "multistep/richardson.h"
#include "multistep/subinterval_results.h"

namespace multistep {

// What the report of a slot reads of the run.
struct accuracy_report_setting {
    int32_t slxun = 0;
    bool slxop = false;  // the XAC file is open
    int32_t nmstsl = 3;
    std::array<int32_t, 3> mstsl{};
    extrapolation_setting setting;  // method and figures required (machf is the installation's)
    int32_t ksint = 1;
    int32_t nsint = 1;
    bool autacc = false;
    int32_t nsubto = 0;
    bool scshm = false;  // the simulation's shared memory (never with this report)
    int32_t mmres = 18;
    int32_t mmfig = 20;
};

// The cumulative slot's counts of three solutions: components per code 1..18 (at 0..17)
// and per figures of agreement 0..20.
struct accuracy_report_counts {
    std::array<int32_t, 18> vsum{};
    std::array<int32_t, 21> vnpfig{};
};

// The report as mgpext's callback; counts must outlive it.
extrapolation_report accuracy_report(const accuracy_report_setting& setting, accuracy_report_counts& counts);

}  // namespace multistep

// The report of slot ksubto (1 the cumulative solution) of the subinterval: pvinc5 mstsol
// of the nmstsl calculations and extsol, over the retained list slx.
void mgexsl(const multistep::accuracy_report_setting& r, int32_t ksubto, std::span<const float> extsol,
            const multistep::retained_list& slx, multistep::accuracy_report_counts& counts, std::string& errmes);

// The step solution of slot ksubto after pass kstep of the calculation's npass passes (step: one value per result
// column, as the step's combination takes it), and for the cumulative slot the running
// solutions of calculation kmstsl in every slot, over the retained list of the CND Work file
// (cndwkfil, tsxlst entries), to unit slnun.
void mgesl(int32_t slnun, int32_t kstep, int32_t npass, int32_t ksubto, int32_t kmstsl, bool iscndwkfil,
           bool slxoncndwk, std::string_view cndwkfil, int32_t tsxlst, std::span<const float> step,
           std::string& errmes);
