// The frames of a generated simulation program's compiled routines: a compiled submatrix
// (its entries collected row by row and appended to the step's store) and an update
// routine (the change of one coefficient into its change array, completed by the solution
// method's rule).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/kv_callinfo.h"
#include "driver/coefficient_storage.h"
#include "driver/program_description.h"

namespace simulation_frame {

// A compiled submatrix of equation eqno and variable vcno. The frame pushes its label,
// tells whether the submatrix is formed at all in this pass, applies the zero rule (and,
// when the routines form the right-hand sides, leaves out exogenous columns without a
// shock); finish() records the submatrix's nonzero count and echoes it.
class compiled_submatrix {
public:
    compiled_submatrix(generated_program::sequencer_args& a, int32_t eqno, int32_t vcno, std::string_view label);
    compiled_submatrix(const compiled_submatrix&) = delete;
    compiled_submatrix& operator=(const compiled_submatrix&) = delete;

    bool computes() const { return computes_; }
    // Coefficient `value` of component `component` (from 1) of the variable in this row.
    void add(int32_t component, float value);
    // The row is complete: appended (also when it has no entries).
    void end_row();
    void finish();

private:
    generated_program::sequencer_args& a_;
    std::string label_text_;
    kv_callinfo::routine_name label_;
    kv_callinfo::call_frame frame_;
    bool computes_ = false;
    bool newton_ = false;  // the column of the Newton variable: its entries are error terms
    int32_t nrowbf_ = 0, ncolbf_ = 0, ceqno_ = 0, cvcno_ = 0;
    int32_t row_ = 0, smnz_ = 0, rhsnz_ = 0;
    int32_t strhnz_ = 0;  // the shocked columns are not stored for the right-hand sides
};

// A submatrix the library forms from its description in the statement file, which stands
// at that description.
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

template <class Change>
void update_step(coefficient_storage::store& s, const update_statement& u, generated_program::sequencer_args& a,
                 Change&& change) {
    echo_update(s, u.csno);
    run_update(s, u, a, change);
    after_update(u.igno, a.errmes);
}

}  // namespace simulation_frame
