/*
 * Owns the two stores behind the sequencers' numbered access, where value feeds the formula and
 * the submatrices, and change takes what the updates work out from value and solution.
 */
#include "models/test_bound/storage.h"

#include <vector>

#include "base/run_state.h"
#include "models/scalar_storage.h"

namespace test_bound {

coefficient_storage::store& coefficients() {
    using coefficient_storage::element;
    static run_state::registered<coefficient_storage::store> s(std::vector<coefficient_storage::coefficient>{
        {"PMRK", element::real, {}},
        {"PSTD", element::real, {}},
        {"PFLR", element::real, {}},
        {"GSUP", element::real, {}},
        {"CSTA", element::real, {}},
    });
    return s;
}

variable_storage::store& variables() {
    // Same order as variable_number; the $ belongs to the stored name only, so the enumerator
    // sup_StdFloor = 3 stands for $sup_StdFloor.
    static run_state::registered<variable_storage::store> s(std::vector<variable_storage::variable>{
        {"p_mrk", {}},
        {"p_std", {}},
        {"$sup_StdFloor", {}},
        {"$dum_StdFloor", {}},
        {"$del_Comp", {}},
    });
    return s;
}

using model_storage::only;

float& value(int32_t csno) {
    return only(coefficients().reals(csno), "TBCOEF", "coefficient", coefficients().entry(csno).name);
}
// A reference, so that m00003 can assign it: PSTD at 4 with p_std at 10 gives a change of 0.4.
float& change(int32_t csno) {
    return only(coefficients().updates(csno), "TBUPDT", "the change of coefficient", coefficients().entry(csno).name);
}
float solution(int32_t vcno) {
    return only(variables().values(vcno), "TBVARS", "the solution of variable", variables().entry(vcno).name);
}

}  // namespace test_bound
