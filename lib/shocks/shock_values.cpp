/*
 * Turns the text after a statement's "=" into one value per shocked component, placed behind the
 * shocks already gathered. read_shock_values drives the work: it reads the leading words, makes
 * room, hands over to one reader (uniform value, list, file or coefficient), then picks and lists
 * the components, checks the values and echoes them. The steps share one value_context, whose word
 * reader moves forward through the statement, so they must run in the order of the words. The
 * shock_file is carried from one statement to the next until close_shock_file resets it.
 */
#include "shocks/shock_values.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "manual/kvmanref.h"
#include "shocks/shock_echo.h"
#include "shocks/shock_values_sources.h"
#include "shocks/shocked_components.h"
#include "tables/condensation_tables.h"

using namespace shock_sources;

// Callers rely on this not coming back: they have no return behind it, and read_uniform, for one,
// would go on to store a number it could not read.
void shock_sources::shock_stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("CMCHSH", text, type, errmes);
}

void shock_sources::say(const std::string& line) { kv_output::kv_to_out_1('t', 0, m_str::str(line)); }

std::string shock_sources::quoted(std::string_view name) { return "\"" + std::string(fixed::trim(name)) + "\""; }

std::string value_context::variable() const { return std::string(fixed::trim(s.vname)); }

// The sets of all variables lie one after another in cvcstn, so the start is the sum of the
// argument counts before vnum. With counts 2, 0 and 1, the third variable skips 2 entries and
// takes 1.
std::span<const int32_t> value_context::variable_sets() const {
    const auto& c = pvinc1::vars();
    int32_t before = 0;
    for (int32_t v = 1; v < s.vnum; ++v) before += c.cvcnin(v);
    return std::span<const int32_t>(c.cvcstn.store()).subspan(static_cast<std::size_t>(before),
                                                              static_cast<std::size_t>(c.cvcnin(s.vnum)));
}

// "select from" counts as the whole variable however few components are picked, since its values
// are written for all of them.
bool value_context::whole_variable() const {
    return select || (s.which == 'a' && s.ncsh == pvinc1::vars().cvcncp(s.vnum));
}

namespace {

// Variable and component numbers start at 1 and the spans at 0, so v must be at least 1.
const int32_t& at(std::span<const int32_t> list, int32_t v) { return list[static_cast<std::size_t>(v - 1)]; }

// The additional and target forms, and "shock" without "rate%", get an empty title.
std::string_view title_of(std::string_view keyword, bool rate) {
    if (keyword == "final_level") return "Final Level values:";
    if (keyword == "change") return "Change values:";
    if (keyword == "percent_change") return "Percent_change values:";
    if (keyword == "shock" && rate) return "Rate% values:";
    return "";
}

// Step 1: a "select from" of a variable with nothing exogenous, or any statement on one.
void check_exogenous(const value_context& c) {
    const int32_t v = c.s.vnum;
    // Both tests must fail to go on: the variable has shocked components counted and nothing
    // exogenous. The branch that only informs returns normally, so the rest of the statement is
    // still read; with ncsh 0 the later steps then pick, list and echo nothing.
    if (at(c.lists.shkcmp, v) < 1 || at(c.lists.exocom, v) != 0) return;
    if (c.select && c.s.sh0xok) {
        say("%% For information only. No components of variable '" + c.variable() + "'");
        say("  are exogenous, so none will be shocked.");
        return;
    }
    say("\\\\n No components of '" + c.variable() + "' are exogenous.");
    say(" Hence none can be chosen to be shocked.");
    shock_stop("E-Invalid shock statement", termination::ordinary_error, c.errmes);
}

// Step 3: where "rate%" and "coefficient" may stand.
void check_keyword(value_context& c, std::string_view word) {
    if (shock_text::same_word(word, "rate%") && c.s.keyword != "shock") {
        say("\\\\n %% The word \"rate%\" is only allowed in statements\\\\n  beginning \"shock\", not in "
            "ashock,final_level etc statements.");
        shock_stop("E-Rate% only allowed in shock statements", termination::ordinary_error, c.errmes);
    }
    if (!shock_text::same_word(word, "coefficient")) return;
    if (c.s.caller == "nv") {
        c.words.show(c.errmes);
        say("    Sorry, shocks from Coefficient not allowed with NOVRA.");
        shock_stop("E-Shock from coeff not allowed with NOVRA", termination::ordinary_error, c.errmes);
    }
    // Component numbers give no sets that match_with_variable could compare with the coefficient's
    // arguments; an argument list does, so it is let through.
    if (c.s.which == 's' && !c.s.by_arguments) {
        c.words.show(c.errmes);
        say("    Sorry, compoment numbers after the variable are not\\\\n      allowed when taking shocks from a "
            "coefficient.");
        shock_stop("E-Var comp numbers not allowed with shock from coeff", termination::ordinary_error, c.errmes);
    }
    if (mgdebg::is_on(222)) {
        c.words.show(c.errmes);
        say("    Debug option 222 refuses shocks taken from a coefficient: remove the option or this statement.");
        shock_stop("E-Do not allow HaveKeyWordCoefficient to be true", termination::reached_by_input, c.errmes);
    }
}

// Step 4: values given one by one need the components in increasing order.
void check_increasing(value_context& c) {
    // Values from a list or a file are matched with comps by their place. "select from" with an
    // argument list is exempt because pick_selected fetches each value by its component number,
    // whatever the order.
    if (c.s.which != 's' || c.s.isinc) return;
    if (c.select && c.s.by_arguments) return;
    c.words.show(c.errmes);
    say("\\\\n %% When specifying non-uniform shocks of only some components,\\\\n   the component numbers must be "
        "given in INCREASING order.");
    say("   The components of '" + c.variable() + "' are not in increasing order.");
    kvmanref::manreftt("kvd3.5.5.3", " [See section 5.5.3 of REZ-3.]", c.errmes);
    shock_stop("E-Component numbers not in increasing order", termination::ordinary_error, c.errmes);
}

float& value_at(value_context& c, int64_t position) { return c.lists.shock[static_cast<std::size_t>(position - 1)]; }

// Step 5: one value for every chosen component.
void read_uniform(value_context& c) {
    // Reached without "select from", so nextra equals ncsh and the value fills exactly the places
    // that the later steps read. The number and the ";" are required even when ncsh is 0.
    const std::string word = c.words.next(c.errmes);
    bool isok = false;
    float value = 0.0f;
    kvchtr(word, isok, value, c.errmes);
    if (!isok) {
        say("\\\\n %% Expected a real number but found " + quoted(word) + ".");
        shock_stop("E-problem converting string to real in shock command [1]", termination::ordinary_error, c.errmes);
    }
    for (int32_t k = 0; k < c.s.ncsh; ++k) value_at(c, c.first() + k) = value;
    c.words.expect(";", c.errmes);
}

// Step 6: a list of values from `word` to ";", "N*v" standing for N copies.
void read_list(value_context& c, std::string word) {
    // Values stored so far; it is also the offset of the next one from first().
    int64_t count = 0;
    while (word != ";") {
        bool isok = false;
        int64_t copies = 0;
        float value = 0.0f;
        std::string mes(256, ' ');
        int32_t errpos = 0;
        kvctmr(word, isok, copies, value, mes, errpos, c.errmes);
        if (!isok) {
            say("\\\\n Shock value input " + quoted(word) + " not as expected. [Error message is:\\\\n    " +
                std::string(fixed::trim(mes)) + "]");
            shock_stop("E-problem converting string to real(s) in shock command [2]", termination::ordinary_error,
                       c.errmes);
        }
        // Tested before storing, because the room made in read_shock_values ends after nextra
        // values: a large repeat count would otherwise write past the end of shock.
        if (count + copies > c.nextra) {
            c.words.show(c.errmes);
            say("\\\\n Expected to find " + std::to_string(c.nextra) + " shock values for '" + c.variable() +
                "', but found at least " + std::to_string(count + copies) + ".");
            shock_stop("E-Too many shock values", termination::ordinary_error, c.errmes);
        }
        // With nextra 5, the words "2*1.5 3*0" fill offsets 0 and 1 with 1.5 and offsets 2 to 4
        // with 0; count ends at 5 and the list is accepted.
        for (int64_t k = 0; k < copies; ++k) value_at(c, c.first() + count + k) = value;
        count += copies;
        word = c.words.next(c.errmes);
    }
    if (count == c.nextra) return;
    c.words.show(c.errmes);
    say("\\\\n Expected to find " + std::to_string(c.nextra) + " shock values for '" + c.variable() +
        "', but found only " + std::to_string(count) + ".");
    // A single value for several components suggests that "uniform" was left out, hence the extra
    // hint.
    if (count == 1) {
        say("  If you want the specified " + std::to_string(c.nextra) + " components of " + quoted(c.variable()) +
            " to have the\\\\n  same shock, use the word \"uniform\" as in\\\\n   \"shock x = uniform 5 ;\" .");
        kvmanref::manreftt("kvd3.5.5.4b", "[See sections 5.5 and 5.5.1 of REZ-3.]", c.errmes);
    }
    shock_stop("E-Too few shock values", termination::ordinary_error, c.errmes);
}

// The start in exolis of a partly exogenous variable's components.
int32_t exolis_start(const value_context& c) {
    const auto& cv = pvinc1::vars();
    // Only partly exogenous variables have entries in exolis; those wholly exogenous or wholly
    // endogenous add nothing. If the variables before this one have 2 of 4, 3 of 3 and 0 of 5
    // components exogenous, start is 2 and the entries sought begin at position 3.
    int32_t start = 0;
    for (int32_t v = 1; v < c.s.vnum; ++v) {
        const int32_t e = at(c.lists.exocom, v);
        if (e > 0 && e < cv.cvcncp(v)) start += e;
    }
    return start;
}

// False both for nothing exogenous and for everything exogenous; in the second case the component
// numbers are simply 1 to ncsh.
bool partly_exogenous(const value_context& c) {
    const int32_t e = at(c.lists.exocom, c.s.vnum);
    return e > 0 && e < pvinc1::vars().cvcncp(c.s.vnum);
}

// Step 10: the chosen components picked out of the values for the whole variable.
void pick_selected(value_context& c) {
    std::vector<int32_t> picks;
    if (c.s.which == 's') {
        // These numbers were set by the statement reader before the values were read, and may be
        // out of order when they come from an argument list.
        picks.assign(c.comps.begin(), c.comps.begin() + c.s.ncsh);
    } else if (c.s.which == 'a') {
        // Nothing to move: with every component exogenous, the values already stand one per
        // component from first() on.
        if (!partly_exogenous(c)) return;
        const int32_t start = exolis_start(c);
        if (start + c.s.ncsh > c.lists.texlis) shock_stop("E-SKIP/TEXLIS problem", termination::internal_error, c.errmes);
        for (int32_t k = 1; k <= c.s.ncsh; ++k) {
            const int32_t component = at(c.lists.exolis, start + k);
            // The components of one variable must rise strictly in exolis; a repeated or falling
            // number means that the closure lists are damaged or start is wrong.
            if (!picks.empty() && component <= picks.back())
                shock_stop("E-EXOLIS problem", termination::internal_error, c.errmes);
            picks.push_back(component);
        }
    } else {
        shock_stop("E-Unexpected WHICH", termination::internal_error, c.errmes);
    }
    // Collected apart before anything is written back. With picks 5, 2, 1, copying in place would
    // overwrite the value of component 1 before it was fetched.
    std::vector<float> chosen;
    for (const int32_t component : picks) {
        if (component < 1 || component > c.nextra) shock_stop("E-Unexpected component", termination::internal_error, c.errmes);
        chosen.push_back(value_at(c, c.first() + component - 1));
    }
    // Example: tshock 10, ncsh 2, nextra 6 and picks 2 and 5. The six values stand at positions 13
    // to 18; those at 14 and 17 move to 13 and 14, and positions 11 and 12 are then zeroed.
    std::copy(chosen.begin(), chosen.end(), c.lists.shock.begin() + c.first() - 1);
    std::fill_n(c.lists.shock.begin() + c.lists.tshock, c.s.ncsh, 0.0f);
}

// Step 11: the chosen components of a statement on all the variable's exogenous components.
void list_components(value_context& c) {
    // With 's' comps already holds the chosen components, so only the count is checked. With 'a'
    // it is filled here, which must happen before the values are checked and echoed by component.
    if (c.s.which == 's') {
        if (c.s.number != c.s.ncsh) shock_stop("E-Expect NCSH=NUMBER", termination::internal_error, c.errmes);
        return;
    }
    if (c.s.which != 'a') {
        say("WHICH=" + std::string(1, c.s.which));
        shock_stop("E-WHICH/NUMBER problem", termination::internal_error, c.errmes);
    }
    // An 'a' statement shocks exactly the exogenous components, so a different count would pair
    // values with the wrong components.
    if (c.s.ncsh != at(c.lists.exocom, c.s.vnum))
        shock_stop("E-Expect NCSH=EXOCOM(VNUM)", termination::internal_error, c.errmes);
    if (c.s.ncsh > static_cast<int32_t>(c.comps.size()))
        shock_stop("E-Too many components for MMCOMP", termination::internal_error, c.errmes);
    if (!partly_exogenous(c)) {
        std::iota(c.comps.begin(), c.comps.begin() + c.s.ncsh, 1);
        return;
    }
    const int32_t start = exolis_start(c);
    if (start + c.s.ncsh > c.lists.texlis) shock_stop("E-SKIP/TEXLIS problem", termination::internal_error, c.errmes);
    for (int32_t k = 1; k <= c.s.ncsh; ++k) c.comps[static_cast<std::size_t>(k - 1)] = at(c.lists.exolis, start + k);
}

}  // namespace

shock_value_part read_shock_values(const shock_statement& s, std::span<int32_t> comps, shock_lists& lists,
                                   shock_file& file, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CMCHSH_VALUES"};
    kv_callinfo::call_frame frame(name);
    // Reading starts just behind the "="; nextra and select start as 0 and false and are set below
    // as the words become known.
    value_context c{s, comps, lists, file, statement_words(*s.store, s.cmdnum, s.position), 0, false, errmes};
    std::string word = c.words.next(errmes);
    if (shock_text::same_word(word, "select")) {
        c.words.expect("from", errmes);
        c.select = true;
        word = c.words.next(errmes);
    }
    check_exogenous(c);
    // A coefficient matched with the variable's own sets holds a value for every component, so
    // a statement on a variable exogenous in part picks its exogenous ones, as "select from"
    // does. (Written with an argument list, the variable's components are the coefficient's.)
    const bool coefficient = shock_text::same_word(word, "coefficient");
    const bool pick = c.select || (coefficient && s.which == 'a');
    // The number of values the source must supply. For a variable with 6 components, 2 of them
    // exogenous, "select from" needs 6 values, while a plain list on its exogenous components
    // needs 2.
    c.nextra = pick ? pvinc1::vars().cvcncp(s.vnum) : s.ncsh;
    // The shocks so far, this statement's values and as many places again for reading them.
    const auto room = static_cast<std::size_t>(int64_t{s.ncsh} + lists.tshock + c.nextra);
    // Must come before any reader, since they store by position without growing the vector in
    // read_uniform and read_list. It only grows, so shocks gathered earlier keep their places.
    if (lists.shock.size() < room) lists.shock.resize(room, 0.0f);
    check_keyword(c, word);
    shock_value_part part;
    part.select = c.select;
    part.rate = shock_text::same_word(word, "rate%");
    // "rate%" is followed by one number for all components, just as "uniform" is.
    const bool uniform = shock_text::same_word(word, "uniform") || part.rate;
    if (!uniform && !coefficient) check_increasing(c);
    // Behind "select from" the word "uniform" does not act as a keyword: it goes to read_list as
    // the first value of a list.
    if (uniform && !c.select) read_uniform(c);
    else if (shock_text::same_word(word, "file")) read_file_values(c);
    else if (coefficient) read_coefficient_values(c);
    else read_list(c, word);
    // Has to precede the check and the echo below, which expect ncsh values in the order of comps
    // instead of values for the whole variable.
    if (pick) pick_selected(c);
    list_components(c);

    const std::span<float> values =
        std::span(lists.shock).subspan(static_cast<std::size_t>(c.first() - 1), static_cast<std::size_t>(s.ncsh));
    const bool plain = s.keyword == "shock" || s.keyword == "ashock" || s.keyword == "tshock";
    const char type = pvinc1::vars().cvctp(s.vnum).front();
    // Only in these forms are the values themselves the shocks. Final levels, changes and rates
    // are in other terms, so the limit on percentage-change shocks does not apply to the numbers
    // as read.
    if (plain && !part.rate) {
        for (int32_t k = 0; k < s.ncsh; ++k)
            shocked_components::refuse_levels_below_zero("CMCHSH", type, c.variable(),
                                                      comps[static_cast<std::size_t>(k)],
                                                      values[static_cast<std::size_t>(k)], errmes);
    }
    if (s.ncsh >= 1) echo_shock_values(title_of(s.keyword, part.rate), comps.first(static_cast<std::size_t>(s.ncsh)), values, true);
    return part;
}

// May be called when no file is open: the close is skipped and the marks are reset again. Clearing
// the name together with the flags keeps a later statement from taking the closed header-array
// file for one still open.
void close_shock_file(shock_file& file, std::string& errmes) {
    if (file.shkop) clseq(file.shkun, "keep", errmes);
    file.shkop = false;
    file.header_file_open = false;
    fixed::assign(file.shflol, "");
}
