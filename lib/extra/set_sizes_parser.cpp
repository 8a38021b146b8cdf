/*
 * Parses the size of a set, the file its elements are read from and the bounds of intertemporal
 * elements, one token per call of at_state. Each handler either sets the next state and says
 * whether a new token is needed, or gives up with a syntax exit or an end. Sizes go straight into
 * the new set's row, while coefficients, bounds and file details collect in p.out. Bounds pass
 * through states 31 to 35 once per element, steered by the flags in set_parse, and check_elements
 * then compares them with the size. completion_checks runs after the final ";".
 */
#include "extra/set_sizes_parser.h"

#include <charconv>
#include <string>
#include <system_error>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/numbers_text.h"
#include "extra/location_clause.h"
#include "extra/parser_reports.h"
#include "extra/parser_state.h"
#include "manual/kvmanref.h"
#include "tables/mrmgcom1.h"

namespace set_sizes_parser {

using set_statement_parser::set_parse;
using set_statement_parser::step;

namespace {

// Nine digits keep a size inside int32_t: 999999999 is below 2147483647, while a ten-digit number
// could exceed it.
constexpr int32_t most_size_digits = 9;
constexpr int32_t most_stem_characters = 6;
constexpr std::string_view sets_reference = "kvd2.3.1";
constexpr std::string_view sets_reference_text = "[See Section 3.1 of DUV-2.]";

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// State 3: the integer after "SIZE", or a size coefficient.
step size(set_parse& p) {
    auto& m = mrmgcom1::vars();
    const int32_t n = p.new_set();
    if (p.tk.type == 'd') {
        // The size stays 0 when it has too many digits or when semantic checks are off. The parse
        // still goes on to state 7, so the rest of the statement is read.
        p.maxsiz = 0;
        if (p.tk.ltoken > most_size_digits) {
            set_statement_parser::syntax_report(p, " Set sizes are restricted to " +
                                                       std::to_string(most_size_digits) + " characters.");
        } else if (parser_state::vars().semchk) {
            kvchti(p.text(), p.maxsiz, p.errmes);
            if (p.maxsiz == 0) set_statement_parser::semantic_report(p, " At present, size zero is not allowed.");
        }
        m.stszub(n) = p.maxsiz;
        p.state = 7;
        return step::next_token;
    }
    if (p.tk.type == 'n') {
        // With rqszub set, a name is not accepted in place of the integer.
        if (parser_state::vars().rqszub) return step::syntax_exit;
        fixed::assign(p.out.szst, "c");
        p.state = 8;
        // This name is itself the coefficient, so state 8 has to be given the same token.
        return step::same_token;
    }
    if (p.tk.type == 'r') {
        set_statement_parser::syntax_report(p, " Set sizes cannot contain a decimal point.");
        return step::end;
    }
    return step::syntax_exit;
}

// State 7: after the size or the name. An intertemporal set may also end here (its
// completion check then asks for elements).
step after_size(set_parse& p) {
    auto& m = mrmgcom1::vars();
    const int32_t n = p.new_set();
    if (fixed::equal_padded(m.sttp(n), "i")) {
        if (p.is_name("READ")) {
            set_statement_parser::syntax_report(p, " \"READ ELEMENTS\" is not allowed for intertemporal sets.");
            kvmanref::manreftt(sets_reference, sets_reference_text, p.errmes);
            return step::end;
        }
        if (p.is_operator("(")) {
            // isst makes the next stem the one that a second stem is compared with; isfirstelement
            // sends the next bound to iscn and isin.
            p.isst = true;
            p.isfirstelement = true;
            p.state = 31;
            return step::next_token;
        }
    } else if (p.is_name("READ")) {
        fixed::assign(m.stelst(n), "r");
        // A size already given as fixed is kept; otherwise the size status becomes "e".
        if (!fixed::equal_padded(p.out.szst, "f")) fixed::assign(p.out.szst, "e");
        p.state = 12;
        return step::next_token;
    }
    // After MAXIMUM the statement cannot stop here, since a further clause has to follow.
    if (p.is_operator(";")) return p.maxrec ? step::syntax_exit : step::complete;
    // A second SIZE is accepted only after MAXIMUM. Here the token is the word SIZE, so state 8
    // needs the next one, unlike in size().
    if (p.maxrec && p.is_name("SIZE")) {
        fixed::assign(p.out.szst, "c");
        p.state = 8;
        return step::next_token;
    }
    return step::syntax_exit;
}

// State 8: the size coefficient.
step size_coefficient(set_parse& p) {
    if (p.tk.type != 'n') return step::syntax_exit;
    // The next state is set before the lookup, so that an unknown coefficient is reported and the
    // parse continues.
    p.state = 20;
    if (!parser_state::vars().semchk) return step::next_token;
    const auto& m = mrmgcom1::vars();
    bool found = false;
    int32_t pos = 0;
    gicfd(p.text(), m.csnam.store(), 1, m.numcs, found, pos, p.errmes);
    if (!found) {
        set_statement_parser::semantic_report(p, " Unknown coefficient.");
        return step::next_token;
    }
    // The number is stored even when this check reports a broken rule; only an unknown name leaves
    // szcn as it was.
    check_size_coefficient(p, pos);
    p.out.szcn = pos;
    return step::next_token;
}

// State 12: "ELEMENTS".
step elements_word(set_parse& p) {
    bool syer = false;
    mrsxw(p.text(), p.tk.type, parser_state::vars().rdlno, p.tk.sttok, "ELEMENTS", mrunits::vars().infun, syer, p.stmt,
          p.errmes);
    if (syer) return step::end;
    // mrsloc carries its progress in p.loc from one token to the next, so it has to start from an
    // empty clause.
    p.loc = location_clause{};
    p.state = 13;
    return step::next_token;
}

// State 13: FROM FILE name HEADER "hd", one token per call of the location parser.
step location(set_parse& p) {
    char loctp = 'r';
    mrsloc(loctp, p.loc, p.tk, true, p.stmt, p.errmes);
    if (p.loc.syer) return step::end;
    if (!p.loc.done) return step::next_token;
    if (parser_state::vars().semchk) {
        p.out.elfn = p.loc.fileno;
        fixed::assign(p.out.elhd, p.loc.header);
    }
    p.state = 20;
    // The location parser may see the end of its clause only from a token that belongs to what
    // follows. With tkproc false, state 20 gets that token again.
    return p.loc.tkproc ? step::next_token : step::same_token;
}

// State 31: the stem of an intertemporal element.
step stem(set_parse& p) {
    if (p.tk.type != 'n') return step::syntax_exit;
    if (p.tk.ltoken > most_stem_characters) {
        set_statement_parser::syntax_report(p, " Intertemporal element stem names are restricted to " +
                                                   std::to_string(most_stem_characters) + " characters.");
    }
    const std::string this_stem = fixed::make(p.text(), most_stem_characters);
    // In "(P[0] - P[10])" the first P is saved in firststem and the second is compared with it. A
    // difference is reported, but the bounds are still read.
    if (p.isst) {
        p.firststem = this_stem;
        p.isst = false;
    } else {
        bool same = false;
        iccheq(p.firststem, this_stem, same, p.errmes);
        if (!same) set_statement_parser::semantic_report(p, " Intertemporal elements stems are different.");
    }
    p.state = 32;
    return step::next_token;
}

// State 33, a coefficient at the start of a bound.
void bound_coefficient(set_parse& p) {
    const auto& m = mrmgcom1::vars();
    bool found = false;
    char which = ' ';
    int32_t pos = 0;
    char postsimch = ' ';
    mrsmcv(p.text(), found, which, pos, m.numcs, m.csnam.store(), m.numvc, m.vcnam.store(), postsimch, p.errmes);
    if (which == 'c') {
        // A refused coefficient returns before the bound fields are touched.
        if (postsim_coefficient_refused(p, pos, postsimch)) return;
        if (p.isfirstelement) {
            p.out.iscn = pos;
            // The integer part is zeroed because a bound may be a coefficient alone. In "[NINT-1]"
            // this 0 is replaced later by -1, while iscn keeps the coefficient's number.
            p.out.isin = 0;
        } else {
            p.out.iecn = pos;
            p.out.iein = 0;
        }
        check_size_coefficient(p, pos);
    } else if (which == 'v') {
        set_statement_parser::semantic_report(p, " Variables are not expected here.");
    } else {
        set_statement_parser::semantic_report(p, " Unknown coefficient.");
    }
}

// State 33, the integer of a bound. A number beyond the integer range is no bound.
step bound_integer(set_parse& p) {
    if (parser_state::vars().semchk) {
        int32_t value = 0;
        const std::string_view digits = p.text();
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars fails on a value such as 2147483648, and the second test refuses text with
        // something left after the digits.
        if (ec != std::errc() || end != digits.data() + digits.size()) return step::syntax_exit;
        value *= p.mult;
        if (p.isfirstelement) {
            p.out.isin = value;
            // Without a coefficient in this bound its number becomes 0; with one,
            // bound_coefficient has already stored it and it must survive.
            if (!p.cfrec) p.out.iscn = 0;
        } else {
            p.out.iein = value;
            if (!p.cfrec) p.out.iecn = 0;
        }
    }
    p.intrec = true;
    p.state = 34;
    return step::next_token;
}

// Accepts a coefficient, an integer, or a coefficient followed by a sign and an integer. cfrec and
// intrec record which parts were read, so "[NINT+NINT]" and "[3 4]" are syntax errors. The minus
// accepted here is a leading one; the sign after a coefficient is taken in state 34.
step bound(set_parse& p) {
    if (p.tk.type == 'n' && !p.cfrec && !p.intrec) {
        if (parser_state::vars().semchk) bound_coefficient(p);
        p.cfrec = true;
        p.state = 34;
        return step::next_token;
    }
    if (p.tk.type == 'd' && !p.intrec) return bound_integer(p);
    if (p.is_operator("-") && !p.negfst && !p.cfrec && !p.intrec) {
        p.negfst = true;
        p.mult = -1;
        return step::next_token;
    }
    return step::syntax_exit;
}

// The number of elements, size and element status once both intertemporal elements are read.
void check_elements(set_parse& p) {
    auto& m = mrmgcom1::vars();
    const auto& ps = parser_state::vars();
    const int32_t n = p.new_set();
    // Computed in 64 bits because the difference of two int32_t bounds can overflow. Bounds 0 and
    // 10 give 11 elements.
    const int64_t count = int64_t{p.out.iein} - p.out.isin + 1;
    if (fixed::equal_padded(p.out.szst, "f")) {
        if (!ps.kvok) return;
        // Equal coefficients cancel, so the count is known without their values: NINT+1 to NINT+4
        // is 4 elements. With different coefficients the count depends on data, which a fixed size
        // does not allow.
        if (p.out.iscn == p.out.iecn) {
            if (count != m.stszub(n)) {
                set_statement_parser::semantic_report(p, " Number of elements " + std::to_string(count) +
                                                             " does not agree with set size " +
                                                             std::to_string(m.stszub(n)) + " specified.");
            }
        } else {
            set_statement_parser::semantic_report(
                p, " Set size fixed but not a fixed number of elements.\\\\n  [ Use 'MAXIMUM SIZE', not 'SIZE'. ]");
        }
    } else if (p.out.iscn >= 0 && p.out.iscn == p.out.iecn) {
        // No fixed size was given, but the bounds show one, so the status becomes "f". Without
        // MAXIMUM the count becomes the size; with it, the count must equal the stated maximum.
        fixed::assign(p.out.szst, "f");
        if (!p.maxrec) {
            m.stszub(n) = static_cast<int32_t>(count);
        } else if (ps.kvok && count != m.stszub(n)) {
            set_statement_parser::semantic_report(
                p, " The fixed number " + std::to_string(count) + " of elements does not agree with the\\\\n  MAXIMUM SIZE " +
                       std::to_string(m.stszub(n)) + " specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ]");
        }
    } else {
        fixed::assign(p.out.szst, "i");
    }
    // The element status and the stem are recorded only while no error stands against the
    // statement.
    if (ps.kvok) {
        fixed::assign(m.stelst(n), "i");
        fixed::assign(p.out.istm, p.firststem);
    }
}

step after_bracket(set_parse& p) {
    // Leads to a second element only after the first, so a third is a syntax error.
    if (p.is_operator("-") && p.isfirstelement) {
        p.isfirstelement = false;
        p.state = 31;
        return step::next_token;
    }
    if (!p.is_operator(")")) return step::syntax_exit;
    // A single element ends where it starts: "(P[3])" gets 3 for both bounds and a count of 1.
    if (p.isfirstelement) {
        p.out.iecn = p.out.iscn;
        p.out.iein = p.out.isin;
    }
    if (parser_state::vars().semchk) check_elements(p);
    p.state = 20;
    return step::next_token;
}

}  // namespace

void check_size_coefficient(set_parse& p, int32_t csno) {
    const auto& m = mrmgcom1::vars();
    if (!fixed::equal_padded(m.cstp(csno), "i")) {
        set_statement_parser::semantic_report(p, " This is not an integer coefficient.");
    } else if (m.csnind(csno) != 0) {
        // The tests form a chain, so a coefficient with the wrong type is not also reported for
        // its arguments.
        set_statement_parser::semantic_report(p, " Set size coefficients must have no arguments.");
    } else if (m.csdif(csno) != 0 && parser_state::vars().dfpostsim != "y") {
        set_statement_parser::semantic_report(p, " Set size coefficients must be parameters.");
    }
}

bool postsim_coefficient_refused(set_parse& p, int32_t csno, char postsimch) {
    // Both conditions are needed: a PostSim coefficient is refused only while the current
    // statements are ordinary.
    if (parser_state::vars().currentpostsim != "n" || postsimch != 'y') return false;
    set_statement_parser::semantic_report(p, " This coefficient \"" + trimmed(mrmgcom1::vars().csnam(csno)) +
                                                 "\" is a Postsim one, so is  only allowed in Postsim statements.");
    return true;
}

step at_state(set_parse& p) {
    switch (p.state) {
        case 3:
            return size(p);
        case 7:
            return after_size(p);
        case 8:
            return size_coefficient(p);
        case 12:
            return elements_word(p);
        case 13:
            return location(p);
        case 31:
            return stem(p);
        case 32:
            if (!p.is_operator("[")) return step::syntax_exit;
            // The second element starts afresh. Flags left from the first bracket would make
            // bound() refuse its coefficient or integer.
            p.cfrec = p.intrec = p.negfst = false;
            p.mult = 1;
            p.state = 33;
            return step::next_token;
        case 33:
            return bound(p);
        case 34:
            if (p.is_operator("]")) {
                p.state = 35;
                return step::next_token;
            }
            // A sign continues the bound only after a coefficient. For "[NINT-1]" mult becomes -1
            // and state 33 then takes the 1, giving -1; after an integer only "]" is accepted.
            if ((p.is_operator("+") || p.is_operator("-")) && !p.intrec) {
                p.mult = p.is_operator("+") ? 1 : -1;
                p.state = 33;
                return step::next_token;
            }
            return step::syntax_exit;
        case 35:
            return after_bracket(p);
        default:
            return step::syntax_exit;
    }
}

void completion_checks(set_parse& p) {
    const auto& ps = parser_state::vars();
    if (!ps.semchk || !ps.kvok) return;
    const auto& m = mrmgcom1::vars();
    const int32_t n = p.new_set();
    if (fixed::equal_padded(m.sttp(n), "i")) {
        const std::string elst = trimmed(m.stelst(n));
        const std::string szst = trimmed(p.out.szst);
        // Which element statuses are allowed depends on the size status: "f" takes "f", "i" or
        // "=", "i" takes "i" or "=", and any other size takes only "=".
        const bool ok = szst == "f"   ? (elst == "f" || elst == "i" || elst == "=")
                        : szst == "i" ? (elst == "i" || elst == "=")
                                      : elst == "=";
        if (!ok) {
            set_statement_parser::semantic_report(
                p, " Intertemporal sets must have fixed elements or intertemporal elements.\\\\n  Fixed elements should "
                   "be specified as in case (1) of the reference\\\\n  given here. Intertemporal elements should be "
                   "specified as in case (5)\\\\n  of the reference given here.");
            kvmanref::manreftt(sets_reference, sets_reference_text, p.errmes);
        }
    }
    if (!p.stmt.extras) return;
    for (const int32_t csno : {p.out.szcn, p.out.iscn, p.out.iecn}) {
        // Numbers of 0 or below do not refer to a coefficient row, so they are skipped before csow
        // is indexed.
        if (csno <= 0 || !m.csow(csno)) continue;
        set_statement_parser::semantic_report(p, " Coefficient '" + trimmed(m.csnam(csno)) +
                                                     "' cannot be used in the definition of\\\\n  an \"extra\" set "
                                                     "since it is not in memory.");
    }
}

}  // namespace set_sizes_parser
