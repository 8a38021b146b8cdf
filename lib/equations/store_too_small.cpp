// A step's nonzeros that do not fit a store which cannot spill: the advice and the end.
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "equations/lhs_gather.h"

// Returns quietly when the store is large enough; otherwise it prints the advice and ends the run.
// The parameters without names have no influence on the result.
void mrinz(std::string_view type, int32_t /*mainun*/, bool /*iswkun*/, int32_t /*wkun*/, std::string_view psect,
           int32_t mmnz, std::string_view dname, int32_t actnz, bool /*smwrok*/, std::string& errmes) {
    // Tested before the sizes, so a wrong type ends the run even when the nonzeros would fit.
    if (type != "eq") {
        fixed::assign(errmes, "E-Unexpected type");
        termination::error_stop("MRINZ", errmes, termination::internal_error);
    }
    // An exact fit is enough: mmnz = 500 with actnz = 500 returns, while actnz = 501 leads to the
    // advice to use at least 501.
    if (mmnz >= actnz) return;
    const m_str::str needed = m_str::str_from_int(actnz);
    const auto say = [](const m_str::str& line) { kv_output::kv_to_out_1('t', 0, line); };
    kv_output::kv_to_out('t', 0, " ** There are ", needed, " nonzeros in the Equations file.");
    say(" Not enough room in memory has been allocated for these nonzeros.");
    // The name may arrive padded with blanks, which would otherwise stand before the closing
    // quote.
    kv_output::kv_to_out('t', 0, "\\\\n To rectify this, you must change the PARAMETER '", fixed::trim(dname));
    // Only "pv" adds the lines naming the include file, here and at the end; other values of psect
    // get the general advice alone.
    if (psect == "pv") say("  declared in PRAVOL Include file PVINC from");
    kv_output::kv_to_out('t', 0, "    its present value of ", m_str::str_from_int(mmnz), " to at least ", needed, ".");
    say("  If this program can carry out multi-step simulations, you will\\\\n   probably need to make this parameter "
        "twice as large as suggested above,");
    say(" and you will probably have to increase the value of the parameter MMNZ1 set");
    say("   in the same part of the code. MMNZ1 must be at least as large as MMNZ.\\\\n  If you will use LU48 "
        "routines, we suggest setting MMNZ1 equal to MMNZ.");
    say("  If you will use LU28 routines, as a rough rule of thumb, we suggest\\\\n   making MMNZ1 about 20 per cent "
        "larger than MMNZ.");
    if (psect == "pv") {
        say("\\\\n    (Use a text editor to edit Include file PVINC.\\\\n     Then recompile and relink PRAVOL "
            "following\\\\n     your machine-specific documentation.)");
    }
    // The advice has to be printed before this point, because the run ends here with only this
    // short message.
    fixed::assign(errmes, "E-Must increase MMNZ");
    termination::error_stop("MRINZ", errmes, termination::internal_error);
}
