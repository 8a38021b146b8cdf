/*
 * Reads one quantifier token by token, makes its index active and appends its tokens to the
 * statement's records. mrsgq drives a seven-state sequence and hands the index name to mrsmix,
 * which pushes it on the caller's stack and finds or creates its number in the shared name table.
 * The index has to be pushed before the set name is read, because the set belongs to the entry on
 * top of the stack. Records are written after the closing token, so a quantifier with a syntax
 * error leaves none.
 */
#include "extra/quantifiers.h"

#include <algorithm>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "extra/parser_reports.h"
#include "extra/set_name_tokens.h"
#include "extra/token_writers.h"
#include "model/axt_reader_stores.h"
#include "tables/lengths.h"
#include "tables/mrmgcom1.h"

namespace {


bool one_of(std::string_view igtype, std::initializer_list<std::string_view> kinds) {
    return std::find(kinds.begin(), kinds.end(), igtype) != kinds.end();
}


// Appends one token to the statement's records, growing the in-memory store first.
void write_token(token_records::records& rec, int32_t& tprec, std::string_view tktp, int32_t tkint,
                 std::string_view tkchar, std::string& errmes) {
    // recun 0 means that the records are kept in memory. mrttk0 is then asked first how many
    // records the token takes, so that mrttk1 finds room for them.
    const int32_t recun = parser_state::vars().recun;
    int32_t nrec = 0;
    if (recun == 0) {
        mrttk0(recun, static_cast<int32_t>(rec.size()), "MMREC", rec, tprec + 1, tktp, tkint, tkchar, nrec, true,
               errmes);
        const auto needed = static_cast<std::size_t>(tprec + nrec);
        // At least doubling keeps growth rare: with 10 records, 9 in use and a token of 3, needed
        // is 12 and the size becomes 20. For an empty store needed decides.
        if (rec.size() < needed) rec.resize(std::max(needed, 2 * rec.size()), std::string(token_records::llrec, ' '));
    }
    mrttk1(recun, static_cast<int32_t>(rec.size()), "MMREC", rec, tprec + 1, tktp, tkint, tkchar, nrec, errmes);
    tprec += nrec;
}

void expecting(int32_t state) {
    switch (state) {
        case 1: explain(" Expecting '(' as part of a quantifier."); break;
        case 2: explain(" Expecting 'ALL' as part of a quantifier."); break;
        case 3:
        case 5: explain(" Expecting ',' as part of a quantifier."); break;
        case 4: explain(" Expecting 'index name' as part of a quantifier."); break;
        case 6: explain(" Expecting 'set name' as part of a quantifier."); break;
        default: explain(" Expecting ')' as part of a quantifier."); break;
    }
}

}  // namespace

// The three vectors get their full size here and keep it; push and clear move tpinsk alone, so
// entries above tpinsk may hold values of an earlier statement and must not be read.
index_stack::index_stack(int32_t capacity)
    : mminsk(capacity),
      inisk(static_cast<std::size_t>(capacity), std::string(statement_token_length, ' ')),
      innisk(static_cast<std::size_t>(capacity), 0),
      stnisk(static_cast<std::size_t>(capacity), 0) {}

void index_stack::clear() { tpinsk = 0; }

void mrsgq(std::string_view igtype, bool counto, bool echinf, quantifier& q, token_records::records& rec,
           int32_t& tprec, index_stack& stack, const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSGQ"};
    kv_callinfo::call_frame frame(name);
    const auto& ps = parser_state::vars();
    q.eof = false;
    q.syer = false;
    q.iscond = false;
    statement_token tk;
    int32_t state = 1;
    bool accepted = true;
    bool entered = false;  // the index went onto the stack
    // For (ALL,i,COM) the states are 1 "(", 2 ALL, 3 ",", 4 i, 5 ",", 6 COM and 7 ")". A refused
    // token leaves state where it is, which lets expecting name what was missing.
    while (accepted && state <= 7) {
        mrsnt2(echinf, tk, text, errmes);
        if (tk.type == 'f') q.eof = true;
        if (tk.type == 'f' || tk.type == 'e') {
            accepted = false;
            break;
        }
        switch (state) {
            case 1: accepted = tk.is('o', "("); break;
            case 2: accepted = tk.is_word("ALL"); break;
            case 3:
            case 5: accepted = tk.is('o', ","); break;
            case 4:
                accepted = tk.type == 'n';
                if (!accepted) break;
                fixed::assign(q.index, tk.text());
                q.lindex = tk.ltoken;
                if (ps.semchk) {
                    const int32_t before = stack.tpinsk;
                    mrsmix(tk.text(), tk.sttok, q.indno, stack, text, errmes);
                    // mrsmix leaves the top unchanged when the stack is full, so comparing it
                    // before and after tells whether this index went in.
                    entered = stack.tpinsk > before;
                }
                break;
            case 6:
                accepted = tk.type == 'n';
                if (!accepted) break;
                fixed::assign(q.set, tk.text());
                q.lset = tk.ltoken;
                q.setno = 0;
                // The stack is passed on only if its top entry is this quantifier's index. With 7
                // entries and an eighth quantifier the top still belongs to the seventh, whose set
                // must stay.
                if (ps.semchk) mrsmst(tk.text(), tk.sttok, q.setno, text, errmes, entered ? &stack : nullptr);
                break;
            default: accepted = tk.is('o', ")") || tk.is('o', ":"); break;
        }
        if (accepted) ++state;
    }

    if (!accepted) {
        // Counting mode reports nothing here, but the caller still learns of the error through
        // syer.
        q.syer = true;
        if (counto) return;
        if (tk.type != 'e') mrsse2(ps.rdlno, tk.sttok, text, errmes);
        return expecting(state);
    }

    // tk still holds the token accepted in state 7, either ")" or ":".
    const bool colon = tk.is('o', ":");
    if (colon && !counto && one_of(igtype, {"cs", "vr", "rd", "wr", "ds"})) {
        mrsme2(ps.rdlno, tk.sttok, text, errmes);
        explain(" Conditionals not allowed here.");
    }
    // The order is fixed: the word ALL, the index number, the set number. Statements of other
    // kinds get no records from here.
    if (ps.semchk && ps.semok && one_of(igtype, {"fm", "eq", "rd", "wr", "ud", "ds"})) {
        write_token(rec, tprec, "op", 0, "ALL", errmes);
        write_token(rec, tprec, "in", q.indno, "", errmes);
        write_token(rec, tprec, "st", q.setno, "", errmes);
    }
    q.iscond = colon;
}

void mrsmix(std::string_view token, int32_t sttok, int32_t& indno, index_stack& stack,
            const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSMIX"};
    kv_callinfo::call_frame frame(name);
    const auto& ps = parser_state::vars();
    bool letter = false;
    // An empty token is tested as a blank, which avoids reading its first character and is
    // reported as not a letter.
    kvislt(token.empty() ? ' ' : token[0], letter, errmes);
    if (!letter) {
        mrsse2(ps.rdlno, sttok, text, errmes);
        explain(" Index names must begin with a letter.");
    }
    // Both searches below use the name cut to llin characters, so an overlong name is reported and
    // then handled by its first llin characters.
    const std::string_view key = token.substr(0, std::min<std::size_t>(token.size(), lengths::llin));
    if (token.size() > static_cast<std::size_t>(lengths::llin)) {
        mrsse2(ps.rdlno, sttok, text, errmes);
        explain(" Indices are limited to " + std::to_string(lengths::llin) + " characters.");
    }
    if (!ps.semchk) {
        if (stack.tpinsk > 0) stack.number(stack.tpinsk) = indno;
        return;
    }

    bool found = false;
    int32_t pos = 0;
    // Only entries 1..tpinsk are searched. A duplicate is reported and then goes on to be pushed
    // like any other index.
    gicfd(key, stack.inisk, 1, stack.tpinsk, found, pos, errmes);
    if (found) {
        mrsme2(ps.rdlno, sttok, text, errmes);
        explain(" Index is already active.");
    }
    auto& in = pvinc5::vars();
    bool isloopindex = false;
    int32_t loopindex = 0, loopset = 0;
    mrmgcom1::indexisloopindex(token, in.mmnin, in.innam.store(), isloopindex, loopindex, loopset, errmes);
    if (isloopindex) {
        mrsme2(ps.rdlno, sttok, text, errmes);
        explain(" Index is already used as loop index");
    }

    // A user's statement with one quantifier too many is refused where it stands; the index
    // is not entered, so that the quantifiers before it keep their sets.
    if (stack.tpinsk >= stack.mminsk) {
        mrsme2(ps.rdlno, sttok, text, errmes);
        explain(" At most " + std::to_string(stack.mminsk) + " ALL quantifiers are allowed in one statement.");
        indno = 0;
        return;
    }
    ++stack.tpinsk;
    fixed::assign(stack.name(stack.tpinsk), token);

    found = false;
    pos = 0;
    // A name used by an earlier statement keeps its number. With 12 names in the table a new one
    // becomes number 13, and the next statement that uses it finds 13 again without adding a row.
    gicfd(key, in.innam.store(), 1, in.numin, found, pos, errmes);
    if (!found) {
        ++in.numin;
        // The capacity is checked on the raised count and before the name is stored, so nothing is
        // written beyond the table.
        incpar(in.numin, in.mmnin, text.extras ? "MMNIN declared locally in MGPEAC" : "MMNIN", errmes);
        fixed::assign(in.innam(in.numin), token);
        pos = in.numin;
    }
    indno = pos;
    stack.number(stack.tpinsk) = indno;
}
