/*
 * Parses a set expression such as "A UNION (B - C)" into a flat list of integer terms, then stores
 * it, evaluates it if possible and declares the subset relations that its form implies. Parsing
 * starts with first_set, first_quoted_element or operand; after that state 51 waits for an operand
 * and state 52 for an operator or ")", until a look-ahead finds ";" and sets state 20. Set numbers
 * are positive terms, while operators, brackets and quoted elements are negative ones.
 * complete_expression works on the finished list, which it shares with the parsing steps through
 * set_parse.
 */
#include "extra/set_expressions_parser.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "extra/parser_state.h"
#include "extra/set_name_tokens.h"
#include "model/set_expressions.h"
#include "rwd/subset_relation.h"
#include "statements/set_expression_eval.h"
#include "tables/mrmgcom1.h"

namespace set_expressions_parser {

using set_statement_parser::set_parse;
using set_statement_parser::step;

namespace {

constexpr std::size_t singleton_length = 16;

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

void semantic(set_parse& p, const std::string& message) { set_statement_parser::semantic_report(p, message); }

// The stop of a full expression, the user's error: the line of the count ("NTermsExpression=501,
// MaxTermsExpression=500") and the statement with the limit; false (the parse ends) should the
// stop return.
bool too_many(const set_parse& p, std::string_view what, int32_t count, int32_t most, std::string_view stop_text) {
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("N" + std::string(what) + "Expression=" + std::to_string(count) + ", Max" +
                                      std::string(what) + "Expression=" + std::to_string(most)));
    const std::string items = what == "Terms" ? " terms (sets, elements, operators and brackets)" : " elements";
    kv_output::kv_to_out_1('t', 0,
                           m_str::str(" %% Command file statement number " + std::to_string(p.stmt.cmdnum) +
                                      ": a set expression may have at most " + std::to_string(most) + items + "."));
    termination::error_stop("MRSST", std::string(stop_text), termination::reached_by_input);
}

// Each place that appends a term or a quoted element has its own stop text.
struct limit_texts {
    std::string_view terms;
    std::string_view singletons;
};
constexpr limit_texts first_operand{"E-MaxTermsExpression is too small [1]",
                                    "E-MaxSingletonExpression is too small [1]"};
constexpr std::string_view open_bracket_limit = "E-MaxTermsExpression is too small [2]";
constexpr limit_texts quoted_operand{"E-MaxTermsExpression is too small [3]",
                                     "E-MaxSingletonExpression is too small [3]"};
constexpr std::string_view set_operand_limit = "E-MaxTermsExpression is too small [4]";
constexpr std::string_view operation_limit = "E-MaxTermsExpression is too small [5]";

// The limit is tested before the write, so the count reported is the one that this term would have
// made: with 500 terms held, the message says 501.
bool append_term(set_parse& p, int32_t term, std::string_view stop_text) {
    constexpr int32_t most = set_statement_parser::maxtermsexpression;
    if (p.ntermsexpression >= most) return too_many(p, "Terms", p.ntermsexpression + 1, most, stop_text);
    p.termsexpression.at(static_cast<std::size_t>(p.ntermsexpression++)) = term;
    return true;
}

// The quoted token as the next singleton of the expression and its term -(20 + k).
bool append_singleton(set_parse& p, const limit_texts& stop_texts) {
    constexpr int32_t most = set_statement_parser::maxsingletonexpression;
    if (p.nsingletonexpression >= most) {
        return too_many(p, "Singleton", p.nsingletonexpression + 1, most, stop_texts.singletons);
    }
    // Tying the vector to the counter puts the new name at index k - 1 for its term -(20 + k). The
    // first quoted element is at index 0 and has term -21, the second at index 1 has -22. The
    // counter must go up before the term is formed.
    p.singletonexpression.resize(static_cast<std::size_t>(p.nsingletonexpression));
    p.singletonexpression.push_back(fixed::make(p.text(), singleton_length));
    ++p.nsingletonexpression;
    return append_term(p, -(mgbas1::addforsingleton + p.nsingletonexpression), stop_texts.terms);
}

int32_t operator_code(char op, set_parse& p) { return mgbas1::mgsetopasint(op, p.errmes); }

void unknown_elements(set_parse& p, int32_t setno) {
    semantic(p, " Sets in set expression statements must have element names.\\\\n   But this set '" +
                    trimmed(mrmgcom1::vars().stnam(setno)) + "' has unknown elements.");
}

void intertemporal_operand(set_parse& p) {
    semantic(p, " Intertemporal sets are not allowed in SET statements\\\\n  of the form \"set1 = set2 <etc> ;\".");
}

// Step 6 of an operand: ";" next ends the expression, anything else is an operator.
step after_operand(set_parse& p) {
    // The ";" is only looked at here and stays the next token. An operand that does not end the
    // expression must be followed by an operator or ")", which state 52 accepts.
    p.state = set_statement_parser::look_ahead(p).is('o', ";") ? 20 : 52;
    return step::next_token;
}

// The simple complement S1 - S2 of a set S2 whose elements are unknown, S2 the name just read.
bool simple_complement(const set_parse& p, int32_t setno3) {
    const auto& m = mrmgcom1::vars();
    // Called before S2 is appended, so exactly two terms, S1 and the operator, mean that nothing
    // else precedes S2.
    if (p.ntermsexpression != 2) return false;
    const int32_t s1 = p.termsexpression[0];
    return s1 > 0 && p.termsexpression[1] == mgbas1::complementint && fixed::equal_padded(m.sttp(s1), "n") &&
           fixed::equal_padded(m.sttp(setno3), "n") && !fixed::equal_padded(m.stelst(s1), "u") && fixed::equal_padded(m.stelst(setno3), "u");
}

// State 51, a set name as an operand.
step operand_set(set_parse& p) {
    if (!parser_state::vars().semchk) return after_operand(p);
    const auto& m = mrmgcom1::vars();
    mrsmst(p.text(), p.tk.sttok, p.setno3, p.stmt, p.errmes);
    if (p.setno3 > 0) {
        if (fixed::equal_padded(m.sttp(p.setno3), "i")) intertemporal_operand(p);
        // The look-ahead is needed because "S1 - S2 + S3" has the same two terms in front of S2.
        // In this one form an operand with unknown elements is accepted; anywhere else it is
        // reported below.
        if (set_statement_parser::look_ahead(p).is('o', ";") && simple_complement(p, p.setno3)) {
            p.iskusimplecomplementexpression = true;
            p.out.isin = p.termsexpression[0];
            p.out.iein = p.setno3;
        } else if (fixed::equal_padded(m.stelst(p.setno3), "u")) {
            unknown_elements(p, p.setno3);
        }
    }
    if (!append_term(p, p.setno3, set_operand_limit)) return step::end;
    return after_operand(p);
}

step operand(set_parse& p) {
    fixed::assign(p.out.stcui, std::string(1, mgbas1::setexpressionstcui));
    // "(" leaves the state at 51, since an operand or another "(" must follow it.
    if (p.is_operator("(")) {
        if (!append_term(p, operator_code(mgbas1::lbchar, p), open_bracket_limit)) return step::end;
        ++p.bracketdepth;
        return step::next_token;
    }
    if (p.tk.type == 'q') {
        if (!append_singleton(p, quoted_operand)) return step::end;
        return after_operand(p);
    }
    if (p.tk.type == 'n') return operand_set(p);
    return step::syntax_exit;
}

step operation(set_parse& p) {
    constexpr int32_t most = set_statement_parser::maxtermsexpression;
    // With the limit tested here, before the token is looked at, the append_term calls below have
    // room and their results can be ignored.
    if (p.ntermsexpression >= most) {
        too_many(p, "Terms", p.ntermsexpression + 1, most, operation_limit);
        return step::end;
    }
    if (p.is_operator(")")) {
        // ")" completes an operand, so the state stays at 52 for the next operator or another ")".
        // An unmatched one is reported without taking bracketdepth below 0.
        append_term(p, operator_code(mgbas1::rbchar, p), operation_limit);
        if (p.bracketdepth == 0) {
            set_statement_parser::syntax_report(p, " Is no earlier matching \"(\"");
        } else {
            --p.bracketdepth;
        }
        if (set_statement_parser::look_ahead(p).is('o', ";")) p.state = 20;
        return step::next_token;
    }
    char op = ' ';
    if (p.is_operator("+")) op = mgbas1::pluschar;
    else if (p.is_operator("-")) op = mgbas1::complementchar;
    else if (p.is_operator("\\")) op = mgbas1::relativecomplementchar;
    else if (p.is_name("UNION")) op = mgbas1::unionchar;
    else if (p.is_name("INTERSECT")) op = mgbas1::intersectchar;
    else return step::syntax_exit;
    append_term(p, operator_code(op, p), operation_limit);
    // "+", "-", "\", UNION and INTERSECT all take two operands, so another operand must come next.
    p.state = 51;
    return step::next_token;
}

bool is_bracket(int32_t term) { return term == mgbas1::lbint || term == mgbas1::rbint; }
// Quoted elements start at -21, below this range, so they are not taken for operators.
bool is_operator_term(int32_t term) { return term < 0 && term > -mgbas1::addforsingleton; }
bool is_complement(int32_t term) {
    return term == mgbas1::complementint || term == mgbas1::relativecomplementint;
}

// What the form of the expression says about its subsets.
struct expression_form {
    int32_t firstset = 0;  // first set term, 0 when none
    int32_t lastset = 0;   // the last term when it is a set
    int32_t lastop = 0;    // the term before it
    bool allunions = true;
    bool allintersects = true;
    bool allsimplecomplements = true;  // every operator a bracket or a complement
    bool toplevelcomplements = true;   // every operator outside brackets a complement
};

// One pass over the terms. The flags start true and are cleared by the first operator that breaks
// them, so a list with no operator but brackets counts as both all unions and all intersections.
expression_form form_of(std::span<const int32_t> terms) {
    expression_form f;
    int32_t depth = 0;
    for (const int32_t t : terms) {
        if (t > 0 && f.firstset == 0) f.firstset = t;
        if (!is_operator_term(t)) continue;
        if (t == mgbas1::lbint) ++depth;
        if (t == mgbas1::rbint) --depth;
        if (is_bracket(t)) continue;
        f.allunions = f.allunions && (t == mgbas1::unionint || t == mgbas1::plusint);
        f.allintersects = f.allintersects && t == mgbas1::intersectint;
        f.allsimplecomplements = f.allsimplecomplements && is_complement(t);
        // In "A - (B UNION C)" the UNION is at depth 1: it clears allsimplecomplements but leaves
        // toplevelcomplements true.
        if (depth == 0) f.toplevelcomplements = f.toplevelcomplements && is_complement(t);
    }
    // Only a set in the very last place counts. "A UNION (B INTERSECT C)" ends with a bracket, so
    // lastset and lastop stay 0.
    if (!terms.empty() && terms.back() > 0) {
        f.lastset = terms.back();
        if (terms.size() > 1) f.lastop = terms[terms.size() - 2];
    }
    return f;
}

// S3 must be a declared subset of S1 in "S1 - S3".
void check_complement_subset(set_parse& p, int32_t s1, int32_t s3) {
    const auto& m = mrmgcom1::vars();
    bool answer = false;
    int32_t level = 0;
    // Each level of a chain is another SUBSET row (the search enters each set once), so a
    // chain is never deeper than there are rows.
    std::vector<int32_t> chain(static_cast<std::size_t>(std::max(m.numss, 1)));
    // Asks whether s3 is within s1, directly or through a chain of declared subsets. The vector
    // has at least one entry even when no subset rows exist.
    mrsmis(s3, s1, parser_state::vars().currentpostsim == "n", m.numss, answer, level,
           static_cast<int32_t>(chain.size()), "MSSDEC declared locally in MRSST", 0, chain, subset_search::chains,
           p.errmes);
    if (!answer) {
        semantic(p, " Set '" + trimmed(m.stnam(s3)) + "' is not a subset of set '" + trimmed(m.stnam(s1)) + "'.");
    }
}

void add_subset(set_parse& p, int32_t small, int32_t big) {
    // kvok is read again for each relation, so an error recorded after the test in
    // complete_expression also stops the rows that follow.
    if (parser_state::vars().kvok) set_statement_parser::add_implied_subset(p, small, big);
}

void implied_subsets(set_parse& p) {
    const int32_t n = p.new_set();
    const std::span<const int32_t> terms(p.termsexpression.data(), static_cast<std::size_t>(p.ntermsexpression));
    const expression_form f = form_of(terms);
    // "A UNION B" makes A and B subsets of the new set; "A INTERSECT B" makes the new set a subset
    // of both. "+" counts as a union, and operators and quoted elements are skipped as negative
    // terms. A list without set operators takes the union side, because allunions is tested first.
    if (f.allunions || f.allintersects) {
        for (const int32_t t : terms) {
            if (t <= 0) continue;
            if (f.allunions) add_subset(p, t, n);
            else add_subset(p, n, t);
        }
    } else if (f.lastset > 0) {
        if (f.lastop == mgbas1::intersectint) add_subset(p, n, f.lastset);
        else if (f.lastop == mgbas1::unionint || f.lastop == mgbas1::plusint) add_subset(p, f.lastset, n);
    }
    if (terms.size() == 3 && terms[0] > 0 && is_complement(terms[1])) {
        // Only "-" between two sets requires the second to be a subset of the first. "\" makes no
        // such demand, and a quoted element has no set number to look up. Either way the result
        // lies within the first set, which the next line declares.
        if (terms[1] == mgbas1::complementint && terms[2] > 0) check_complement_subset(p, terms[0], terms[2]);
        add_subset(p, n, terms[0]);
    } else if (terms.size() > 3 && f.firstset > 0 &&
               (f.allsimplecomplements || (terms[0] > 0 && f.toplevelcomplements))) {
        add_subset(p, n, f.firstset);
    }
    // Taken after the relations above, so that numss includes the rows they added.
    p.out.tbn2 = mrmgcom1::vars().numss;
    fixed::assign(p.out.stp, "e");
}

// The expression is worked out now when every operand set has its names stored (on the
// Command file) or, for the model compiler, when its size follows from fixed sizes.
void evaluate_now(set_parse& p, std::span<const int32_t> terms) {
    auto& m = mrmgcom1::vars();
    const int32_t n = p.new_set();
    // Two separate questions: doelements asks whether the names can be formed, canworkoutsize
    // whether the size alone can. One set without stored names settles the first as no, and with
    // extras set the second is no from the start.
    bool doelements = true;
    bool canworkoutsize = !p.stmt.extras;
    for (const int32_t t : terms) {
        if (t > 0) {
            doelements = doelements && fixed::equal_padded(m.stelst(t), "f");
            canworkoutsize = canworkoutsize && fixed::equal_padded(m.stszst(t), "f");
        } else if (is_operator_term(t) && !is_bracket(t) && t != mgbas1::plusint && t != mgbas1::complementint) {
            // UNION, INTERSECT and "\" depend on which elements are shared: sets of 3 and 2
            // elements may have a union of 3, 4 or 5. Sizes alone therefore do not settle the
            // result.
            canworkoutsize = false;
        }
    }
    if (!canworkoutsize && !doelements) return;
    // Replaces the "e" that complete_expression has just set, and likewise "E" by "f" for stelst
    // when names are formed too. Run in the other order, the marks of an unevaluated expression
    // would overwrite these.
    fixed::assign(p.out.szst, "f");
    if (doelements) {
        fixed::assign(m.stelst(n), "f");
        // The names go just above the present top of the element store, where an explicit list
        // would also put its first record.
        m.stadd(n) = p.tpstel + 1;
    }
    mgstexp_args args;
    args.caller = "mr";
    args.setno = n;
    args.eltun = parser_state::vars().eltun;
    args.doelements = doelements;
    // When names can be formed mgstexp is asked for the elements, otherwise for the size alone.
    args.justdosize = !doelements;
    args.infun = mrunits::vars().infun;
    args.report_position = [&p] { set_statement_parser::semantic_report(p, ""); };
    mgstexp_result result;
    mgstexp(args, result, p.errmes);
    // The size is stored only when mgstexp reports success; otherwise stszub is left as it was.
    if (result.doneok) m.stszub(n) = result.setsize;
}

}  // namespace

// Symbols arrive as 'o' tokens, but UNION and INTERSECT arrive as names and must be compared by
// their text.
bool is_expression_operator(const statement_token& tk) {
    if (tk.type == 'o') return tk.text() == "-" || tk.text() == "\\" || tk.text() == "+";
    if (tk.type != 'n') return false;
    bool same = false;
    std::string unused(1, ' ');
    icceq2(tk.text(), "UNION", same, unused);
    if (same) return true;
    icceq2(tk.text(), "INTERSECT", same, unused);
    return same;
}

step first_set(set_parse& p) {
    const auto& m = mrmgcom1::vars();
    // The operand was read before it was known to begin an expression, so the tests that
    // operand_set makes on later sets are made here. Here unknown elements are reported at once,
    // even if a simple complement follows.
    if (parser_state::vars().semchk && p.setno1 > 0) {
        if (fixed::equal_padded(m.stelst(p.setno1), "u")) unknown_elements(p, p.setno1);
        if (fixed::equal_padded(m.sttp(p.setno1), "i")) intertemporal_operand(p);
    }
    fixed::assign(p.out.stcui, std::string(1, mgbas1::setexpressionstcui));
    if (!append_term(p, p.setno1, first_operand.terms)) return step::end;
    p.state = 52;
    return step::next_token;
}

// Takes the quoted token that opens the expression, so the list starts with term -21 and an
// operator must follow.
step first_quoted_element(set_parse& p) {
    if (!append_singleton(p, first_operand)) return step::end;
    fixed::assign(p.out.stcui, std::string(1, mgbas1::setexpressionstcui));
    p.state = 52;
    return step::next_token;
}

step at_state(set_parse& p) {
    if (p.state == 51) return operand(p);
    if (p.state == 52) return operation(p);
    return step::syntax_exit;
}

// Call it once the term list is complete. The two spans are views into set_parse, so nothing may
// be appended while they are in use.
void complete_expression(set_parse& p) {
    auto& m = mrmgcom1::vars();
    const int32_t n = p.new_set();
    const std::span<const int32_t> terms(p.termsexpression.data(), static_cast<std::size_t>(p.ntermsexpression));
    const std::span<const std::string> singletons(p.singletonexpression.data(),
                                                  static_cast<std::size_t>(p.nsingletonexpression));
    // Storing comes first because evaluate_now gives mgstexp the set number but not the terms.
    mgbas1::store_set_expression(n, terms, singletons, p.increaserateint, p.errmes);
    fixed::assign(p.out.szst, "e");
    fixed::assign(m.stelst(n), "E");
    p.out.iscn = p.out.iecn = mgbas1::setexpressionint;
    evaluate_now(p, terms);
    // The expression is stored and evaluated whatever kvok says; only the subset relations, and
    // the check of "S1 - S3" made with them, depend on it.
    if (!parser_state::vars().kvok) return;
    implied_subsets(p);
}

}  // namespace set_expressions_parser
