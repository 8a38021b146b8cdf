#include "models/power/storage.h"

#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace power {

coefficient_storage::store& coefficients() {
    using coefficient_storage::element;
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

float& value(int32_t csno) { return only(coefficients().reals(csno), "PWCOEF"); }
float& change(int32_t csno) { return only(coefficients().updates(csno), "PWUPDT"); }
float solution(int32_t vcno) { return only(variables().values(vcno), "PWVARS"); }

}  // namespace power
