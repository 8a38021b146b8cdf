/*
 * Builds the two stores on first use and gives the sequencers numbered access to their arrays,
 * ending the run unless the array asked for holds exactly one element.
 */
#include "models/power/storage.h"

#include <vector>

#include "base/run_state.h"
#include "models/scalar_storage.h"

namespace power {

coefficient_storage::store& coefficients() {
    using coefficient_storage::element;
    // The rows stand in the order of coefficient_number, from U = 1 to GAPV = 5; reordering one
    // without the other makes value(U) reach a different array.
    static run_state::registered<coefficient_storage::store> s(std::vector<coefficient_storage::coefficient>{
        {"U", element::real, {}},
        {"V", element::real, {}},
        {"X", element::real, {}},
        {"Y", element::real, {}},
        {"GAPV", element::real, {}},  // post-simulation
    });
    return s;
}

variable_storage::store& variables() {
    static run_state::registered<variable_storage::store> s(std::vector<variable_storage::variable>{
        {"c_u", {}},
        {"c_v", {}},
        {"p_x", {}},
        {"p_y", {}},
    });
    return s;
}

using model_storage::only;

float& value(int32_t csno) {
    return only(coefficients().reals(csno), "PWCOEF", "coefficient", coefficients().entry(csno).name);
}
float& change(int32_t csno) {
    return only(coefficients().updates(csno), "PWUPDT", "the change of coefficient", coefficients().entry(csno).name);
}
// Returned by value: the sequencers read solutions here but cannot set them.
float solution(int32_t vcno) {
    return only(variables().values(vcno), "PWVARS", "the solution of variable", variables().entry(vcno).name);
}

}  // namespace power
