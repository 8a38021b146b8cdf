// The storage of ormasim's main model: its 753 coefficients, the change arrays of the 65
// coefficients its update statements change and the solution arrays of its variables, as
// tables walked by the driver's coefficient and variable stores.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "driver/variable_storage.h"
#include "tables/program_hooks.h"

namespace ormasim {

constexpr int32_t coefficient_count = 753;
constexpr int32_t variable_count = 291;  // numbers; eleven of them have no solution array

// The storage is cut into three ranges of coefficient numbers, each with its own routines.
inline const std::vector<int32_t>& coefficient_ranges() {
    static const std::vector<int32_t> ends{300, 600, 753};
    return ends;
}

// One run of consecutive coefficient numbers with one element type and one shape; an
// index is over a set (its size when allocated) or of a fixed extent; no index is one element.
struct coefficient_run {
    int32_t first;
    int32_t last;
    coefficient_storage::element type;
    std::vector<coefficient_storage::index> indices;
};
const std::vector<coefficient_run>& coefficient_runs();  // 1..753 in order, each number once

// The coefficients whose update statements write change arrays, ascending.
const std::vector<int32_t>& updated_coefficients();
// The model's name of coefficient csno where the storage knows one (the updated ones), else empty.
std::string_view coefficient_name(int32_t csno);

// Coefficient rows 1..753 and variable rows 1..291 as the stores take them.
std::vector<coefficient_storage::coefficient> coefficient_table();
std::vector<variable_storage::variable> variable_table();

// Refuses the run when a fixed extent of a coefficient's or variable's storage is not the
// current size of the set that the model tables give for that argument: the library would
// reach the array with the set's size. Set sizes still unknown (negative) pass.
void check_fixed_extents(std::string& errmes);

// The stores with ormasim's naming and updated coefficients, the hooks bound to them and
// the driver's storage procedures. Must outlive the run.
class storage {
public:
    storage();
    coefficient_storage::store coefficients;
    variable_storage::store variables;

    // The storage and status hooks; an allocation first refuses fixed extents that its sets
    // do not fit.
    program_hooks::table hooks();
    // The driver's storage procedures; the solution arrays' allocation first refuses fixed
    // extents that their sets do not fit.
    generated_program::simulation_storage procedures();
};

}  // namespace ormasim
