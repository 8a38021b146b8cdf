// The frames of a generated simulation program's compiled routines: a compiled submatrix
// (its entries collected row by row and appended to the step's store) and an update
// routine (the change of one coefficient into its change array, completed by the solution
// method's rule), and the steps of the sequencers that call them.
//
// A generated submatrix routine names itself and hands its rows over:
//
//     constexpr simulation_frame::submatrix_statement s1063{"aoreg", "E_qfa13", 830, 33, 81, 28, 33};
//     void s01063(generated_program::sequencer_args& a) {
//         simulation_frame::compiled_submatrix m(a, s1063);
//         if (!m.computes()) return;
//         for (int32_t x3 = 1; x3 <= extent(1); ++x3)
//             for (int32_t x2 = 1; x2 <= extent(5); ++x2)
//                 for (int32_t x1 = 1; x1 <= extent(46); ++x1) {
//                     const float t = c00145(x2, x3) - 1.0f;
//                     m.add(x3, -t);  // zero test on t, then the sign (the same test)
//                     m.end_row();
//                 }
//         m.finish();
//     }
//     // a merging routine (ADR/LRW): submatrix_statement{..., true}, then m.merge(col, v)
//     // (m.append(col, v) for a first term that never compares); a constant entry:
//     // m.add(col, 1.0f, simulation_frame::entry::constant); a quotient:
//     // double q; bool divided = m.divide(x, y, 1, {{"r", 1, r}}, q);
//
// and its equation sequencer runs each equation in its frame:
//
//     simulation_frame::equation_step(a, "E_qfa13", [&] {
//         simulation_frame::library_submatrix(a);
//         s01063(a);
//     });
//
// An update sequencer:
//
//     simulation_frame::update_step(coefficients(), u_vdfb, a, [&] { ... });
//     if (!simulation_frame::range_check_step(10, a)) return;
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/kv_callinfo.h"
#include "base/run_passes.h"
#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "model/solution_storage.h"
#include "statements/aritherror.h"

namespace simulation_frame {

// The driver's switches of the equations phase that every submatrix request reads: the
// equations are computed (DOEQ), the Equations work file is not needed (NDEWK), shocked
// columns are written for the right-hand sides (STRHS) and their count (STRHNZ). DOEQ is
// the program's PGDOEQ, true in every program whose submatrix routines run; NDEWK is the
// statement file's flag, which start-up refuses with equations (program_flag_checks), so
// both keep their defaults. STRHS is set for each pass by the redo set-up (run_sim_redo):
// the first pass of a subinterval under automatic accuracy writes the shocked-column records
// on the Equations work file that a redo reads back when it reuses its first step (rustp1).
struct equation_switches {
    bool doeq = true;
    bool ndewk = false;
    bool strhs = false;
    int32_t strhnz = 0;
    void reset() { *this = equation_switches(); }
};
equation_switches& switches();

// A compiled submatrix as its routine names it: the variable and the equation, the
// equation's statement number and number, the variable's number, the count cell in
// CEQRINFO (condensed equation, condensed variable) and whether a row can get two terms in
// one column.
struct submatrix_statement {
    std::string_view variable;
    std::string_view equation;
    int32_t igno = 0;
    int32_t eqno = 0;
    int32_t vcno = 0;
    int32_t ceqno = 0;
    int32_t cvcno = 0;
    bool merging = false;
};

// A loop index active at a failing operation: name, set and element number.
using active_index = aritherror::active_index;

// A constant entry is placed without the zero test.
enum class entry { computed, constant };

// A compiled submatrix of equation eqno and variable vcno. The frame pushes its label,
// tells whether the submatrix is formed at all in this pass, applies the zero rule (and,
// when the routines form the right-hand sides, leaves out exogenous columns without a
// shock); finish() records the submatrix's nonzero count and echoes it. An equation the
// description files lack, a row past its rows there or a component past its variable's ends
// the run as the user's error naming the submatrix and the files.
class compiled_submatrix {
public:
    compiled_submatrix(generated_program::sequencer_args& a, int32_t eqno, int32_t vcno, std::string_view label);
    // The full frame of a generated routine: timing (before the label), label "submatrix
    // V", error context, the check before; skipped on SMND "n" or DOEQ false; the echo
    // line; LRW cleared over NCP(VCNO) in a merging routine. The Newton switch handed to
    // the store is false. The destructor pops the label.
    compiled_submatrix(generated_program::sequencer_args& a, const submatrix_statement& st);
    compiled_submatrix(const compiled_submatrix&) = delete;
    compiled_submatrix& operator=(const compiled_submatrix&) = delete;

    bool computes() const { return computes_; }
    // Coefficient `value` of component `component` (from 1) of the variable in this row:
    // dropped when it is 0 (a NaN is not) unless KZC, and, when the right-hand sides are
    // formed, when the column is exogenous without a shock ("x"). These run once per term:
    // inline, on the switches and arrays the constructor took.
    void add(int32_t component, float value) {
        if (newton_ && component == 1) newton_term(value);
        add(component, value, entry::computed);
    }
    void add(int32_t component, float value, entry kind) {
        if (kept(component, value, kind)) place(component, value, false);
    }
    // Merging routines: append() places the entry and marks its column without looking at
    // the marks; merge() adds into the entry the column already has in this row (a sum
    // that cancels stays, for the store to drop unless KZC).
    void append(int32_t component, float value, entry kind = entry::computed) {
        if (kept(component, value, kind)) place(component, value, true);
    }
    void merge(int32_t component, float value, entry kind = entry::computed) {
        if (!kept(component, value, kind)) return;
        if (w_.lrw(component) == row_ + 1) {
            w_.ent(w_.adr(component)) += value;
        } else {
            place(component, value, true);
        }
    }
    // The row is complete: appended (also when it has no entries).
    void end_row();
    // x / y in double; a zero divisor (either sign) gives 1 and false, the first one
    // recorded with code 2 and `divno`, reported after the loops. Where the quotient is the
    // whole entry and its 1 skips the zero test, place it as entry::constant when false;
    // where the rest of the entry is formed with it, the entry goes through the zero test
    // as computed.
    bool divide(double x, double y, int32_t divno, std::initializer_list<active_index> where, double& quotient);
    // ln(x) in double; an argument not above 0 (a NaN passes) is reported at once with
    // code 32 and `logno`, which ends the run.
    double logarithm(double x, int32_t logno, std::initializer_list<active_index> where);
    // CEQRINFO, the count echo (when no error), the time, the error report, the check after.
    void finish();

private:
    generated_program::sequencer_args& a_;
    double cpu_start_ = 0.0;  // taken before the label is pushed
    std::string label_text_;
    kv_callinfo::routine_name label_;
    kv_callinfo::call_frame frame_;
    bool full_ = false;  // the generated routine's frame (second constructor)
    bool merging_ = false;
    int32_t igno_ = 0, vcno_ = 0, ier_ = 0, kstep_ = 0;
    std::string during_, place_;
    std::string what_;            // the submatrix as the refusals of other description files name it
    int32_t eqno_ = 0, rows_ = 0;  // the equation and its rows in the description files
    int32_t columns_ = 0;          // the variable's components in the description files
    bool computes_ = false;
    bool newton_ = false;  // the column of the Newton variable: its entries are error terms
    int32_t nrowbf_ = 0, ncolbf_ = 0, ceqno_ = 0, cvcno_ = 0;
    int32_t row_ = 0, smnz_ = 0, rhsnz_ = 0;
    // The run's switches, fixed while a submatrix is formed, and the arrays its terms reach.
    bool kzc_ = pvinc1::run().kzc;
    bool fmrhsc_ = pvinc1::run().fmrhsc;
    pvinc5b::variables& w_ = pvinc5b::vars();  // the row buffer
    pvinc5::solution_arrays& s_ = pvinc5::sol();

    bool kept(int32_t component, float value, entry kind) const {
        if (component < 1 || component > columns_) refuse_column(component);
        if (kind == entry::computed && value == 0.0f && !kzc_) return false;
        return !(fmrhsc_ && s_.shenv(ncolbf_ + component) == "x");
    }
    void place(int32_t component, float value, bool mark) {
        ++w_.nz;
        w_.ent(w_.nz) = value;
        w_.icn(w_.nz) = component;
        if (mark) {
            w_.lrw(component) = row_ + 1;
            w_.adr(component) = w_.nz;
        }
    }
    [[noreturn]] void refuse_column(int32_t component) const;
    void newton_term(float value);
    void record(int32_t ier, double x, double y, std::initializer_list<active_index> where);
};

// An equation of an equation sequencer: the echo "\n Equation 'NAME'" (when the equations
// are computed and echoed), the label "Equation NAME" around its requests.
class equation {
public:
    explicit equation(std::string_view name);
    equation(const equation&) = delete;
    equation& operator=(const equation&) = delete;

private:
    std::string label_text_;
    kv_callinfo::routine_name label_;
    kv_callinfo::call_frame frame_;
};

template <class Requests>
void equation_step(generated_program::sequencer_args&, std::string_view name, Requests&& requests) {
    equation e(name);
    requests();
}

// A submatrix the library forms from its description in the statement file, which stands
// at that description: mgcsm2w(DOEQ, AXSUN, KSTEPA, echo, EWKUN, KZC, NDEWK, not FMRHSC,
// STRHS, STRHNZ, no Newton term), the switches as they stand.
void library_submatrix(generated_program::sequencer_args& a);

// One UPDATE statement: its coefficient, statement number, number among the updates, line
// in the model source and kind ("p" product, "c" change).
struct update_statement {
    int32_t csno = 0;
    int32_t igno = 0;
    int32_t number = 0;
    int32_t mir_line = 0;
    char kind = 'p';
};

// Runs update `u`: `change()` stores the change of the coefficient over the pass in its
// change array; mguda2 then leaves the coefficient's new value there. The frame gives the
// call-trace label, the error context, the arithmetic checks and the timing.
template <class Change>
void run_update(coefficient_storage::store& s, const update_statement& u, generated_program::sequencer_args& a,
                Change&& change);

// The steps of the frame around the computation.
struct update_frame {
    coefficient_storage::store& s;
    const update_statement& u;
    generated_program::sequencer_args& a;
    std::string label_text;
    kv_callinfo::routine_name label;
    double cpu_start = 0.0;
    update_frame(coefficient_storage::store& store, const update_statement& st,
                 generated_program::sequencer_args& args);
    void before();
    void after();
};

template <class Change>
void run_update(coefficient_storage::store& s, const update_statement& u, generated_program::sequencer_args& a,
                Change&& change) {
    update_frame f(s, u, a);
    kv_callinfo::call_frame frame(f.label);
    f.before();
    change();
    f.after();
}

// The update sequencer's step for one UPDATE statement: the echo line, the routine and the
// memory step after it.
template <class Change>
void update_step(coefficient_storage::store& s, const update_statement& u, generated_program::sequencer_args& a,
                 Change&& change);

void echo_update(const coefficient_storage::store& s, int32_t csno);
void after_update(int32_t igno, std::string& errmes);

// The range check of updated coefficient csno (mgpcuv "u" with the pass's values); false
// when the subinterval is to stop (contsi cleared): the sequencer returns at once.
bool range_check_step(int32_t csno, generated_program::sequencer_args& a);

template <class Change>
void update_step(coefficient_storage::store& s, const update_statement& u, generated_program::sequencer_args& a,
                 Change&& change) {
    echo_update(s, u.csno);
    run_update(s, u, a, change);
    after_update(u.igno, a.errmes);
}

}  // namespace simulation_frame
