// The sets a run from an earlier run's BCV file keeps of that file.
#pragma once

#include <cstdint>

namespace run_sim {

// Drops the post-simulation sets and subsets that the BCV file brought (an earlier run's
// extra statements), numbering the others on and packing their element names and subset
// maps; model_sets is the number of the model's own sets, none of which may go.
void drop_post_simulation_sets(int32_t model_sets);

}  // namespace run_sim
