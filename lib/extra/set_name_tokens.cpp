/*
 * Resolves a set name, or one element of a set, that a statement mentions, and reports what it
 * cannot accept at the token's position. mrsmst turns a name into a set number. mrscen turns an
 * element name into a set number and a position in that set; where the names are not fixed yet, it
 * looks for a one-element set to reuse and otherwise adds one. The helpers share the set and
 * subset tables in mrmgcom1, the parser state and the element store, whose count tpstel grows with
 * an added element.
 */
#include "extra/set_name_tokens.h"

#include <array>
#include <span>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/name_checks.h"
#include "base/termination.h"
#include "extra/parser_reports.h"
#include "extra/quantifiers.h"
#include "extra/token_records.h"
#include "manual/kvmanref.h"
#include "rwd/subset_relation.h"
#include "tables/lengths.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace {


// The error is reported at sttok first and line follows as its explanation, so the two calls have
// to stay in this order.
void semantic_error(int32_t sttok, const parser_state::statement_text& text, std::string& errmes,
                    std::string_view line) {
    mrsme2(parser_state::vars().rdlno, sttok, text, errmes);
    explain(line);
}

// mrsstp hands the set's PostSim character back in ch; whatever is not "y" counts as ordinary.
bool is_postsim_set(int32_t setno, std::string& errmes) {
    std::string ch(1, ' ');
    mrsstp(setno, ch, errmes);
    return ch == "y";
}

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// Store position of element eltnam (any case) among the elements of a set with fixed names,
// 0 when it is not there.
int32_t find_element(std::string_view eltnam, int32_t setno, const element_store_ref& store, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    const int32_t first = t.stadd(setno);
    const int32_t count = t.stszub(setno);
    // Unit 0 means there is no element file: the names are then in setelt, and gicfd searches the
    // set's own stretch of it.
    const int32_t eltun = parser_state::vars().eltun;
    if (eltun == 0) {
        bool found = false;
        int32_t pos = 0;
        gicfd(eltnam, *store.setelt, first, count, found, pos, errmes);
        return found ? pos : 0;
    }
    // The wanted name is made as long as the short field at the front of a record, which is the
    // part compared. The long form behind it is left out.
    const std::string wanted = fixed::make(eltnam, lengths::llstel);
    std::string record(lengths::llstel + lengths::lenlongsetelt, ' ');
    // With stadd 11 and 4 elements, records 11 to 14 are read. A set of size 0 reads none and
    // gives 0.
    for (int32_t p = first; p < first + count; ++p) {
        mrgtrc(eltun, p, record, errmes);
        bool same = false;
        iccheq(std::string_view(record).substr(0, lengths::llstel), wanted, same, errmes);
        if (same) return p;
    }
    return 0;
}

// A one-element set made before for the same element, a direct subset of exsetn.
bool reuse_one_element_set(std::string_view eltnam, int32_t exsetn, int32_t& elstno, const element_store_ref& store,
                           std::string& errmes) {
    auto& t = mrmgcom1::vars();
    const bool ordinary = parser_state::vars().currentpostsim == "n";
    // Both the length of the work array and the limit passed to mrsmis, so the two cannot drift
    // apart.
    constexpr int32_t dssdc = 200;
    std::array<int32_t, dssdc> ssdecn{};
    for (int32_t k = 1; k <= t.numst; ++k) {
        // An ordinary statement may not use a post-simulation set, so such candidates are passed
        // over. In a PostSim statement both kinds can be reused.
        if (ordinary && is_postsim_set(k, errmes)) continue;
        if (t.stelst(k) != "f" || t.stszub(k) != 1) continue;
        bool answer = false;
        int32_t level = 0;
        mrsmis(k, exsetn, ordinary, t.numss, answer, level, dssdc, "MSSDEC declared locally in MRSCEN", 0,
               std::span<int32_t>(ssdecn), subset_search::single_statements, errmes);
        // Both conditions matter: a subset of exsetn may hold a different element, and a set with
        // the right element may have nothing to do with exsetn.
        if (answer && find_element(eltnam, k, store, errmes) > 0) {
            elstno = k;
            return true;
        }
    }
    return false;
}

// "S@" and the element name, or the first free "S@xxxx1", "S@xxxx2" ... among sets 1..ns-1.
std::string one_element_set_name(std::string_view eltnam, int32_t ns, std::string& errmes) {
    const auto& names = mrmgcom1::vars().stnam.store();
    // Row ns is the one being named, so the search ends at ns - 1 and cannot match the new set
    // with itself.
    auto taken = [&](const std::string& candidate) {
        bool found = false;
        int32_t pos = 0;
        gicfd(candidate, names, 1, ns - 1, found, pos, errmes);
        return found;
    };
    std::string setname = fixed::make("S@" + std::string(eltnam), lengths::llst);
    if (!taken(setname)) return setname;
    constexpr int32_t last_number = 99999;
    for (int32_t i = 1; i <= last_number; ++i) {
        // The digits replace the tail of the stem: 1 gives "S@xxxx1", 12 gives "S@xxx12" and 99999
        // gives "S@99999". A sixth digit would overwrite the "@", which is why last_number has
        // five.
        std::string stem = "S@xxxxx";
        const std::string digits = std::to_string(i);
        stem.replace(stem.size() - digits.size(), digits.size(), digits);
        setname = fixed::make(stem, lengths::llst);
        if (!taken(setname)) return setname;
    }
    kv_output::kv_to_out_1('t', 0, " Too many elements of run-time sets used in MIRTA Input file");
    fixed::assign(errmes, "E - Element set names exhausted");
    termination::error_stop("MRSCEN", errmes, termination::ordinary_error);
}

// Makes the set of one element eltnam, a subset of exsetn that the run checks when it
// carries the new SUBSET statement out.
int32_t add_one_element_set(std::string_view eltnam, int32_t exsetn, element_store_ref& store,
                            const parser_state::statement_text& text, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    const std::string& post = parser_state::vars().currentpostsim;
    // Both room checks come before the first write to the tables. The code below adds one set, one
    // subset and two statements, and these calls must be changed with it.
    check_table_room(text.cmdnum, int64_t{t.numst} + 1, t.mmnst, "MMNST", "sets", errmes);
    make_table_room(1, 2, errmes);

    const int32_t eltun = parser_state::vars().eltun;
    const int32_t position = store.tpstel + 1;
    if (eltun != 0) {
        // The record holds the name twice: the short field that find_element compares, then the
        // long field.
        mrptrc(eltun, position,
               fixed::make(eltnam, lengths::llstel) + fixed::make(eltnam, lengths::lenlongsetelt), errmes);
    } else {
        incpar(position, store.mmstel, "MMSTEL", errmes);
        // Store positions count from 1 and the vector from 0, so position 1 is entry 0.
        std::string& entry = store.setelt->at(static_cast<std::size_t>(position - 1));
        fixed::assign(entry, eltnam);
    }
    store.tpstel = position;

    const int32_t ns = ++t.numst;
    ++t.numig;
    // Status "f" with size 1 is what reuse_one_element_set looks for, so a later mention of the
    // same element can find this set.
    t.stelst(ns) = "f";
    t.stszub(ns) = 1;
    t.sttp(ns) = t.sttp(exsetn);
    t.stadd(ns) = store.tpstel;
    t.stelfn(ns) = 0;
    fixed::assign(t.stelhd(ns), "");
    t.stiscn(ns) = -1;
    t.stiecn(ns) = -1;
    t.stisin(ns) = 0;
    t.stiein(ns) = 0;
    fixed::assign(t.stistm(ns), "");
    t.stpostsim(ns) = post;
    t.stszcn(ns) = 0;
    t.stszst(ns) = "f";
    fixed::assign(t.stnam(ns), one_element_set_name(eltnam, ns, errmes));
    fixed::assign(t.stlb(ns), "Set with one element " + trimmed(eltnam) + ", a subset of " + t.stnam(exsetn));
    // The set's statement is entered before the SUBSET statement, which refers to set ns.
    fixed::assign(t.igtp(t.numig), "st");
    t.igtbn(t.numig) = ns;
    if (!text.extras) t.stnamedby(ns) = "s";

    const int32_t ss = ++t.numss;
    ++t.numig;
    t.ssltsn(ss) = ns;
    t.ssbgsn(ss) = exsetn;
    t.sstp(ss) = "e";
    t.ssenfn(ss) = 0;
    fixed::assign(t.ssenhd(ss), "");
    t.sspostsim(ss) = post;
    fixed::assign(t.igtp(t.numig), "ss");
    t.igtbn(t.numig) = ss;
    return ns;
}

}  // namespace

void mrsmst(std::string_view token, int32_t sttok, int32_t& setno, const parser_state::statement_text& text,
            std::string& errmes, index_stack* stack) {
    static const kv_callinfo::routine_name name{"MRSMST"};
    kv_callinfo::call_frame frame(name);
    const auto& t = mrmgcom1::vars();
    bool found = false;
    int32_t s = 0;
    gicfd(token, t.stnam.store(), 1, t.numst, found, s, errmes);
    if (!found) {
        semantic_error(sttok, text, errmes, " Unknown set.");
        // An unknown set is -1 on the stack but 0 in setno, so callers must test the two
        // differently.
        if (stack != nullptr) stack->set(stack->tpinsk) = -1;
        setno = 0;
        return;
    }
    setno = s;
    if (stack != nullptr) stack->set(stack->tpinsk) = s;
    const std::string& post = parser_state::vars().currentpostsim;
    // Only ordinary statements are restricted; a PostSim statement may name either kind of set. A
    // value other than "n" or "y" stops the program.
    if (post == "n") {
        if (is_postsim_set(s, errmes))
            semantic_error(sttok, text, errmes,
                           " This set \"" + trimmed(t.stnam(s)) +
                               "\" is a Postsim one, so is  only allowed in Postsim statements.");
    } else if (post != "y") {
        fixed::assign(errmes, "E-Unexpected value of CurrentPostsim:" + post);
        termination::error_stop("MRSMST", errmes, termination::internal_error);
    }
}

void mrscen(std::string_view eltnam, int32_t exsetn, int32_t& eltno, int32_t& elstno, int32_t sttok,
            element_store_ref store, const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSCEN"};
    kv_callinfo::call_frame frame(name);
    // Cleared first, so that a return after a report leaves both at 0.
    eltno = 0;
    elstno = 0;
    // A blank or empty name is passed on as one blank, so kvchname has a character to judge.
    const std::string element(fixed::trim(eltnam).empty() ? std::string_view(" ") : fixed::trim(eltnam));
    bool isok = false;
    std::string message(256, ' ');
    kvchname("Set element", element, true, isok, message, errmes);
    if (!isok) {
        mrsse2(parser_state::vars().rdlno, sttok, text, errmes);
        explain(" " + trimmed(message));
        return;
    }

    const auto& t = mrmgcom1::vars();
    const std::string code = t.stelst(exsetn);
    const std::string setname = trimmed(t.stnam(exsetn));
    if (code == "f") {
        const int32_t p = find_element(element, exsetn, store, errmes);
        if (p == 0) return semantic_error(sttok, text, errmes, " Expected an element of the set '" + setname + "'.");
        // Turns the store position into a position within the set: with stadd 11 and the name
        // found at 13, eltno is 3.
        eltno = p - t.stadd(exsetn) + 1;
        elstno = exsetn;
    } else if (code == "=" || code == "E" || code == "F" || code == "R" || code == "p" || code == "r") {
        // Whether the element belongs to exsetn cannot be settled here. The result is therefore
        // element 1 of a one-element set, and elstno differs from exsetn.
        if (reuse_one_element_set(element, exsetn, elstno, store, errmes)) {
            eltno = 1;
            return;
        }
        elstno = add_one_element_set(element, exsetn, store, text, errmes);
        eltno = 1;
    } else if (code == "i") {
        semantic_error(sttok, text, errmes,
                       " Intertemporal elements of intertemporal sets are not\\\\n  allowed as arguments.");
        kvmanref::manreftt("kvd2.4.2.4", "[See Section 4.2.4 of DUV-2.]", errmes);
    } else if (code == "u") {
        semantic_error(sttok, text, errmes, " No elements of the set '" + setname + "' have been declared.");
    } else {
        kv_output::kv_to_out_1('t', 0,
                               "EXSETN=" + std::to_string(exsetn) + ", stnam(exsetn)=\"" + setname + "\"");
        kv_output::kv_to_out_1('t', 0, "\\\\n %% STELST(EXSETN)=" + code);
        fixed::assign(errmes, "E-Unexpected STELST");
        termination::error_stop("MRSCEN", errmes, termination::internal_error);
    }
}
