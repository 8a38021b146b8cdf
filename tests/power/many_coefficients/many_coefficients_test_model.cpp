// The power program without its post-simulation part (description source models/test_cubes)
// whose storage holds coefficients past power's four: scalars numbered 5 to 10000, named PAD5 to
// PAD10000, and PAD10001 over the description's first set, that a description its tests write
// may declare, use in its own SETs, READs and WRITEs (the first four statements, which the
// program runs in its first sequencer) or leave unused, so that a run meets the limits on
// coefficient numbers.
#include <string>
#include <vector>

#include <algorithm>

#include "base/fixed_text.h"
#include "driver/coefficient_storage.h"
#include "driver/statement_frame.h"
#include "tables/mrmgcom1.h"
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
    table.back().indices = {{1, 0}};
    return coefficient_storage::store(std::move(table));
}

}  // namespace

int main() {
    static_cast<coefficient_storage::store&>(power::coefficients()) = many_coefficients();
    generated_program::description d = power::description("many_coefficients_test_model");
    d.sequencers = {[](generated_program::sequencer_args& a) {
        const auto& m = mrmgcom1::vars();
        for (int32_t igno = 1; igno <= std::min(4, m.numig); ++igno) {
            if (fixed::trim(m.igtp(igno)) == "st") {
                statement_frame::set_step(igno, a);
            } else {
                statement_frame::read_write_step(igno, a);
            }
        }
    }};
    run_startup::run_program(d);
}
