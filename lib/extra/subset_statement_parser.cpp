/*
 * Parses one SUBSET statement token by token with a state machine and checks the two sets against
 * the shared set tables as soon as both have been read. The main loop holds the state, while a
 * helper struct holds the current token and the references that checks and messages need, so
 * messages are placed at the token read last. Syntax errors end the parse at once; errors of
 * meaning are reported and reading goes on. The sets are written early to the slot after the last
 * subset, which counts only once numss is raised at the ";".
 */
#include "extra/subset_statement_parser.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mrunits.h"
#include "base/name_hash.h"
#include "base/termination.h"
#include "extra/location_clause.h"
#include "extra/parser_reports.h"
#include "extra/set_name_tokens.h"
#include "extra/statement_tokens.h"
#include "extra/token_records.h"
#include "manual/kvmanref.h"
#include "sets/subset_relation.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr int32_t element_name_length = 12;

// The states follow the order of the words: an optional qualifier in parentheses, small set, IS
// SUBSET OF, big set, for BY_NUMBERS also READ ELEMENT NUMBERS and a location, then ";". With a
// qualifier, open_or_small is entered twice, first for the "(" and again for the set name after
// the ")".
enum class state { open_or_small, qualifier, close, is, subset, of, big, read, element, numbers, location, end };

void say(char mode, std::string_view line) { kv_output::kv_to_out_1(mode, mrunits::vars().infun, m_str::str(line)); }

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }


// Name of element k of set `set`: from the element file when it is open, else from setelt.
std::string element_name(int32_t set, int32_t k, int32_t mmstel, const std::vector<std::string>& setelt,
                         std::string& errmes) {
    // Positions count from 1: a set with stadd 21 has its element 3 at position 23, which is
    // setelt[22] in memory.
    const int32_t position = mrmgcom1::vars().stadd(set) + k - 1;
    std::string name(element_name_length, ' ');
    if (const int32_t unit = parser_state::vars().eltun; unit != 0) {
        mrgtrc(unit, position, name, errmes);
        return name;
    }
    // Tests both mmstel and the vector's own size, because the two come in separately and the
    // index below must fit the vector. The element file branch has already returned.
    if (position < 1 || position > mmstel || position > static_cast<int32_t>(setelt.size())) {
        termination::error_stop("MRSSS", "E-Element position outside the element store", termination::internal_error);
    }
    fixed::assign(name, setelt[static_cast<std::size_t>(position - 1)]);
    return name;
}

// One SUBSET statement being parsed.
struct subset_parse {
    subset_statement::result& out;
    int32_t mmstel;
    const std::vector<std::string>& setelt;
    const parser_state::statement_text& text;
    std::string& errmes;
    statement_token tk;
    // Set to numss+1 when parsing starts. numss itself stays unchanged until the ";", so an
    // abandoned statement leaves the number of subsets as it was.
    int32_t slot = 0;

    void semantic(std::string_view line) {
        mrsme2(parser_state::vars().rdlno, tk.sttok, text, errmes);
        say('b', line);
    }

    // Kind "f" sets eof and is reported; kind "e" has been reported by the tokeniser.
    void syntax(std::string_view line) {
        if (tk.type == 'f') out.eof = true;
        // An "e" token skips mrsse2 so that the tokeniser's report is not doubled, yet the line
        // saying what was expected is still printed.
        if (tk.type != 'e') mrsse2(parser_state::vars().rdlno, tk.sttok, text, errmes);
        say('b', line);
    }

    bool keyword(std::string_view word) {
        if (tk.type == 'e') return false;
        if (tk.type == 'f') out.eof = true;
        bool syer = false;
        mrsxw(tk.text(), tk.type, parser_state::vars().rdlno, tk.sttok, word, mrunits::vars().infun, syer, text,
              errmes);
        return !syer;
    }

    // Reads stp, which the qualifier settles before the first set name, so both names and the
    // later tests are judged by the same kind.
    bool by_numbers() const { return out.stp == "n"; }

    // The set named by the token (0 when unknown, reported), with the checks of its kind.
    int32_t set_named() {
        int32_t setno = 0;
        mrsmst(tk.text(), tk.sttok, setno, text, errmes);
        if (setno == 0) return 0;
        const auto& m = mrmgcom1::vars();
        if (!by_numbers() && m.stelst(setno) == "u") {
            semantic(" Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified.");
        }
        if (by_numbers() && m.sttp(setno) == "i") {
            semantic(" Intertemporal sets are not allowed in SUBSET (BY_NUMBERS).");
        }
        // A failed check still returns the number, so the slot is filled and the rest of the
        // statement can be parsed; 0 means the name was not found.
        return setno;
    }

    void intertemporal_mismatch(bool small_has_them, int32_t s, int32_t b) {
        const auto& m = mrmgcom1::vars();
        if (small_has_them) {
            semantic(" Set " + trimmed(m.stnam(s)) + " has intertemporal elements and set " + trimmed(m.stnam(b)) +
                     " does not have intertemporal elements. This is not allowed in a subset statement.");
        } else {
            semantic(" Set " + trimmed(m.stnam(s)) + " does not have intertemporal elements and set " +
                     trimmed(m.stnam(b)) + " has intertemporal elements. This is not allowed in a subset statement.");
        }
        say('t', " When using intertemporal sets in a subset statement both sets must be declared as intertemporal "
                 "sets and both sets must have fixed elements, or, both sets must have intertemporal elements.");
        kvmanref::manreftt("kvd2.7.2.1", "", errmes);
    }

    // Compares the types, then branches on stelst: two "f" sets are compared name by name, two "i"
    // sets by stem and ends, and one "i" alone is a mismatch. Messages add up, since a type
    // difference does not stop the later tests.
    void relation_checks(int32_t s, int32_t b) {
        const auto& m = mrmgcom1::vars();
        const std::string_view ts = m.sttp(s), tb = m.sttp(b);
        if ((ts == "n" && tb == "i") || (ts == "i" && tb == "n")) {
            semantic(" Sets '" + trimmed(m.stnam(s)) + "' and '" + trimmed(m.stnam(b)) +
                     "' are of different types; one is\\\\n  intertemporal, the other is not.");
        }
        const std::string_view es = m.stelst(s), eb = m.stelst(b);
        if (by_numbers()) {
            // With BY_NUMBERS a set without elements ends the checks early, as there are no names
            // to compare: small "u" with big "f" passes silently, small "u" with big "i" is a
            // mismatch.
            if (es == "u") {
                if (eb == "i") intertemporal_mismatch(false, s, b);
                return;
            }
            if (eb == "u") {
                if (es == "i") intertemporal_mismatch(true, s, b);
                return;
            }
            semantic(" Cannot be 'BY_NUMBERS' as both sets have elements specified.");
        }
        if (es == "f" && eb == "f") {
            element_test(s, b);
        } else if (es == "i" && eb == "i") {
            range_test(s, b);
        } else if (es == "i") {
            intertemporal_mismatch(true, s, b);
        } else if (eb == "i") {
            intertemporal_mismatch(false, s, b);
        }
    }

    // Every element of s must be in b; the big set's names are hashed once.
    void element_test(int32_t s, int32_t b) {
        const auto& m = mrmgcom1::vars();
        const int32_t nbig = std::max(m.stszub(b), 0);
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(nbig));
        for (int32_t k = 1; k <= nbig; ++k) names.push_back(element_name(b, k, mmstel, setelt, errmes));
        auto& table = kvdup1::vars();
        // Asks for three slots per name and at least three in all: 4 names ask for 12, an empty
        // big set for 3. The table belongs to kvdup1, so it is released with dallhst before the
        // stop for duplicates and at the end.
        kvdup1::allhst("p", 3 * std::max(nbig, 1), errmes);
        const std::span<const std::string> list(names);
        int32_t skips = 0;
        // pos has two uses: after a miss it is the free slot that the loop below fills, after a
        // hit it is taken as the element's number in the big set.
        auto find = [&](std::string_view name, int32_t& pos) {
            int32_t stat = 0;
            kvdup1::kvhashpr(name, list, nbig, element_name_length, element_name_length, true, table.hashtable,
                             table.lenhashtable, pos, stat, skips, errmes);
            return stat == 1;
        };
        // Each name is looked up before it is entered, so a hit here means that an equal name came
        // earlier in the big set.
        for (int32_t k = 1; k <= nbig; ++k) {
            int32_t pos = 0;
            if (find(names[static_cast<std::size_t>(k - 1)], pos)) {
                kvdup1::dallhst();
                termination::error_stop("MRSSS", "E-Big set has duplicate elements", termination::internal_error);
            }
            table.hashtable[static_cast<std::size_t>(pos - 1)] = k;
        }
        const bool intertemporal = m.sttp(s) == "i";
        int32_t last = 0;
        for (int32_t k = 1; k <= m.stszub(s); ++k) {
            const std::string name = element_name(s, k, mmstel, setelt, errmes);
            int32_t pos = 0;
            if (nbig == 0 || !find(name, pos)) {
                semantic(" Element \"" + trimmed(name) + "\" of the first set \"" + trimmed(m.stnam(s)) +
                         "\" is not in this set \"" + trimmed(m.stnam(b)) + "\".");
                continue;
            }
            if (intertemporal) {
                // Positions in the big set must rise by one: 3, 4, 6 is reported at 6, as 5 was
                // due. The first element found may lie anywhere, and an element not found leaves
                // last as it is.
                if (last > 0 && pos != last + 1) {
                    semantic(" This intertemporal set \"" + trimmed(m.stnam(s)) + "\" has a gap in its elements.");
                }
                last = pos;
            }
        }
        kvdup1::dallhst();
    }

    void range_test(int32_t s, int32_t b) {
        const auto& m = mrmgcom1::vars();
        if (!same_word(fixed::trim(m.stistm(s)), fixed::trim(m.stistm(b)))) {
            semantic(" The sets have different intertemporal elements stems.");
        }
        const std::string names = "'" + trimmed(m.stnam(s)) + "' is not in '" + trimmed(m.stnam(b)) + "'.";
        // First elements are compared only when stiscn agrees and is not negative. A stisin of 0
        // against 1 in the big set then starts too early; equal values pass.
        if (m.stiscn(s) == m.stiscn(b) && m.stiscn(s) >= 0 && m.stisin(s) < m.stisin(b)) {
            mrsme2(parser_state::vars().rdlno, tk.sttok, text, errmes);
            say('t', " The first element of " + names);
        }
        if (m.stiecn(s) == m.stiecn(b) && m.stiecn(s) >= 0 && m.stiein(s) > m.stiein(b)) {
            mrsme2(parser_state::vars().rdlno, tk.sttok, text, errmes);
            say('t', " The last element of " + names);
        }
    }

    // A relation that earlier SUBSET statements already imply is told, and entered all the same.
    void earlier_declarations(int32_t s, int32_t b) {
        const auto& m = mrmgcom1::vars();
        // A chain that uses each earlier declaration at most once fits in numss entries; the lower
        // limit of 1 keeps the buffer non-empty for the first SUBSET statement.
        const int32_t depth = std::max(m.numss, 1);
        std::vector<int32_t> chain(static_cast<std::size_t>(depth));
        bool answer = false;
        int32_t level = 0;
        mrsmis(s, b, parser_state::vars().currentpostsim == "n", m.numss, answer, level, depth,
               "SSDECN local to MRSSS", 0, chain, subset_search::chains, errmes);
        if (!answer) return;
        say('b', "Declaration of '" + trimmed(m.stnam(s)) + "' as a SUBSET of '" + trimmed(m.stnam(b)) +
                     "'.\\\\n%% Information only. \\\\n    This subset relation is a consequence of earlier subset "
                     "declarations.");
    }
};

}  // namespace

void mrsss(subset_statement::result& out, int32_t mmstel, const std::vector<std::string>& setelt,
           const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSSS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    auto& ps = parser_state::vars();
    out = subset_statement::result{};
    out.stp = "e";
    subset_parse p{out, mmstel, setelt, text, errmes, statement_token{}, m.numss + 1};
    m.ssltsn(p.slot) = 0;
    m.ssbgsn(p.slot) = 0;
    location_clause clause;
    bool qualified = false;
    bool read_next = true;
    state s = state::open_or_small;
    while (true) {
        if (read_next) mrsnt2(true, p.tk, text, errmes);
        read_next = true;
        const statement_token& tk = p.tk;
        switch (s) {
            case state::open_or_small:
                if (!qualified && tk.is('o', "(")) {
                    s = state::qualifier;
                } else if (tk.type == 'n') {
                    m.ssltsn(p.slot) = p.set_named();
                    s = state::is;
                } else {
                    return p.syntax(" Expecting name of the small set.");
                }
                break;
            case state::qualifier:
                if (tk.type == 'n' && same_word(tk.text(), "BY_ELEMENTS")) {
                    out.stp = "e";
                } else if (tk.type == 'n' && same_word(tk.text(), "BY_NUMBERS")) {
                    out.stp = "n";
                } else {
                    return p.syntax(" Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).");
                }
                s = state::close;
                break;
            case state::close:
                if (!tk.is('o', ")")) return p.syntax(" Expecting ')'.");
                qualified = true;
                s = state::open_or_small;
                break;
            case state::is:
                if (!p.keyword("IS")) return;
                s = state::subset;
                break;
            case state::subset:
                if (!p.keyword("SUBSET")) return;
                s = state::of;
                break;
            case state::of:
                if (!p.keyword("OF")) return;
                s = state::big;
                break;
            case state::big:
                if (tk.type != 'n') return p.syntax(" Expecting name of the big set.");
                m.ssbgsn(p.slot) = p.set_named();
                // The checks index the set tables with both numbers, so they are skipped once kvok
                // is false; an unknown name has left 0 in the slot.
                if (ps.kvok) p.relation_checks(m.ssltsn(p.slot), m.ssbgsn(p.slot));
                s = p.by_numbers() ? state::read : state::end;
                break;
            case state::read:
                if (!p.keyword("READ")) return;
                s = state::element;
                break;
            case state::element:
                if (!p.keyword("ELEMENT")) return;
                s = state::numbers;
                break;
            case state::numbers:
                if (!p.keyword("NUMBERS")) return;
                s = state::location;
                break;
            case state::location: {
                if (tk.type == 'e') return;
                char loctp = 'r';
                // Each call takes one token and clause keeps the progress, so this state repeats
                // until the clause is done, an error is found or the text ends.
                mrsloc(loctp, clause, tk, true, text, errmes);
                if (clause.syer) {
                    if (tk.type == 'f') out.eof = true;
                    return;
                }
                if (clause.done) {
                    out.enfn = clause.fileno;
                    fixed::assign(out.enhd, clause.header);
                    s = state::end;
                    // When the clause ended on a token it did not use, tkproc is false and the end
                    // state tests that same token for the ";" instead of reading past it.
                    read_next = clause.tkproc;
                } else if (tk.type == 'f') {
                    out.eof = true;
                    return;
                }
                break;
            }
            case state::end:
                if (!tk.is('o', ";")) return p.syntax(" Expecting ';'.");
                // Must come before numss is raised: the search is given numss relations, and with
                // the new one among them the statement would count as its own consequence.
                if (ps.kvok) p.earlier_declarations(m.ssltsn(p.slot), m.ssbgsn(p.slot));
                if (ps.kvok) {
                    // This step makes the slot part of the table. With numss 4 the sets were
                    // written to slot 5, and numss and newssno now both become 5.
                    m.numss += 1;
                    out.newssno = m.numss;
                }
                return;
        }
    }
}
