/*
 * Handles the name of the coefficient, variable or set that a statement reads, writes or displays,
 * along with its arguments. parse_object looks the name up and leaves the result in c.n and
 * c.kind, on which the later steps depend: a positive number is a coefficient or variable, a
 * negative one a set, and 0 a name not found or refused. It then writes the type tokens, parses
 * the arguments and chooses the next state. In a WRITE(TABLE) it runs once per name; the first
 * name's arguments are kept in the call object and later names are compared with them.
 */
#include "extra/rwd_statement_object.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "extra/argument_lists.h"
#include "extra/argument_sets.h"
#include "extra/index_sets.h"
#include "extra/parser_reports.h"
#include "extra/statement_reading.h"
#include "model/argument_sets.h"
#include "tables/mrmgcom1.h"

namespace rwd {
namespace {

std::string quoted(std::string_view s) { return "\"" + std::string(fixed::trim(s)) + "\""; }

constexpr int32_t max_table_arguments = 2;

// The next token, read again later unless `keep`. A bad token (type "e"), which the tokeniser
// has reported, is always kept: the caller ends the statement there, and reading it again
// would report it twice.
statement_token peek(call& c, bool keep = false) {
    statement_token next;
    // mrssrp marks the reading position and mrsrrp returns to it. A caller that passes keep = true
    // must call mrsrrp itself if it does not want the token after all.
    mrssrp(c.errmes);
    mrsnt2(false, next, c.text, c.errmes);
    if (!keep && next.type != 'e') mrsrrp(c.errmes);
    return next;
}

// Sets c.n only when the name may be used here. After a refusal it stays 0, which switches off the
// checks and argument codes that need a number.
void look_up_coefficient_or_variable(call& c, std::string_view name) {
    auto& m = mrmgcom1::vars();
    bool found = false;
    char which = ' ';
    int32_t pos = 0;
    char postsimch = ' ';
    mrsmcv(name, found, which, pos, m.numcs, m.csnam.store(), m.numvc, m.vcnam.store(), postsimch, c.errmes);
    if (!found) {
        c.semantic(" Unknown coefficient.");
        return;
    }
    c.kind = which;
    if (which == 'c') {
        // This refusal leaves before c.n is set, unlike the BY_ELEMENTS reports below, after which
        // the coefficient is still known and its arguments are parsed as usual.
        if (c.ps().currentpostsim == "n" && postsimch == 'y') {
            c.semantic(" This coefficient " + quoted(m.csnam(pos)) +
                       " is a Postsim one, so is  only allowed in Postsim statements.");
            return;
        }
        c.n = pos;
        const bool by_elements = (c.is_read() && c.out.xrdtp == "e") || (c.is_write() && c.mapping == 'c');
        if (!by_elements) return;
        // Reading or writing by elements needs a set mapping whose codomain has known elements,
        // since the values are then given as element names.
        if (m.csmpdm(pos) > 0 && m.csmpcd(pos) > 0) {
            if (m.stelst(m.csmpcd(pos)) == "u") {
                c.semantic(" Elements of codomain set " + quoted(m.stnam(m.csmpcd(pos))) + " are not known.\\\\n " +
                           " Hence cannot read/write values of mapping BY_ELEMENTS.");
            }
        } else {
            c.semantic(" Only set mappings can be read/written BY_ELEMENTS.");
        }
        return;
    }
    // A READ of a variable is refused everywhere. WRITE and DISPLAY need PostSim, switched on
    // either by a surrounding block or by the statement's own qualifier.
    if (c.is_read() || (c.ps().dfpostsim != "y" && c.local_postsim != "y")) {
        c.semantic(" Can only write/display a Variable in a post-sim statement.");
        return;
    }
    c.n = pos;
    if (c.is_write()) {
        c.out.xwrvar = true;
    } else {
        c.display_variable = true;
    }
}

void look_up_set(call& c, std::string_view name) {
    if (!c.is_write()) c.internal("E-Expect write here");
    auto& m = mrmgcom1::vars();
    bool found = false;
    int32_t s = 0;
    gicfd(name, m.stnam.store(), 1, m.numst, found, s, c.errmes);
    if (!found) {
        c.semantic(" Unknown set.");
        return;
    }
    // The minus sign keeps a set apart from coefficients and variables: set 14 becomes -14, and
    // later tests for c.n > 0 pass it by.
    c.n = -s;
    if (m.stelst(s) == "u") {
        c.semantic(" The elements of this set have not been specified.");
    } else if (c.ps().currentpostsim == "n" && m.stpostsim(s) == "y") {
        c.semantic(" This set " + quoted(m.stnam(s)) + " is a Postsim one, so is  only allowed in Postsim statements.");
        c.n = 0;
    }
}

// What an extra statement cannot write or display: coefficients without values.
void extra_checks(call& c) {
    if (!c.text.extras || c.n <= 0 || c.kind != 'c') return;
    auto& m = mrmgcom1::vars();
    const std::string name(fixed::trim(m.csnam(c.n)));
    const std::string refused = " Coefficient '" + name + "' cannot be written or displayed in an \"extra\"\\\\n ";
    const std::string& assigned = m.csas(c.n);
    if (assigned == "n") c.semantic(refused + " statement since no values have been assigned to it.");
    // Partly assigned values give a warning and the statement goes on, while a coefficient without
    // any values is refused.
    if (assigned == "s") {
        explain("\\\\n %%WARNING.Only some values have been assigned to coefficient\\\\n '" + name +
            "' which is being written or displayed in an \"extra\" statement.\\\\n");
        termination::kvwrn("in", 1);
        fixed::assign(c.errmes, "W-Only some values assigned to coefficient in \"extra\" write/display");
    }
    // Tested only if values were assigned, so that one coefficient does not get two refusals.
    if (m.csow(c.n) && assigned != "n") c.semantic(refused + " statement since it is not in memory.");
}

void write_type_tokens(call& c) {
    if (!c.is_write() || !c.ps().semok) return;
    // Two op tokens go before the object's own: what is written (set, variable or coefficient) and
    // then whether the mapping is written by index or by element.
    c.token("op", 0, c.out.wrtype == "s" ? "st" : (c.kind == 'v' ? "vv" : "rv"));
    c.token("op", 0, c.mapping == 'i' ? "in" : "el");
}

// Needs c.n > 0 and a kind of 'c' or 'v', since the kind chooses the table in which c.n is a row.
int32_t declared_count(const call& c) {
    const auto& m = mrmgcom1::vars();
    return c.kind == 'c' ? m.csnind(c.n) : m.vcnind(c.n);
}

int32_t declared_set(const call& c, int32_t j) {
    const auto& m = mrmgcom1::vars();
    // Argument j counts from 1, hence the - 1: with a first entry at 20, argument 3 is entry 22.
    return c.kind == 'c' ? m.csstn(m.csstnp(c.n) + j - 1) : m.vcstn(m.vcstnp(c.n) + j - 1);
}

// The argument codes (xrdarg) from the parsed list.
void argument_codes(call& c, const argument_lists::result& res, const argument_lists::replayed_arguments& replay) {
    // A code is a set number for an index, minus the element number for a fixed element, and 0 for
    // an unused place. With two declared arguments, an index over set 9 and element 3, the codes
    // are 9, -3 and five zeros.
    if (!c.ps().semok || c.n <= 0) return;
    const int32_t nind = declared_count(c);
    auto& codes = c.out.xrdarg;
    if (res.narg == 0) {
        if (replay.have) c.internal("E-Expect NARG>0 for alternative form");
        // Without an argument list the whole object is meant, so the declared sets are the codes.
        for (int32_t j = 1; j <= 7; ++j) codes[static_cast<std::size_t>(j - 1)] = j <= nind ? declared_set(c, j) : 0;
        return;
    }
    for (int32_t j = 1; j <= std::min(res.narg, 7); ++j) {
        const auto i = static_cast<std::size_t>(j - 1);
        if (res.isinel[i] == 'i') {
            // In the form without quantifiers the sets come straight from the parsed list.
            // Otherwise the index must be found on the stack, whose entry holds the set it runs
            // over.
            if (replay.have) {
                codes[i] = replay.argsetnumbers[i];
            } else {
                bool found = false;
                int32_t pos = 0;
                iarfd(res.ieint[i], c.stack.innisk, 1, c.stack.tpinsk, found, pos, c.errmes);
                codes[i] = found ? c.stack.set(pos) : 0;
            }
        } else if (res.isinel[i] == 'e') {
            codes[i] = -res.ieint[i];
        } else {
            c.internal("E-Unexpected ISINEL value");
        }
    }
    // Clears every place beyond the declared arguments, also if the list gave more than that.
    for (int32_t j = nind + 1; j <= 7; ++j) codes[static_cast<std::size_t>(j - 1)] = 0;
}

// Replaces the token of nsave records at position pos by "rv" with the object number; the
// records after it move when the new token takes another number of records.
void rewrite_object_token(call& c, int32_t pos, int32_t nsave) {
    token_records::records fresh(4, std::string(token_records::llrec, ' '));
    int32_t nrec = 0;
    argument_lists::append_token(fresh, nrec, "rv", c.n, "", c.errmes);
    // pos counts from 1. If a token of 1 record at position 4 becomes one of 2, the new one fills
    // 4 and 5, old record 5 moves to 6, and tprec grows by 1.
    auto at = c.rec.begin() + (pos - 1);
    at = c.rec.erase(at, at + nsave);
    c.rec.insert(at, fresh.begin(), fresh.begin() + nrec);
    c.tprec += nrec - nsave;
}

void seven_argument_limit(call& c) {
    // The limit matches the seven places for argument codes; argument_codes leaves anything beyond
    // them out.
    if (!c.ps().semchk || !c.ps().kvok || c.n <= 0 || declared_count(c) <= 7) return;
    const std::string action = c.is_read() ? " read" : (c.is_write() ? " write" : " display");
    const bool variable = c.out.xwrvar || c.display_variable;
    c.semantic(" Cannot " + action + " " + (variable ? "Variables" : "Coefficients") + " with more than 7 arguments.");
}

// The argument list of the object (or the first name of a WRITE(TABLE)) and what follows
// from it; false when the call ends.
bool object_arguments(call& c) {
    argument_lists::replayed_arguments replay;
    int32_t osttok = c.tk.sttok;
    // Without quantifiers a "(" right after the name opens a list of sets and elements, which is
    // read ahead here and replayed to mrsga. With quantifiers the list is left for mrsga, and the
    // empty token skips this branch.
    const statement_token next = c.nquant == 0 ? peek(c) : statement_token{};
    if (next.type == 'e') return false;
    if (next.is('o', "(")) {
        replay.have = true;
        // Each place starts with a number that is no set and a blank name, so entries that are not
        // filled stay recognisable.
        replay.argsetnumbers.assign(list_entries, -100);
        replay.argelementnames.assign(list_entries, std::string(64, ' '));
        bool syer = false;
        bool eof = false;
        mrsgsea(true, osttok, replay.numargfound, list_entries, replay.argsetnumbers, replay.argelementnames, syer,
                eof, c.text, c.errmes);
        if (eof) c.out.eof = true;
        if (syer || eof) return false;
    }
    // Keeps what later names of the table are compared with: the sets or elements given for the
    // first name, or its declared sets if it has no list.
    if (c.table && c.n > 0) {
        pvinc5::fifteen sets{};
        pvinc5::getfullargsetno(c.kind == 'c' ? "cs" : "vc", c.n, c.first_nind, sets, c.errmes);
        if (replay.have) {
            c.ref_sets = replay.argsetnumbers;
            c.ref_elements = replay.argelementnames;
        } else {
            c.ref_sets.assign(sets.begin(), sets.end());
            c.ref_elements.assign(sets.size(), std::string(64, ' '));
        }
    }

    const bool object_token = c.ps().semok;
    int32_t saved_pos = 0;
    int32_t saved_nrec = 0;
    if (object_token) {
        if (c.nquant > 0) {
            c.token(c.kind == 'v' ? "vv" : "rv", c.n);
        } else {
            // Position and length of the "ar" token are noted because it may have to be replaced.
            // With tprec at 6 it starts at 7, and if tprec is then 8 it took 2 records.
            saved_pos = c.tprec + 1;
            c.token("ar", c.display_variable ? -c.n : c.n);
            saved_nrec = c.tprec + 1 - saved_pos;
        }
    }

    argument_lists::request req;
    req.igtype = c.igtype;
    req.cvno = c.n;
    req.which = std::string(1, c.kind);
    req.echinf = c.out.echinf;
    req.osttok = osttok;
    argument_lists::result res;
    // A list whose every entry was an unknown set (each reported) leaves nothing to hand on.
    const bool nothing_found = replay.have && replay.numargfound == 0;
    if (!nothing_found) mrsga(req, replay, c.stack, c.store, c.text, c.rec, c.tprec, res, c.errmes);
    if (res.eof) c.out.eof = true;
    if (res.syer || res.eof) return false;
    // The "ar" token was written before it was known whether arguments follow; if they do, it is
    // replaced. The test uses object_token, not the present semok, because saved_pos holds a
    // position only if the token was written.
    if (object_token && c.nquant == 0 && res.narg > 0) rewrite_object_token(c, saved_pos, saved_nrec);

    // Without quantifiers and arguments the object is taken whole, which is type "a" whatever
    // mrsga returned.
    const std::string astp = c.nquant == 0 && res.narg == 0 ? "a" : res.astp;
    fixed::assign(c.is_write() ? c.out.xwastp : (c.is_display() ? c.out.xdastp : c.out.xrastp), astp);
    argument_codes(c, res, replay);
    seven_argument_limit(c);
    if (c.ps().semok && c.nquant > 0) {
        // One EALL closes each quantifier, so the number of quantifiers has to agree with the
        // active indices on the stack.
        if (c.nquant != c.stack.tpinsk) c.internal("E-Unexpected value of TPINSK");
        for (int32_t q = 0; q < c.nquant; ++q) c.token("op", 0, "EALL");
    }
    return true;
}

// A later name of a WRITE(TABLE) against the first one.
void compare_with_first(call& c) {
    // Nothing can be compared if either this name or the first one was not found.
    if (c.n <= 0 || !c.first_found) return;
    pvinc5::fifteen sets{};
    int32_t nind = 0;
    pvinc5::getfullargsetno(c.kind == 'c' ? "cs" : "vc", c.n, nind, sets, c.errmes);
    if (nind != c.first_nind) {
        c.semantic(" This Coeff/Var has " + std::to_string(nind) +
                   " arguments but the first Coeff/Var\\\\n  in this Write(TABLE) statement has a different number " +
                   std::to_string(c.first_nind) + ".\\\\n These two numbers are meant to be the same.");
        return;
    }
    const auto& m = mrmgcom1::vars();
    for (int32_t j = 1; j <= std::min<int32_t>(nind, static_cast<int32_t>(c.ref_sets.size())); ++j) {
        const auto i = static_cast<std::size_t>(j - 1);
        const int32_t first_set = c.ref_sets[i];
        // A set number of 0 means that the first name had an element there, which must belong to
        // this name's set. For a positive number the first set must be a subset of this one: an
        // argument over set 4 against set 6 needs 4 to be within 6.
        if (first_set == 0) {
            int32_t eltno = 0;
            int32_t elstno = 0;
            mrscen(c.ref_elements[i], sets[i], eltno, elstno, c.tk.sttok, c.store, c.text, c.errmes);
        } else if (first_set > 0 && !index_sets::is_listed_subset(first_set, sets[i], c.ps().currentpostsim, c.errmes)) {
            c.semantic(" Argument number " + std::to_string(j) + " of the first Coeff/Var " + quoted(m.stnam(first_set)) +
                       " is not a\\\\n " + " subset of the corresponding argument " + quoted(m.stnam(sets[i])) +
                       " of this Coeff/Var.");
        }
    }
}

// A table has a row for each element of its first argument, within each element of its
// second: the table writer at run time has no form for more than two arguments. Debug
// switch 232 writes a table's first Coeff/Var as labelled lines instead, over any arguments.
void table_argument_limit(call& c, int32_t name_at) {
    if (!c.first_found || c.first_nind <= max_table_arguments || mgdebg::is_on(232)) return;
    c.semantic(" WRITE(TABLE) can only write Coeff/Var with at most " + std::to_string(max_table_arguments) +
                   " arguments,\\\\n  but this Coeff/Var has " + std::to_string(c.first_nind) + " arguments.",
               name_at);
}

// One name of a WRITE(TABLE); false when the call ends.
bool table_name(call& c) {
    const bool first = c.table_count == 0;
    ++c.table_count;
    // Tested for equality, so that the excess is reported once, at the first name too many, and
    // not again for those after it.
    if (c.table_count == max_table_names + 1) {
        c.semantic(" WRITE(TABLE) can write at most " + std::to_string(max_table_names) + " Coeff/Var names.");
    }
    // Every name adds an entry, a refused one as 0, which keeps the list as long as table_count
    // says. Variables are stored with a minus sign.
    c.table_list.push_back(c.kind == 'v' ? -c.n : c.n);
    if (first) {
        c.first_found = c.n > 0;
        const int32_t name_at = c.tk.sttok;
        if (!object_arguments(c)) return false;
        table_argument_limit(c, name_at);
    } else {
        compare_with_first(c);
        const statement_token next = peek(c);
        if (next.type == 'e') return false;
        if (next.is('o', "(")) {
            c.semantic(" Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names.");
            // The list is read and dropped, so that the parse goes on after it.
            argument_lists::replayed_arguments dropped;
            dropped.argsetnumbers.assign(list_entries, -100);
            dropped.argelementnames.assign(list_entries, std::string(64, ' '));
            bool syer = false;
            bool eof = false;
            int32_t sttok = 0;
            mrsgsea(true, sttok, dropped.numargfound, list_entries, dropped.argsetnumbers, dropped.argelementnames,
                    syer, eof, c.text, c.errmes);
            if (eof) c.out.eof = true;
            if (syer || eof) return false;
        }
    }
    // A ":" is used up here and the state stays, so the next token is taken as another name. Any
    // other token is put back by mrsrrp and read again as the start of the location clause.
    const statement_token next = peek(c, true);
    if (next.is('o', ":")) return true;
    mrsrrp(c.errmes);
    if (next.type == 'e') return false;
    c.loc = location_clause{};
    c.state = 2;
    return true;
}

}  // namespace

bool parse_object(call& c) {
    // Tested at the first name only, so that the error is not repeated for each name of the list.
    if (c.table && c.table_count == 0 && c.nquant > 0) {
        c.syntax(" Quantifiers not allowed in WRITE(TABLE) statement.");
        return false;
    }
    const std::string name(c.tk.text());
    // Cleared for each call, since in a WRITE(TABLE) they still hold the values of the name
    // before.
    c.n = 0;
    c.kind = ' ';
    c.display_variable = false;
    if (c.out.wrtype == "c") {
        look_up_coefficient_or_variable(c, name);
    } else if (c.out.wrtype == "s") {
        look_up_set(c, name);
    } else {
        c.internal("E-Unexpected WRTYPE");
    }
    if (c.is_read()) {
        c.out.xrdcsn = c.n;
    } else if (c.is_write()) {
        c.out.xwrcsn = c.n;
    } else {
        // A displayed variable is told from a coefficient by the minus sign: variable 8 is stored
        // as -8.
        c.out.xdscsn = c.display_variable ? -c.n : c.n;
    }
    extra_checks(c);
    write_type_tokens(c);

    if (c.out.wrtype == "s") {
        // A set is written whole, so there is no argument list to parse and its type is "a" at
        // once.
        if (c.nquant > 0) c.syntax(" No quantifiers are allowed when writing a set.");
        c.out.xwastp = "a";
    } else if (c.table) {
        return table_name(c);
    } else if (!object_arguments(c)) {
        return false;
    }
    c.loc = location_clause{};
    // A DISPLAY names no file and goes straight to the end of the statement, while READ and WRITE
    // need their location clause first.
    c.state = c.is_display() ? 7 : 2;
    return true;
}

}  // namespace rwd
