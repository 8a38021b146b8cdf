/*
 * Reads a parenthesised list into two parallel vectors with a loop over states 61 to 63: opening
 * bracket, entry, then separator. Leaving the loop by break is the one route to the syntax error
 * at the end, where the state tells which token was expected; the other endings return from inside
 * the loop.
 */
#include "extra/argument_sets.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "extra/parser_reports.h"
#include "extra/statement_tokens.h"
#include "tables/mrmgcom1.h"

namespace {


void expecting(int32_t state) {
    switch (state) {
        case 61: explain(" Expecting \"(\" as start of list of sets and elements."); break;
        case 62: explain(" Expecting set or element name."); break;
        default: explain(" Expecting \",\" or \")\"."); break;
    }
}

}  // namespace

void mrsgsea(bool allowelements, int32_t& sttok, int32_t& numargfound, int32_t dimarrays,
             std::vector<int32_t>& argsetnumbers, std::vector<std::string>& argelementnames, bool& syer, bool& eof,
             const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSGSEA"};
    kv_callinfo::call_frame frame(name);
    const auto& ps = parser_state::vars();
    syer = false;
    eof = false;
    numargfound = 0;
    for (int32_t k = 0; k < dimarrays; ++k) {
        // Both vectors must already hold dimarrays entries, since at() is used and nothing here
        // resizes them.
        argsetnumbers.at(static_cast<std::size_t>(k)) = -100;
        fixed::assign(argelementnames.at(static_cast<std::size_t>(k)), "");
    }
    // A new entry's slot, or false after the report of one entry too many.
    auto next_entry = [&]() {
        // Counted before the comparison, so one entry too many leaves numargfound at dimarrays +
        // 1: with 2 allowed, the third entry makes it 3 and nothing is stored.
        ++numargfound;
        if (numargfound <= dimarrays) return true;
        mrsme2(ps.rdlno, sttok, text, errmes);
        explain("At most " + std::to_string(dimarrays) + " arguments are allowed here.");
        return false;
    };

    statement_token tk;
    int32_t state = 61;
    while (true) {
        mrsnt2(true, tk, text, errmes);
        sttok = tk.sttok;
        if (tk.type == 'f') {
            eof = true;
            break;
        }
        if (tk.type == 'e') return;
        if (state == 61) {
            if (!tk.is('o', "(")) break;
            state = 62;
        } else if (state == 62) {
            if (tk.type == 'n') {
                // Only a set name that is found takes an entry. An unknown name is reported, and
                // without semchk no name is looked up; in both cases reading goes on with
                // numargfound unchanged.
                if (ps.semchk) {
                    const auto& t = mrmgcom1::vars();
                    bool found = false;
                    int32_t s = 0;
                    gicfd(tk.text(), t.stnam.store(), 1, t.numst, found, s, errmes);
                    if (found) {
                        if (!next_entry()) return;
                        argsetnumbers.at(static_cast<std::size_t>(numargfound - 1)) = s;
                    } else {
                        mrsme2(ps.rdlno, sttok, text, errmes);
                        explain("Unknown set name.");
                    }
                }
            } else if (tk.type == 'q' && allowelements) {
                if (!next_entry()) return;
                fixed::assign(argelementnames.at(static_cast<std::size_t>(numargfound - 1)), tk.text());
                // The 0 marks the entry as an element, as set numbers found by the search start at
                // 1.
                argsetnumbers.at(static_cast<std::size_t>(numargfound - 1)) = 0;
            } else {
                break;
            }
            state = 63;
        } else {
            // The list ends only here, after an entry, so "()" and a comma before the bracket are
            // syntax errors.
            if (tk.is('o', ")")) return;
            if (!tk.is('o', ",")) break;
            state = 62;
        }
    }
    syer = true;
    mrsse2(ps.rdlno, sttok, text, errmes);
    expecting(state);
}
