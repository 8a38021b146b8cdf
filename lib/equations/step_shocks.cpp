/*
 * Fills s.shock in two stages that must run in this order: the totals are read from the work file,
 * then the same array is turned into the step's shocks. Once that is done the totals are no longer
 * there, and another step has to read them again.
 */
#include "equations/step_shocks.h"

#include <span>

#include "base/units.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"

namespace equations {

namespace {

std::span<const int32_t> counts_of(const pvinc1::condensed_variables& c) {
    return std::span<const int32_t>(c.shcomp.store()).first(static_cast<std::size_t>(c.numcvc));
}

}  // namespace

void read_total_shocks(int32_t swkun, bool cpdoac, pvinc5::solution_arrays& s, std::string& errmes) {
    // The search for the record name then starts from the beginning of the file, wherever earlier
    // reads left the unit.
    units::rewind(swkun);
    std::string tempch(4, ' ');
    posfil(swkun, cpdoac ? "SHCI" : "SHOC", tempch, errmes);
    std::string tfilpb(4, ' ');
    r1r1bd(swkun, "MMSHK", s.shock.store(), 1, s.tshock, "    ", tfilpb, errmes);
}

void take_step_shares(int32_t axtun, const multistep::pass_position& pass, char newtan,
                      const pvinc1::condensed_variables& c, pvinc5::solution_arrays& s, std::string& errmes) {
    const auto names = std::span<const std::string>(c.cvcnam.store()).first(static_cast<std::size_t>(c.numcvc));
    if (newtan == 'u' || newtan == 'c') {
        mgpshk(axtun, pass, c.numcvc, counts_of(c), c.cvctp.store(), s.shock.store(), s.tshock, names, errmes);
    }
    // Action "c" passes through both branches: the shares are formed first and the Newton shock is
    // added to them.
    if (newtan == 'c' || newtan == 'n') {
        mgnwsh(newtan == 'c' ? "add" : "only", c.numcvc, names, counts_of(c), s.shock.store(), s.tshock, errmes);
    }
}

}  // namespace equations
