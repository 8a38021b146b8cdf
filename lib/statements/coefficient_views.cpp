/*
 * Copies the values of a coefficient or variable into flat arrays. fetch gets the pointers for the
 * type code, asks mgptrdim how many dimensions they have, and flattens them accordingly.
 */
#include "statements/coefficient_views.h"

#include "base/kv_callinfo.h"
#include "model/array_utils.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace coefficient_views {

void fetch(std::string_view csvctp, int32_t csvcno, flat_values& values, std::string& errmes) {
    if (csvctp == "vc") {
        mgvtp(csvcno, values.cvrp, values.cvdp, values.cvip, values.cscp, errmes);
    } else if (csvctp == "uc") {
        // Sets the real and double pointers only; cvip and cscp keep what the caller's struct
        // held.
        mgutp(csvcno, values.cvrp, values.cvdp, errmes);
    } else {
        mgctp(csvcno, values.cvrp, values.cvdp, values.cvip, values.cscp, errmes);
    }
    int32_t ptrdim = 1;
    mgptrdim(csvctp, csvcno, ptrdim, errmes);
    array_utils::flatten_ptr_array(values.cvrp, values.cvdp, values.cvip, values.reals, values.doubles,
                                   values.integers, ptrdim);
}

}  // namespace coefficient_views

void mgptrdim(std::string_view csvctp, int32_t csvcno, int32_t& ptrdim, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGPTRDIM"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    // Any code other than "vc", "uc" included, is looked up in the coefficient tables.
    const bool variable = csvctp == "vc";
    // The interpreting simulator holds every array flat.
    if ((!variable && m.cstp(csvcno) == "s") || mgbas1::vars().ispravol) {
        ptrdim = 1;
        return;
    }
    const int32_t nind = variable ? m.vcnind(csvcno) : m.csnind(csvcno);
    // Scalars and vectors both give 1; three arguments give 3.
    ptrdim = nind >= 2 ? nind : 1;
}
