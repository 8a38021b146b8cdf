// Two-operand operators: the two top values and the top operator become one value whose
// records are the left operand, the operator and the right operand, bracketed as the
// precedence requires; zeros, ones and zero variable terms are simplified away.
#include <algorithm>
#include <initializer_list>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "extra/expression_compiler.h"
#include "extra/expression_stacks.h"
#include "extra/token_reading.h"
#include "model/expression_stacks.h"
#include "statements/statement_text.h"

namespace {

using statement_text::quoted;

bool one_of(std::string_view x, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), x) != set.end();
}

// Doesn't return, so the checks that call it need no return of their own.
[[noreturn]] void stop(std::string_view text, std::string& errmes, int32_t type = termination::internal_error) {
    statement_text::fatal("MRRWOB", text, type, errmes);
}

// The last return serves AND and OR by default, so op must already be one of the names mrrwob
// accepts. SM insists on type r on its left: a left 0 or 1 is refused here and never reaches the
// simplifications.
bool types_allowed(std::string_view op, std::string_view vt1, std::string_view vt2) {
    if (one_of(op, {"*", "/", "^", "R+", "R-", "LT", "LE", "GT", "GE", "NE", "EQ"})) {
        return one_of(vt1, {"r", "0", "1"}) && one_of(vt2, {"r", "0", "1"});
    }
    if (op == "SM") return vt1 == "r" && one_of(vt2, {"v", "z"});
    if (op == "V+" || op == "V-") return one_of(vt1, {"v", "z"}) && one_of(vt2, {"v", "z"});
    if (op == ":=") {
        if (vt1 == "r") return one_of(vt2, {"r", "0", "1"});
        if (vt1 == "v") return one_of(vt2, {"r", "v", "z"});
        return true;
    }
    return vt1 == "l" && vt2 == "l";  // AND, OR
}

void report_types(std::string_view op, std::string_view vt1, std::string_view vt2, int32_t lv1, int32_t lv2) {
    const auto& s = mrstack::vars();
    kv_output::kv_to_out_1('t', 0, "LV1=" + std::to_string(lv1) + ", LV2=" + std::to_string(lv2));
    // Starts at the left operand's first record, the position mrrwob later keeps in s1, so both
    // operands are listed in order.
    for (int32_t i = s.tpvesk - lv1 - lv2 + 1; i <= s.tpvesk; ++i) {
        kv_output::kv_to_out_1('t', 0, "VESK(" + std::to_string(i) + ")=" + quoted(fixed::trim(s.vesk(i))));
    }
    kv_output::kv_to_out_1('t', 0, " MRRWOB. OP=" + quoted(op));
    kv_output::kv_to_out_1('t', 0, " MRRWOB. VT1=" + quoted(vt1) + ", VT2=" + quoted(vt2));
}

// Moves records first..last of vesk up by `shift`, last record first.
void move_up(int32_t first, int32_t last, int32_t shift) {
    auto& s = mrstack::vars();
    // Working down from the last record lets the ranges overlap: with records 5..7 and shift 1,
    // record 7 reaches 8 before 6 is written over it.
    for (int32_t i = last; i >= first; --i) s.vesk(i + shift) = s.vesk(i);
}

void set_entry(int32_t k, std::string_view type, int32_t count, std::string_view shape) {
    auto& s = mrstack::vars();
    fixed::assign(s.vtsk(k), type);
    s.velsk(k) = count;
    fixed::assign(s.ecsk(k), shape);
}

// Copy of the two top values and the top operator, taken before the stacks change. s1 is the vesk
// index of the left operand's first record, so the right operand starts at s1 + lv1; nrec is the
// operator's record count in oesk.
struct operands {
    std::string op;
    std::string vt1, vt2, ec1, ec2;
    int32_t lv1 = 0, lv2 = 0, s1 = 0, nrec = 0;
};

// The first simplification that applies; false when none does. `stopped` when the run
// was stopped or the division by zero left the stacks as they were.
bool simplify(const operands& o, bool dzfat, bool& isdvbz, bool& stopped, std::string& errmes) {
    auto& s = mrstack::vars();
    // Results go into the left operand's entry, which mrrwob makes the top one afterwards by
    // dropping the right entry.
    const int32_t left = s.tpvtsk - 1;
    if ((o.op == "SM" && o.vt2 == "z") || (o.op == "*" && o.vt2 == "0")) {
        // The right operand is the zero and holds no records, so taking off the left operand's lv1
        // records leaves an entry of length 0.
        set_entry(left, o.vt2, 0, "t");
        s.tpvesk -= o.lv1;
    } else if (o.op == "/" && o.vt2 == "0") {
        // Tested before the zero left operand below, so 0/0 counts as a division by zero and not
        // as 0. Without dzfat the caller learns of it through isdvbz, with both values and the
        // operator still stacked.
        isdvbz = true;
        stopped = true;
        if (dzfat) stop("E-Division by zero", errmes);
    } else if (o.op == "^" && o.vt2 == "0" && o.vt1 == "0") {
        stopped = true;
        stop("E-Zero raised to the power zero is undefined", errmes, termination::ordinary_error);
    } else if (o.op == "^" && o.vt2 == "0") {
        // The literal is written over the base from s1, and the top is set to its last record.
        // Type 1 lets a later product, quotient or power be simplified in turn.
        const int32_t n = expression_stacks::write_token(o.s1, "rc", "1.0", errmes);
        set_entry(left, "1", n, "t");
        s.tpvesk = o.s1 + n - 1;
    } else if ((o.op == "*" || o.op == "/") && o.vt1 == "0") {
        set_entry(left, "0", 0, "t");
        s.tpvesk -= o.lv2;
    } else if (((o.op == "R+" || o.op == "R-") && o.vt2 == "0") || (one_of(o.op, {"*", "/", "^"}) && o.vt2 == "1") ||
               ((o.op == "V+" || o.op == "V-") && o.vt2 == "z") || (o.op == "^" && o.vt1 == "1")) {
        // The left entry already is the result, with its type, length and shape: x+0, x*1, x/1 and
        // x^1 give x, and 1^x stays 1.
        s.tpvesk -= o.lv2;
    } else if ((o.op == "R+" && o.vt1 == "0") || (o.op == "*" && o.vt1 == "1") || (o.op == "V+" && o.vt1 == "z")) {
        // A left 0 or z holds no records, so the right operand already starts at s1. A left 1 does
        // hold records and is overwritten, lowest record first: with lv1 = 1 and lv2 = 2, records
        // s1+1 and s1+2 go to s1 and s1+1.
        if (o.vt1 == "1") {
            for (int32_t i = 0; i < o.lv2; ++i) s.vesk(o.s1 + i) = s.vesk(o.s1 + o.lv1 + i);
            s.tpvesk -= o.lv1;
        }
        set_entry(left, o.vt2, o.lv2, o.ec2);
    } else if (o.op == ":=" && (o.vt2 == "0" || o.vt2 == "z")) {
        // A zero has no records, so an assignment has to spell it out after the left operand and
        // the operator. With lv1 = 1, nrec = 1 and a one-record literal the entry becomes 3
        // records long.
        expression_stacks::ensure_value_records(s.tpvesk + o.nrec, errmes);
        for (int32_t i = 1; i <= o.nrec; ++i) s.vesk(s.tpvesk + i) = s.oesk(s.tpoesk - o.nrec + i);
        s.tpvesk += o.nrec;
        const int32_t n = expression_stacks::write_token(s.tpvesk + 1, "rc", "0.0", errmes);
        s.tpvesk += n;
        set_entry(left, o.vt1, o.lv1 + o.nrec + n, o.ec1);
    } else {
        return false;
    }
    return true;
}

// Result shape of the general combination.
std::string result_shape(const operands& o, bool negation, std::string& errmes) {
    // A negated product still counts as a product; otherwise the sign stands before a bracketed or
    // undivided term, which needs no further brackets as a factor.
    if (negation) return o.ec2 == "s" ? "s" : "t";
    if (o.op == "SM" || o.op == "*" || o.op == "AND") return "s";
    if (o.op == "/") {
        // The setting decides whether a quotient is bracketed as the left factor of a later
        // product: a/b times c prints as a/b*c with s and as (a/b)*c with w.
        const std::string c = mrstack::vars().divisionecskchar.substr(0, 1);
        if (c != "s" && c != "w") {
            stop("E-Unexpected value for DivisionECSKChar:" + c, errmes);
        }
        return c;
    }
    if (one_of(o.op, {"LT", "LE", "GT", "GE", "NE", "EQ"})) return "t";
    return "w";  // R+, R-, V+, V-, ^, :=, OR
}

// V- names its type outright because its left operand may be z, the negation case. V+ can take
// vt1, since simplify has already dealt with a z on either side.
std::string result_type(const operands& o) {
    if (o.op == "SM" || o.op == "V-") return "v";
    if (one_of(o.op, {"*", "/", "^", "R+", "R-"})) return "r";
    if (one_of(o.op, {"LT", "LE", "GT", "GE", "NE", "EQ"})) return "l";
    return o.vt1;  // V+, AND, OR, :=
}

// The general combination, in place: the right operand moves up once, the left one by a
// bracket; brackets, zeros and the operator text are then written at their places.
void combine(const operands& o, std::string& errmes) {
    auto& s = mrstack::vars();
    // Products and quotients bracket a left operand of shape w, and ^ brackets both sides whatever
    // their shape. On the right, / also brackets s, since a/b*c is not a/(b*c), and a minus
    // brackets w, since a-(b+c) is not a-b+c.
    const bool bl = ((o.op == "*" || o.op == "SM" || o.op == "/") && o.ec1 == "w") || o.op == "^";
    const bool br = ((o.op == "*" || o.op == "SM") && o.ec2 == "w") ||
                    (o.op == "/" && (o.ec2 == "s" || o.ec2 == "w")) || o.op == "^" ||
                    ((o.op == "R-" || o.op == "V-") && o.ec2 == "w");
    // Zero minus something is printed as a sign before the right operand, without any left
    // operand.
    const bool negation = (o.op == "V-" && o.vt1 == "z") || (o.op == "R-" && o.vt1 == "0");
    std::string replacement;  // operator token written instead of the operator's records
    // A right operand of shape s is itself a product that starts with a real factor, so the two
    // factors that now meet are both real: a before b SM v gives a * b SM v.
    if (o.op == "SM" && o.ec2 == "s") replacement = "*";
    // On a product the sign goes to the leading real factor, hence RN; on another term VN is
    // needed.
    if (o.op == "V-" && o.vt1 == "z") replacement = o.ec2 == "s" ? "RN" : "VN";
    if (o.op == "R-" && o.vt1 == "0") replacement = "RN";
    const int32_t optext = replacement.empty() ? o.nrec : expression_stacks::token_length("op", replacement, errmes);
    const int32_t zero = expression_stacks::token_length("rc", "0", errmes);
    // Type 0 has no records, so a zero that simplify leaves in place, as in 0 LT x, must be
    // written as a literal here.
    const int32_t left_zero = !negation && o.vt1 == "0" ? zero : 0;
    const int32_t right_zero = o.vt2 == "0" ? zero : 0;
    // Must equal the records written below beyond lv1 + lv2, each bracket counting as one, because
    // both the new top and the new length are computed from it.
    const int32_t add = 2 * (bl ? 1 : 0) + 2 * (br ? 1 : 0) + optext + left_zero + right_zero;
    expression_stacks::ensure_value_records(s.tpvesk + add, errmes);

    const int32_t left_written = negation ? 0 : (bl ? 2 : 0) + o.lv1 + left_zero;
    const int32_t right_start = o.s1 + left_written + optext + (br ? 1 : 0);
    // The right operand goes first, since shifting the left one would overwrite its first record.
    // For a 3-record left operand of shape w, a one-record * and a one-record right operand, the
    // right moves from s1+3 to s1+6, the left to s1+1..s1+3, the operator lands at s1+5, and the
    // length grows from 4 to 7.
    move_up(o.s1 + o.lv1, o.s1 + o.lv1 + o.lv2 - 1, right_start - (o.s1 + o.lv1));
    if (bl) move_up(o.s1, o.s1 + o.lv1 - 1, 1);

    int32_t p = o.s1;
    if (!negation) {
        if (bl) p += expression_stacks::write_token(p, "op", "(", errmes);
        // An operand with records is already in place, so p just steps over it.
        p += left_zero > 0 ? expression_stacks::write_token(p, "rc", "0", errmes) : o.lv1;
        if (bl) p += expression_stacks::write_token(p, "op", ")", errmes);
    }
    if (replacement.empty()) {
        for (int32_t i = 1; i <= o.nrec; ++i) s.vesk(p++) = s.oesk(s.tpoesk - o.nrec + i);
    } else {
        p += expression_stacks::write_token(p, "op", replacement, errmes);
    }
    if (br) p += expression_stacks::write_token(p, "op", "(", errmes);
    p += right_zero > 0 ? expression_stacks::write_token(p, "rc", "0", errmes) : o.lv2;
    if (br) expression_stacks::write_token(p, "op", ")", errmes);

    s.tpvesk += add;
    set_entry(s.tpvtsk - 1, result_type(o), o.lv1 + o.lv2 + add, result_shape(o, negation, errmes));
}

}  // namespace

void mrrwob(std::string_view op_in, bool dzfat, bool& isdvbz, bool useisk, bool useintvt, std::string& errmes) {
    auto& s = mrstack::vars();
    isdvbz = false;
    operands o;
    o.op = std::string(fixed::trim(op_in));
    if (!one_of(o.op, {"*", "/", ":=", "AND", "EQ", "GE", "GT", "LE", "LT", "NE", "OR", "R+", "R-", "SM", "V+", "V-",
                       "^"})) {
        stop("E-UNEXPECTED OPERATION [2]:" + std::string(op_in), errmes);
    }
    if (!expression_stacks::refuse_compiler_modes("MRRWOB", useisk, useintvt, errmes)) return;
    // Two values and an operator must exist before the entries at tpvtsk - 1 and tpopsk are read.
    if (s.tpvtsk < 2 || s.tpopsk < 1) {
        stop("E-TOO FEW VALUES ON STACK", errmes);
    }
    o.vt1 = s.vtsk(s.tpvtsk - 1).substr(0, 1);
    o.vt2 = s.vtsk(s.tpvtsk).substr(0, 1);
    o.ec1 = s.ecsk(s.tpvtsk - 1).substr(0, 1);
    o.ec2 = s.ecsk(s.tpvtsk).substr(0, 1);
    o.lv1 = s.velsk(s.tpvtsk - 1);
    o.lv2 = s.velsk(s.tpvtsk);
    o.nrec = s.oelsk(s.tpopsk);
    if (!types_allowed(o.op, o.vt1, o.vt2)) {
        report_types(o.op, o.vt1, o.vt2, o.lv1, o.lv2);
        token_reading::refuse_record("MRRWOB", "E-Unexpected value types", errmes);
    }
    const auto shape_ok = [](std::string_view ec) { return ec == "s" || ec == "t" || ec == "w"; };
    if (!shape_ok(o.ec1) || !shape_ok(o.ec2)) {
        stop("E-unexpected expression complexity", errmes);
    }
    // combine puts no brackets around the operands of AND, so an OR operand, which has shape w,
    // would be regrouped: (a OR b) AND c would print as a OR b AND c.
    if (o.op == "AND" && (o.ec1 == "w" || o.ec2 == "w")) {
        stop("E-Unexpected EC for AND", errmes);
    }
    // The simplifications rely on zeros having no records: they take off the length of one operand
    // and assume the other occupies nothing.
    if (((o.vt1 == "z" || o.vt1 == "0") && o.lv1 != 0) || ((o.vt2 == "z" || o.vt2 == "0") && o.lv2 != 0)) {
        stop("E-length error", errmes);
    }
    if (o.lv1 < 0 || o.lv2 < 0) {
        stop("E-LV error", errmes);
    }
    o.s1 = s.tpvesk - o.lv1 - o.lv2 + 1;

    bool stopped = false;
    if (!simplify(o, dzfat, isdvbz, stopped, errmes)) combine(o, errmes);
    if (stopped) return;
    // The pops come last, because the steps above read the operator's records through tpoesk and
    // store the result at tpvtsk - 1, which only now becomes the top.
    --s.tpvtsk;
    s.tpoesk -= o.nrec;
    --s.tpopsk;
    if (s.velsk(s.tpvtsk) < 0) stop("E-New LV error", errmes);
}
