/*
 * Holds the tables that describe the trade program's coefficients and variables, and turns index
 * tuples into references to single elements. Each accessor takes an array and its extents from one
 * of the two stores, has the indices reduced to one column-major position, and gives up through
 * no_storage when that position cannot be used. Positions count from 0 inside these helpers;
 * component hands them out from 1.
 */
#include "models/trade/storage.h"

#include <string_view>
#include <vector>

#include "base/run_state.h"
#include "driver/coefficient_storage.h"
#include "driver/statement_frame.h"
#include "models/scalar_storage.h"

namespace trade {

// The rows stand in the order of coefficient_number, whose values select them; a row moved here
// without the enum would pair a number with another array's name and indices. The store is built
// on the first call and shared by later ones.
coefficient_storage::store& coefficients() {
    using coefficient_storage::element;
    static run_state::registered<coefficient_storage::store> s(std::vector<coefficient_storage::coefficient>{
        {"VFAC", element::real, {{INPUT}, {WARE}, {AREA}}},
        {"VFLO", element::real, {{WARE}, {AREA}, {AREA}}},
        {"SIGW", element::real, {{WARE}}},
        {"WLEV", element::real, {{INPUT}, {AREA}}},
        {"PLEV", element::real, {{WARE}, {AREA}}},
        {"GAPL", element::real, {}},
        {"VOUT", element::real, {{WARE}, {AREA}}},
        {"VSUP", element::real, {{INPUT}, {AREA}}},
        {"INCOME", element::real, {{AREA}}},
        {"VDEM", element::real, {{WARE}, {AREA}}},
    });
    return s;
}

// Rows follow variable_number in the same way. An empty index list, as for c_gap and pnum,
// describes a scalar.
variable_storage::store& variables() {
    static run_state::registered<variable_storage::store> s(std::vector<variable_storage::variable>{
        {"xprod", {{WARE}, {AREA}}},
        {"xfac", {{INPUT}, {WARE}, {AREA}}},
        {"wfac", {{INPUT}, {AREA}}},
        {"pprod", {{WARE}, {AREA}}},
        {"supf", {{INPUT}, {AREA}}},
        {"earn", {{AREA}}},
        {"dcom", {{WARE}, {AREA}}},
        {"pcom", {{WARE}, {AREA}}},
        {"flow", {{WARE}, {AREA}, {AREA}}},
        {"c_gap", {}},
        {"pnum", {}},
    });
    return s;
}

int32_t extent(int32_t setno) { return statement_frame::extent(setno); }

namespace {

// The array of `kind` and `name` ("coefficient", "WLEV") that the run asks for.
struct array_name {
    std::string_view kind;
    std::string_view name;
};

// The column-major position of (i, j, ...) in an array of these extents.
std::size_t offset(std::span<const int64_t> extents, std::initializer_list<int32_t> at, std::string_view caller,
                   const array_name& what) {
    const int64_t pos = coefficient_storage::element_position(extents, at);
    // A negative position is how element_position reports indices that do not fit the extents; it
    // must be caught before the cast makes it a huge unsigned number.
    if (pos < 0) model_storage::no_storage(caller, what.kind, what.name);
    return static_cast<std::size_t>(pos);
}

float& element_of(std::span<float> a, std::span<const int64_t> extents, std::initializer_list<int32_t> at,
                  std::string_view caller, const array_name& what) {
    const std::size_t pos = offset(extents, at, caller, what);
    // Indices can fit the extents while the array holds fewer elements, for example none; this
    // test keeps a[pos] inside it.
    if (pos >= a.size()) model_storage::no_storage(caller, what.kind, what.name);
    return a[pos];
}

}  // namespace

float& value(int32_t csno, std::initializer_list<int32_t> at) {
    return element_of(coefficients().reals(csno), coefficients().extents(csno), at, "TRCOEF",
                      {"coefficient", coefficients().entry(csno).name});
}

// Uses the coefficient's own extents, so equal indices name the same element here and in value.
float& change(int32_t csno, std::initializer_list<int32_t> at) {
    return element_of(coefficients().updates(csno), coefficients().extents(csno), at, "TRUPDT",
                      {"the change of coefficient", coefficients().entry(csno).name});
}

float& solution(int32_t vcno, std::initializer_list<int32_t> at) {
    return element_of(variables().values(vcno), variables().extents(vcno), at, "TRVARS",
                      {"the solution of variable", variables().entry(vcno).name});
}

// Over the sets' current sizes, not the solution array's: a run that only writes the
// equations has no solution arrays.
int32_t component(int32_t vcno, std::initializer_list<int32_t> at) {
    const std::vector<int64_t> extents = coefficient_storage::index_extents(variables().entry(vcno).indices);
    // With 2 inputs, 3 wares and 2 areas, xfac(2, 3, 1) has offset 1 + 2*2 = 5 and so is component
    // 6.
    return static_cast<int32_t>(offset(extents, at, "TRVARS", {"variable", variables().entry(vcno).name})) + 1;
}

}  // namespace trade
