#include "ormapar/sequencers.h"

#include <cstdint>
#include <initializer_list>

#include "driver/statement_frame.h"
#include "ormapar/formulas.h"
#include "ormapar/storage.h"

namespace ormapar {

namespace {

enum class kind {
    set,            // SET statement igno
    subset,         // SUBSET statement igno
    read_write,     // READ, WRITE or DISPLAY statements igno to last
    formula,        // FORMULA number `number`
    fixed_extent,   // set `number` must have the extent the storage gives it
    range_check,    // initial values of all coefficients
    mapping_check,  // coefficient `number` as a set mapping
};

struct step {
    kind what;
    int32_t igno = 0;
    int32_t number = 0;  // formula, set or coefficient number; last igno of read_write
};

// Runs a stretch of the model's statements in source order.
void run(std::initializer_list<step> steps, generated_program::sequencer_args& a) {
    namespace sf = statement_frame;
    for (const step& s : steps) {
        switch (s.what) {
            case kind::set:
                sf::set_step(s.igno, a);
                break;
            case kind::subset:
                sf::subset_step(s.igno, a);
                break;
            case kind::read_write:
                for (int32_t ig = s.igno; ig <= s.number; ++ig) sf::read_write_step(ig, a);
                break;
            case kind::formula: {
                const formula_row& f = formula(s.number);
                sf::formula_step(f.igno, coefficients().entry(f.csno).name, a.errmes,
                                 [&] { compute(f, a.axtun, a.errmes); });
                break;
            }
            case kind::fixed_extent:
                coefficients().check_fixed_sets(s.number, a.errmes);
                break;
            case kind::range_check:
                sf::range_check_step(a);
                break;
            case kind::mapping_check:
                sf::mapping_check_step(s.number, a);
                break;
        }
    }
}

step compute_step(int32_t number) { return {kind::formula, 0, number}; }

}  // namespace

// Sets and subsets of regions, commodities and endowments, and the starting values of the
// elasticities, rate-of-return and consumer-demand parameters.
void m00001(generated_program::sequencer_args& a) {
    run({{kind::set, 3},
         {kind::set, 4},
         {kind::set, 5},
         {kind::set, 6},
         {kind::set, 7},
         compute_step(1),
         compute_step(2),
         compute_step(3),
         compute_step(4),
         compute_step(5),
         compute_step(6),
         compute_step(7),
         compute_step(8),
         compute_step(9),
         compute_step(10),
         compute_step(11),
         compute_step(12),
         compute_step(13),
         {kind::set, 34},
         {kind::subset, 35},
         {kind::set, 36},
         {kind::subset, 37},
         {kind::set, 38},
         {kind::set, 39},
         {kind::subset, 40},
         {kind::subset, 41},
         compute_step(14),
         compute_step(15),
         compute_step(16),
         compute_step(17),
         compute_step(18),
         compute_step(19)},
        a);
}

// Energy-nest elasticities, the endowment flag, the mapping MAPB and the writes.
void m00002(generated_program::sequencer_args& a) {
    run({compute_step(20),
         compute_step(21),
         compute_step(22),
         compute_step(23),
         compute_step(24),
         compute_step(25),
         compute_step(26),
         {kind::read_write, 68, 82},
         {kind::set, 83},
         // ENDOWFLAG is stored with exactly three endowment types: refuse any other count
         // before its formulas step through the set.
         {kind::fixed_extent, 0, endowment_types},
         compute_step(27),
         compute_step(28),
         {kind::read_write, 87, 87},
         {kind::set, 88},
         {kind::subset, 89},
         {kind::subset, 90},
         compute_step(29),
         {kind::read_write, 93, 102}},
        a);
}

void m00003(generated_program::sequencer_args& a) {
    run({{kind::read_write, 103, 105}, {kind::range_check}}, a);
}

void m00004(generated_program::sequencer_args& a) { run({{kind::mapping_check, 0, mapb}}, a); }

}  // namespace ormapar
