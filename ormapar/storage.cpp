/*
 * Lays out the parameter program's coefficient arrays as a table of name, element type and
 * indices, from which coefficients() builds the one store that its callers share.
 */
#include "ormapar/storage.h"

#include <vector>

#include "base/run_state.h"

namespace ormapar {

namespace {

using coefficient_storage::coefficient;
using coefficient_storage::element;

constexpr element real = element::real;
constexpr element integer = element::integer;

// Set numbers of the indices: S1 regions, S2 traded commodities, S3 capital goods,
// S4 produced commodities, S5 endowments, S9 demanded commodities, S10 endowment types.
std::vector<coefficient> table() {
    // A row's place is its coefficient number, so rows cannot be reordered: ENDOWFLAG is the 27th
    // and MAPB the 28th, matching the constants endowflag and mapb. An empty index list, as for
    // RORDELTA, means a scalar.
    return {
        {"ESUBD", real, {{2}, {1}}},    {"ESUBM", real, {{2}, {1}}},    {"ESUBVA", real, {{4}, {1}}},
        {"ETRAE", real, {{5}, {1}}},    {"RORFLEX", real, {{1}}},       {"RORDELTA", integer, {}},
        {"ESUBC", real, {{4}, {1}}},    {"ESUBT", real, {{4}, {1}}},    {"ESUBI", real, {{1}}},
        {"ESUBS", real, {{3}}},         {"ESUBG", real, {{1}}},         {"ETRAQ", real, {{4}, {1}}},
        {"ESUBQ", real, {{2}, {1}}},    {"SUBPAR", real, {{9}, {1}}},   {"INCPAR", real, {{9}, {1}}},
        {"SUBPAR1", real, {{2}, {1}}},  {"INCPAR1", real, {{2}, {1}}},  {"ELGENY", real, {{1}}},
        {"ELGNENY", real, {{1}}},       {"ELGUG", real, {{1}}},         {"ELPENY", real, {{1}}},
        {"ELFENY", real, {{4}, {1}}},   {"ELFKEN", real, {{4}, {1}}},   {"ELFNCOAL", real, {{4}, {1}}},
        {"ELFNELY", real, {{4}, {1}}},  {"ELFVAEN", real, {{4}, {1}}},
        {"ENDOWFLAG", real, {{5}, {endowment_types, 3}}},
        {"MAPB", integer, {{1}}},
    };
}

}  // namespace

// The table is read once, at the first call; later calls return the same object.
coefficient_storage::store& coefficients() {
    static run_state::registered<coefficient_storage::store> s(table());
    return s;
}

}  // namespace ormapar
