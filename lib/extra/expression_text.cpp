/*
 * Turns a range of token records back into readable expression text and prints it in lines of
 * limited width. mrcndm2 reads one token after another with mrnxt3 and hands each to a
 * `rebuilder`, which translates it into fragments and collects them in a line buffer. A full line
 * is flushed to the terminal, the Information file or an output unit, depending on the mode, and
 * finish() prints what is left. Conditions need memory between tokens: a letter pushed on the
 * shared modifier stack at the opening operator decides what ECOND prints.
 */
#include "extra/expression_text.h"

#include <cstddef>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mrunits.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "base/units.h"
#include "extra/token_reading.h"
#include "model/expression_stacks.h"
#include "statements/aritherror.h"

namespace {

constexpr std::string_view caller_name = "MRCNDM2";
// Columns count from 1, so column c is character c - 1 of the line buffer.
constexpr int32_t line_width = 75;
constexpr int32_t first_column = 6;    // columns 1 to 5 stay blank
constexpr int32_t longest_chunk = 37;  // a longer part of a reference starts a new line
constexpr int32_t mapping_capacity = 50;
constexpr int32_t modifier_places = 50;  // first allocation of the modifier stack

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    token_reading::stop(caller_name, text, errmes);
}

// Name numbers come from the token records, so they are checked against the table before use.
std::string trimmed(const mrmgcom1::column<std::string>& names, int32_t n, std::string& errmes) {
    if (n < 1 || n > names.size()) token_reading::refuse_record(caller_name, "E-Name number out of range", errmes);
    return std::string(fixed::trim(names(n)));
}

std::string signed_text(int32_t value, std::string& errmes) {
    // Twelve places are enough for a sign and the ten digits of the largest 32-bit value.
    std::string text(12, ' ');
    int32_t length = 0;
    kvistc(value, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(length));
}

// An index pointer: "*" and two digits.
std::string pointer_text(int32_t pointer) { return "*" + fortran_format::format_int("I2.2", pointer); }

// Holds the state that lasts from token to token: the unfinished line, its next free column and
// the bracket style. The tables and `errmes` are references, and the caller and mode are views, so
// all of them must outlive the object.
class rebuilder {
public:
    rebuilder(std::string_view caller, std::string_view mode, int32_t outun,
              const token_readers::expression_tables& tables, std::string& errmes)
        : caller_(caller), mode_(mode), outun_(outun), tables_(tables), errmes_(errmes) {}

    void token(int32_t position, const std::string& tktp, int32_t tkint, const std::string& tkop,
               const std::string& chr, int32_t lchar, const token_readers::reference& ref);
    void finish() {
        // place() flushes only just before it adds text, so once anything has been placed there is
        // text waiting here. An expression that placed nothing prints no line.
        if (col_ >= first_column + 1) flush(true);
    }

private:
    void place(const std::string& fragment, bool chunk = false);
    void flush(bool last);
    std::string argument(const token_readers::reference& ref, int32_t k, int32_t first_mapping);
    void reference_text(const std::string& name, const token_readers::reference& ref);
    void operator_piece(int32_t position, const std::string& tkop, const token_readers::reference& ref);
    void reduction(std::string_view head, char close, const token_readers::reference& ref);
    void push_modifier(char letter);
    void skipped(int32_t position, const std::string& tktp, const std::string& tkop);
    std::string coefficient_name(int32_t tkint);
    std::string element_name(int32_t set, int32_t element);

    std::string_view caller_;
    std::string_view mode_;
    int32_t outun_;
    const token_readers::expression_tables& tables_;
    std::string& errmes_;
    std::string line_ = std::string(line_width, ' ');
    // The next free column, not the last one used: col_ - 1 characters of the line are filled.
    int32_t col_ = first_column;
    // Style of the next opening bracket, from 1 to 3; it returns to 1 when all brackets are
    // closed.
    int32_t bracket_ = 1;
};

// Prints the filled part of the line and starts a blank one. "BOT" serves both the terminal and
// the Information file; without an open Information file that half is skipped. In "FIL" mode the
// last line gets no newline marker.
void rebuilder::flush(bool last) {
    const std::string text(fixed::trim(std::string_view(line_).substr(0, static_cast<std::size_t>(col_ - 1))));
    if (mode_ == "TER" || mode_ == "BOT") kv_output::kv_to_out('t', 0, " ", text, "\\\\n");
    if (mode_ == "INF" || mode_ == "BOT") {
        const int32_t infun = mrunits::vars().infun;
        if (infun != 0) {
            units::write_line(infun, "     " + text);
            units::write_line(infun, "");
        }
    }
    if (mode_ == "FIL") kv_output::kv_to_out('f', outun_, text, last ? "" : "\\\\n");
    line_.assign(line_width, ' ');
    col_ = first_column;
}

void rebuilder::place(const std::string& fragment, bool chunk) {
    const auto n = static_cast<int32_t>(fragment.size());
    if (n == 0) return;
    if (n >= line_width + 1) stop("E-NUMADD too long", errmes_);
    // A long chunk of a reference starts a new line, unless the line is still empty.
    if (col_ + n > line_width || (chunk && n > longest_chunk && col_ > first_column)) {
        flush(false);
        // Tests the fragment against a fresh line: 70 characters from column 6 fill it exactly up
        // to column 75, while 71 stop the run.
        if (col_ + n > line_width + 1) stop("E-NUMADD too long", errmes_);
    }
    line_.replace(static_cast<std::size_t>(col_ - 1), fragment.size(), fragment);
    col_ += n;
}

// A positive number is a coefficient with a name in the table. Any other number has no name, so
// the text comes from the kind of the current statement, which is possible only for the caller
// "mgpv".
std::string rebuilder::coefficient_name(int32_t tkint) {
    if (tkint > 0) return trimmed(tables_.csnam, tkint, errmes_);
    if (caller_ == "mirta") stop("E-Expecting tkint greater than 0", errmes_);
    // The condition array of an assertion or of a set defined by a condition.
    const std::string_view kind = fixed::trim(aritherror::vars().currentigtp);
    if (kind == "as") return "Assertion";
    if (kind == "st") return "Data dependent set";
    stop("E-unexpected currentIGTP with tkint<0", errmes_);
    return "";
}

std::string rebuilder::element_name(int32_t set, int32_t element) {
    if (caller_ == "mirta") stop("E-Element file of the model compiler not available", errmes_);
    // `stadd` gives the place of the set's first element: with 21 there, element 3 is at 23. The
    // sum is taken in 64 bits so that it cannot overflow before the range check.
    const int64_t position = int64_t{tables_.stadd(set)} + element - 1;
    if (position < 1 || position > tables_.stel.size()) stop("E-Unexpected eltpos", errmes_);
    return "\"" + std::string(fixed::trim(tables_.stel(position))) + "\"";
}

// Writes one argument with its mappings around it. Mapping names open from the outermost inward
// and close in reverse, each offset following its own bracket. Mappings A and B around index i,
// with offset -1 on the index and -2 on B, give "A(B(i-1)-2)".
std::string rebuilder::argument(const token_readers::reference& ref, int32_t k, int32_t first_mapping) {
    const auto kk = static_cast<std::size_t>(k);
    const int32_t maps = ref.nstmap[kk];
    std::string text;
    for (int32_t m = 0; m < maps; ++m) {
        text += trimmed(tables_.csnam, ref.stmap[static_cast<std::size_t>(first_mapping + m)], errmes_) + "(";
    }
    switch (ref.isinel[kk]) {
    case 'i': text += trimmed(tables_.innam, ref.ieint[kk], errmes_); break;
    case 'e': text += element_name(ref.elstn[kk], ref.ieint[kk]); break;
    case '*': text += pointer_text(ref.ieint[kk]); break;
    default:
        fixed::assign(errmes_, "E-Invalid ISINEL value");
        termination::error_stop(caller_name, "E-Invalid ISINEL value", termination::ordinary_error);
    }
    // This offset belongs to the index itself, so it is added before any mapping bracket closes.
    if (ref.ieos[kk] != 0) {
        if (ref.isinel[kk] == 'e') stop("E-No offset with element", errmes_);
        text += signed_text(ref.ieos[kk], errmes_);
    }
    for (int32_t m = maps - 1; m >= 0; --m) {
        text += ")";
        const int32_t offset = ref.mapos[static_cast<std::size_t>(first_mapping + m)];
        if (offset != 0) text += signed_text(offset, errmes_);
    }
    return text;
}

// name(arg1,arg2,...) placed in chunks: the name with the first argument, then one argument each.
void rebuilder::reference_text(const std::string& name, const token_readers::reference& ref) {
    // A name without arguments is printed without brackets.
    if (ref.tkvnie == 0) {
        place(name);
        return;
    }
    // The mappings of all arguments lie one after the other from position 1, so the start moves on
    // by each argument's count. Counts of 2, 0 and 1 give the starts 1, 3 and 3.
    int32_t first_mapping = 1;
    for (int32_t k = 1; k <= ref.tkvnie; ++k) {
        std::string chunk = (k == 1 ? name + "(" : "") + argument(ref, k, first_mapping);
        chunk += k < ref.tkvnie ? "," : ")";
        first_mapping += ref.nstmap[static_cast<std::size_t>(k)];
        // Placed argument by argument, so a long reference can be broken after a comma instead of
        // having to fit on one line.
        place(chunk, true);
    }
}

// Remembers which kind of construct a coming condition belongs to: 'a' for a quantifier, 's' for a
// sum, product, maximum or minimum, 'e' for IF. ECOND takes the letter off again.
void rebuilder::push_modifier(char letter) {
    auto& s = mrstack::vars();
    if (s.tpmosk >= s.mmmosk) mrstack::mramok("d", s.tpmosk + 1, s.tpmosk + 1, errmes_);
    ++s.tpmosk;
    s.mosk(s.tpmosk) = std::string(1, letter);
}

// SUM(i,S, ... with ":" instead of the last "," when a condition follows.
void rebuilder::reduction(std::string_view head, char close, const token_readers::reference& ref) {
    // An index pointer is printed as a sum's, whatever the operator.
    std::string fragment = ref.tkindn < 0 ? "SUM(" + pointer_text(-ref.tkindn)
                                       : std::string(head) + trimmed(tables_.innam, ref.tkindn, errmes_);
    // `close` tells the two forms apart. With ')' and no condition the head is finished here, as
    // in "(ALL,i,S) "; with a condition it ends in ": " and the bracket is left for ECOND. With
    // ',' the bracket stays open until the closing token of the reduction.
    fragment += "," + trimmed(tables_.stnam, ref.tksetn, errmes_);
    if (ref.tkcond) {
        fragment += close == ',' ? ":" : ": ";
        push_modifier(close == ',' ? 's' : 'a');
    } else {
        fragment += close == ',' ? "," : ") ";
    }
    place(fragment);
}

// An unknown token does not stop the output. It is reported, counted as a warning and noted in
// `errmes` with a "W-" text, and the walk goes on with the next token. In "FIL" mode no message is
// printed, but the warning still counts.
void rebuilder::skipped(int32_t position, const std::string& tktp, const std::string& tkop) {
    m_str::str message = m_str::str("\\\\n %%W Record number ") + m_str::str_from_int(position) +
                         " ignored. TKTP is '" + tktp + "'.";
    if (tktp == "op") message = message + "  [TKOP=\"" + std::string(fixed::trim(tkop)) + "\"]";
    if (mode_ == "TER") kv_output::kv_to_out_1('t', 0, message);
    if (mode_ == "BOT" || mode_ == "INF") {
        // Without an Information file the terminal alone gets the line.
        const int32_t infun = mrunits::vars().infun;
        kv_output::kv_to_out_1(infun != 0 ? 'b' : 't', infun, message);
    }
    termination::kvwrn("in", 1);
    fixed::assign(errmes_, "W-Unexpected token encountered in MRCNDM2");
}

// Translates an operator into its text. Records are in printing order, so a fragment can be placed
// at once, without looking ahead.
void rebuilder::operator_piece(int32_t position, const std::string& tkop, const token_readers::reference& ref) {
    const std::string op(fixed::trim(tkop));
    static constexpr std::string_view comparisons[] = {"LE", "LT", "GE", "GT", "EQ", "NE"};
    // These codes mark structure and have no text of their own. They are listed so that they do
    // not end in the warning for unexpected tokens.
    static constexpr std::string_view silent[] = {"BEQ", "EEQ", "BFM", "EFM", "BUD", "EUD", "BFARG", "EFARG", "EALL"};
    static constexpr std::string_view closers[] = {"ESUM", "ECE", "EPROD", "EMAXS", "EMINS"};
    const auto one_of = [&op](const auto& list) {
        for (std::string_view x : list) {
            if (op == x) return true;
        }
        return false;
    };
    if (op == "(") {
        // Nested brackets take the styles "{", "[" and "(" in turn, and a fourth level starts
        // again with "{".
        static constexpr std::string_view open[] = {"{", "[", "("};
        place(std::string(open[bracket_ - 1]));
        bracket_ = bracket_ % 3 + 1;
    } else if (op == ")") {
        // `bracket_` already names the style of the next opening, so the closing table is shifted
        // by one. After "{" it is 2, which selects "}" and goes back to 1; after a third level it
        // is 1, which selects ")" and goes back to 3.
        static constexpr std::string_view shut[] = {")", "}", "]"};
        static constexpr int32_t after[] = {3, 1, 2};
        place(std::string(shut[bracket_ - 1]));
        bracket_ = after[bracket_ - 1];
    } else if (op == "SM" || op == "*") {
        place(" * ");
    } else if (op == "R+" || op == "V+") {
        place(" + ");
    } else if (op == "R-" || op == "V-") {
        place(" - ");
    } else if (op == "RN" || op == "VN") {
        place("-");
    } else if (op == "RP") {
        place(" ");
    } else if (op == ":=") {
        place(" = ");
    } else if (op == "/") {
        place(" / ");
    } else if (op == "^") {
        place("^");
    } else if (one_of(comparisons)) {
        place(" " + op + " ");
    } else if (op == "NOT" || op == "AND" || op == "OR") {
        place(" " + fixed::make(op, 3) + " ");
    } else if (op == "ALL") {
        reduction("(ALL,", ')', ref);
    } else if (op == "IN") {
        place("IN ");
    } else if (op == "RSUM" || op == "VSUM") {
        reduction("SUM(", ',', ref);
    } else if (op == "RPROD") {
        reduction("PROD(", ',', ref);
    } else if (op == "MAXS" || op == "MINS") {
        reduction(op + "(", ',', ref);
    } else if (op == "BCE") {
        place(" IF(");
        // Pushed without a test, because an IF has its condition right after the opening; the
        // ECOND of that condition removes the letter.
        push_modifier('e');
    } else if (op == "BCOND") {
        // The letter must already have been pushed by the construct that owns the condition.
        if (mrstack::vars().tpmosk <= 0) stop("E-Expect TPMOSK > 0", errmes_);
        place(" ");
    } else if (op == "ECOND") {
        auto& s = mrstack::vars();
        // An empty stack gives a blank, which the next test refuses. So position 0 is never read
        // and the count does not drop below 0.
        const char letter = s.tpmosk > 0 ? s.mosk(s.tpmosk)[0] : ' ';
        if (letter != 'a' && letter != 's' && letter != 'e') stop("E-MOSK problem", errmes_);
        --s.tpmosk;
        // For a quantifier the end of the condition also closes its head, as in "(ALL,i,S: ... )
        // ". Elsewhere a comma separates the condition from the body.
        place(letter == 'a' ? " ) " : " , ");
    } else if (one_of(closers)) {
        // Closes the round bracket that was part of the opening text, such as "SUM(" or " IF(", so
        // the bracket style is left alone.
        place(")");
    } else if (one_of(silent)) {
    } else if (op == "," || op == ";" || op == "!") {
        place(" " + op + " ");
    } else {
        skipped(position, "op", tkop);
    }
}

void rebuilder::token(int32_t position, const std::string& tktp, int32_t tkint, const std::string& tkop,
                      const std::string& chr, int32_t lchar, const token_readers::reference& ref) {
    const std::string_view type = fixed::trim(tktp);
    // Both kinds are printed from argument 1 with its mappings from position 1, so a token with
    // another number of arguments would be printed wrongly.
    if ((type == "$p" || type == "ie") && ref.tkvnie != 1) stop("E-Expect 1", errmes_);
    if (type == "st") {
        place(trimmed(tables_.stnam, tkint, errmes_) + " ");
    } else if (type == "rc") {
        // The buffer is reused for every token, so only the first `lchar` characters belong to
        // this one.
        place(chr.substr(0, static_cast<std::size_t>(lchar)));
    } else if (type == "fn") {
        place(std::string(fixed::trim(std::string_view(chr).substr(0, static_cast<std::size_t>(lchar)))));
    } else if (type == "rv") {
        reference_text(coefficient_name(tkint), ref);
    } else if (type == "vv") {
        // The number one past `mmnvc` stands for zero and is tested first, so that it is not
        // looked up as a variable name.
        reference_text(tkint == tables_.mmnvc + 1 ? std::string("Zero") : trimmed(tables_.vcnam, tkint, errmes_),
                       ref);
    } else if (type == "$p") {
        place("$POS(" + argument(ref, 1, 1) + " , " + trimmed(tables_.stnam, ref.tksetn, errmes_) + " )");
    } else if (type == "ie") {
        place(argument(ref, 1, 1) + " ");
    } else if (type == "op") {
        operator_piece(position, tkop, ref);
    } else {
        skipped(position, tktp, tkop);
    }
}

}  // namespace

// Prints records `stpos` to `endpos`, both included. The checks on caller and mode come before the
// modifier stack is touched.
void mrcndm2(std::string_view caller, int32_t unit, int32_t maxsiz, const token_records::records& array,
             int32_t stpos, int32_t endpos, std::string_view mode, int32_t outun,
             const token_readers::expression_tables& tables, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRCNDM2"};
    kv_callinfo::call_frame frame(name);
    if (caller != "mirta" && caller != "mgpv") stop("E-unexpected caller: " + std::string(caller), errmes);
    if (mode != "INF" && mode != "TER" && mode != "BOT" && mode != "FIL") {
        stop("E-Invalid MODE value: " + std::string(mode), errmes);
    }
    if (mode == "FIL" && caller == "mgpv") stop("E-Invalid MODE value for mirta: " + std::string(mode), errmes);

    auto& stacks = mrstack::vars();
    if (stacks.mmmosk == 0) mrstack::mramok("p", modifier_places, 0, errmes);
    // The modifier stack is shared through `mrstack`, so this discards any letters on it. It must
    // not run while another walk still needs its open constructs.
    stacks.tpmosk = 0;

    rebuilder out(caller, mode, outun, tables, errmes);
    // The token buffers live outside the loop and are refilled by each mrnxt3 call; nothing may
    // keep a view into them beyond its own token.
    token_readers::reference ref(mapping_capacity, "DSTMAP declared locally in MRCNDM2");
    std::string tktp(2, ' ');
    std::string tkop(token_readers::tkop_length, ' ');
    std::string chr(lengths::llrc, ' ');
    int32_t tkint = 0, tkos = 0, lchar = 0;
    for (int32_t position = stpos; position <= endpos;) {
        int32_t next = 0;
        // A token can take several records. `next` is the first record after it, and the loop
        // depends on it to move forward.
        mrnxt3(caller, unit, maxsiz, array, position, endpos, next, tktp, tkint, tkop, tkos, chr, lchar, ref, tables,
               errmes);
        out.token(position, tktp, tkint, tkop, chr, lchar, ref);
        position = next;
    }
    // Without this call the last, partly filled line would not be printed.
    out.finish();
}
