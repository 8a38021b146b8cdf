// The solve of one step's linear system on the default road (mgsim_kv::mgsim_opt): the
// right-hand sides, the LHS in compressed columns (or its transpose), scaled, analysed and
// factorised by the package's own LU front end, or the factors read back from an old LU file
// or the pivot work file, then the cumulative and subtotal solutions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_state.h"

namespace mgsim_kv {

// The arguments both roads take, in their order; "not used" ones are kept so that the
// equations of a step hand the same list to either road.
struct step_arguments {
    std::string caller = "mg";         // "mg" or "pv": wording of the size diagnostics
    bool lhrhdn = false;               // the submatrix routines formed the right-hand sides (fmrhsc)
    bool use48 = true;                 // out: always true on this road
    bool scaleq = false;               // scale the equations (an old LU file may override it)
    bool rustp1 = false;               // the first step's factors come back from the pivot work file
    std::string ssl = " ";             // not used
    std::string sbtdes = std::string(77, ' ');  // subtotal description work text
    bool ludecomposetranspose = false; // factorise the transpose of the LHS
    std::string newtan = " ";          // "n" a Newton correction step; "u", "c": shocks re-read after step 1
    int32_t kstepa = 1;                // step within the multi-step calculation
    int32_t npassa = 1;                // steps of the calculation
    int32_t newtcn = 0;                // consecutive Newton correction steps
    int32_t ksinta = 1;                // subinterval (attempt)
    bool autacc = false;               // automatic accuracy
    double sidone = 0.0;               // part of the simulation done before this subinterval
    double silen = 1.0;                // part this subinterval covers
    bool rhonew = false;               // right-hand sides from the stored shocked columns
    int32_t strhnz = 0;                // their number
    int32_t lhsnz1 = 0;                // not used
    float prevas = 0.0f;               // sum of |cumulative solution| after the previous step
    std::string keepaddingrupivcmffile = "   ";   // not used
    std::string modifypivotinfocmffile = "     "; // not used
    bool likeserv1 = false;            // classic road: start as servant 1 does (-likeserv1)
    bool likeserv2 = false;            // classic road: start as servant 2 does (-likeserv2)
    std::string errmes = std::string(70, ' ');
};

// What the road reads of the driver's run state beyond the lower layers' blocks; the driver
// sets it before the steps.
struct run_facts {
    bool usoebc = false;               // the run starts from an existing Equations file
    bool cpdoac = false;               // the accurate run of a complementarity model
    bool cpdoap = false;               // its approximate run
    bool autac0 = false;               // automatic accuracy reports the part done
    double cpslen = 0.0;               // length of the approximate run's current step
    double cpslenpreviousstep = 0.0;   // and of the previous one
    void reset() { *this = run_facts(); }
};

run_facts& facts();

// One step's solve. The solutions end in pvinc5's cumcol (and, at step 1 of calculation 1,
// its mstsol); a singular LHS comes back as the error text when the singular-matrix hook
// gives the run back.
void mgsim_opt(step_arguments& a);

// The argument sets of the condensed variables, in their order, into pvinc1; a list longer
// than its store ends the run as an internal error of the caller.
void fill_condensed_arguments(std::string_view caller, std::string& errmes);
// Before a factorisation: how often the store had to be enlarged, when it had to be.
void say_store_reallocations(std::string& errmes);

}  // namespace mgsim_kv
