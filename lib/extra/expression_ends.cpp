// Construct ends: a closing token removes its opening operator and turns the body into the
// value of the whole construct (prefix form: opening records, body, closing records). A
// finished condition is appended to the records of the operator that owns it instead.
#include <algorithm>
#include <array>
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

// One permitted pairing of an opening operator with a closing token. `body_types` is a set of
// one-letter value types, and the body's type must be one of them.
struct pair_rule {
    std::string_view topop;
    std::string_view tkop;
    std::string_view body_types;
};

// The size is part of the type: a new row needs a larger count, and a count larger than the rows
// would leave entries with empty codes. BCE has two rows because ESUM may close it too; mrrwoe
// then writes an ECE record in place of the ESUM records of the stream.
constexpr std::array<pair_rule, 14> pairs{{
    {"BEQ", "EEQ", "rvz"},
    {"BUD", "EUD", "r0"},
    {"BFM", "EFM", "r0"},
    {"RSUM", "ESUM", "01r"},
    {"VSUM", "ESUM", "vz"},
    {"ALL", "EALL", "01rvz"},
    {"BCOND", "ECOND", "l"},
    {"(", ")", "01lrvz"},
    {"BFARG", "EFARG", "01r"},
    {"BCE", "ECE", "01rvz"},
    {"BCE", "ESUM", "01rvz"},
    {"RPROD", "EPROD", "r"},
    {"MAXS", "EMAXS", "r"},
    {"MINS", "EMINS", "r"},
}};

// The default type marks an inconsistency of the stacks. Damaged token records go through
// token_reading::refuse_record instead.
[[noreturn]] void stop(std::string_view text, std::string& errmes, int32_t type = termination::internal_error) {
    statement_text::fatal("MRRWOE", text, type, errmes);
}

bool one_of(std::string_view x, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), x) != set.end();
}

// Record k of the closing token.
const std::string& closing_record(std::span<const std::string> stream, int32_t stpos, int32_t k) {
    // `stpos` counts records from 1 and `k` from 0, so stpos = 5 with k = 0 reads stream[4].
    return stream[static_cast<std::size_t>(stpos - 1 + k)];
}

// Appends the condition (the top value) and the ECOND records to the records of the
// operator below BCOND, which then owns them. Records that put BCOND where an operator
// belongs leave it above another operator: the records are damaged, not the code.
void end_condition(std::span<const std::string> stream, int32_t stpos, int32_t lo1, int32_t lv1, int32_t lo2,
                   std::string& errmes) {
    auto& s = mrstack::vars();
    // BCOND is the top operator here, so its owner is the entry below it and at least two entries
    // must exist.
    if (s.tpopsk <= 1 ||
        !one_of(fixed::trim(s.opsk(s.tpopsk - 1)), {"ALL", "VSUM", "RSUM", "RPROD", "MAXS", "MINS", "BCE"})) {
        token_reading::refuse_record("MRRWOE", "E-Unexp OPSK at ECOND", errmes);
    }
    // The BCOND records already lie directly above the owner's, so only the condition and the
    // ECOND records have to be added after them. Removing the BCOND entry then hands all three
    // parts to the owner. With an owner of 3 records, 1 for BCOND, 4 for the condition and 1 for
    // ECOND, `tpoesk` grows by 5 and the owner ends with 9.
    expression_stacks::ensure_operator_records(s.tpoesk + lv1 + lo2, errmes);
    for (int32_t i = 1; i <= lv1; ++i) s.oesk(s.tpoesk + i) = s.vesk(s.tpvesk - lv1 + i);
    for (int32_t k = 0; k < lo2; ++k) fixed::assign(s.oesk(s.tpoesk + lv1 + 1 + k), closing_record(stream, stpos, k));
    s.tpoesk += lv1 + lo2;
    --s.tpopsk;
    s.oelsk(s.tpopsk) += lo1 + lv1 + lo2;
    // The condition no longer exists as a value: its records were copied above, so the entry and
    // its records leave the value stack together.
    --s.tpvtsk;
    s.tpvesk -= lv1;
}

}  // namespace

// Works in two stages: the checks on the pair, the stacks, the body type and the lengths come
// first, and only then do records move. Apart from a condition, the construct keeps the body's
// value entry, which is changed in place, so `tpvtsk` does not move.
void mrrwoe(std::string_view topop_in, std::string_view tkop_in, std::span<const std::string> stream, int32_t stpos,
            int32_t nxtpos, int32_t& anxst, bool useisk, bool useintvt, std::string& errmes) {
    auto& s = mrstack::vars();
    const std::string topop(fixed::trim(topop_in));
    const std::string tkop(fixed::trim(tkop_in));
    const auto rule = std::find_if(pairs.begin(), pairs.end(),
                                   [&](const pair_rule& p) { return p.topop == topop && p.tkop == tkop; });
    if (rule == pairs.end()) {
        token_reading::refuse_record("MRRWOE", "E-UNEXPECTED OPERATIONS", errmes);
    }
    if (!expression_stacks::refuse_compiler_modes("MRRWOE", useisk, useintvt, errmes)) return;
    if (s.tpvtsk < 1 || s.tpopsk < 1) {
        stop("E-TOO FEW VALUES", errmes);
    }
    const std::string vt = s.vtsk(s.tpvtsk).substr(0, 1);
    if (rule->body_types.find(vt) == std::string_view::npos) {
        kv_output::kv_to_out_1('t', 0, "MRRWOE. VT=" + quoted(vt));
        kv_output::kv_to_out_1('t', 0, "MRRWOE. TOPOP=" + quoted(topop) + ", TKOP=" + quoted(tkop));
        token_reading::refuse_record("MRRWOE", "E-UNEXPECTED VALUE TYPE: " + vt, errmes);
    }
    const bool made_ece = topop == "BCE" && tkop == "ESUM";
    const int32_t lo1 = s.oelsk(s.tpopsk);
    // A BCE closed by ESUM gets a closing record that is not in the stream, so its length is fixed
    // at one and the stream bounds are not tested for it.
    const int32_t lo2 = made_ece ? 1 : nxtpos - stpos;
    const int32_t lv1 = s.velsk(s.tpvtsk);
    const std::string ec = s.ecsk(s.tpvtsk).substr(0, 1);
    if (ec != "s" && ec != "t" && ec != "w") {
        stop("E-Unexpected expression complexity", errmes);
    }
    // Types "z" and "0" own no records; a length here would mean that the value entries and `vesk`
    // have drifted apart.
    if ((vt == "z" || vt == "0") && lv1 != 0) {
        stop("E-length mismatch", errmes);
    }
    if (lo2 < 0 || (!made_ece && stpos - 1 + lo2 > static_cast<int32_t>(stream.size()))) {
        stop("E-Closing records outside the statement", errmes);
    }
    if (tkop == "ECOND") {
        end_condition(stream, stpos, lo1, lv1, lo2, errmes);
        return;
    }

    // A zero in parentheses, in a sum or in a BCE construct remains a plain zero. Its entry keeps
    // type and length 0, and the opening and closing records are dropped.
    const bool zero_body = (vt == "z" || vt == "0") && one_of(tkop, {")", "ESUM", "ECE"});
    if (zero_body) fixed::assign(s.ecsk(s.tpvtsk), "t");
    // Parentheses around anything but a condition are dropped too: the body stays as it is and no
    // record is written. Around a condition (type "l") they are kept.
    if (!zero_body && !(tkop == ")" && vt != "l")) {
        int32_t nrec1 = 0;
        bool conv0 = false;
        std::string constant;
        // A constant body without records must be written out once records surround it, or the
        // construct would have an empty body. Its length is needed first, to place the closing
        // records behind it.
        if (lv1 == 0 && (vt == "0" || vt == "1")) {
            constant = vt;
            conv0 = vt == "0";
            nrec1 = expression_stacks::token_length("rc", constant, errmes);
        }
        expression_stacks::ensure_value_records(s.tpvesk + lo1 + nrec1 + lo2, errmes);
        // The body moves up by `lo1` from its last record down, because the old and new places can
        // overlap. With tpvesk = 10, lv1 = 3 and lo1 = 2, records 8..10 go to 10..12, the opening
        // records fill 8 and 9, and the closing ones start at 13.
        for (int32_t i = 0; i < lv1; ++i) s.vesk(s.tpvesk - i + lo1) = s.vesk(s.tpvesk - i);
        for (int32_t i = 1; i <= lo1; ++i) s.vesk(s.tpvesk - lv1 + i) = s.oesk(s.tpoesk - lo1 + i);
        if (!constant.empty()) expression_stacks::write_token(s.tpvesk + lo1 + 1, "rc", constant, errmes);
        const int32_t close_at = s.tpvesk + lo1 + nrec1 + 1;
        if (made_ece) {
            // The stack lengths below count `lo2` records, so the token written must take exactly
            // that many.
            if (expression_stacks::write_token(close_at, "op", "ECE", errmes) != lo2) {
                stop("LO2 /= N1", errmes, termination::ordinary_error);
            }
        } else {
            for (int32_t k = 0; k < lo2; ++k) fixed::assign(s.vesk(close_at + k), closing_record(stream, stpos, k));
        }
        s.tpvesk += lo1 + lo2 + nrec1;
        s.velsk(s.tpvtsk) = lo1 + lv1 + lo2 + nrec1;
        // A constant that has been wrapped is now an ordinary real expression with records, so its
        // type may not stay "0" or "1".
        if (vt == "1" || conv0) fixed::assign(s.vtsk(s.tpvtsk), "r");
        fixed::assign(s.ecsk(s.tpvtsk), "t");
        if ((tkop == "EEQ" || tkop == "EALL") && vt == "z") fixed::assign(s.vtsk(s.tpvtsk), "v");
        if (tkop == "EEQ" || tkop == "EUD" || tkop == "EALL") anxst += lo1;
    }
    // Reached by the branches that drop the brackets as well: the opening operator has to leave
    // the stack even when its records were not copied.
    s.tpoesk -= lo1;
    --s.tpopsk;
}
