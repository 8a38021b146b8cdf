// What every generated statement routine shares: the frame around one run of a formula
// routine (call-trace label, error context, arithmetic checks, the skip letter, timing,
// guarded division and its counts) and the steps by which a sequencer runs its statements
// in source order. Formula bodies are plain functions run inside the frame:
//
//     void s00001(std::span<float> esubd, int32_t axtun, std::string& errmes) {
//         statement_frame::run_formula({"ESUBD", 21, 1, 141}, axtun, errmes, [&](auto&) {
//             for (float& x : esubd) x = 1.0f;
//         });
//     }
//
// and a sequencer calls one step per statement:
//
//     statement_frame::set_step(3, a);
//     statement_frame::formula_step(21, "ESUBD", a.errmes, [&] { s00001(...); });
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/kv_callinfo.h"
#include "driver/program_description.h"

namespace statement_frame {

// A FORMULA statement as its routine names it.
struct formula_statement {
    std::string_view name;  // model name of the coefficient computed
    int32_t igno = 0;       // statement number
    int32_t number = 0;     // number among the FORMULA statements (= the routine's number)
    int32_t mir_line = 0;   // line in the model source; used in texts only
};

// Which divisions by zero the ZERODIVIDE statements in force at a formula allow.
struct zero_divide_rules {
    bool zero_by_zero = false;     // 0/0 gives the current zero-by-zero value
    bool nonzero_by_zero = false;  // x/0 gives the current nonzero-by-zero value
};

// A loop index active at an element, for the report of a failing division: its name, the
// number of the set it runs over and the element's number in that set (from 1).
struct active_index {
    std::string_view name;
    int32_t setno = 0;
    int32_t value = 0;
};

// The frame of one run of a formula routine. The constructor starts the timing (before
// the label, also for a skipped statement), pushes "Coef formula NAME", fills the error
// context and checks the arithmetic flags left by earlier work; finish() reports the
// zero-divide counts and the time, reports a failed division (which ends the run) and
// checks the flags of the computation; the destructor pops the label.
class formula {
public:
    formula(const formula_statement& st, int32_t axtun, std::string& errmes);
    formula(const formula&) = delete;
    formula& operator=(const formula&) = delete;

    // The action letter of the step is not "n".
    bool computes() const { return computes_; }

    // x / y, guarded: a y that compares equal to zero gives the zero-by-zero or the
    // nonzero-by-zero value where `rules` allow it (counted), else false: the element is
    // 0 and the rest of its expression is not evaluated; the first such element is
    // recorded with its indices and reported by finish(). A NaN divisor divides; a NaN
    // numerator over zero counts as nonzero.
    bool divide(double x, double y, zero_divide_rules rules, double& quotient,
                std::initializer_list<active_index> where);

    // Steps after the computation; only for a statement that computes.
    void finish();

private:
    const formula_statement st_;
    int32_t axtun_;
    std::string& errmes_;
    double cpu_start_;
    std::string label_text_;
    kv_callinfo::routine_name label_;
    kv_callinfo::call_frame frame_;
    bool computes_ = true;
    int32_t ier_ = 0;
    int32_t nzdz_ = 0;
    int32_t nndz_ = 0;

    // Records the first failing division (error code ier) for the report of finish().
    void record(int32_t ier, double x, double y, std::initializer_list<active_index> where);
};

// Runs `body(frame)` inside the frame of formula `st` unless its action letter is "n".
template <class Body>
void run_formula(const formula_statement& st, int32_t axtun, std::string& errmes, Body&& body) {
    formula f(st, axtun, errmes);
    if (!f.computes()) return;
    body(f);
    f.finish();
}

// The current size of set setno as a loop extent (0 for a size not yet known or below 0).
int32_t extent(int32_t setno);
// The position in the big set of element k (from 1) of subset ssno, through its map.
int64_t mapped(int32_t ssno, int32_t k);

// The steps of a sequencer, one per statement, in the model's source order.
// FORMULA: echo " Formula for 'NAME'" when the echo is on and the letter is "y"; unless
// the letter is "n", run `routine` between the memory steps before and after it.
bool formula_step_begins(int32_t igno, std::string_view name, std::string& errmes);
void formula_step_ends(int32_t igno, std::string& errmes);
template <class Routine>
void formula_step(int32_t igno, std::string_view name, std::string& errmes, Routine&& routine) {
    if (!formula_step_begins(igno, name, errmes)) return;
    routine();
    formula_step_ends(igno, errmes);
}
void set_step(int32_t igno, generated_program::sequencer_args& a);         // SET
void subset_step(int32_t igno, generated_program::sequencer_args& a);      // SUBSET
void read_write_step(int32_t igno, generated_program::sequencer_args& a);  // READ, WRITE, DISPLAY
// ZERODIVIDE: sets the zero-by-zero value, the nonzero-by-zero value or both; nothing in
// the second and third post-simulation passes.
enum class zero_divide_kind { zero_by_zero, nonzero_by_zero, both };
void zero_divide_step(zero_divide_kind which, float value);
void membership_step(int32_t igno, generated_program::sequencer_args& a);  // membership function
void mapping_check_step(int32_t csno, generated_program::sequencer_args& a);
// The range check of the initial values of all coefficients, at most once in a step.
void range_check_step(generated_program::sequencer_args& a);

}  // namespace statement_frame
