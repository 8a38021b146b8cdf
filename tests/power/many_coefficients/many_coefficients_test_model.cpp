// The power program without its post-simulation part (description source models/test_cubes)
// whose storage holds coefficients past power's four: scalars numbered 5 to 10001, named PAD5 to
// PAD10001, that a description its tests write may declare, use in its own READs and WRITEs (the
// first four statements, which power's first sequencer runs) or leave unused, so that a run
// meets the limits on coefficient numbers.
#include <string>
#include <vector>

#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "models/power/program.h"
#include "models/power/sequencers.h"
#include "models/power/storage.h"

namespace {

constexpr int32_t last_coefficient = 10001;

coefficient_storage::store many_coefficients() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"U", "V", "X", "Y"};
        for (int32_t csno = 5; csno <= last_coefficient; ++csno) n.push_back("PAD" + std::to_string(csno));
        return n;
    }();
    std::vector<coefficient_storage::coefficient> table;
    for (const std::string& name : names) table.push_back({name, coefficient_storage::element::real, {}});
    return coefficient_storage::store(std::move(table));
}

}  // namespace

int main() {
    static_cast<coefficient_storage::store&>(power::coefficients()) = many_coefficients();
    generated_program::description d = power::description("many_coefficients_test_model");
    d.sequencers = {power::m00001};
    run_startup::run_program(d);
}
