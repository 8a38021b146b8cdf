// EQUATION statements: the equation table, and the descriptions of the submatrices that
// the library computes (one coefficient or constant times one variable, possibly summed
// over further indices), which the statement file holds after "BEQS".
#include <algorithm>
#include <cstring>
#include <map>

#include "base/fixed_text.h"
#include "builder.h"

namespace describe {

namespace {

constexpr int32_t max_row_levels = 4;
constexpr int32_t max_sum_levels = 4;

std::string int_bytes(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// The position of each condensed-system entry ("c"), 0 for the others.
int32_t condensed_number(const column& status, int32_t n) {
    if (status.texts[static_cast<std::size_t>(n - 1)] != "c") return 0;
    return static_cast<int32_t>(std::count(status.texts.begin(), status.texts.begin() + n, std::string("c")));
}

}  // namespace

void builder::add_equation(const source_entry& s, const source_entry& eq) {
    s.allow_only({"equation", "uses", "post_sim", "line", "column"});
    eq.allow_only(
        {"name", "number", "args", "indices", "label", "status", "submatrices", "terms", "expressions", "columns"});
    const std::string name = checked_width(eq.where(), "equation name", eq.required_text("name"), 20);
    const source_entry named(eq.value(), "equation '" + name + "'");
    const int32_t no = equations_.add(named.where(), name);
    equation_rows_.add_entry();
    // The program numbers its equations in statement order; a stated number must agree.
    if (named.has("number") && named.integer("number") != no) {
        refuse(named.where(), "number " + std::to_string(named.integer("number")) + " is not its place " +
                                  std::to_string(no) + " among the equations");
    }
    std::vector<int32_t> args;
    for (const std::string& set : named.texts("args")) args.push_back(sets_.number(named.where(), set));
    if (args.size() > 7) refuse(named.where(), "more than 7 arguments");
    equation_args_.push_back(args);
    equation_rows_.set(no, "EQNM", name);
    equation_rows_.set(no, "EQLB", checked_width(named.where(), "label", named.text("label"), 80));
    const char status = named.letter("status", 'c');
    equation_rows_.set(no, "EQST", std::string(1, status));
    // Only condensed and backsolving equations keep rows in the program.
    equation_rows_.set(no, "EQPG", std::string(1, status == 'c' || status == 'b' ? 'y' : 'n'));
    equation_rows_.set(no, "ENIN", static_cast<int32_t>(args.size()));
    const int32_t terms = static_cast<int32_t>(named.list("terms").size());
    const std::vector<std::string> indices = named.texts("indices");
    const int32_t occurring = add_occurrences(named, indices, args);
    const int32_t submatrices = named.integer("submatrices", occurring);
    if (submatrices < occurring) {
        refuse(named.where(), "fewer submatrices than the variables its terms and expressions name");
    }
    // The submatrices of variables the source does not name keep empty occurrence records.
    occurrences_.equations.insert(occurrences_.equations.end(),
                                  3 * static_cast<std::size_t>(submatrices - occurring), 0);
    equation_rows_.set(no, "ENSB", submatrices);
    apply_overrides(named, equation_rows_, no);
    // The equation's indices and those its terms sum over are index names of the model.
    for (const std::string& index : indices) use_index(named.where(), index);
    if (terms > 0) {
        if (indices.size() != args.size()) refuse(named.where(), "'indices' needs one index per argument");
        if (static_cast<int32_t>(args.size()) > max_row_levels) refuse(named.where(), "terms need at most 4 arguments");
        for (const json& term : named.list("terms")) {
            add_library_submatrix(source_entry(term, named.where() + ", term"), no, indices, args);
        }
    }
    add_equation_expressions(named, no);
    add_statement_row(s, "eq", no, coefficient_numbers(s, "uses"));
}

// The occurrence lists a model compiler writes for the equation: per variable its terms or
// submatrix expressions name (ascending), its number, its count of occurrences and where their
// arguments start in the variables' lists; per argument of each occurrence, the equation index
// it takes (0 for none) and the set it ranges over (0 when it is fixed at an element or its
// compiled submatrix does not say). Returns the number of variables named.
int32_t builder::add_occurrences(const source_entry& eq, const std::vector<std::string>& indices,
                                 const std::vector<int32_t>& row_sets) {
    std::map<int32_t, std::vector<const json*>> terms_of;  // per variable, its terms
    for (const json& term : eq.list("terms")) {
        const source_entry t(term, eq.where() + ", term");
        terms_of[variables_.number(t.where(), t.required_text("variable"))].push_back(&term);
    }
    for (const json& item : eq.list("expressions")) {
        const source_entry e(item, eq.where() + ", expressions");
        if (e.has("submatrix")) terms_of[variables_.number(e.where(), e.required_text("submatrix"))];
    }
    for (const auto& [vc, terms] : terms_of) {
        const std::size_t nargs = variable_args_.at(static_cast<std::size_t>(vc - 1)).size();
        const int32_t start = static_cast<int32_t>(occurrences_.variables.size()) + 1;
        occurrences_.equations.insert(occurrences_.equations.end(),
                                      {vc, std::max<int32_t>(1, static_cast<int32_t>(terms.size())), start});
        if (terms.empty()) {
            occurrences_.variables.insert(occurrences_.variables.end(), nargs, 0);
            occurrences_.variable_sets.insert(occurrences_.variable_sets.end(), nargs, 0);
        }
        for (const json* term : terms) {
            const source_entry t(*term, eq.where() + ", term");
            std::map<std::string, int32_t> sums;
            for (const json& item : t.list("sums")) {
                const source_entry sum(item, t.where() + ", sums");
                sums[upper(sum.required_text("index"))] = sets_.number(sum.where(), sum.required_text("over"));
            }
            for (const json& arg : t.list("args")) {
                int32_t index = 0, set = 0;
                if (arg.is_string()) {
                    const std::string name = upper(arg.get<std::string>());
                    for (std::size_t k = 0; k < indices.size() && k < row_sets.size(); ++k) {
                        if (upper(indices[k]) == name) {
                            index = static_cast<int32_t>(k) + 1;
                            set = row_sets[k];
                        }
                    }
                    if (index == 0 && sums.count(name) != 0) set = sums[name];
                }
                occurrences_.variables.push_back(index);
                occurrences_.variable_sets.push_back(set);
            }
        }
    }
    return static_cast<int32_t>(terms_of.size());
}

// Each expression is that of the submatrix of one variable or of the backsolve of one.
void builder::add_equation_expressions(const source_entry& eq, int32_t eqno) {
    for (const json& item : eq.list("expressions")) {
        const source_entry e(item, eq.where() + ", expressions");
        e.allow_only({"submatrix", "backsolve", "tokens"});
        if (e.has("submatrix") == e.has("backsolve")) refuse(e.where(), "give a submatrix or a backsolve");
        const bool submatrix = e.has("submatrix");
        const std::string variable = e.required_text(submatrix ? "submatrix" : "backsolve");
        const std::string vc = std::to_string(variables_.number(e.where(), variable));
        const std::string eq_text = std::to_string(eqno);
        if (!e.has("tokens")) refuse(e.where(), "an expression needs its tokens");
        const source_entry named(item, e.where() + " of '" + variable + "'");
        add_tokens(named, (submatrix ? "SME" : "BSE") + eq_text + "V" + vc,
                   (submatrix ? "Expression of submatrix " : "Expression of backsolve ") + eq_text + " " + vc);
    }
}

// Records "sf" marker, header (equation, variable, kind, coefficient), the description
// (sign, kind, constant text, loop sets, variable and coefficient argument levels,
// condensed numbers) and, for a coefficient, its argument levels.
void builder::add_library_submatrix(const source_entry& term, int32_t eqno, const std::vector<std::string>& indices,
                                    const std::vector<int32_t>& row_sets) {
    term.allow_only({"variable", "args", "sign", "coefficient", "coefficient_args", "constant", "sums"});
    const int32_t vc = variables_.number(term.where(), term.required_text("variable"));
    const int32_t ceqno = condensed_number(equation_rows_["EQST"], eqno);
    const int32_t cvcno = condensed_number(variable_rows_["VCST"], vc);
    if (ceqno == 0 || cvcno == 0) refuse(term.where(), "equation and variable must be of the condensed system (status c)");
    const std::string sign = term.text("sign", "+");
    if (sign != "+" && sign != "-") refuse(term.where(), "sign must be + or -");
    if (term.has("coefficient") == term.has("constant")) refuse(term.where(), "give a coefficient or a constant");

    // Loop levels: the equation's indices (1..4), then the summed indices (5..8). The library
    // nests level 1 outermost and numbers the rows as it goes, so the equation's indices go in
    // last first: its rows then run with the first index fastest, as every compiled routine,
    // row name and report numbers them.
    std::vector<std::string> level_names(indices.rbegin(), indices.rend());
    std::vector<int32_t> level_sets(row_sets.rbegin(), row_sets.rend());
    std::vector<int32_t> sum_sets;
    for (const json& item : term.list("sums")) {
        const source_entry sum(item, term.where() + ", sums");
        sum.allow_only({"index", "over"});
        const std::string index = sum.required_text("index");
        use_index(sum.where(), index);
        if (std::any_of(level_names.begin(), level_names.end(), [&](const std::string& n) { return upper(n) == upper(index); })) {
            refuse(sum.where(), "index '" + index + "' is used twice");
        }
        level_names.push_back(index);
        sum_sets.push_back(sets_.number(sum.where(), sum.required_text("over")));
    }
    if (static_cast<int32_t>(sum_sets.size()) > max_sum_levels) refuse(term.where(), "at most 4 summed indices");
    level_sets.insert(level_sets.end(), sum_sets.begin(), sum_sets.end());
    const auto level_of = [&](std::size_t k) {
        return k < row_sets.size() ? static_cast<int32_t>(k) + 1 : max_row_levels + static_cast<int32_t>(k - row_sets.size()) + 1;
    };
    // Argument codes: the loop level of an index, or minus the element's number.
    const auto positions = [&](const std::string& key, const std::vector<int32_t>& arg_sets) {
        const json& given = term.list(key);
        if (given.size() != arg_sets.size()) refuse(term.where(), "'" + key + "' needs one entry per argument");
        std::string out;
        for (std::size_t j = 0; j < arg_sets.size(); ++j) {
            int32_t code = 0;
            if (given[j].is_string()) {
                const std::string index = given[j].get<std::string>();
                const auto it = std::find_if(level_names.begin(), level_names.end(),
                                             [&](const std::string& n) { return upper(n) == upper(index); });
                if (it == level_names.end()) refuse(term.where(), "unknown index '" + index + "'");
                const std::size_t k = static_cast<std::size_t>(it - level_names.begin());
                if (level_sets[k] != arg_sets[j]) refuse(term.where(), "index '" + index + "' runs over another set");
                code = level_of(k);
            } else {
                const source_entry el(given[j], term.where() + ", " + key);
                el.allow_only({"element"});
                code = -element_position(el.where(), arg_sets[j], el.required_text("element"));
            }
            out += int_bytes(code);
        }
        return out;
    };
    const std::vector<int32_t>& var_sets = variable_args_.at(static_cast<std::size_t>(vc - 1));
    const std::string vipos = positions("args", var_sets);

    const bool is_coefficient = term.has("coefficient");
    int32_t cs = 0;
    std::string cipos, constant;
    if (is_coefficient) {
        cs = coefficients_.number(term.where(), term.text("coefficient"));
        if (coefficient_rows_["CSTP"].texts[static_cast<std::size_t>(cs - 1)] == "s") {
            refuse(term.where(), "a string coefficient has no values for a submatrix");
        }
        cipos = positions("coefficient_args", coefficient_args_.at(static_cast<std::size_t>(cs - 1)));
    } else {
        constant = checked_width(term.where(), "constant", term.text("constant"), 20);
        std::size_t used = 0;
        try {
            (void)std::stof(constant, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != constant.size()) refuse(term.where(), "constant '" + constant + "' is not a number");
        if (term.has("coefficient_args")) refuse(term.where(), "a constant has no coefficient_args");
    }
    const std::string kind = is_coefficient ? "cf" : "rc";
    const std::string code = "    ";
    submatrix_records_.push_back(code + "sf");
    submatrix_records_.push_back(code + int_bytes(eqno) + int_bytes(vc) + kind + int_bytes(cs));
    std::string description = code + sign + kind + int_bytes(static_cast<int32_t>(constant.size())) +
                              fixed::make(constant, 20) + int_bytes(0) +
                              int_bytes(static_cast<int32_t>(row_sets.size())) +
                              int_bytes(static_cast<int32_t>(sum_sets.size())) +
                              int_bytes(static_cast<int32_t>(level_sets.size()));
    for (const int32_t set : level_sets) description += int_bytes(set);
    description += int_bytes(vc) + vipos + int_bytes(cs) + int_bytes(ceqno) + int_bytes(cvcno);
    submatrix_records_.push_back(description);
    if (is_coefficient) submatrix_records_.push_back(code + cipos);
}

}  // namespace describe
