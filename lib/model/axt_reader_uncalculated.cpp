// Coefficients that the table file marks never calculated (CSOW): the plan of a pass leaves
// them out of the coefficient files only, so one that the plan asks for whatever the
// statements say would be calculated, and the coefficient files' writer stops on it; one updated
// in the simulation would be missing from the work files that its update reads.
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "model/axt_reader_io.h"
#include "model/axt_reader_parts.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MGRXT1";
constexpr std::string_view marked = "which header 'CSOW' marks never calculated";

std::string named(int32_t cs) {
    return "coefficient '" + std::string(fixed::trim(mrmgcom1::vars().csnam(cs))) + "'";
}

// A simulation asks for every coefficient selected for its work files (CSNU "y") in each pass,
// and the first pass for every set mapping of a kind whose second letter is "p" (CSMT).
void refuse_asked_for(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    for (int32_t cs = 1; cs <= v.numcs; ++cs) {
        if (!v.csow(cs)) continue;
        const std::string entry = "entry " + std::to_string(cs) + " is \"";
        if (v.csnud(cs) == "y") {
            axt_read::refuse(caller, unit, "CSNU",
                             entry + "y\", " + named(cs) + " selected for the work files, " + std::string(marked) +
                                 ", where a simulation calculates it in every pass");
        }
        const bool mapping = v.csmpdm(cs) >= 1 && v.csmpcd(cs) >= 1;
        if (mapping && v.csmptp(cs).size() > 1 && v.csmptp(cs)[1] == 'p') {
            axt_read::refuse(caller, unit, "CSMT",
                             entry + v.csmptp(cs) + "\", a set mapping " + named(cs) + ", " + std::string(marked) +
                                 ", where the plan calculates every set mapping of this kind");
        }
    }
}

// A simulation updates a coefficient that an UPDATE writes (CSIU "y") from its values before
// the shocks, so every pass calculates it and keeps it in the work files.
void refuse_updated(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    for (int32_t cs = 1; cs <= v.numcs; ++cs) {
        if (!v.csow(cs) || v.csiufm(cs) != "y") continue;
        axt_read::refuse(caller, unit, "CSIU",
                         "entry " + std::to_string(cs) + " is \"y\", " + named(cs) + " updated in the simulation, " +
                             std::string(marked) +
                                 ", where the simulation calculates its values before the shocks to update them");
    }
}

}  // namespace

void axt_reader_parts::check_never_calculated(int32_t unit) {
    if (mrmgcom1::vars().numcs < 1) return;
    refuse_asked_for(unit);
    refuse_updated(unit);
}
