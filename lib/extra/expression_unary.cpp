// One-operand operators: the top operator is applied to the top value in place.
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
    statement_text::fatal("MRRWOU", text, termination::internal_error, errmes);
}

// NOT is the fall-through case, so op must have passed the name check in mrrwou first.
bool type_accepted(std::string_view op, std::string_view vt) {
    if (op == "RP" || op == "RN") return vt == "0" || vt == "1" || vt == "r";
    if (op == "VP" || op == "VN") return vt == "v" || vt == "z";
    return vt == "l";  // NOT
}

}  // namespace

// Inserts the operator's records in front of the top value, with brackets where the shape needs
// them, then pops the operator. The value entry itself stays on the stack and is updated.
void mrrwou(std::string_view op_in, bool useisk, bool useintvt, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRRWOU", 2};
    kv_callinfo::call_frame frame(name);
    auto& s = mrstack::vars();
    const std::string op(fixed::trim(op_in));
    if (op != "RP" && op != "RN" && op != "VP" && op != "VN" && op != "NOT") {
        stop("E-UNEXPECTED OPERATION [2]:" + std::string(op_in), errmes);
    }
    if (!expression_stacks::refuse_compiler_modes("MRRWOU", useisk, useintvt, errmes)) return;
    if (s.tpvtsk < 1 || s.tpopsk < 1) {
        stop("E-TOO FEW VALUES ON STACK", errmes);
    }
    const std::string vt = s.vtsk(s.tpvtsk).substr(0, 1);
    if (!type_accepted(op, vt)) {
        if (op == "RP" || op == "RN") {
            kv_output::kv_to_out_1('t', 0, "AreFixing is False");
            kv_output::kv_to_out_1('t', 0, "VT=" + quoted(vt) + ", OP=" + quoted(op));
            token_reading::refuse_record("MRRWOU", "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:" + vt, errmes);
        } else if (op == "NOT") {
            token_reading::refuse_record("MRRWOU", "E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:" + vt, errmes);
        } else {
            token_reading::refuse_record("MRRWOU", "E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:" + vt, errmes);
        }
    }
    const int32_t lo1 = s.oelsk(s.tpopsk);
    const int32_t lv1 = s.velsk(s.tpvtsk);
    const std::string ec = s.ecsk(s.tpvtsk).substr(0, 1);
    if (ec != "s" && ec != "t" && ec != "w") {
        stop("E-Unexpected expression complexity", errmes);
    }
    // A zero holds no records; the shortcut below keeps its entry as it is and relies on that.
    if ((vt == "z" || vt == "0") && lv1 != 0) {
        stop("E-length error", errmes);
    }
    // Plus signs and the negation of a zero leave the value alone, so just the operator is popped.
    const bool unchanged = vt == "z" || op == "RP" || op == "VP" || (op == "RN" && vt == "0");
    if (!unchanged) {
        // NOT gets no brackets below, so a value of shape s or w, such as an AND or OR, could read
        // as if only its first part were negated.
        if (op == "NOT" && ec != "t") {
            stop("E-NOT only applies to t", errmes);
        }
        // A value of shape s is a product with a real factor in front, so the sign is written as
        // one RN record for that factor instead of the stacked VN.
        const bool single_rn = op == "VN" && ec == "s";
        const bool bracketed = ec == "w" && op != "NOT";
        // shift makes room before the value, and nins also counts the closing bracket. For RN on a
        // value of shape w with lo1 = 1, lv1 = 3 and tpvesk = 10, records 8..10 move to 10..12,
        // the operator goes to 8, the brackets to 9 and 13, and the length becomes 6.
        const int32_t shift = single_rn ? 1 : bracketed ? lo1 + 1 : lo1;
        const int32_t nins = single_rn ? 1 : bracketed ? lo1 + 2 : lo1;
        expression_stacks::ensure_value_records(s.tpvesk + nins, errmes);
        const int32_t first = s.tpvesk - lv1 + 1;
        // Runs from the top down so that no record is overwritten before it has been moved.
        for (int32_t i = s.tpvesk; i >= first; --i) s.vesk(i + shift) = s.vesk(i);
        if (single_rn) {
            expression_stacks::write_token(first, "op", "RN", errmes);
        } else {
            for (int32_t i = 1; i <= lo1; ++i) s.vesk(first - 1 + i) = s.oesk(s.tpoesk - lo1 + i);
        }
        if (bracketed) {
            expression_stacks::write_token(first + lo1, "op", "(", errmes);
            expression_stacks::write_token(s.tpvesk + lo1 + 2, "op", ")", errmes);
            // Once bracketed, the value is a closed term, so later operators need not bracket it
            // as a sum. Without brackets the shape stays as it was.
            fixed::assign(s.ecsk(s.tpvtsk), "t");
        }
        s.tpvesk += nins;
        s.velsk(s.tpvtsk) = lv1 + nins;
        // A negated 1 becomes r; if it kept type 1, mrrwob would drop it from a product as a
        // neutral factor and lose the sign.
        fixed::assign(s.vtsk(s.tpvtsk), op == "RN" ? "r" : op == "VN" ? "v" : "l");
    }
    // Done for the unchanged cases too, and only after the operator's records have been copied out
    // of oesk.
    s.tpoesk -= lo1;
    --s.tpopsk;
}
