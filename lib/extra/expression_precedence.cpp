// Operator precedence and the copy of an operator's records onto the operator records.
#include <array>

#include "base/fixed_text.h"
#include "extra/expression_compiler.h"
#include "extra/expression_stacks.h"
#include "extra/token_reading.h"
#include "model/expression_stacks.h"
#include "statements/statement_text.h"

namespace {

// An operator code without padding and its value; mrprec compares codes after cutting them at the
// first blank.
struct precedence {
    std::string_view code;
    int32_t value;
};

// Every construct closes with an end code whose value lies below its begin code's and at
// or above those of the operators inside it, so an end code compiles the whole body.
constexpr std::array<precedence, 48> table{{
    {"^", 5},       {"/", 40},      {"*", 40},      {")", 100},     {"(", 102},     {"RN", 10},
    {"VN", 10},     {"RP", 20},     {"VP", 20},     {"SM", 40},     {"R-", 60},     {"V-", 60},
    {"R+", 70},     {"V+", 70},     {"LT", 72},     {"LE", 72},     {"EQ", 72},     {"NE", 72},
    {"GT", 72},     {"GE", 72},     {"OR", 78},     {":=", 113},    {"NOT", 74},    {"AND", 76},
    {"ALL", 130},   {"EEQ", 140},   {"EFM", 140},   {"EUD", 140},   {"BEQ", 150},   {"BFM", 150},
    {"BUD", 150},   {"ECE", 80},    {"BCE", 90},    {"ESUM", 80},   {"RSUM", 90},   {"VSUM", 90},
    {"VSU(", 90},   {"EALL", 120},  {"MAXS", 90},   {"MINS", 90},   {"ECOND", 105}, {"BCOND", 106},
    {"EFARG", 111}, {"BFARG", 112}, {"RPROD", 88},  {"EPROD", 82},  {"EMAXS", 80},  {"EMINS", 80},
}};

}  // namespace

// The code is padded to 6 characters and cut at the first blank. A sum shows how the values work:
// ESUM (80) lies above "R+" (70), so the additions in the body are compiled first, and below RSUM
// (90), so the opening operator stays for the closing step.
int32_t mrprec(std::string_view op, std::string& errmes) {
    const std::string field = fixed::make(op, 6);
    const std::size_t blank = field.find(' ');
    const std::string_view code = std::string_view(field).substr(0, blank);
    if (code == "-+" || code == "++") return 70;
    // An empty code and one that fills all 6 places without a blank are both refused.
    if (blank == std::string::npos || blank == 0) {
        token_reading::refuse_record("MRPREC", "E-Length error for '" + field + "'", errmes);
    }
    for (const precedence& p : table) {
        if (p.code == code) return p.value;
    }
    token_reading::refuse_record("MRPREC", "E-Unknown operator: " + field, errmes);
}

void mrpsop(std::span<const std::string> stream, int32_t stpos, int32_t nxtpos, std::string& errmes) {
    auto& s = mrstack::vars();
    const int32_t n = nxtpos - stpos;
    // Record numbers start at 1 and `nxtpos` is one past the last: stpos = 4 and nxtpos = 7 copy
    // stream[3] to stream[5]. Equal positions are allowed and leave the operator without records.
    if (n < 0 || stpos < 1 || nxtpos - 1 > static_cast<int32_t>(stream.size())) {
        statement_text::fatal("MRPSOP", "E-Operator records outside the statement", termination::internal_error,
                              errmes);
    }
    expression_stacks::ensure_operator_records(s.tpoesk + n, errmes);
    for (int32_t i = 0; i < n; ++i) {
        fixed::assign(s.oesk(s.tpoesk + 1 + i), stream[static_cast<std::size_t>(stpos - 1 + i)]);
    }
    s.tpoesk += n;
    // The length is set, not added to, so this must run once per pushed operator. A second call
    // would raise `tpoesk` again while `oelsk` forgot the first records.
    s.oelsk(s.tpopsk) = n;
}
