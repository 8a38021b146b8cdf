// The main program of a generated data program (no equations, no simulation): the
// program's name and creation stamp, its sequencers, where the Command file's extra
// statements are replayed among them and its hooks; the run itself is the driver's.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

#include "driver/program_description.h"
#include "tables/program_hooks.h"

namespace generated_program {

struct data_program {
    std::string_view name;       // "ormaview": also the base name of its description files
    std::string_view generated;  // date of generation, "01-JUL-2021"
    std::string_view stamp;      // creation stamp of its description files, "at 19:02:05 on 01-JUL-2021"
    std::vector<sequencer> sequencers;
    std::size_t replay_after = std::numeric_limits<std::size_t>::max();
    program_hooks::table hooks;
};

// The description handed to the driver: identity text "<NAME DATE (a MIRTA-generated
// program)>", creation stamp, sequencers, replay place and hooks.
description describe(const data_program& p);

// Runs the program to its end (the process ends through kvstop).
[[noreturn]] void run_data_program(const data_program& p);

}  // namespace generated_program
