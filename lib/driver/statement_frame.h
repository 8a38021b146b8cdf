// What every generated statement routine shares: the frame around one run of a formula,
// set-formula or assertion routine (call-trace label, error context, arithmetic checks, the
// skip letter, timing, guarded division and its counts, the failure reports of an
// assertion, the room of a set formula's subset map) and the steps by which a sequencer
// runs its statements in source order. Routine bodies are plain functions run inside the
// frame:
//
//     void s00001(std::span<float> esubd, int32_t axtun, std::string& errmes) {
//         statement_frame::run_formula({"ESUBD", 21, 1, 141}, axtun, errmes, [&](auto&) {
//             for (float& x : esubd) x = 1.0f;
//         });
//     }
//
// A routine of any kind names itself by a routine_statement; the body gets the frame:
//
//     constexpr statement_frame::routine_statement s5{statement_frame::routine_kind::assertion,
//                                                     "rows add up", 40, 5, 310};
//     statement_frame::run_routine(s5, a.axtun, a.errmes, [&](statement_frame::formula& f) {
//         for (int32_t r = 1; r <= statement_frame::extent(3); ++r)
//             if (!(share(r) > 0.0f)) f.assertion_fails({{r, 3}});
//     });
//     // set formula: f.set_flag(k, value != 0.0f) for k = 1..extent(big set)
//     // a division: double q = f.quotient(x, y, {true, false}, 1, {{"r", 3, r}});
//     // a count: n = statement_frame::integer_add(n, k);
//
// and a sequencer calls one step per statement:
//
//     statement_frame::set_step(3, a);
//     statement_frame::formula_step(21, "ESUBD", a.errmes, [&] { s00001(...); });
//     statement_frame::statement_step({statement_frame::routine_kind::set_formula, "ENDWM", 23, 330}, a,
//                                     [&] { s00002(...); });
//     statement_frame::statement_step({routine_kind::formula, "VMIPNC", 390, 960, true}, a, ...);  // start only
//     statement_frame::post_simulation_allocation_step(371, a);
//     statement_frame::zero_divide_step(statement_frame::zero_divide_kind::zero_by_zero, c00009[0],
//                                       statement_frame::zero_divide_guard::outside_late_post_simulation);
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string>
#include <string_view>

#include "base/kv_callinfo.h"
#include "driver/program_description.h"
#include "statements/aritherror.h"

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

// A loop index active at a failing operation: name, set and element number.
using active_index = aritherror::active_index;

// The kinds of statement routine and how each names itself.
enum class routine_kind { formula, set_formula, assertion };

struct routine_statement {
    routine_kind kind = routine_kind::formula;
    // The coefficient computed (formula), the set defined (set formula) or the label
    // (assertion; empty for an assertion without one).
    std::string_view name;
    int32_t igno = 0;      // statement number
    int32_t number = 0;    // the routine's own number NNNNN
    int32_t mir_line = 0;  // line in the model source; texts only
    // A coefficient that condensation introduced: no source line, its place is the text
    // "introduced during condensation".
    bool condensation = false;
    // Set formula: the subset whose map the flags fill, and its big set.
    int32_t subset = 0;
    int32_t big_set = 0;
};

// The texts a routine's frame uses, cut as the frame cuts them: label (32), action and
// place (120), the texts of the checks before and while (at most 61 characters), and what
// the assertion reports name (the label, a single blank for none).
struct routine_texts {
    std::string label;
    std::string action;
    std::string place;
    std::string before;
    std::string during;
    std::string assertion_label;
    std::string kind_code;  // "fm", "st" or "as"
};
routine_texts texts_of(const routine_statement& st);

// The frame of one run of a statement routine. The constructor starts the timing (before
// the label, also for a skipped statement), pushes its label ("Coef formula NAME", "Set
// formula NAME", or the first 32 characters of an assertion's action text), fills the
// error context and checks the arithmetic flags left by earlier work; finish() reports the
// zero-divide counts and the time, reports a failed division (which ends the run), checks
// the flags of the computation and closes a failed assertion; the destructor pops the
// label.
class formula {
public:
    formula(const formula_statement& st, int32_t axtun, std::string& errmes);
    // Any kind of routine. A set formula reserves its subset map's room here (preliminary
    // or second post-simulation pass, subsets settled at run time); an assertion starts
    // with no failing element.
    formula(const routine_statement& st, int32_t axtun, std::string& errmes);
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

    // x / y where a forbidden zero divisor stores 1.0: as divide() for the allowed cases
    // (counted, the defaults read now); a forbidden one is recorded once (code 3 for 0/0,
    // 4 for x/0, `divno` the division's ordinal in the expression) and gives 1.0.
    double quotient(double x, double y, zero_divide_rules rules, int32_t divno,
                    std::initializer_list<active_index> where);
    // x / y where no zero divisor is allowed: `on_zero` in its place, the first recorded
    // with code 2.
    double strict_quotient(double x, double y, double on_zero, int32_t divno,
                           std::initializer_list<active_index> where);

    // Assertion: one failing element, given as (element number, set number) per index,
    // at most 7; reported through mgasf1 with the first-failure flag as it stands.
    void assertion_fails(std::initializer_list<std::pair<int32_t, int32_t>> element);
    bool assertion_holds() const { return assok_; }

    // Set formula: the flag of element k (from 1) of the big set.
    void set_flag(int32_t k, bool member);

    // Steps after the computation; only for a statement that computes. An assertion that
    // failed ends its report (mgasf2) last.
    void finish();

private:
    const routine_statement st_;
    routine_texts texts_;
    int32_t axtun_;
    std::string& errmes_;
    double cpu_start_;
    kv_callinfo::routine_name label_;
    kv_callinfo::call_frame frame_;
    bool computes_ = true;
    int32_t ier_ = 0;
    int32_t nzdz_ = 0;
    int32_t nndz_ = 0;
    bool assok_ = true;

    // Records the first failing division (error code ier) for the report of finish().
    void record(int32_t ier, double x, double y, std::initializer_list<active_index> where);
    void record(int32_t ier, int32_t divno, double x, double y, std::initializer_list<active_index> where);
    void start_body();
};

// Runs `body(frame)` inside the frame of formula `st` unless its action letter is "n".
template <class Body>
void run_formula(const formula_statement& st, int32_t axtun, std::string& errmes, Body&& body) {
    formula f(st, axtun, errmes);
    if (!f.computes()) return;
    body(f);
    f.finish();
}

// The same for a routine of any kind.
template <class Body>
void run_routine(const routine_statement& st, int32_t axtun, std::string& errmes, Body&& body) {
    formula f(st, axtun, errmes);
    if (!f.computes()) return;
    body(f);
    f.finish();
}

// Integer sums and counts: sum + addend directly while sum lies within -1e9..1e9 (and the
// result fits 32 bits), else through kvintop, which flags an overflow and gives 1.
int32_t integer_add(int32_t sum, int32_t addend);
// first - k directly while k lies within -1e9..1e9, else through kvintop.
int32_t integer_subtract(int32_t first, int32_t k);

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
// Any formula-kind statement: formula, set formula, assertion. A start-only statement
// does nothing (not even its echo) outside the first step and the preliminary pass. The
// echo: " Formula for 'NAME'", " Formula for set 'NAME'", " Assertion \"LABEL\"" or
// " Assertion at line number N".
struct step_statement {
    routine_kind kind = routine_kind::formula;
    std::string_view name;  // coefficient, set or label (empty: an assertion without one)
    int32_t igno = 0;
    int32_t mir_line = 0;
    bool start_only = false;
};
bool statement_step_begins(const step_statement& st, const generated_program::sequencer_args& a,
                           std::string& errmes);
template <class Routine>
void statement_step(const step_statement& st, generated_program::sequencer_args& a, Routine&& routine) {
    if (!statement_step_begins(st, a, a.errmes)) return;
    routine();
    formula_step_ends(st.igno, a.errmes);
}
// Coefficient csno of the post-simulation part allocated, in the second post-simulation
// pass only.
void post_simulation_allocation_step(int32_t csno, generated_program::sequencer_args& a);
// A mapping check that runs in the second and third post-simulation passes only.
void post_simulation_mapping_check_step(int32_t csno, generated_program::sequencer_args& a);
void set_step(int32_t igno, generated_program::sequencer_args& a);         // SET
void subset_step(int32_t igno, generated_program::sequencer_args& a);      // SUBSET
void read_write_step(int32_t igno, generated_program::sequencer_args& a);  // READ, WRITE, DISPLAY
// ZERODIVIDE: sets the zero-by-zero value, the nonzero-by-zero value or both; nothing in
// the second and third post-simulation passes.
enum class zero_divide_kind { zero_by_zero, nonzero_by_zero, both };
void zero_divide_step(zero_divide_kind which, float value);
// The same under either guard a ZERODIVIDE statement may carry (the one above is the
// first): outside the second and third post-simulation passes, or only in them. The value
// is the statement's constant or the current value of its scalar coefficient.
enum class zero_divide_guard { outside_late_post_simulation, only_late_post_simulation };
void zero_divide_step(zero_divide_kind which, float value, zero_divide_guard guard);
void membership_step(int32_t igno, generated_program::sequencer_args& a);  // membership function
void mapping_check_step(int32_t csno, generated_program::sequencer_args& a);
// The range check of the initial values of all coefficients, at most once in a step.
void range_check_step(generated_program::sequencer_args& a);

}  // namespace statement_frame
