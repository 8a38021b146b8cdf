/*
 * Splits the text of an extra statement into tokens, each with a kind, a text, a length and a
 * start position. mrsnt2 skips blanks, picks a reader by the first character, and the reader takes
 * characters through the scanner until the token ends. The scanner works on the shared position
 * rdcpos, which counts the characters already taken, so a character that belongs to the next token
 * has to be pushed back. Errors are reported where they are found, and the token then comes back
 * as kind "e". Outside extra statements the work goes to mrsgnt.
 */
#include "extra/statement_tokens.h"

#include <array>
#include <cstddef>

#include "base/char_helpers.h"
#include "base/compiler_stubs.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mrunits.h"
#include "extra/parser_reports.h"
#include "extra/statement_reading.h"

bool same_word(std::string_view a, std::string_view b) {
    bool answer = false;
    std::string ignored;
    iccheq(a, b, answer, ignored);
    return answer;
}

namespace {

constexpr std::string_view spch = ",()+-*/=[]{}^:<>&\\";
constexpr char tabch = '\t';
constexpr std::array<std::string_view, 8> l2op = {"LT", "LE", "GT", "GE", "EQ", "NE", "OR", "IF"};
constexpr std::array<std::string_view, 3> l3op = {"AND", "NOT", "SUM"};
constexpr std::array<std::string_view, 3> l4op = {"PROD", "MAXS", "MINS"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_namech(char c) {
    return is_digit(c) || c == '_' || c == '@' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One token being read: characters from the statement through mrsgnc, pushed back by one
// position, reports with their explanation line.
class scanner {
public:
    scanner(bool echo, statement_token& tk, const parser_state::statement_text& text, std::string& errmes)
        : echo_(echo), tk_(tk), text_(text), errmes_(errmes) {}

    // The next character; false at the end of the statement.
    bool next(char& ch) {
        bool eof = false;
        bool eol = false;
        mrsgnc(echo_, eof, eol, ch, text_, errmes_);
        return !eof;
    }
    // The next character without taking it; a blank at the end.
    char peek() const {
        // rdcpos counts characters taken, so used as a zero-based index it points at the next one.
        const int32_t p = pos();
        return p < text_.cmchen ? text_.store.cmch.at(static_cast<std::size_t>(p)) : ' ';
    }
    // Use only after next() returned true; at the end of the text no character was taken, and
    // stepping back would repeat the last one.
    void push_back() { --parser_state::vars().rdcpos; }
    int32_t pos() const { return parser_state::vars().rdcpos; }
    void set_pos(int32_t p) { parser_state::vars().rdcpos = p; }

    // Appends c; false (nothing added) when the token text is full.
    bool add(char c) {
        if (static_cast<std::size_t>(tk_.ltoken) >= tk_.token.size()) return false;
        tk_.token[static_cast<std::size_t>(tk_.ltoken)] = c;
        ++tk_.ltoken;
        return true;
    }
    void start(char c, char type) {
        // The character c has just been taken, so pos() is its own position counted from 1.
        tk_.sttok = pos();
        tk_.type = type;
        fixed::assign(tk_.token, std::string_view(&c, 1));
        tk_.ltoken = 1;
    }
    void set(std::string_view t) {
        fixed::assign(tk_.token, t);
        tk_.ltoken = static_cast<int32_t>(t.size());
    }

    // Syntax report at the reading position and the explanation; the token becomes "e".
    void fail(const m_str::str& message) {
        mrsse2(parser_state::vars().rdlno, pos(), text_, errmes_);
        kv_output::kv_to_out_1('b', mrunits::vars().infun, message);
        tk_.type = 'e';
    }
    void fail_too_long() {
        fail(m_str::str(" Word or number longer than ") + m_str::str_from_int(static_cast<int32_t>(tk_.token.size())) +
             m_str::str(" characters."));
    }

    // The readers change the caller's token directly through this reference.
    statement_token& tk() { return tk_; }
    std::string& errmes() { return errmes_; }

private:
    bool echo_;
    statement_token& tk_;
    const parser_state::statement_text& text_;
    std::string& errmes_;
};

void read_operator(scanner& sc, char c) {
    sc.start(c, 'o');
    const char after = sc.peek();
    if (c == '<' || c == '>') {
        // Signs and words come out alike: "<=" and the word "le" both give "LE", so later code
        // compares one form. A lone "<" returns before anything more is taken.
        if (after == '=') {
            sc.set(c == '<' ? "LE" : "GE");
        } else if (c == '<' && after == '>') {
            sc.set("NE");
        } else {
            sc.set(c == '<' ? "LT" : "GT");
            return;
        }
        char taken = ' ';
        sc.next(taken);
    } else if ((c == '+' || c == '-') && after == '+') {
        sc.set(c == '+' ? "++" : "-+");
        char taken = ' ';
        sc.next(taken);
    }
}

// A string between two equal marks; the reading position ends on the closing one.
void read_string(scanner& sc, char mark, const parser_state::statement_text& text) {
    // The kind tells the marks apart: "q" for double quotes, "i" for "#", which state 2 of the SET
    // parser takes as a label.
    sc.start(' ', mark == '"' ? 'q' : 'i');
    sc.tk().ltoken = 0;
    const std::string& cmch = text.store.cmch;
    // Here p counts from 1 and the reading position stays on the opening mark until the loop
    // finishes. Blanks and the other kind of mark are ordinary content.
    for (int32_t p = sc.pos() + 1; p <= text.cmchen; ++p) {
        const char ch = cmch.at(static_cast<std::size_t>(p - 1));
        if (ch == mark) {
            sc.set_pos(p);
            // An empty string comes back as one blank, the character start() put there, so the
            // token length is never 0.
            if (sc.tk().ltoken == 0) sc.tk().ltoken = 1;
            return;
        }
        if (!sc.add(ch)) {
            // The token is full: the position stops on the last character that fitted, and the
            // report points there.
            sc.set_pos(p - 1);
            sc.fail(m_str::str(" Expected '") + m_str::str(std::string(1, mark)) + m_str::str("'."));
            return;
        }
    }
    sc.set_pos(text.cmchen);
    sc.fail(m_str::str(" Expected '") + m_str::str(std::string(1, mark)) + m_str::str("'."));
}

// The digits after a decimal point; the token so far ends with the point.
void read_fraction(scanner& sc) {
    char ch = ' ';
    // When next() fails at the end of the text the loop just ends, with nothing to push back, and
    // the number is complete.
    while (sc.next(ch)) {
        if (is_digit(ch)) {
            if (!sc.add(ch)) {
                sc.push_back();
                sc.fail_too_long();
                return;
            }
        } else if (ch == '.') {
            sc.fail(" Two decimal points.");
            return;
        } else {
            sc.push_back();
            break;
        }
    }
    // One digit on either side of the point is enough: "3." and ".5" are real numbers, a lone "."
    // is not.
    if (sc.tk().text() == ".") {
        sc.fail(" Not a real number. (No digit before or after dot.)");
        return;
    }
    sc.tk().type = 'r';
}

bool all_digits(std::string_view t) {
    for (const char c : t) {
        if (!is_digit(c)) return false;
    }
    return true;
}

template <std::size_t N>
bool one_of(std::string_view t, const std::array<std::string_view, N>& words, std::string& errmes) {
    for (const std::string_view w : words) {
        bool equal = false;
        iccheq(t, w, equal, errmes);
        if (equal) return true;
    }
    return false;
}

// Operator words and the "$" words of a name token.
void classify_word(scanner& sc) {
    statement_token& tk = sc.tk();
    const std::string_view t = tk.text();
    std::string& errmes = sc.errmes();
    // The length picks the list to search. A match becomes an upper-case operator, so "sum" turns
    // into "SUM" of kind "o" and can no longer serve as a name; the SET parser answers it as
    // reserved.
    if ((t.size() == 2 && one_of(t, l2op, errmes)) || (t.size() == 3 && one_of(t, l3op, errmes)) ||
        (t.size() == 4 && one_of(t, l4op, errmes))) {
        std::string word(t);
        mrtrcs(word, "UPPER", errmes);
        sc.set(word);
        tk.type = 'o';
        return;
    }
    // A "$" can only be the first character of a word, as is_namech does not admit it later on.
    if (tk.type != 'n' || t.front() != '$') return;
    bool equal = false;
    iccheq(t, "$POS", equal, errmes);
    if (equal) {
        sc.set("$POS");
        tk.type = '$';
        return;
    }
    iccheq(t, "$del_newton", equal, errmes);
    // This word stays a plain name only while debug switch 84 is on; otherwise it is refused like
    // other unknown "$" words.
    if (equal && parser_state::vars().debug_switch(84) != 0) return;
    sc.fail(" Unexpected word.");
}

void read_name(scanner& sc, char c) {
    sc.start(c, 'n');
    char ch = ' ';
    while (sc.next(ch)) {
        // Numbers begin here too, because digits are name characters. With "12.5" the text before
        // the point is all digits and read_fraction goes on; with "a.5" the point ends the name
        // "a" and is pushed back.
        if (ch == '.' && all_digits(sc.tk().text())) {
            if (!sc.add(ch)) {
                sc.push_back();
                sc.fail_too_long();
                return;
            }
            read_fraction(sc);
            return;
        }
        if (!is_namech(ch)) {
            sc.push_back();
            break;
        }
        if (!sc.add(ch)) {
            sc.push_back();
            sc.fail_too_long();
            return;
        }
    }
    // Only digits throughout give kind "d"; "12ab" remains a name.
    if (all_digits(sc.tk().text())) sc.tk().type = 'd';
    classify_word(sc);
}

}  // namespace

// Kinds set for extra statements are "n" name, "d" digits, "r" real number, "o" operator, "q" and
// "i" strings, "$" for $POS, "f" end of the text and "e" error already reported.
void mrsnt2(bool echo, statement_token& tk, const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSNT2", 2};
    kv_callinfo::call_frame frame(name);
    if (!text.extras) {
        mrsgnt(echo, tk.type, tk.sttok, tk.token, tk.ltoken, errmes);
        return;
    }
    tk.type = ' ';
    tk.ltoken = 1;
    fixed::assign(tk.token, "");
    scanner sc(echo, tk, text, errmes);
    char c = ' ';
    do {
        if (!sc.next(c)) {
            // At the end the text is one blank and the start is the last position, so a report
            // still has a place.
            tk.type = 'f';
            tk.sttok = sc.pos();
            return;
        }
    } while (c == ' ' || c == tabch);

    if (spch.find(c) != std::string_view::npos) {
        read_operator(sc, c);
    } else if (c == ';') {
        sc.start(c, 'o');
    } else if (c == '!') {
        // start() comes before fail() so that sttok belongs to this token; fail() itself does not
        // set it.
        sc.start(' ', 'e');
        sc.fail(" MIRTA-like comments are not allowed in \"extra\" statements.");
    } else if (c == '"' || c == '#') {
        read_string(sc, c, text);
    } else if (c == '.') {
        sc.start(c, 'r');
        read_fraction(sc);
    } else if (is_namech(c) || c == '$') {
        read_name(sc, c);
    } else {
        sc.start(' ', 'e');
        sc.fail(m_str::str(" Unexpected character '") + m_str::str(std::string(1, c)) +
                m_str::str("'.\\\\n   [ICHAR value is ") + m_str::str_from_int(static_cast<unsigned char>(c)) +
                m_str::str(".]"));
    }
    // Whatever was read of a faulty token is dropped, so callers see one blank and have to go by
    // the kind.
    if (tk.type == 'e') {
        fixed::assign(tk.token, "");
        tk.ltoken = 1;
    }
}

void mrsxw(std::string_view token, char tktp, int32_t rdlno, int32_t sttok, std::string_view exword,
           int32_t infun, bool& syer, const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSXW"};
    kv_callinfo::call_frame frame(name);
    // Only a token of kind "n" can match, so a quoted string with the same letters is refused. The
    // expected word must not be an operator word such as "IF", which mrsnt2 returns as kind "o" in
    // extra statements.
    syer = true;
    if (tktp == 'n') {
        bool equal = false;
        iccheq(token, exword, equal, errmes);
        if (equal) {
            syer = false;
            return;
        }
    }
    mrsse2(rdlno, sttok, text, errmes);
    kv_output::kv_to_out('b', infun, " Expecting '", fixed::trim(exword), "'.");
}
