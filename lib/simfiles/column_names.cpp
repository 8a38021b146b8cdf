/*
 * Walks the condensed variables in order, keeping running offsets into the column numbers, ENDLST
 * and CVCSTN, until it reaches the variable that owns the column, then hands that variable's
 * component to component_text for naming.
 */
#include "simfiles/column_names.h"

#include <vector>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "tables/condensation_tables.h"
#include "tables/element_names.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

void eqdvlh(int32_t colno, std::string& chr, int32_t& lchar, std::string& errmes) {
    static const kv_callinfo::routine_name name{"EQDVLH"};
    kv_callinfo::call_frame frame(name);
    const auto& c = pvinc1::vars();
    int32_t before = 0;     // columns of the earlier variables
    int32_t listed = 0;     // their entries in ENDLST
    int32_t arguments = 0;  // their entries in CVCSTN
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        const int32_t endogenous = c.endcmp(v);
        const bool partly = endogenous > 0 && endogenous < c.cvcncp(v);
        // With 3 and 2 endogenous components in the first two variables, column 4 is position 1 of
        // the second one.
        if (colno <= before + endogenous) {
            const int32_t position = colno - before;
            const int32_t component = partly ? pvinc5::sol().endlst(listed + position) : position;
            std::vector<int32_t> sets;
            for (int32_t k = 1; k <= c.cvcnin(v); ++k) sets.push_back(c.cvcstn(arguments + k));
            component_text(c.cvcnam(v), sets, component, mrmgcom1::vars(), pvinc3::vars(), ",", true, chr, lchar,
                           errmes);
            return;
        }
        before += endogenous;
        // ENDLST has entries for partly endogenous variables alone, so a fully endogenous one must
        // not move this offset.
        if (partly) listed += endogenous;
        arguments += c.cvcnin(v);
    }
    error_text::stop_with_errmes("EQDVLH", "E-variable number not found", termination::internal_error, errmes);
}
