// What a generated program hands the driver: its identity, its statement sequencers in
// order, where the Command file's extra statements are replayed among them, and its hooks.
// The library reaches the program only through this description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "driver/run_startup.h"
#include "tables/program_hooks.h"

namespace generated_program {

// The arguments the driver hands every sequencer, the same objects for all of them; only
// those the statements read are kept. The driver sets them before every step.
struct sequencer_args {
    int32_t ksinta = 1;            // attempt over the whole run
    int32_t kmstsl = 1;            // multi-step calculation
    int32_t kstepa = 0;            // step, the Newton passes counted
    bool fstpas = false;           // the first pass of the run
    bool ovok = true;              // never changed by the driver
    bool rangecheckdone = false;   // the range check of all coefficients ran in this step
    bool autacc = false;           // automatic accuracy
    double silen = 1.0;            // length of the current subinterval
    // The Command file sets these two only under automatic accuracy, which only a
    // simulation has; other runs keep the defaults.
    float minsil = 1.0e-6f;        // smallest subinterval length allowed
    std::string minsfl = "s";      // when it fails: "s" stop, "c" continue
    std::string udrtst = "b";      // range test of updated values, 1 character
    std::string inrtst = "y";      // range test of initial values, 1 character
    bool contsi = true;            // only master and servant runs change it
    int32_t axtun = 0;             // unit of the auxiliary table file
    bool sertab = true;            // SET statements may read their sizes from tables
    std::string errmes = std::string(70, ' ');
};

using sequencer = void (*)(sequencer_args&);

struct description {
    run_startup::identity id;
    std::vector<sequencer> sequencers;  // m00001, m00002, ... in number order
    // The extra statements of the Command file are replayed after this many sequencers;
    // the default replays them after the last one.
    std::size_t replay_after = std::numeric_limits<std::size_t>::max();
    program_hooks::table hooks;  // installed into program_hooks::vars() at the start of the run
};

}  // namespace generated_program
