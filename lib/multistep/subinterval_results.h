// The result of a subinterval: the multi-step solutions of one slot extrapolated, the
// extrapolation report (a caller's service), the combination with the result of the earlier
// subintervals, and the ENS and PNS work files that carry the results of the latest
// accepted subinterval and of the subintervals before it. Slots go subtotals first and the
// cumulative slot (ksubto 1) last.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "multistep/richardson.h"

namespace multistep {

// The XAC-retained components (the CND Work file's list SLXR) handed to the report.
struct retained_list {
    std::span<const int32_t> slxcmp;  // count per result variable
    std::span<const int32_t> slxlst;  // the components of the partly retained variables
    int32_t tsxlst = 0;
};

// The extrapolation report of one slot (the accuracy report writer): the slot's
// extrapolated result and the retained list; the caller wires it, and mgpext does without
// it (no report) while it is empty.
using extrapolation_report =
    std::function<void(int32_t ksubto, std::span<const float> extsol, const retained_list& slx, std::string& errmes)>;

// One slot of the subinterval, as mgpext needs it.
struct subinterval_slot {
    bool isextp = true;  // the run extrapolates
    int32_t nmstsl = 1;
    std::array<int32_t, 3> mstsl{};
    int32_t kmstsl = 1;
    int32_t ksubto = 1;
    int32_t nsubto = 0;
    extrapolation_setting setting;
    int32_t ksint = 1;
    bool cpsubtotapproxspecial = false;  // the approximate complementarity result is a subtotal
    int32_t tsxlst = 0;
    bool slxop = false;        // the XAC file is open
    bool iscndwkfil = false;   // the CND Work file is in use
    bool slxoncndwk = false;   // it holds SLXR
    std::string_view cndwkfil; // its name
    int32_t pnsun = 0;
    bool pnsop = false;
    int32_t ensun = 0;
    bool ensop = false;
};

}  // namespace multistep

// Extrapolates slot ksubto of pvinc5 mstsol over the nmstsl (2 or 3) calculations into
// extsol(1..tbcol), component by component.
void mgrext(int32_t nmstsl, std::span<const int32_t> mstsl, int32_t ksubto, int32_t nsubto,
            const multistep::extrapolation_setting& setting, std::span<float> extsol, std::string& errmes);

// endsol (the slot's result before this subinterval on entry) becomes the result over all
// subintervals so far: "p" x + E + P x / 100 with P the cumulative result before this
// subinterval (pndsol), "c" E + x, "n" x. The first subinterval copies extsol. scpvoc
// becomes true when a combined percentage change is -100 or below.
void mgcbs2(int32_t ksint, std::span<const float> extsol, std::span<float> endsol, std::span<const float> pndsol,
            bool& scpvoc, std::string& errmes);

// One slot at the end of a subinterval: extrapolation, report, combination into pvinc5
// endsol (pndsol the cumulative result before it), and the slot's records on the ENS work
// file. kpslx receives slxop when the report was made.
void mgpext(const multistep::subinterval_slot& slot, const multistep::extrapolation_report& report, bool& scpvoc,
            bool& kpslx, std::string& errmes);

// The PNS work file from the ENS work file (pndsol left holding the cumulative result), or
// zeros before the first subinterval; nothing for a subinterval that automatic accuracy has
// not accepted yet.
void mgceps(int32_t ensun, int32_t pnsun, bool ensop, bool pnsop, int32_t nsubto, bool autacc, bool accok,
            int32_t ksint, std::string& errmes);

// A servant's closure and shocks from its copy of the simulation work file (unit swkun):
// the pointer lists OREX, ORND and SHCK into the condensed variables' exogenous,
// endogenous and shocked counts (pvinc1) and lists (pvinc5), the shocks of record SHOC
// into pvinc5 shock (tshock their count) and the pivot threshold of record UVAL.
void mgresl(int32_t swkun, float& ulu28, std::string& errmes);
