/*
 * Seeds the formula generator, then reads the seed back from it, so that the tables hold what the
 * generator reports.
 */
#include "tables/formula_seed.h"

#include <array>

#include "base/kv_callinfo.h"
#include "base/random_numbers.h"
#include "tables/mrmgcom1.h"

void kvsrnd(bool randst, int32_t rseed, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSRND"};
    kv_callinfo::call_frame frame(name);
    std::array<int32_t, formula_random::seed_size> seed;
    seed.fill(rseed);
    if (randst) nd_random_number::fill_seed_from_draws(seed);
    formula_random::put_seed(seed);
    auto& orig = mrmgcom1::vars().origseedvalues;
    // The fixed-extent span below requires exactly seed_size elements, and the vector starts out
    // empty.
    orig.resize(formula_random::seed_size);
    formula_random::get_seed(std::span<int32_t, formula_random::seed_size>(orig));
}
