// The frame of a generated backsolve routine (one eliminated variable computed from its
// equation after the step's solve) and the backsolve sequencer's step around it. A
// generated routine runs its body inside the frame:
//
//     constexpr backsolve_frame::backsolve_statement bs_earn{"earn", "E_earn", 17, 5, 9};
//     void s00101(generated_program::sequencer_args& a) {
//         backsolve_frame::run_backsolve(a, bs_earn, [&] {
//             for (int32_t s = 1; s <= extent(AREA); ++s) solution(earn, {s}) = ...;
//         });
//     }
//
// and the sequencer calls one step per backsolved variable, in the order of dependence:
//
//     void m00076(generated_program::sequencer_args& a) {
//         backsolve_frame::backsolve_step(a, bs_earn, [&] { s00101(a); });
//     }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/kv_callinfo.h"
#include "driver/program_description.h"

namespace backsolve_frame {

// A backsolved variable: its name, the equation it is computed from, that equation's
// statement number and number, and the variable's number.
struct backsolve_statement {
    std::string_view variable;
    std::string_view equation;
    int32_t igno = 0;
    int32_t eqno = 0;
    int32_t vcno = 0;
};

// The frame: the constructor starts the timing (before the label), pushes "backsolve V",
// sets the error context ("backsolve for variable \"V\"", " using equation \"E\"", kind
// "bs", the equation's and the variable's numbers) and checks the flags left by earlier
// work; finish() ends the timing and checks the flags of the computation; the destructor
// pops the label. A backsolve never skips.
class backsolve {
public:
    backsolve(generated_program::sequencer_args& a, const backsolve_statement& st);
    backsolve(const backsolve&) = delete;
    backsolve& operator=(const backsolve&) = delete;
    void finish();

private:
    generated_program::sequencer_args& a_;
    const backsolve_statement st_;
    double cpu_start_ = 0.0;
    std::string what_, using_;
    std::string label_text_;
    kv_callinfo::routine_name label_;
    kv_callinfo::call_frame frame_;
};

template <class Body>
void run_backsolve(generated_program::sequencer_args& a, const backsolve_statement& st, Body&& body) {
    backsolve f(a, st);
    body();
    f.finish();
}

// The sequencer's step: the echo " Backsolving for variable 'V' using equation 'E'",
// the routine, then the memory step after the equation's statement.
void echo_backsolve(const backsolve_statement& st);
void after_backsolve(const backsolve_statement& st, std::string& errmes);
template <class Routine>
void backsolve_step(generated_program::sequencer_args& a, const backsolve_statement& st, Routine&& routine) {
    echo_backsolve(st);
    routine();
    after_backsolve(st, a.errmes);
}

}  // namespace backsolve_frame
