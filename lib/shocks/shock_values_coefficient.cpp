// The values of a shock statement from a coefficient: "coefficient NAME" or
// "coefficient NAME(args)", matched argument by argument with the variable.
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "rwd/subset_relation.h"
#include "rwd/value_writes.h"
#include "shocks/shock_values_sources.h"
#include "tables/element_names.h"
#include "tables/mrmgcom1.h"

using namespace shock_sources;

namespace {

// Longest part of the word taken as a coefficient name when no "(" comes earlier.
constexpr std::size_t longest_name = 100;

// An argument of the coefficient as the statement gives it: set number and element (0 none).
struct coefficient_argument {
    // The set is filled in for an element too: element is then its position, counted from 1,
    // within that set.
    int32_t set = 0;
    int32_t element = 0;
};

// Coefficient numbers start at 1, which leaves 0 free to mean that no name matched.
int32_t find_coefficient(std::string_view name) {
    const auto& m = mrmgcom1::vars();
    for (int32_t c = 1; c <= m.numcs; ++c)
        if (shock_text::same_word(fixed::trim(m.csnam(c)), name)) return c;
    return 0;
}

// One set number per argument, in declared order, read from csstn starting at csstnp. A
// coefficient without arguments gives an empty list.
std::vector<int32_t> declared_sets(int32_t coefficient) {
    const auto& m = mrmgcom1::vars();
    std::vector<int32_t> sets;
    for (int32_t i = 0; i < m.csnind(coefficient); ++i) sets.push_back(m.csstn(int64_t{m.csstnp(coefficient)} + i));
    return sets;
}

std::string set_name(int32_t set) { return std::string(fixed::trim(mrmgcom1::vars().stnam(set))); }

int32_t element_position(int32_t set, std::string_view element) {
    const auto& m = mrmgcom1::vars();
    // Without the mark "k" no names are looked up, and the caller reports the element as not being
    // in the set.
    if (fixed::trim(m.stelst(set)) != "k") return 0;
    for (int32_t k = 1; k <= m.ssz(set); ++k) {
        // A set's names stand together from stadd on: with stadd 40, the third element is read at
        // 42. The bounds test below keeps a bad start from reading outside stel.
        const int64_t at = int64_t{m.stadd(set)} + k - 1;
        if (at >= 1 && at <= pvinc3::vars().stel.size() && shock_text::same_word(fixed::trim(pvinc3::vars().stel(at)), element))
            return k;
    }
    return 0;
}

// Gives one entry per declared argument, in declared order. A set must be the declared one or a
// subset of it, and an element must belong to the declared set; anything else stops the run.
std::vector<coefficient_argument> given_arguments(value_context& c, const std::string& word, const std::string& name,
                                                  const std::vector<int32_t>& declared) {
    std::vector<coefficient_argument> arguments;
    const std::size_t open = word.find('(');
    if (open == std::string::npos) {
        // A bare name stands for the coefficient over its full declared sets.
        for (const int32_t set : declared) arguments.push_back({set, 0});
        return arguments;
    }
    if (!c.s.ssinav) {
        c.words.show(c.errmes);
        say("Cannot process '" + word + "'.\\\\n Set,subset and/or variable argument info is not available.");
        shock_stop("E-Set or variable info for coefficient not available", termination::ordinary_error, c.errmes);
    }
    if (!c.s.arguments) shock_stop("E-No reader of argument lists", termination::internal_error, c.errmes);
    // The reader gets the text from the "(" on, without the name.
    const std::vector<statement_argument> given = c.s.arguments(std::string_view(word).substr(open), c.errmes);
    if (given.size() != declared.size()) {
        c.words.show(c.errmes);
        say("   Coefficient " + quoted(name) + " should have " + std::to_string(declared.size()) +
            " arguments,\\\\n    but it has " + std::to_string(given.size()) + " arguments in the above statement.");
        shock_stop("E-Wrong number of arguments for coeff", termination::ordinary_error, c.errmes);
    }
    const auto& m = mrmgcom1::vars();
    for (std::size_t i = 0; i < given.size(); ++i) {
        const int32_t expected = declared[i];
        if (given[i].set == 0) {
            const int32_t position = element_position(expected, given[i].element);
            if (position == 0) {
                c.words.show(c.errmes);
                say("  Sorry, element " + quoted(given[i].element) + " is not in the expected set " +
                    quoted(set_name(expected)) + ".");
                shock_stop("E-Element not in expected set", termination::ordinary_error, c.errmes);
            }
            // An element is stored with the declared set, because its position was found there and
            // means nothing in another set.
            arguments.push_back({expected, position});
            continue;
        }
        if (given[i].set != expected) {
            bool subset = false;
            int32_t level = 0;
            // Work space for the subset search, with at least one place even when there are no
            // sets.
            std::vector<int32_t> chain(static_cast<std::size_t>(std::max(m.numss, 1)));
            mrsmis(given[i].set, expected, false, m.numss, subset, level, static_cast<int32_t>(chain.size()),
                   "DSSDC", 0, chain, subset_search::chains, c.errmes);
            if (!subset) {
                c.words.show(c.errmes);
                say("  Sorry, argument number " + std::to_string(i + 1) + ", " + quoted(set_name(given[i].set)) +
                    ", of " + quoted(name) + " is not a subset\\\\n    of the expected set " +
                    quoted(set_name(expected)) + ".");
                shock_stop("E-Not a subset", termination::ordinary_error, c.errmes);
            }
        }
        arguments.push_back({given[i].set, 0});
    }
    return arguments;
}

// The sets of more than one element that the variable and the coefficient must share in order.
void match_with_variable(value_context& c, const std::string& name, const std::vector<coefficient_argument>& arguments) {
    const auto& m = mrmgcom1::vars();
    std::vector<int32_t> variable_sets;
    // An argument list narrows the variable to its own sets. With "select from" the values cover
    // the whole variable, so its full sets count even when a list was given.
    const bool listed = c.s.by_arguments && !c.select;
    const std::span<const int32_t> candidates = listed ? std::span<const int32_t>(c.s.argument_sets) : c.variable_sets();
    for (const int32_t set : candidates)
        if (m.ssz(set) >= 2) variable_sets.push_back(set);
    std::vector<int32_t> coefficient_sets;
    for (const coefficient_argument& a : arguments)
        if (a.element == 0 && m.ssz(a.set) >= 2) coefficient_sets.push_back(a.set);
    if (variable_sets.size() != coefficient_sets.size()) {
        c.words.show(c.errmes);
        say("    Sorry, the number of arguments in coeff " + quoted(name) + " is not as\\\\n     expected. Expect " +
            std::to_string(variable_sets.size()) + " arguments (after ignoring \\\\n     elements and sets of size 1).");
        shock_stop("E-Var and coeff args do not match", termination::ordinary_error, c.errmes);
    }
    bool differ = false;
    for (std::size_t i = 0; i < variable_sets.size(); ++i) {
        // The set numbers must be equal; equal sizes are not enough, since values are paired with
        // components by place and would land on other elements.
        if (variable_sets[i] == coefficient_sets[i]) continue;
        // Noted instead of stopping at once, so that every differing pair is reported before the
        // stop.
        differ = true;
        say("    Sorry, argument number " + std::to_string(i + 1) + " " + quoted(set_name(coefficient_sets[i])) +
            " in coeff " + quoted(name) + "\\\\n     (after ignoring elements and sets of size 1)\\\\n     is not "
            "identical to (ie, has a different name from)");
        say("     the corresponding argument " + quoted(set_name(variable_sets[i])) + " of the variable " +
            quoted(c.variable()) + ".");
        if (c.select) {
            say("     [Remember that, in the \"select from\" case it is the sets");
            say("\\\\n      over which the whole variable ranges which matter.]");
        }
    }
    if (differ) shock_stop("E-Var and coeff args do not match", termination::ordinary_error, c.errmes);
}

}  // namespace

// Checks first that the name is a usable coefficient, then that its arguments fit the variable,
// and only then has the values written straight into shock. Called after read_shock_values has
// made room for nextra values.
void shock_sources::read_coefficient_values(value_context& c) {
    const std::string word = c.words.next(c.errmes);
    // "C(S)" gives "C". Without a "(" the find result is the largest size, so the limit applies,
    // and a shorter word is taken whole.
    const std::string name = word.substr(0, std::min(word.find('('), longest_name));
    const int32_t coefficient = find_coefficient(name);
    const auto& m = mrmgcom1::vars();
    if (coefficient == 0) {
        c.words.show(c.errmes);
        say("    Sorry, " + quoted(name) + " is not a Coefficient.");
        shock_stop("E-Not a coeff", termination::ordinary_error, c.errmes);
    }
    if (fixed::trim(m.cspostsim(coefficient)) != "n") {
        c.words.show(c.errmes);
        say("    Sorry, post-simulation Coefficients cannot be used here.");
        shock_stop("E-Postsim coefficients not allowed", termination::ordinary_error, c.errmes);
    }
    // The model's own coefficients are numbered 1 to numucs, and the system's follow.
    if (coefficient > c.s.numucs) {
        c.words.show(c.errmes);
        say("    Sorry, system-initiated Coefficients cannot be used here.");
        shock_stop("E-System-initiated coefficients not allowed", termination::ordinary_error, c.errmes);
    }
    const std::vector<int32_t> declared = declared_sets(coefficient);
    const std::vector<coefficient_argument> arguments = given_arguments(c, word, name, declared);
    // Must precede the write: it is here that the shape of the coefficient is compared with the
    // places expected for the variable.
    match_with_variable(c, name, arguments);

    value_writes::mgwcvva_args a;
    a.csvctp = "cs";
    a.csvcno = coefficient;
    // The values have to lie next to each other, because pick_selected and the final check take
    // component k at first() + k - 1.
    a.writeto = "arr-nogaps";
    a.writereal = true;
    a.arrays.outarray = c.lists.shock;
    // Writing starts behind the earlier shocks and the ncsh places after them, where the other
    // readers store too.
    a.arrays.outarraystartpos = c.first();
    a.usearginfo = true;
    a.numsstouse = m.numss;
    // Passes on the set and element of each argument in order; a 0 in argeltno marks an argument
    // that runs over its set.
    for (std::size_t i = 0; i < arguments.size() && i < a.argsetno.size(); ++i) {
        a.argsetno[i] = arguments[i].set;
        a.argeltno[i] = arguments[i].element;
    }
    mgwcvva(a, c.errmes);
    // A coefficient ends the statement, so any further word before the ";" is an error.
    c.words.expect(";", c.errmes);
}
