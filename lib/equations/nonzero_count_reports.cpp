// The lines about nonzero counts of the assembly: a submatrix's count when the run echoes,
// and the end of a run whose matrix would have more entries than 32-bit counts allow.
#include <string>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "equations/lhs_appends.h"
#include "manual/kvmanref.h"

// Every path through this routine ends in a stop. A limit that cannot be read or an unknown
// descstring is an internal error, while too many nonzeros is an ordinary one.
void mgnztl(std::string_view descstring, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGNZTL"};
    kv_callinfo::call_frame frame(name);
    // The limit arrives as text in this blank-filled buffer, so it is trimmed before being turned
    // into a number for the message.
    std::string text(20, ' ');
    int32_t length = 0;
    kvbnfc("max int", text, length, errmes);
    bool isint = false;
    int32_t largest = 0;
    kvctip(fixed::trim(text), isint, largest, errmes);
    if (!isint) {
        fixed::assign(errmes, "E-Expect integer from max int call");
        termination::error_stop("MGNZTL", errmes, termination::internal_error);
    }
    std::string_view place;
    // The comparison is exact: descstring is not trimmed, so a padded "eq" would be refused as
    // unexpected.
    if (descstring == "eq") {
        place = "in the Equations Matrix";
    } else if (descstring == "lhs") {
        place = "on the LHS";
    } else {
        fixed::assign(errmes, std::string("E-Unexpected DescString: ") + std::string(descstring));
        termination::error_stop("MGNZTL", errmes, termination::internal_error);
    }
    // The explanation and the manual reference are printed first, since nothing after the stop is
    // reached.
    kv_output::kv_to_out('t', 0, "\\\\n %% It seems that there are more than ", m_str::str_from_int(largest),
                         " nonzeros ", place, ".\\\\n   At present KORVINE does not allow this.");
    kvmanref::manreftt("kvd9.4.1.1", "See section 4.1.1 of KVD-9.", errmes);
    fixed::assign(errmes, "E-MMNZ too large");
    termination::error_stop("MGNZTL", errmes, termination::ordinary_error);
}

void mrecnz(int32_t smnz, std::string& /*errmes*/) {
    kv_output::kv_to_out('t', 0, "    (Number of nonzeros is ", m_str::str_from_int(smnz), ".)");
}

// The wording depends on which counts are above zero, so that no line mentions an empty side. For
// example, 12 and 0 give "Number of nonzeros is 12, all on the LHS", while 12 and 3 name both
// counts. The last branch is reached only when neither is positive.
void mgenz2(int32_t lhsnz, int32_t rhsnz, std::string& /*errmes*/) {
    const m_str::str lhs = m_str::str_from_int(lhsnz);
    const m_str::str shocks = m_str::str_from_int(rhsnz);
    if (lhsnz > 0 && rhsnz > 0) {
        kv_output::kv_to_out('t', 0, "    (There are ", lhs, " nonzeros on the LHS and ", shocks,
                             " corresponding to shocks.)");
    } else if (lhsnz > 0) {
        kv_output::kv_to_out('t', 0, "    (Number of nonzeros is ", lhs, ", all on the LHS.)");
    } else if (rhsnz > 0) {
        kv_output::kv_to_out('t', 0, "    (Number of nonzeros is ", shocks, ", all corresponding to shocks.)");
    } else {
        kv_output::kv_to_out_1('t', 0, "    (Number of nonzeros is 0.)");
    }
}
