/*
 * Parses what follows the "=" of a SET statement when the new set is a copy, a product or a
 * ranking, and passes set expressions to set_expressions_parser. at_equals chooses the first
 * state, and at_state then runs one step per token. The steps share one set_parse: setno1 is found
 * in state 41 and used by the later ones, p.out receives the description of the statement, and the
 * new set's row in the mrmgcom1 tables is filled only while kvok holds. In counting mode the steps
 * stop once the kind of statement is known, or move to state 53 for an expression.
 */
#include "extra/set_definitions_parser.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "extra/parser_reports.h"
#include "extra/parser_state.h"
#include "extra/set_expressions_parser.h"
#include "extra/set_name_tokens.h"
#include "extra/set_sizes_parser.h"
#include "extra/statement_reading.h"
#include "extra/token_records.h"
#include "manual/kvmanref.h"
#include "model/set_expressions.h"
#include "sets/product_sets.h"
#include "tables/mrmgcom1.h"

namespace set_definitions_parser {

using set_statement_parser::set_parse;
using set_statement_parser::step;

namespace {

constexpr std::size_t element_record_length = 52;

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

void semantic(set_parse& p, const std::string& message) { set_statement_parser::semantic_report(p, message); }

// The two SUBSET statements of sets that are equal: a in b first, then b in a.
void each_other(set_parse& p, int32_t a, int32_t b) {
    set_statement_parser::add_implied_subset(p, a, b);
    set_statement_parser::add_implied_subset(p, b, a);
    // tbn2 takes numss last, after both subsets have been added; read earlier it would leave them
    // out.
    p.out.tbn2 = mrmgcom1::vars().numss;
    fixed::assign(p.out.stp, "e");
}

// Element names of set1 copied to the top of the element store, from record tpstel + 1 on.
void copy_elements(set_parse& p, int32_t set1) {
    const auto& m = mrmgcom1::vars();
    const int32_t eltun = parser_state::vars().eltun;
    std::string record(element_record_length, ' ');
    // Records count from 1, the vector from 0. With stadd(set1) 101, three elements and tpstel
    // 200, records 101 to 103 go to 201 to 203, which in memory are indices 100 to 102 and 200 to
    // 202. tpstel itself is not moved here, and an empty set copies nothing.
    for (int32_t i = 1; i <= m.stszub(set1); ++i) {
        const int32_t from = m.stadd(set1) + i - 1;
        if (eltun != 0) {
            mrgtrc(eltun, from, record, p.errmes);
            mrptrc(eltun, p.tpstel + i, record, p.errmes);
        } else {
            incpar(int64_t{p.tpstel} + i, p.mmstel, "TPSTEL", p.errmes);
            p.setelt.at(static_cast<std::size_t>(p.tpstel + i - 1)) = p.setelt.at(static_cast<std::size_t>(from - 1));
        }
    }
}

// "=" set1 ";": a copy of set1.
void equality(set_parse& p) {
    auto& m = mrmgcom1::vars();
    const auto& ps = parser_state::vars();
    const int32_t n = p.new_set();
    const int32_t set1 = p.setno1;
    // setno1 is not positive when the name gave no set; nothing is then entered, but
    // after_first_set still goes on to state 20.
    if (set1 <= 0) return;
    if (ps.semchk) {
        // An intertemporal set1 passes only with an explicit qualifier that makes the new set
        // something other than intertemporal.
        if (fixed::equal_padded(m.sttp(set1), "i")) {
            if (!p.sttpsp) {
                semantic(p, " Intertemporal sets are only allowed in SET statements\\\\n  of the form \"set1 = set2 ;\" "
                            "when an explicit qualifier\\\\n   \"(INTERTEMPORAL)\" or \"(NON_INTETEMPORAL)\" is included.");
            } else if (fixed::equal_padded(m.sttp(n), "i")) {
                semantic(p, " Set statments of the form \"SET (INTERTEMPORAL) set1 = set2 ;\"\\\\n   where set2 is an "
                            "intertemporal set are not allowed.");
            }
        }
        if (fixed::equal_padded(m.stelst(set1), "u")) {
            semantic(p, " Sets in set equality statements must have element names.\\\\n   But this set '" +
                            trimmed(m.stnam(set1)) + "' has unknown elements.");
        }
    }
    if (!ps.kvok) return;
    fixed::assign(p.out.szst, m.stszst(set1));
    m.stszub(n) = m.stszub(set1);
    fixed::assign(m.stelst(n), "=");
    // With stelst "f" the names of set1 are already stored, so the new set gets its own copy
    // starting at tpstel + 1. Otherwise "=" stays and no names are made here.
    if (fixed::equal_padded(m.stelst(set1), "f")) {
        fixed::assign(m.stelst(n), "f");
        m.stadd(n) = p.tpstel + 1;
        copy_elements(p, set1);
    }
    p.out.iscn = p.out.iecn = mgbas1::setequalityint;
    p.out.isin = p.out.iein = set1;
    // Sets of different type are not declared subsets of each other: with set1 intertemporal and
    // the new set not, the size is copied but no SUBSET statements are implied.
    if (fixed::trim(m.sttp(n)) == fixed::trim(m.sttp(set1))) each_other(p, set1, n);
    p.out.enfn = 0;
    fixed::assign(p.out.enhd, "");
}

step counting(set_parse& p) {
    // The token is handed on unread, so state 53 counts this first name too.
    p.state = 53;
    return step::same_token;
}

// State 41: the first set after "=", or the first operand of a set expression.
// Counting mode counts the names of an expression in state 53 instead.
step first_set(set_parse& p) {
    if (p.tk.type == 'q') {
        if (p.counto) return counting(p);
        return set_expressions_parser::first_quoted_element(p);
    }
    if (p.tk.type != 'n') return step::syntax_exit;
    if (parser_state::vars().semchk) mrsmst(p.text(), p.tk.sttok, p.setno1, p.stmt, p.errmes);
    // One token ahead decides: an operator makes this name an operand, anything else is left for
    // state 42 to judge.
    if (set_expressions_parser::is_expression_operator(set_statement_parser::look_ahead(p))) {
        if (p.counto) return counting(p);
        return set_expressions_parser::first_set(p);
    }
    p.state = 42;
    return step::next_token;
}

// State 42: "x", "RANKED" or ";" after the first set.
step after_first_set(set_parse& p) {
    const auto& m = mrmgcom1::vars();
    const auto& ps = parser_state::vars();
    if (p.is_operator(";")) {
        // The kind is stored before the test of counto, since in counting mode it is what this
        // step leaves behind and no set is entered.
        fixed::assign(p.out.stcui, std::string(1, mgbas1::setequalitystcui));
        if (p.counto) return step::end;
        equality(p);
        p.state = 20;
        return step::same_token;
    }
    const bool product = p.is_name("x");
    const bool ranked = p.is_name("RANKED");
    if (!product && !ranked) return step::syntax_exit;
    fixed::assign(p.out.stcui, std::string(1, product ? mgbas1::setproductstcui : mgbas1::setrankedstcui));
    if (p.counto) return step::end;
    if (ps.semchk && p.setno1 > 0) {
        // Unknown elements are refused here for a ranking only; a product accepts them and the new
        // set then becomes "u" as well.
        if (ranked && fixed::equal_padded(m.stelst(p.setno1), "u")) {
            semantic(p, " Sets in set union/intersect/prod/complement/ranked  \\\\n    statements must have element "
                        "names.\\\\n   But the earlier set \"" +
                            trimmed(m.stnam(p.setno1)) + "\" has unknown elements.");
        }
        if (fixed::equal_padded(m.sttp(p.setno1), "i")) {
            semantic(p, " Intertemporal sets are not allowed in SET\\\\n   union/interesct/prod/complement/ranked "
                        "statements.");
        }
    }
    if (ps.semchk && p.sttpsp && fixed::equal_padded(m.sttp(p.new_set()), "i")) {
        semantic(p, " The set qualifier \"(INTERTEMPORAL)\" is not allowed in SET\\\\n   "
                    "union/interesct/prod/complement/ranked statements.");
    }
    p.state = product ? 43 : 44;
    return step::next_token;
}

// The names of the pairs of a product of two stored sets, as records tpstel + 1 on of the
// element file; two pair names that would be cut or joined to the same name are reported
// here.
void product_names(set_parse& p, int32_t n) {
    const auto& m = mrmgcom1::vars();
    mgelpr_result r;
    mgelpr(parser_state::vars().eltun, m.stnam(p.setno1), m.stnam(p.setno2), m.stnam(n), m.stadd(p.setno1),
           m.stadd(p.setno2), int64_t{p.tpstel} + 1, m.stszub(p.setno1), m.stszub(p.setno2), r, p.errmes);
    if (r.doneok) return;
    // same_name is tested first: it means that two pairs gave one name, whereas probsetno tells
    // which factor has two elements that are cut to the same text.
    if (!r.same_name.empty()) {
        semantic(p, distinct_names_heading(m.stnam(n)));
        kv_output::kv_to_out_1('b', mrunits::vars().infun, m_str::str("  " + r.same_name));
        return;
    }
    if (r.probsetno != 1 && r.probsetno != 2) {
        termination::error_stop("MRSST", "E-Unexpected ProbSetNo", termination::internal_error);
    }
    const int32_t factor = r.probsetno == 1 ? p.setno1 : p.setno2;
    semantic(p, " Unable to assign names for elements of Set product.\\\\n [Problem occurs with elements \"" +
                    trimmed(r.origprobelt1) + "\" (number " + std::to_string(r.prben1) + ") and\\\\n   \"" +
                    trimmed(r.origprobelt2) + "\" (number " + std::to_string(r.prben2) + ") of the " +
                    trimmed(m.stnam(factor)) + " set.");
    kv_output::kv_to_out_1('b', mrunits::vars().infun,
                           m_str::str("  When trying to assign elements, these elements are both\\\\n   truncated to \"" +
                                      trimmed(r.prbel1) + "\".]"));
    kvmanref::manreftt("kvd2.4.6.10", "[See Section 4.6.10 of DUV-2.]", p.errmes);
}

// State 43: the second factor of a product.
step second_factor(set_parse& p) {
    if (!fixed::equal_padded(p.out.stcui, "p")) {
        termination::error_stop("MRSST", "E-Expect set product in STATE 43", termination::internal_error);
    }
    if (p.tk.type != 'n') return step::syntax_exit;
    if (parser_state::vars().semchk) mrsmst(p.text(), p.tk.sttok, p.setno2, p.stmt, p.errmes);
    p.state = 20;
    // With a set missing or kvok lost nothing is entered, yet the parse goes on to state 20 and
    // can find further errors.
    if (!parser_state::vars().kvok || p.setno1 <= 0 || p.setno2 <= 0) return step::next_token;
    auto& m = mrmgcom1::vars();
    const int32_t n = p.new_set();
    // The product is taken in 64 bits and cut to the int32_t range: 50000 by 50000 gives
    // 2500000000, which is stored as 2147483647 instead of overflowing.
    const int64_t bound = int64_t{m.stszub(p.setno1)} * m.stszub(p.setno2);
    fixed::assign(p.out.szst, "p");
    m.stszub(n) = static_cast<int32_t>(std::clamp<int64_t>(bound, 0, INT32_MAX));
    // Two "f" factors give "f" only with an element file; when eltun is 0 they give "p". One "u"
    // factor is enough to make the result "u".
    const bool unknown = fixed::equal_padded(m.stelst(p.setno1), "u") || fixed::equal_padded(m.stelst(p.setno2), "u");
    const bool stored = parser_state::vars().eltun != 0 && fixed::equal_padded(m.stelst(p.setno1), "f") &&
                        fixed::equal_padded(m.stelst(p.setno2), "f");
    // Two stored factors: the pair names are made now into the element file, after the
    // records the statement has taken (the commit places them); otherwise the run-time SET
    // statement makes them.
    fixed::assign(m.stelst(n), stored ? "f" : unknown ? "u" : "p");
    if (stored) product_names(p, n);
    fixed::assign(m.sttp(n), "n");
    p.out.iscn = p.out.iecn = mgbas1::setproductint;
    p.out.isin = p.setno1;
    p.out.iein = p.setno2;
    return step::next_token;
}

// The argument set of a coefficient's or variable's only argument: entry sum(nind(1..pos-1)) + 1.
int32_t only_argument_set(const mrmgcom1::column<int32_t>& nind, const mrmgcom1::column<int32_t>& stn, int32_t pos) {
    // The counts in nind place the arguments of successive quantities one after another in stn.
    // With counts 2, 0, 1 and pos 3 the sum is 2 and stn(3) is returned. That entry is the only
    // argument just when nind(pos) is 1, so callers test that first.
    int64_t before = 0;
    for (int32_t k = 1; k < pos; ++k) before += nind(k);
    return stn(before + 1);
}

void ranking_variable(set_parse& p, int32_t vcno) {
    const auto& m = mrmgcom1::vars();
    const std::string name = trimmed(m.vcnam(vcno));
    // The checks do not stop at the first failure, so a variable can be refused both for its use
    // outside Postsim and for its arguments.
    if (parser_state::vars().currentpostsim == "n") {
        semantic(p, " This variable \"" + name + "\" is only allowed in Postsim statements.");
    }
    if (m.vcnind(vcno) != 1) {
        semantic(p, " Only variables with one argument are allowed here, but\\\\n  this variable has " +
                        std::to_string(m.vcnind(vcno)) + " arguments.");
    } else if (only_argument_set(m.vcnind, m.vcstn, vcno) != p.setno1) {
        semantic(p, " The argument of this variable does not range over the set \"" + trimmed(m.stnam(p.setno1)) +
                        "\".");
    }
}

void ranking_coefficient(set_parse& p, int32_t csno, char postsimch) {
    const auto& m = mrmgcom1::vars();
    const std::string name = trimmed(m.csnam(csno));
    set_sizes_parser::postsim_coefficient_refused(p, csno, postsimch);
    if (!fixed::equal_padded(m.cstp(csno), "r")) {
        semantic(p, " This Coefficient \"" + name + "\" is not a REAL Coefficient so is not allowed here.");
    }
    // The set is compared by number, so an argument over a subset, or over an equal set with
    // another number, is refused.
    if (m.csnind(csno) != 1) {
        semantic(p, " Only Coefficients with one argument are allowed here, but\\\\n  this Coefficient has " +
                        std::to_string(m.csnind(csno)) + " arguments.");
    } else if (only_argument_set(m.csnind, m.csstn, csno) != p.setno1) {
        semantic(p, " The argument of this Coefficient does not range over the set \"" + trimmed(m.stnam(p.setno1)) +
                        "\".");
    }
}

// State 46: the coefficient or variable that ranks set1.
step ranking_quantity(set_parse& p) {
    if (p.tk.type != 'n') return step::syntax_exit;
    p.state = 20;
    int32_t pos = 0;
    char which = ' ';
    if (parser_state::vars().semchk) {
        const auto& m = mrmgcom1::vars();
        bool found = false;
        char postsimch = ' ';
        mrsmcv(p.text(), found, which, pos, m.numcs, m.csnam.store(), m.numvc, m.vcnam.store(), postsimch, p.errmes);
        if (which == 'v' && p.setno1 > 0) ranking_variable(p, pos);
        else if (which == 'c' && p.setno1 > 0) ranking_coefficient(p, pos, postsimch);
        else if (which != 'v' && which != 'c') semantic(p, " Unknown coefficient or variable.");
    }
    p.out.iscn = p.out.iecn = mgbas1::setrankedint;
    p.out.isin = p.setno1;
    // The sign tells the two tables apart: coefficient 12 gives 12, variable 5 gives -5, and 0
    // means neither was found.
    p.out.iein = which == 'c' ? pos : which == 'v' ? -pos : 0;
    fixed::assign(p.out.istm, p.setrankeddown ? "d" : "u");
    if (!parser_state::vars().kvok || p.setno1 <= 0) return step::next_token;
    auto& m = mrmgcom1::vars();
    const int32_t n = p.new_set();
    // A ranking only reorders set1, so the size carries over and the two sets are subsets of each
    // other; the names are not made here, and "R" records that.
    fixed::assign(p.out.szst, m.stszst(p.setno1));
    m.stszub(n) = m.stszub(p.setno1);
    fixed::assign(m.stelst(n), "R");
    each_other(p, n, p.setno1);
    return step::next_token;
}

}  // namespace

step at_equals(set_parse& p) {
    bool syer = false;
    bool answer = false;
    mrssrp(p.errmes);
    mrsiq(3, syer, answer, p.stmt, p.errmes);
    mrsrrp(p.errmes);
    if (syer) return step::end;
    if (answer) {
        // A quantifier after "=" means a set defined by a condition, which is left to the caller
        // by way of setcnd; parsing stops here with or without the error for extra statements.
        p.out.setcnd = true;
        if (p.stmt.extras) {
            semantic(p, " At present, sets defined by a condition are not\\\\n  allowed in \"extra\" statements (that "
                        "is, those on a Command file).");
        }
        return step::end;
    }
    const bool expression = set_statement_parser::look_ahead(p).is('o', "(");
    p.state = expression ? (p.counto ? 53 : 51) : 41;
    return step::next_token;
}

step at_state(set_parse& p) {
    // For "= S1 RANKED DOWN BY C1 ;" the states run 41, 42, 44, 45, 46 and then 20; a product
    // takes 41, 42, 43 and 20. A state outside 41 to 46 ends as a syntax error.
    switch (p.state) {
        case 41:
            return first_set(p);
        case 42:
            return after_first_set(p);
        case 43:
            return second_factor(p);
        case 44:
            if (!p.is_name("UP") && !p.is_name("DOWN")) return step::syntax_exit;
            p.setrankeddown = p.is_name("DOWN");
            p.state = 45;
            return step::next_token;
        case 45: {
            bool syer = false;
            mrsxw(p.text(), p.tk.type, parser_state::vars().rdlno, p.tk.sttok, "BY", mrunits::vars().infun, syer,
                  p.stmt, p.errmes);
            if (syer) return step::end;
            p.state = 46;
            return step::next_token;
        }
        case 46:
            return ranking_quantity(p);
        default:
            return step::syntax_exit;
    }
}

}  // namespace set_definitions_parser
