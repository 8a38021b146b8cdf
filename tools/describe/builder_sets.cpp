// SET and SUBSET statements: the set and subset tables, the element names written out in
// the source, and the packed form of set expressions.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "builder.h"

namespace describe {

namespace {

// Definition codes of derived sets, held in the size, start and end coefficient fields.
constexpr int32_t set_equality = -130;
// Negative codes cannot be mistaken for coefficient numbers, which count from 1 in the same three
// fields.
constexpr int32_t set_product = -140;
constexpr int32_t set_expression = -150;
constexpr int32_t set_condition = -200;

// Operator terms of set expressions.
struct operator_term {
    const char* word;
    // Negative, because the code goes into the same term list as the numbers of sets, which count
    // from 1.
    int32_t code;
};
// add_set_expression searches this table before it looks for a set, so a word listed here is read
// as the operator even where a set bears the same name. Words are compared in capitals.
constexpr operator_term operator_terms[] = {{"(", -1}, {")", -2}, {"union", -3}, {"intersect", -4},
                                            {"+", -5}, {"-", -6}, {"\\", -7}};
// Single elements are coded from here downwards: the first of an expression is -21, the second
// -22. Operator codes must stay above -21 to keep the two ranges apart.
constexpr int32_t singleton_base = 20;

// A size bound past the largest 4-byte count is held at it, as the program holds the bound of
// a product set it defines itself: the bound is a maximum, and each set's size is checked
// against what the element store can hold as the set is made.
int32_t held_bound(int64_t bound) { return static_cast<int32_t>(std::clamp<int64_t>(bound, 0, INT32_MAX)); }

}  // namespace

// Fills the set's row from the one definition the source gives, then adds the statement row.
// collect_sets has numbered the set names beforehand, so a definition can look up another set by
// name, and the checks here compare numbers to keep it to sets whose rows exist.
void builder::add_set(const source_entry& s, const source_entry& statement) {
    s.allow_only({"set", "post_sim", "line", "column"});
    const source_entry set(statement.value(), "set '" + statement.required_text("name") + "'");
    set.allow_only({"name", "label", "elements", "read", "size", "fixed_size", "intertemporal",
                    "size_coefficient", "expression", "equal_to", "product", "formula", "columns"});
    const std::string name = set.required_text("name");
    // The row number has to equal the number collect_sets gave the name, since other methods use a
    // number from sets_ to index set_rows_ and the element lists.
    const int32_t st = set_rows_.add_entry();  // numbered in statement order, as collected

    // Both lists get an entry for a set of whatever kind, so that position st - 1 belongs to this
    // set even when it names no elements.
    set_elements_.emplace_back();
    set_long_elements_.emplace_back();
    set_rows_.set(st, "STNM", name);
    set_rows_.set(st, "STLB", checked_width(set.where(), "label", set.text("label"), 80));
    set_rows_.set(st, "STPS", s.flag("post_sim") ? "y" : "n");

    const int sources = static_cast<int>(set.has("elements")) + set.has("read") + set.has("intertemporal") +
                        set.has("size_coefficient") + set.has("expression") + set.has("equal_to") +
                        set.has("product") + set.has("formula");
    if (sources != 1) {
        refuse(set.where(), "give exactly one of elements, read, intertemporal, size_coefficient, expression, "
                            "equal_to, product, formula");
    }
    const auto size_bound = [&]() {
        const int32_t n = set.required_integer("size");
        if (n < 0) refuse(set.where(), "size must not be negative");
        return n;
    };
    const auto bound_of = [&](int32_t other) { return set_rows_["SZUB"].ints[static_cast<std::size_t>(other - 1)]; };
    // Names of later sets are known too, so finding the name is not enough. The set itself is
    // refused along with later ones, since n == st means a definition in terms of itself.
    const auto earlier_set = [&](const std::string& other) {
        const int32_t n = sets_.number(set.where(), other);
        if (n >= st) refuse(set.where(), "set '" + other + "' is defined after this one");
        return n;
    };

    if (set.has("elements")) {
        std::vector<std::string>& names = set_elements_.back();
        std::set<std::string> listed;  // the names so far, in capitals
        for (const json& e : set.list("elements")) {
            std::string element, long_name;
            if (e.is_string()) {
                element = e.get<std::string>();
            } else {
                const source_entry el(e, set.where() + ", element " + std::to_string(names.size() + 1));
                el.allow_only({"name", "long_name"});
                element = el.required_text("name");
                long_name = checked_width(el.where(), "long name", el.text("long_name"), 40);
            }
            checked_width(set.where(), "element name", element, 12);
            if (element.empty()) refuse(set.where(), "an element name is blank");
            // With "Coal" in the list, "COAL" is refused as well, because element_position
            // compares in capitals and would find the first of the two for both.
            if (!listed.insert(upper(element)).second) refuse(set.where(), "element '" + element + "' is listed twice");
            names.push_back(element);
            // The short name stands in for a missing long name, which keeps this list in step with
            // names, entry for entry.
            set_long_elements_.back().push_back(long_name.empty() ? element : long_name);
        }
        set_rows_.set(st, "SZUB", static_cast<int32_t>(names.size()));
        set_rows_.set(st, "ELST", "f");
    } else if (set.has("read")) {
        const source_entry r = set.child("read");
        r.allow_only({"file", "header"});
        set_rows_.set(st, "SZUB", size_bound());
        set_rows_.set(st, "STZS", set.flag("fixed_size") ? "f" : "e");
        set_rows_.set(st, "ELST", "r");
        set_rows_.set(st, "STEF", files_.number(r.where(), r.required_text("file")));
        set_rows_.set(st, "STEH", checked_width(r.where(), "header", r.required_text("header"), 4));
    } else if (set.has("intertemporal")) {
        const source_entry t = set.child("intertemporal");
        t.allow_only({"stem", "start", "end", "start_coefficient", "end_coefficient"});
        set_rows_.set(st, "STTP", "i");
        set_rows_.set(st, "ELST", "i");
        set_rows_.set(st, "STTM", checked_width(t.where(), "stem", t.required_text("stem"), 6));
        const int32_t start = t.required_integer("start"), end = t.required_integer("end");
        set_rows_.set(st, "STSI", start);
        set_rows_.set(st, "STEI", end);
        if (t.has("start_coefficient") || t.has("end_coefficient")) {
            for (const auto& [key, header] : {std::pair{"start_coefficient", "STIS"}, {"end_coefficient", "STIE"}}) {
                if (!t.has(key)) continue;
                const int32_t cs = coefficients_.number(t.where(), t.text(key));
                if (coefficient_rows_["CSTP"].texts[static_cast<std::size_t>(cs - 1)] != "i") {
                    refuse(t.where(), std::string(key) + " must be an integer coefficient");
                }
                set_rows_.set(st, header, cs);
            }
            set_rows_.set(st, "STZS", "e");
            set_rows_.set(st, "SZUB", size_bound());
        } else {
            // From 3 to 7 gives 5 elements. An end before the start gives 0 instead of a negative
            // bound.
            set_rows_.set(st, "SZUB", std::max(0, end - start + 1));
        }
    } else if (set.has("size_coefficient")) {
        const int32_t cs = coefficients_.number(set.where(), set.text("size_coefficient"));
        if (coefficient_rows_["CSTP"].texts[static_cast<std::size_t>(cs - 1)] != "i" ||
            !coefficient_args_[static_cast<std::size_t>(cs - 1)].empty()) {
            refuse(set.where(), "size_coefficient must be an integer coefficient without arguments");
        }
        set_rows_.set(st, "STZS", "c");
        set_rows_.set(st, "STZC", cs);
        set_rows_.set(st, "SZUB", size_bound());
    } else if (set.has("equal_to")) {
        const int32_t other = earlier_set(set.text("equal_to"));
        // With this code in the three coefficient fields, STSI holds the number of the other set
        // instead of a start value.
        for (const char* h : {"STZC", "STIS", "STIE"}) set_rows_.set(st, h, set_equality);
        set_rows_.set(st, "STSI", other);
        set_rows_.set(st, "STZS", "=");
        set_rows_.set(st, "ELST", "=");
        // The bound of a formula set is filled in by now: add_set_formula wants the formula
        // straight after its SET statement, and a set placed between the two makes that formula
        // refused.
        set_rows_.set(st, "SZUB", bound_of(other));
    } else if (set.has("product")) {
        const std::vector<std::string> factors = set.texts("product");
        if (factors.size() != 2) refuse(set.where(), "a product has two sets");
        const int32_t a = earlier_set(factors[0]), b = earlier_set(factors[1]);
        for (const char* h : {"STZC", "STIS", "STIE"}) set_rows_.set(st, h, set_product);
        set_rows_.set(st, "STSI", a);
        set_rows_.set(st, "STEI", b);
        set_rows_.set(st, "STZS", "p");
        set_rows_.set(st, "ELST", "p");
        // Multiplied in 8 bytes: 100000 by 50000 is 5000000000, past the 4-byte range, and is held
        // at 2147483647.
        set_rows_.set(st, "SZUB", held_bound(int64_t{bound_of(a)} * bound_of(b)));
    } else if (set.has("formula")) {
        // The members are those a set formula (the next statement) flags among the elements
        // of its big set; that statement fills in the big set and the subset.
        if (!set.flag("formula")) refuse(set.where(), "'formula' is true or absent");
        for (const char* h : {"STZC", "STIS", "STIE"}) set_rows_.set(st, h, set_condition);
        set_rows_.set(st, "STZS", "e");
        set_rows_.set(st, "ELST", "F");
        // The entry waits for add_set_formula to complete it; check_formula_sets refuses the
        // source if that has not happened. The statement's place is kept for that message.
        formula_sets_.push_back({st, set.where()});
    } else {
        add_set_expression(set, st);
    }
    // Has to follow the branches, as the mark "e" on an intertemporal set is written there. An
    // intertemporal set with plain numbers for both ends has its size worked out, so a given one
    // is refused.
    if (set.has("size") && !set.has("read") && !set.has("size_coefficient") &&
        !(set.has("intertemporal") && set_rows_["STZS"].texts[static_cast<std::size_t>(st - 1)] == "e")) {
        refuse(set.where(), "size is given by the definition");
    }
    if (set.has("fixed_size") && !set.has("read")) refuse(set.where(), "fixed_size belongs to sets read from files");
    // The coefficient fields are read back from the row after this call, so a change it makes to
    // them also reaches the statement's coefficient list.
    apply_overrides(set, set_rows_, st);
    // The coefficients that give the size, the start or the end: the statement plan reads them
    // before the SET statement through its coefficient list.
    std::vector<int32_t> uses;
    const auto column_of = [&](const char* header) { return set_rows_[header].ints[static_cast<std::size_t>(st - 1)]; };
    if (set.has("size_coefficient")) uses.push_back(column_of("STZC"));
    if (set.has("intertemporal")) {
        for (const char* header : {"STIS", "STIE"}) {
            if (column_of(header) > 0) uses.push_back(column_of(header));
        }
    }
    add_statement_row(s, "st", st, uses);
}

// The terms of the expression in writing order. The size bound is the sum of the
// operands' bounds, an upper bound whatever the operators.
void builder::add_set_expression(const source_entry& set, int32_t st) {
    // The scan keeps two facts about what has been read: whether an operand must come next and how
    // many parentheses are open. With A, B and C as sets 1, 2 and 3, "A union ( B - C )" becomes
    // 1, -3, -1, 2, -6, 3, -2.
    int32_t terms = 0, singletons = 0, depth = 0;
    int64_t bound = 0;
    bool want_operand = true;
    std::vector<int32_t> codes;
    const auto names_unknown = [&](int32_t set) {
        return set_rows_["ELST"].texts[static_cast<std::size_t>(set - 1)] == "u";
    };
    for (const json& t : set.list("expression")) {
        int32_t code = 0;
        if (t.is_object()) {
            const source_entry single(t, set.where() + ", expression");
            single.allow_only({"element"});
            const std::string element = checked_width(single.where(), "element", single.required_text("element"), 12);
            set_singletons_.push_back(element);
            // The numbering starts anew at -21 in each expression, while set_singletons_ goes on
            // growing, so finding a name there takes the NSSG counts of the earlier sets too.
            code = -(singleton_base + ++singletons);
            bound += 1;
        } else if (t.is_string()) {
            const std::string word = t.get<std::string>();
            const auto op = std::find_if(std::begin(operator_terms), std::end(operator_terms),
                                         [&](const operator_term& o) { return upper(o.word) == upper(word); });
            if (op != std::end(operator_terms)) {
                code = op->code;
            } else {
                const int32_t other = sets_.number(set.where(), word);
                if (other >= st) refuse(set.where(), "set '" + word + "' is defined after this one");
                code = other;
                // A set named twice adds its bound twice, which keeps the sum an upper bound. The
                // sum stays in 8 bytes until the end.
                bound += set_rows_["SZUB"].ints[static_cast<std::size_t>(other - 1)];
            }
        } else {
            refuse(set.where(), "an expression term is a set name, an operator or {\"element\": name}");
        }
        // Operands and operators alternate; parentheses keep the place of an operand.
        const bool operand = code > 0 || code <= -(singleton_base + 1);
        // An opening parenthesis leaves want_operand true, so "( (" passes and an operator right
        // after "(" does not.
        if (code == -1) {
            if (!want_operand) refuse(set.where(), "'(' where an operator is expected");
            ++depth;
        } else if (code == -2) {
            // The operand wanted before ")" rules out "( )" and "A + )". Afterwards want_operand
            // is still false, so another set cannot follow directly.
            if (want_operand || depth == 0) refuse(set.where(), "unexpected ')'");
            --depth;
        } else if (operand != want_operand) {
            refuse(set.where(), want_operand ? "an operator where a set is expected" : "two sets without operator");
        } else {
            want_operand = !operand;
        }
        set_expression_terms_.push_back(code);
        codes.push_back(code);
        ++terms;
    }
    if (terms == 0 || want_operand || depth != 0) refuse(set.where(), "the expression is incomplete");
    // The program takes the names of an expression's sets; of a set without names (sized by a
    // coefficient) only as BIG - LIT, whose size alone it works out.
    const bool complement_of_unknown =
        codes.size() == 3 && codes[0] > 0 && codes[1] == -6 && codes[2] > 0 && !names_unknown(codes[0]);
    // k is a position in the source list as well, since each item of it gave exactly one code. The
    // message relies on that to quote the name, and a code above 0 comes from a string item.
    for (std::size_t k = 0; k < codes.size(); ++k) {
        if (codes[k] <= 0 || !names_unknown(codes[k]) || (complement_of_unknown && k == 2)) continue;
        refuse(set.where(), "set '" + set.list("expression")[k].get<std::string>() +
                                "' has no element names, which an expression takes");
    }
    set_rows_.set(st, "NTSE", terms);
    set_rows_.set(st, "NSSG", singletons);
    for (const char* h : {"STZC", "STIS", "STIE"}) set_rows_.set(st, h, set_expression);
    set_rows_.set(st, "STZS", "e");
    set_rows_.set(st, "ELST", "E");
    // Two sets with bounds 10 and 5 and one single element give 16. The sum is held because large
    // operands together can pass the 4-byte range.
    set_rows_.set(st, "SZUB", held_bound(bound));
}

// Completes a set that add_set left open with "formula": true: finds its entry in formula_sets_,
// checks that the formula stands right behind the SET statement, and fills in the big set and the
// subset.
void builder::add_set_formula(const source_entry& s, const source_entry& sf) {
    s.allow_only({"set_formula", "uses", "tokens", "post_sim", "line", "column"});
    sf.allow_only({"set", "big", "subset"});
    const std::string name = sf.required_text("set");
    // Its marker is that of a formula carried out once per run, which a loop does not take.
    if (open_loops_ > 0) refuse(sf.where(), "a set formula stands outside loops");
    const int32_t st = sets_.number(sf.where(), name);
    const auto defined = std::find_if(formula_sets_.begin(), formula_sets_.end(),
                                      [&](const formula_set& f) { return f.set == st; });
    if (defined == formula_sets_.end()) refuse(sf.where(), "set '" + name + "' is not a set with \"formula\": true");
    if (defined->has_formula) refuse(sf.where(), "set '" + name + "' has a set formula already");
    // The set's statement runs right after its formula and turns the flags into the set.
    const int32_t previous = statement_rows_.entries();
    if (previous < 1 || statement_rows_["IGTP"].texts[static_cast<std::size_t>(previous - 1)] != "st" ||
        statement_rows_["IGTN"].ints[static_cast<std::size_t>(previous - 1)] != st) {
        refuse(sf.where(), "the set formula follows the SET statement of '" + name + "' directly");
    }
    if (s.flag("post_sim") != (statement_rows_["IGPS"].texts[static_cast<std::size_t>(previous - 1)] == "y")) {
        refuse(sf.where(), "the set formula and the SET statement of '" + name + "' differ in post_sim");
    }
    const int32_t big = sets_.number(sf.where(), sf.required_text("big"));
    if (big >= st) refuse(sf.where(), "the big set '" + sets_.name(big) + "' is defined after '" + name + "'");
    const int32_t subset = sf.required_integer("subset");
    // The SUBSET statement can't stand before this one, as it needs the SET statement, which the
    // formula follows directly. So the lower end of the range is tested now and check_formula_sets
    // does the rest.
    if (subset < 1) refuse(sf.where(), "'subset' is the number of a SUBSET statement, from 1");
    defined->has_formula = true;
    defined->big = big;
    defined->subset = subset;
    set_rows_.set(st, "STSI", big);
    set_rows_.set(st, "STEI", subset);
    // The members are picked from the big set, so its bound serves. add_set left the field
    // unfilled for this kind of set.
    set_rows_.set(st, "SZUB", set_rows_["SZUB"].ints[static_cast<std::size_t>(big - 1)]);
    add_marked_formula(s, -1);  // carried out once per run
}

// Works on the finished tables: the subset statements come after the set formulas that name them,
// so these checks have to wait until the statements have been read.
void builder::check_formula_sets() const {
    for (const formula_set& f : formula_sets_) {
        if (!f.has_formula) refuse(f.where, "no set formula follows its SET statement");
        const std::string what = "the set formula of '" + sets_.name(f.set) + "'";
        if (f.subset > subset_rows_.entries()) {
            refuse(f.where, what + " names subset " + std::to_string(f.subset) + ", but there are " +
                                std::to_string(subset_rows_.entries()));
        }
        const auto at = static_cast<std::size_t>(f.subset - 1);
        if (subset_rows_["SSLS"].ints[at] != f.set || subset_rows_["SSBS"].ints[at] != f.big) {
            refuse(f.where, what + " fills subset " + std::to_string(f.subset) + ", which is not '" +
                                sets_.name(f.set) + "' in '" + sets_.name(f.big) + "'");
        }
    }
}

void builder::add_subset(const source_entry& s, const source_entry& subset) {
    s.allow_only({"subset", "post_sim", "line", "column"});
    subset.allow_only({"small", "big", "kind", "read", "columns"});
    // The number handed out here, from 1 up, is the one a set formula gives in 'subset'.
    const int32_t ss = subset_rows_.add_entry();
    const int32_t small = sets_.number(subset.where(), subset.required_text("small"));
    const int32_t big = sets_.number(subset.where(), subset.required_text("big"));
    if (small == big) refuse(subset.where(), "a set is not a subset of itself");
    // A number alone does not show that a set is defined, since collect_sets hands them out at the
    // start; having a row does.
    for (const int32_t n : {small, big}) {
        if (n > set_rows_.entries()) refuse(subset.where(), "set '" + sets_.name(n) + "' is defined later");
    }
    subset_rows_.set(ss, "SSLS", small);
    subset_rows_.set(ss, "SSBS", big);
    subset_rows_.set(ss, "SSPS", s.flag("post_sim") ? "y" : "n");
    // Without 'kind' the letter follows from 'read': n with it, e without. The checks below then
    // tie n and 'read' to each other in both directions.
    char kind = subset.letter("kind", subset.has("read") ? 'n' : 'e', "ensfC");
    if (subset.has("read")) {
        if (kind != 'n') refuse(subset.where(), "a subset read from a file is of kind n");
        const source_entry r = subset.child("read");
        r.allow_only({"file", "header"});
        subset_rows_.set(ss, "SSEF", files_.number(r.where(), r.required_text("file")));
        subset_rows_.set(ss, "SSEH", checked_width(r.where(), "header", r.required_text("header"), 4));
    } else if (kind == 'n') {
        refuse(subset.where(), "a subset of kind n needs 'read'");
    }
    subset_rows_.set(ss, "SSTP", std::string(1, kind));
    apply_overrides(subset, subset_rows_, ss);
    add_statement_row(s, "ss", ss, {});
}

}  // namespace describe
