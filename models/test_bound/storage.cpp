#include "models/test_bound/storage.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"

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
    static run_state::registered<variable_storage::store> s(std::vector<variable_storage::variable>{
        {"p_mrk", {}},
        {"p_std", {}},
        {"$sup_StdFloor", {}},
        {"$dum_StdFloor", {}},
        {"$del_Comp", {}},
    });
    return s;
}

namespace {

// The one element of a scalar array; an array without storage ends the run.
template <class T>
T& only(std::span<T> a, std::string_view caller) {
    if (a.size() != 1) {
        std::string errmes = fixed::make("E-Storage not allocated", 70);
        termination::error_stop(caller, errmes, termination::internal_error);
    }
    return a[0];
}

}  // namespace

float& value(int32_t csno) { return only(coefficients().reals(csno), "TBCOEF"); }
float& change(int32_t csno) { return only(coefficients().updates(csno), "TBUPDT"); }
float solution(int32_t vcno) { return only(variables().values(vcno), "TBVARS"); }

}  // namespace test_bound
