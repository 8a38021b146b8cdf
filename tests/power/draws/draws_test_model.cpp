// The power program whose post-simulation formula GAPV draws a random number, for the runs of
// a description that marks that formula as drawing random values. Standard error shows the
// seed the run starts its formulas from ("start seed A B" as the run is set up) and, at each
// run of the formula, the generator's state and the number drawn ("draw A B BITS", the
// number's bits in hexadecimal).
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "base/random_numbers.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/statement_frame.h"
#include "models/power/program.h"
#include "models/power/storage.h"
#include "tables/mrmgcom1.h"

namespace {

void show(const char* what, std::span<const int32_t> seed, const std::string& tail = "") {
    std::fprintf(stderr, "%s %d %d%s\n", what, seed[0], seed[1], tail.c_str());
}

// FORMULA GAPV = a random number, statement 11; then its WRITE, statement 12.
void m00004(generated_program::sequencer_args& a) {
    statement_frame::formula_step(11, "GAPV", a.errmes, [&] {
        statement_frame::run_formula({"GAPV", 11, 1, 11}, a.axtun, a.errmes, [](statement_frame::formula&) {
            std::array<int32_t, formula_random::seed_size> state;
            formula_random::get_seed(state);
            power::value(power::GAPV) = formula_random::random_number();
            char bits[16];
            std::snprintf(bits, sizeof bits, " %08x", std::bit_cast<uint32_t>(power::value(power::GAPV)));
            show("draw", state, bits);
        });
    });
    statement_frame::read_write_step(12, a);
}

}  // namespace

int main() {
    generated_program::description d = power::description("draws_test_model");
    d.sequencers.back() = m00004;
    run_startup::run_program(d, [](run_order::phase ph, const run_order::state&) {
        if (ph == run_order::phase::run_setup) show("start seed", mrmgcom1::vars().origseedvalues);
    });
}
