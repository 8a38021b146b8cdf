#include "ormaview/sequencers.h"

#include <cstdint>
#include <initializer_list>

#include "driver/statement_frame.h"
#include "ormaview/formulas.h"
#include "ormaview/storage.h"
#include "tables/mrmgcom1.h"

namespace ormaview {

namespace {

namespace sf = statement_frame;

enum class kind {
    set,              // SET statement igno
    subset,           // SUBSET statement igno
    read_write,       // READ, WRITE or DISPLAY statements igno to last, every `stride`-th
    formula,          // FORMULA number `number`
    membership,       // membership function statement igno
    zero_divide,      // both ZERODIVIDE values, or the zero-by-zero one only, to `value`
    zero_by_zero,
    description,      // the model tables describe the coefficients this program stores
    fixed_extents,    // the sets the storage holds with fixed sizes have those sizes
    range_check,      // initial values of all coefficients
};

struct step {
    kind what;
    int32_t igno = 0;
    int32_t number = 0;  // formula number; last igno of read_write
    int32_t stride = 1;
    float value = 0.0f;
};

void run_formula(int32_t number, generated_program::sequencer_args& a) {
    const formula_row& f = formula(number);
    // A subset whose first element the formula reads must not be empty: refused before
    // anything of the formula runs.
    if (mrmgcom1::vars().doig(f.igno) != "n") check_first_elements(f, a.errmes);
    sf::formula_step(f.igno, coefficients().entry(f.csno).name, a.errmes, [&] { compute(f, a.axtun, a.errmes); });
}

// Runs a stretch of the model's statements in source order.
void run(std::initializer_list<step> steps, generated_program::sequencer_args& a) {
    for (const step& s : steps) {
        switch (s.what) {
            case kind::set:
                sf::set_step(s.igno, a);
                break;
            case kind::subset:
                sf::subset_step(s.igno, a);
                break;
            case kind::read_write:
                for (int32_t ig = s.igno; ig <= s.number; ig += s.stride) sf::read_write_step(ig, a);
                break;
            case kind::formula:
                run_formula(s.number, a);
                break;
            case kind::membership:
                sf::membership_step(s.igno, a);
                break;
            case kind::zero_divide:
                sf::zero_divide_step(sf::zero_divide_kind::both, s.value);
                break;
            case kind::zero_by_zero:
                sf::zero_divide_step(sf::zero_divide_kind::zero_by_zero, s.value);
                break;
            case kind::description:
                check_description(a.errmes);
                break;
            case kind::fixed_extents:
                check_fixed_extents(a.errmes);
                break;
            case kind::range_check:
                sf::range_check_step(a);
                break;
        }
    }
}

step set(int32_t igno) { return {kind::set, igno}; }
step subset(int32_t igno) { return {kind::subset, igno}; }
step reads(int32_t first, int32_t last, int32_t stride = 1) { return {kind::read_write, first, last, stride}; }
step fm(int32_t number) { return {kind::formula, 0, number}; }

// Formulas first to last, in order.
void formulas(int32_t first, int32_t last, generated_program::sequencer_args& a) {
    for (int32_t k = first; k <= last; ++k) run_formula(k, a);
}

// Refuses an empty subset whose first element one of formulas first to last reads, before
// the first of them fills anything.
void check_formulas(int32_t first, int32_t last, generated_program::sequencer_args& a) {
    for (int32_t k = first; k <= last; ++k) {
        const formula_row& f = formula(k);
        if (mrmgcom1::vars().doig(f.igno) != "n") check_first_elements(f, a.errmes);
    }
}

}  // namespace

// The sets and subsets of the model, then the reads of the database.
void m00001(generated_program::sequencer_args& a) {
    run({{kind::description},
         set(6), set(7), set(8), set(9), subset(10), set(11), subset(12), set(13), set(14), subset(15), set(16),
         subset(17), subset(18), subset(19), subset(20), subset(21),
         set(22), set(23), set(24), set(25), set(26), set(27), set(28), set(29), set(30), set(31), set(32), set(33),
         // The storage holds some sets with fixed sizes: refuse other sizes before any
         // array is allocated or a formula steps through them.
         {kind::fixed_extents},
         reads(35, 77, 2)},
        a);
}

// More reads, then the value and tax aggregates.
void m00002(generated_program::sequencer_args& a) {
    run({reads(79, 91, 2)}, a);
    formulas(1, 22, a);
}

// Tax differences, GDP from both sides, the capital and current accounts, trade values.
void m00003(generated_program::sequencer_args& a) {
    formulas(23, 26, a);
    run({{kind::membership, 144}}, a);
    formulas(27, 47, a);
}

// Decompositions of trade, output and sales, sufficiency, the value blocks.
void m00004(generated_program::sequencer_args& a) {
    formulas(48, 61, a);
    run({{kind::zero_divide, 0, 0, 1, 0.0f}}, a);
    formulas(62, 72, a);
}

// The value blocks, writes, and the first tax rates (0/0 gives a rate of 0).
void m00005(generated_program::sequencer_args& a) {
    formulas(73, 82, a);
    run({reads(225, 242), {kind::zero_by_zero, 0, 0, 1, 1.0f}}, a);
    formulas(83, 88, a);
}

// The other tax rates, writes, the summary table's sets and its first entries.
void m00006(generated_program::sequencer_args& a) {
    formulas(89, 95, a);
    run({reads(271, 283), set(284), set(285), set(286), subset(287), subset(288), set(289), subset(290), subset(291),
         subset(292), subset(293), subset(294), subset(295), subset(296)},
        a);
    check_formulas(96, 100, a);
    formulas(96, 100, a);
}

// The summary table's columns, the balance checks and the range check.
void m00007(generated_program::sequencer_args& a) {
    for (int32_t k = 0; k < 8; ++k) {
        const int32_t ig = 304 + 3 * k;
        run({set(ig), subset(ig + 1), fm(101 + k)}, a);
    }
    run({reads(328, 328), {kind::zero_divide, 0, 0, 1, 0.0f}, fm(109), fm(110), reads(335, 336), fm(111), fm(112),
         reads(340, 341), {kind::range_check}},
        a);
}

}  // namespace ormaview
