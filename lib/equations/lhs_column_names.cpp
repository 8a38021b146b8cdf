// Names of LHS columns (after the exogenous columns are gone) for diagnostic lines.
#include <string>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "equations/lu_input.h"
#include "model/solution_storage.h"
#include "tables/condensation_tables.h"
#include "tables/element_names.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

// Walks the condensed variables in order, counting their endogenous components until the range
// holding the column is reached. With counts 3, 2, 4, column 5 lies in the second variable (3+2 >=
// 5) at k = 5-3 = 2.
void mglhscoldesc(int32_t lhscolnumber, std::string& coldesc, int32_t& lencoldesc, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGLHSColDesc"};
    kv_callinfo::call_frame frame(name);
    const auto& model = mrmgcom1::vars();
    const auto& condensed = pvinc1::vars();
    int32_t passed = 0;  // LHS columns of the earlier condensed variables
    int32_t listed = 0;  // their entries in ENDLST
    int32_t i = 0;       // condensed variable number
    for (int32_t vcno = 1; vcno <= model.numvc; ++vcno) {
        // i advances only for condensed variables because it indexes endcmp and cvcncp, while vcno
        // is the number kvcta2 needs.
        if (model.vcstat(vcno)[0] != 'c') continue;
        ++i;
        const int32_t endogenous = condensed.endcmp(i);
        const bool partly = endogenous < condensed.cvcncp(i);
        if (passed + endogenous >= lhscolnumber) {
            const int32_t k = lhscolnumber - passed;
            // k counts endogenous components only. When some components are exogenous, ENDLST
            // translates k to the real component; otherwise the two agree.
            const int32_t component = partly ? pvinc5::sol().endlst(listed + k) : k;
            kvcta2(vcno, component, model, pvinc3::vars(), ",", true, coldesc, lencoldesc, errmes);
            return;
        }
        passed += endogenous;
        // ENDLST is counted only for partly endogenous variables, so listed can lag behind passed.
        if (partly) listed += endogenous;
    }
    error_text::stop_with_errmes("MGLHSColDesc", "E-LHS column number out of range", termination::internal_error,
                                 errmes);
}
