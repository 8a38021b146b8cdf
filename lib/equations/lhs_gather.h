// Before the solve of a step every nonzero of its left-hand side must be in the store, and
// in a simulating program the store must have room for the factorisation: 2*EQNZ + TOTROW
// positions per array (2*EQNZ under debug option 106), never less than the largest sizes
// of the run when the store shares memory, nor than the "start with MMNZ" sizes when some
// entries were spilled. A program that does not simulate gets exactly EQNZ.
//
// The entries come back in the order a round trip through a sequential work file gives:
// the spilled entries first, then those the store held (debug option 125: the store's own
// first); when the store only grows, all of them in their order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Brings every entry of the step into the store and sizes it. e2kun is not used: the
// spilled entries are in memory (lhs_spill.h), and the store's own entries are taken aside
// without a copy while it is reallocated (mgmnz::take_entries). debg_loc holds debug
// options 1..mmdebg_loc.
void mgcmnz(bool pgdsim, bool autacc, bool svef, int32_t nsint, bool use48, bool rcpu, int32_t totrow, int32_t e2kun,
            int32_t mmdebg_loc, std::span<int32_t> debg_loc, std::string& errmes);

// The store of mmnz positions is too small for actnz entries: explains which parameter to
// raise and ends the run. type must be "eq"; mainun, iswkun, wkun and smwrok are not used.
void mrinz(std::string_view type, int32_t mainun, bool iswkun, int32_t wkun, std::string_view psect, int32_t mmnz,
           std::string_view dname, int32_t actnz, bool smwrok, std::string& errmes);

namespace lhs_gather {

// The step solve's report of the memory in use (mgtmem), which the layer that builds it
// registers; until then nothing is reported.
using memory_report = void (*)(bool autacc, int32_t nsint, bool pgdsim, bool svef, bool use48,
                               std::span<int32_t> debg, std::string& errmes);
void register_memory_report(memory_report report);

}  // namespace lhs_gather
