/*
 * Reads one FILE statement as a small state machine: each token is handled according to the state,
 * which says what may come next. Results go straight into the FILE tables at slot numfl + 1, which
 * becomes a real file only when the closing ';' is reached with kvok still true. Many errors are
 * reported while reading goes on, so that one pass can show several, but a token that does not fit
 * the state ends the parse. The caller has to look at eof and kvok to learn how it went.
 */
#include "extra/file_statement_parser.h"

#include <array>
#include <string_view>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/name_checks.h"
#include "extra/parser_reports.h"
#include "extra/statement_tokens.h"
#include "manual/kvmanref.h"
#include "tables/lengths.h"
#include "tables/mrmgcom1.h"

namespace {

// name_or_bracket is used twice: at the start, and again after ')' has closed the qualifier list.
// For "(NEW, TEXT) out ;" the states are name_or_bracket, qualifier, comma_or_close, qualifier,
// comma_or_close, name_or_bracket and actual_info_or_end.
enum class state { name_or_bracket, qualifier, comma_or_close, equals, separator, actual_info_or_end };

// word is looked for in the statement, and code is what the FILE tables store for it.
struct qualifier_word {
    std::string_view word;
    std::string_view code;
};

constexpr std::array<qualifier_word, 3> origins{{{"OLD", "old"}, {"NEW", "new"}, {"FOR_UPDATES", "wuv"}}};
constexpr std::array<qualifier_word, 3> forms{{{"HEADER", "h"}, {"TEXT", "t"}, {"GAMS", "g"}}};
constexpr std::array<qualifier_word, 4> orders{
    {{"COL_ORDER", "col"}, {"ROW_ORDER", "row"}, {"SPREADSHEET", "sso"}, {"SSE", "sse"}}};

// One FILE statement being read; the new file is slot numfl + 1 of the FILE tables.
struct file_parse {
    file_parse(const parser_state::statement_text& text_, std::string& errmes_) : text(text_), errmes(errmes_) {}

    const parser_state::statement_text& text;
    std::string& errmes;
    statement_token tk;
    state at = state::name_or_bracket;
    int32_t slot = 0;
    // These four flags record what the statement itself has given. They let a repeat be refused,
    // and they keep defaults from replacing an explicit choice.
    bool origin = false;
    bool form = false;
    bool order = false;
    bool separator = false;
    bool closed = false;  // the qualifier list has been closed
    bool actual = false;
    bool information = false;
    // Counts the qualifiers read so far, including those that were refused; it only affects the
    // wording of a message.
    int32_t qualifiers = 0;

    bool is_word(std::string_view word) const { return tk.is_word(word); }
};


// Like semantic, it reports at the token held in f, so it must be called before the next token is
// read.
void syntax(file_parse& f, const std::string& message) {
    mrsse2(parser_state::vars().rdlno, f.tk.sttok, f.text, f.errmes);
    explain(message);
}

void semantic(file_parse& f, const std::string& message) {
    mrsme2(parser_state::vars().rdlno, f.tk.sttok, f.text, f.errmes);
    explain(message);
}

// Worded from the current state and from what has already been given, so it has to be called
// before the state changes.
std::string expectation(const file_parse& f) {
    switch (f.at) {
        case state::name_or_bracket:
            return f.closed ? " Expected logical file name." : " Expected logical file name or '('.";
        case state::actual_info_or_end:
            if (f.actual && f.information) return " Expected ';'.";
            if (f.actual) return " Expected information or ';'.";
            if (f.information) return " Expected actual file name or ';'.";
            return " Expected actual file name, information or ';'.";
        case state::qualifier:
            return " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],\\\\n  "
                   "[COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.";
        case state::comma_or_close:
            // Origin, form, order and separator can each be given once, so after four qualifiers
            // only ')' is suggested. This shapes the message alone: handle still takes a ','
            // there.
            return f.qualifiers > 3 ? " Expected ')'." : " Expected ',' or ')'.";
        case state::equals:
            return " Expected '=' following 'SEPARATOR'.";
        case state::separator:
            return " Expecting \"<ch>\" - SEPARATOR character.";
    }
    return {};
}

// Gives a pointer into one of the constant arrays, or null when the token is no word of that
// group.
template <std::size_t N>
const qualifier_word* find_word(const file_parse& f, const std::array<qualifier_word, N>& words) {
    for (const auto& w : words)
        if (f.is_word(w.word)) return &w;
    return nullptr;
}

// A qualifier word; false when the token is none.
bool qualifier(file_parse& f) {
    auto& m = mrmgcom1::vars();
    const int32_t n = f.slot;
    if (const auto* w = find_word(f, origins)) {
        if (f.origin) {
            semantic(f, " File origin [OLD/NEW] has already been specified.");
        } else {
            fixed::assign(m.fltyp(n), w->code);
            f.origin = true;
            // The origin is stored and marked as given before the refusal, so a later OLD or NEW
            // is still reported as a repeat.
            if (w->code == "wuv" && f.text.extras)
                semantic(f, " File qualifier FOR_UPDATES is not allowed in \"extra\" statements.");
        }
    } else if (const auto* w2 = find_word(f, forms)) {
        if (f.form) {
            semantic(f, " File form [HEADER/TEXT/GAMS] has already been specified.");
        } else {
            fixed::assign(m.flfm(n), w2->code);
            f.form = true;
            // Looks at the origin entered so far, so NEW must come before GAMS. In "(GAMS, NEW)"
            // the origin is still "und" at this point and the qualifier is refused.
            if (w2->code == "g" && m.fltyp(n) != "new") semantic(f, " This is only valid for a NEW file.");
        }
    } else if (const auto* w3 = find_word(f, orders)) {
        // NEW and TEXT must both come before the order word, though either of them may be first.
        if (m.flfm(n) != "t" || m.fltyp(n) != "new") {
            semantic(f, " This is only valid for a NEW, TEXT file.");
        } else if (f.order) {
            semantic(f, "Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified.");
        } else {
            fixed::assign(m.fltoo(n), w3->code);
            f.order = true;
            // SPREADSHEET and SSE files start with a comma as separator, and a SEPARATOR qualifier
            // further on can replace it.
            if (w3->code == "sso" || w3->code == "sse") fixed::assign(m.flspsp(n), ",");
        }
    } else if (f.is_word("SEPARATOR")) {
        if (m.fltoo(n) != "sso" && m.fltoo(n) != "sse") {
            semantic(f, " This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order.");
        } else if (f.separator) {
            semantic(f, "Spreadsheet output separator character has already been specified.");
        }
        // Even after a refusal the '=' and the quoted character are still expected, so the rest of
        // the statement can be checked. The qualifier is counted once its character has been read,
        // which is why this branch returns early.
        f.at = state::equals;
        return true;
    } else {
        return false;
    }
    ++f.qualifiers;
    f.at = state::comma_or_close;
    return true;
}

// The quoted separator: one character or the word TAB. The programs read a SPREADSHEET file
// back as text data, whose reader parts values only at blanks, tabs and commas (and ends the
// "how much data" line at a ";"), so only those are taken for it; an SSE file's labels are
// for other programs, which no reader here takes, so it takes any character.
void separator(file_parse& f) {
    auto& flspsp = mrmgcom1::vars().flspsp(f.slot);
    bool tab = false;
    iccheq(f.tk.text(), "TAB", tab, f.errmes);
    if (tab) {
        int32_t code = 9;
        kvbnf1("tab", code, f.errmes);
        fixed::assign(flspsp, std::string(1, static_cast<char>(code)));
    } else if (f.tk.ltoken != 1) {
        semantic(f, " Expected a single character or \"TAB\" as SEPARATOR character.");
    } else if (mrmgcom1::vars().fltoo(f.slot) == "sso" && f.tk.token[0] != ',' && f.tk.token[0] != ' ') {
        semantic(f, " The separator '" + std::string(1, f.tk.token[0]) +
                        "' cannot be used in a SPREADSHEET file, which is read back: use ',', ' ' or \"TAB\".");
    } else {
        fixed::assign(flspsp, f.tk.text());
    }
    // Marked as given even when the character was refused, so reading goes on and a second
    // SEPARATOR is reported as a repeat. The refused character is not stored, and the table keeps
    // the separator it had.
    f.separator = true;
    ++f.qualifiers;
    f.at = state::comma_or_close;
}

// The logical name, checked and entered in the slot.
void logical_name(file_parse& f) {
    auto& m = mrmgcom1::vars();
    const int32_t n = f.slot;
    // Qualifiers can only come before the name, so this is the point to fill in defaults. A plain
    // name gives an old header file ("old", "h"), while "(NEW, TEXT)" without an order word gets
    // "row".
    if (!f.origin) fixed::assign(m.fltyp(n), "old");
    if (!f.form) fixed::assign(m.flfm(n), "h");
    if (m.fltyp(n) == "new" && m.flfm(n) == "t" && !f.order) fixed::assign(m.fltoo(n), "row");
    bool ok = true;
    std::string message(256, ' ');
    kvchname("logical file", f.tk.text(), false, ok, message, f.errmes);
    if (!ok) syntax(f, " " + std::string(fixed::trim(message)));
    bool found = false;
    int32_t pos = 0;
    // The search ends at numfl, so the slot being filled, numfl + 1, cannot match itself.
    gicfd(f.tk.text(), m.fllnam.store(), 1, m.numfl, found, pos, f.errmes);
    if (found) semantic(f, " This has already been used as a logical file name.");
    fixed::assign(m.fllnam(n), f.tk.text());
    // The status starts as "u" and becomes "a" when an actual file name follows.
    fixed::assign(m.flstat(n), "u");
    f.actual = false;
    f.information = false;
    f.at = state::actual_info_or_end;
}

void actual_name(file_parse& f) {
    auto& m = mrmgcom1::vars();
    if (f.actual) {
        syntax(f, " More than one actual file name given. All but the first are ignored.");
        return;
    }
    if (f.tk.ltoken > lengths::llfan)
        syntax(f, " Actual file names are restricted to " + std::to_string(lengths::llfan) + " characters.");
    // A blank name names no file: the run could neither open nor report it.
    if (fixed::trim(f.tk.text()).empty()) syntax(f, " The actual file name is blank.");
    // A name that is too long or blank has been reported by now but is still entered, so a second
    // name is recognised as a repeat.
    fixed::assign(m.flanam(f.slot), f.tk.text());
    fixed::assign(m.flstat(f.slot), "a");
    f.actual = true;
}

void information(file_parse& f, std::string& fllab) {
    if (f.information) {
        syntax(f, " More than one lot of information given.  All but the first are ignored.");
        return;
    }
    // The text goes back to the caller and not into the FILE tables.
    fixed::assign(fllab, f.tk.text());
    f.information = true;
}

enum class outcome { more, done };

// done means only that reading stops, whether at a good end or at a token that does not fit.
// newfileno is set at a good end alone.
outcome handle(file_parse& f, int32_t& newfileno, std::string& fllab) {
    const auto abandon = [&f] {
        syntax(f, expectation(f));
        return outcome::done;
    };
    switch (f.at) {
        case state::name_or_bracket:
            // A '(' after the list has been closed is not taken here. It falls through to the
            // operator test below and is refused as a file name.
            if (f.tk.is('o', "(") && !f.closed) {
                f.at = state::qualifier;
                return outcome::more;
            }
            if (f.tk.type == 'n' || f.tk.type == 'd') {
                logical_name(f);
                return outcome::more;
            }
            if (f.tk.type == 'o') {
                syntax(f, " " + std::string(fixed::trim(f.tk.token)) +
                              " is reserved as an operator. It cannot be used as the name of a FILE.");
                kvmanref::manreftt("kvd2.4.2.1", "[See Section 4.2.1 of DUV-2.]", f.errmes);
                return outcome::done;
            }
            return abandon();
        case state::qualifier:
            // A token that is no qualifier leaves the state as it was, so the message still lists
            // the qualifiers expected here.
            return qualifier(f) ? outcome::more : abandon();
        case state::comma_or_close:
            if (f.tk.is('o', ",")) {
                f.at = state::qualifier;
                return outcome::more;
            }
            if (f.tk.is('o', ")")) {
                f.closed = true;
                f.at = state::name_or_bracket;
                return outcome::more;
            }
            return abandon();
        case state::equals:
            if (!f.tk.is('o', "=")) return abandon();
            f.at = state::separator;
            return outcome::more;
        case state::separator:
            if (f.tk.type != 'q') return abandon();
            separator(f);
            return outcome::more;
        case state::actual_info_or_end:
            if (f.tk.type == 'q') {
                actual_name(f);
                return outcome::more;
            }
            if (f.tk.type == 'i') {
                information(f, fllab);
                return outcome::more;
            }
            if (!f.tk.is('o', ";")) return abandon();
            // With numfl at 6, the statement has been filling slot 7, and this step makes file 7
            // count. After an error numfl stays at 6, and the next FILE statement writes over the
            // same slot.
            if (parser_state::vars().kvok) newfileno = ++mrmgcom1::vars().numfl;
            return outcome::done;
    }
    return outcome::done;
}

}  // namespace

void mrsfl(bool& eof, int32_t& newfileno, std::string& fllab, const parser_state::statement_text& text,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSFL"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    // newfileno is not reset here, so the caller must give it a starting value.
    eof = false;
    fixed::assign(fllab, "");
    file_parse f(text, errmes);
    f.slot = m.numfl + 1;
    // Slot values left by a rejected statement are cleared here. "und" and "u" match no qualifier
    // code, so the tests for NEW and TEXT fail until those words have been read.
    fixed::assign(m.fltyp(f.slot), "und");
    fixed::assign(m.flfm(f.slot), "u");
    fixed::assign(m.fltoo(f.slot), "");
    fixed::assign(m.flspsp(f.slot), "");
    fixed::assign(m.flanam(f.slot), "");
    for (;;) {
        mrsnt2(true, f.tk, text, errmes);
        // Type 'f' is the end of the input inside the statement. It is reported here and also
        // passed back through eof, so the caller can deal with it before looking at kvok.
        if (f.tk.type == 'f') {
            eof = true;
            syntax(f, expectation(f));
            return;
        }
        if (f.tk.type == 'e') {
            // For a token of type 'e' only the expectation is added, with no syntax report from
            // here.
            explain(expectation(f));
            return;
        }
        if (handle(f, newfileno, fllab) == outcome::done) return;
    }
}
