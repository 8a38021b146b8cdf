// Function calls: the call is one value of type "f" whose records grow as the call is read
// (name, "(", each argument between BFARG and EFARG, "," or ")"); ")" makes it a real value.
#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "extra/expression_compiler.h"
#include "extra/expression_stacks.h"
#include "extra/token_reading.h"
#include "model/expression_stacks.h"
#include "statements/statement_text.h"

namespace {

using statement_text::quoted;

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    statement_text::fatal("MRRWOF", text, termination::internal_error, errmes);
}

// Starts the value entry that collects the whole call. The name is written above `tpvesk` first,
// because push_value_entry then moves `tpvesk` over records that are already in place.
void open_call(int32_t& state, std::string_view name, std::string& errmes) {
    auto& s = mrstack::vars();
    const int32_t nrec = expression_stacks::write_token(s.tpvesk + 1, "fn", name, errmes);
    expression_stacks::push_value_entry("f", " ", nrec, errmes);
    state = 6;
    auto& f = mrpvim::vars();
    if (!f.fnskmrrwof.allocated() || f.tpfskmrrwof >= f.mmfskmrrwof) {
        // The added 3 gives a usable size when the capacity is still 0: the sizes run 0, 3, 12,
        // 39.
        const int32_t size = 3 * f.mmfskmrrwof + 3;
        mrpvim::mrafskmrrwof(f.fnskmrrwof.allocated() ? "d" : "p", size, size, errmes);
    }
    // One entry per open call, so a call inside an argument gets its own entry above that of the
    // outer call.
    ++f.tpfskmrrwof;
    f.fnskmrrwof(f.tpfskmrrwof) = fixed::make(name, 12);
    f.fnvtskmrrwof(f.tpfskmrrwof) = " ";
    f.fnnaskmrrwof(f.tpfskmrrwof) = 0;
}

// Pushes BFARG as an operator with its own records, so that the matching EFARG can be reduced by
// mrrwoe like the end of any other construct.
void open_argument(std::string_view tkop, std::string& errmes) {
    auto& s = mrstack::vars();
    expression_stacks::push_operator(tkop, errmes);
    const int32_t nrec = expression_stacks::write_token(s.tpoesk + 1, "op", fixed::make(tkop, 6), errmes, true);
    // push_operator leaves the entry with length 0, so `tpoesk` and `oelsk` must both take the new
    // records to stay in step.
    s.tpoesk += nrec;
    s.oelsk(s.tpopsk) = nrec;
}

// Joins the finished argument (top value) to the call below it, after the separator.
void close_argument(int32_t& state, std::string_view tkop, std::string& errmes) {
    auto& s = mrstack::vars();
    // The argument is the top entry and the call lies directly below it, so both must be there
    // before one is removed.
    if (s.tpvtsk < 2) {
        stop("E-Expected TPVTSK at least 2", errmes);
    }
    // The separator goes directly above the argument, whose records already follow those of the
    // call. Joining them therefore moves no record; only the lengths change. A call of 2 records
    // with an argument of 5 and a separator of 1 becomes one entry of 8.
    const int32_t nrec = expression_stacks::write_token(s.tpvesk + 1, "op", tkop.substr(0, 1), errmes);
    s.tpvesk += nrec;
    const int32_t argument = s.velsk(s.tpvtsk);
    --s.tpvtsk;
    s.velsk(s.tpvtsk) += argument + nrec;
    if (tkop == ",") {
        state = 7;
        return;
    }
    // Only ")" gets here. The entry changes from "f" to a real value that operators can use, and
    // the innermost function name is released.
    fixed::assign(s.vtsk(s.tpvtsk), "r");
    fixed::assign(s.ecsk(s.tpvtsk), "t");
    state = 2;
    auto& f = mrpvim::vars();
    if (f.tpfskmrrwof < 1) {
        kv_output::kv_to_out_1('t', 0, "\\\\n  tpfskMRRWOF=" + std::to_string(f.tpfskmrrwof));
        stop("E-Expect tpfskMRRWOF>0 at end of a function", errmes);
    }
    --f.tpfskmrrwof;
}

}  // namespace

// A call runs through state 1 to 6 at the name, 6 to 7 at "(", and 7 to 1 at BFARG, after which
// the argument is read as an expression. No branch here sets state 8: the caller supplies it when
// the argument is finished. From 8, "," leads back to 7 and ")" ends the call with state 2.
void mrrwof(int32_t& state, std::string_view tktp, std::string_view tkop_in, std::string_view text, int32_t lchar,
            bool useisk, bool useintvt, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRRWOF"};
    kv_callinfo::call_frame frame(name);
    if (!expression_stacks::refuse_compiler_modes("MRRWOF", useisk, useintvt, errmes)) return;
    auto& s = mrstack::vars();
    const std::string tkop(fixed::trim(tkop_in));
    if (state == 1) {
        if (tktp != "fn") {
            stop("E-Expected function", errmes);
        }
        // A negative length is raised to 0 before the cast, which would otherwise turn it into a
        // huge count and take the whole text.
        open_call(state, text.substr(0, static_cast<std::size_t>(std::max(lchar, 0))), errmes);
        return;
    }
    if (state != 6 && state != 7 && state != 8) {
        stop("E-Unexpected state", errmes);
    }
    if (tktp != "op") {
        kv_output::kv_to_out_1('t', 0, "STATE=" + std::to_string(state) + ", TKTP=" + quoted(fixed::trim(tktp)));
        token_reading::refuse_record("MRRWOF", "E-Expected operator", errmes);
    }
    if (state == 6 && tkop == "(") {
        if (s.tpvtsk < 1) {
            stop("E-Expected TPVTSK at least 1", errmes);
        }
        const int32_t nrec = expression_stacks::write_token(s.tpvesk + 1, "op", "(", errmes);
        s.tpvesk += nrec;
        // The bracket belongs to the call's own records, so the entry's length grows together with
        // `tpvesk`.
        s.velsk(s.tpvtsk) += nrec;
        state = 7;
    } else if (state == 7 && tkop == "BFARG") {
        open_argument(tkop_in, errmes);
        state = 1;
    } else if (state == 8 && (tkop == "," || tkop == ")")) {
        close_argument(state, tkop, errmes);
    } else {
        kv_output::kv_to_out_1('t', 0, "STATE=" + std::to_string(state) + ", TKOP=" + quoted(tkop));
        token_reading::refuse_record("MRRWOF", "E-Unexpected operator for this state", errmes);
    }
}
