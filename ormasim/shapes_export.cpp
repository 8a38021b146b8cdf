// Prints the storage's shapes for the table checker (tools/ormasim/shapes.txt):
// `c N real|integer IDX...` per coefficient and `v N IDX...` per variable with a solution
// array; IDX is sN (over set N) or fN (fixed extent N).
#include <cstdio>

#include "ormasim/storage.h"

namespace {

void print_indices(const std::vector<coefficient_storage::index>& indices) {
    for (const auto& i : indices) {
        if (i.fixed > 0) {
            std::printf(" f%d", i.fixed);
        } else {
            std::printf(" s%d", i.setno);
        }
    }
    std::printf("\n");
}

}  // namespace

int main() {
    std::printf("# The storage's shapes, written by ormasim_shapes: do not edit.\n");
    const auto coefficients = ormasim::coefficient_table();
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        const auto& c = coefficients[k];
        std::printf("c %zu %s", k + 1, c.type == coefficient_storage::element::integer ? "integer" : "real");
        print_indices(c.indices);
    }
    const auto variables = ormasim::variable_table();
    for (std::size_t k = 0; k < variables.size(); ++k) {
        if (!variables[k].stored) continue;
        std::printf("v %zu", k + 1);
        print_indices(variables[k].indices);
    }
}
