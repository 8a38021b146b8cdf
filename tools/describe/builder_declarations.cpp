// Declarations of the source: logical files, coefficients and variables.
#include <algorithm>

#include "builder.h"

namespace describe {

namespace {

// Turns the source's file, coefficient and variable entries into numbered table rows. A name_table
// gives each name a number counted from 1, and each reader adds a table row straight after the
// name, so that number finds the row too. Cross references are stored as these numbers, so sets
// must be known before coefficients, and coefficients before the variables that cite them. Side
// lists such as coefficient_args_ grow by one entry per declaration, in the same order. Each
// reader ends with apply_overrides, so explicit columns replace the values it derived.
constexpr int32_t max_arguments = 7;

std::string quoted(const std::string& kind, const std::string& name) { return kind + " '" + name + "'"; }

}  // namespace

// The number is the size after the push, so the first name gets 1. The lookup key is upper-cased
// while names_ keeps the spelling given, so "Price" and "PRICE" share one key.
int32_t name_table::add(const std::string& where, const std::string& name) {
    if (name.empty()) refuse(where, "the " + kind_ + " has no name");
    if (contains(name)) refuse(where, kind_ + " '" + name + "' is declared twice");
    names_.push_back(name);
    numbers_[upper(name)] = size();
    return size();
}

// Depends on refuse not returning, since the iterator is dereferenced right after the check. A
// name is found only once it has been added, which fixes the order in which the readers can run.
int32_t name_table::number(const std::string& where, const std::string& name) const {
    const auto it = numbers_.find(upper(name));
    if (it == numbers_.end()) refuse(where, "unknown " + kind_ + " '" + name + "'");
    return it->second;
}

// Writes the entry's "columns" object straight into its table row, choosing the form by column:
// checked text, one integer, or a list with exactly one value per row of the column. Only table
// cells change; side lists such as variable_args_ keep what the reader stored.
void builder::apply_overrides(const source_entry& e, column_group& group, int32_t entry) const {
    if (!e.has("columns")) return;
    const source_entry columns = e.child("columns");
    for (const auto& item : columns.value().items()) {
        const std::string& header = item.key();
        if (!group.has(header)) refuse(e.where(), "column '" + header + "' does not belong to this entry");
        const column& c = group[header];
        if (c.is_text()) {
            group.set(entry, header, checked_width(e.where(), "column " + header, columns.text(header),
                                                   static_cast<std::size_t>(c.width)));
        } else if (c.rows == 1) {
            group.set(entry, header, columns.integer(header));
        } else {
            const std::vector<int32_t> values = columns.integers(header);
            if (static_cast<int32_t>(values.size()) != c.rows) {
                refuse(e.where(), "column '" + header + "' needs " + std::to_string(c.rows) + " values");
            }
            // Column rows count from 1 and the vector from 0, so with c.rows = 3 the values at 0,
            // 1 and 2 go to rows 1, 2 and 3.
            for (int32_t r = 1; r <= c.rows; ++r) group.set(entry, header, values[static_cast<std::size_t>(r - 1)], r);
        }
    }
}

// Keeps the order and any repeats of the names listed. An unknown name is refused under the
// entry's own location.
std::vector<int32_t> builder::coefficient_numbers(const source_entry& s, const std::string& key) const {
    std::vector<int32_t> out;
    for (const std::string& name : s.texts(key)) out.push_back(coefficients_.number(s.where(), name));
    return out;
}

void builder::read_files() {
    for (const json& item : top_.list("files")) {
        // The name is not yet known to be present, so messages use the position: the third entry
        // is "file 3". Once the name has been read, the same item is wrapped again under its
        // quoted name.
        const source_entry f(item, "file " + std::to_string(files_.size() + 1));
        f.allow_only({"name", "kind", "format", "actual", "text_layout", "separator", "updated_data", "columns"});
        const std::string name = checked_width(f.where(), "file name", f.required_text("name"), 20);
        const source_entry named(item, quoted("file", name));
        const int32_t fl = files_.add(named.where(), name);
        // Must directly accompany files_.add, because fl is used below as the row number in
        // file_rows_.
        file_rows_.add_entry();
        const std::string kind = named.text("kind", "old");
        if (kind != "old" && kind != "new" && kind != "wuv") refuse(named.where(), "kind must be old, new or wuv");
        file_rows_.set(fl, "FLTP", kind);
        const char format = named.letter("format", 'h', "htg");
        file_rows_.set(fl, "FLFM", std::string(1, format));
        file_rows_.set(fl, "FLLN", name);
        const std::string actual = checked_width(named.where(), "actual name", named.text("actual"), 40);
        file_rows_.set(fl, "FLAN", actual);
        if (!actual.empty()) file_rows_.set(fl, "FLST", "a");
        // A new text file without a layout is written in row order, as a FILE statement
        // without an order gives it.
        const std::string layout = kind == "new" && format == 't' ? "row" : "";
        file_rows_.set(fl, "FLTO",
                       checked_width(named.where(), "text layout", named.text("text_layout", layout), 3));
        file_rows_.set(fl, "FLSP", std::string(1, named.letter("separator", ' ')));
        // One letter per file in declaration order, so the entry for file fl sits at index fl - 1.
        updated_data_files_.push_back(named.flag("updated_data") ? "y" : "n");
        apply_overrides(named, file_rows_, fl);
    }
}

// Resolves argument and mapping sets through sets_, so the sets must already be numbered. Later
// readers use the rows and argument lists left here.
void builder::read_coefficients() {
    for (const json& item : top_.list("coefficients")) {
        const source_entry c0(item, "coefficient " + std::to_string(coefficients_.size() + 1));
        const std::string name = checked_width(c0.where(), "coefficient name", c0.required_text("name"), 12);
        const source_entry c(item, quoted("coefficient", name));
        c.allow_only({"name", "args", "type", "label", "string_length", "post_sim", "mapping", "range",
                      "assigned", "never_calculated", "columns"});
        const int32_t cs = coefficients_.add(c.where(), name);
        coefficient_rows_.add_entry();
        std::vector<int32_t> args;
        for (const std::string& set : c.texts("args")) args.push_back(sets_.number(c.where(), set));
        if (static_cast<int32_t>(args.size()) > max_arguments) refuse(c.where(), "more than 7 arguments");
        // Pushed once per coefficient, even when there are no arguments, so that index cs - 1
        // stays right for the lookups in read_variables and add_library_submatrix.
        coefficient_args_.push_back(args);
        coefficient_rows_.set(cs, "CSNM", name);
        coefficient_rows_.set(cs, "CNIN", static_cast<int32_t>(args.size()));
        const std::string type = c.text("type", "real");
        if (type != "real" && type != "integer" && type != "string") {
            refuse(c.where(), "type must be real, integer or string");
        }
        // Stores r, i or s. add_library_submatrix tests for "s" to refuse string coefficients.
        coefficient_rows_.set(cs, "CSTP", type.substr(0, 1));
        if (type == "string") {
            const int32_t length = c.required_integer("string_length");
            if (length < 1) refuse(c.where(), "string_length must be at least 1");
            coefficient_rows_.set(cs, "CSCL", length);
        } else if (c.has("string_length")) {
            refuse(c.where(), "string_length belongs to string coefficients");
        }
        coefficient_rows_.set(cs, "CSLB", checked_width(c.where(), "label", c.text("label"), 80));
        coefficient_rows_.set(cs, "CSPI", c.flag("post_sim") ? "y" : "n");
        coefficient_rows_.set(cs, "CSAS", std::string(1, c.letter("assigned", 'a', "asn")));
        coefficient_rows_.set(cs, "CSOW", c.flag("never_calculated") ? "y" : "n");
        if (c.has("mapping")) {
            const source_entry m = c.child("mapping");
            m.allow_only({"from", "to", "kind"});
            const int32_t from = sets_.number(m.where(), m.required_text("from"));
            const int32_t to = sets_.number(m.where(), m.required_text("to"));
            // The argument list must be exactly the domain set. If "from" is set 3, only {3}
            // passes; an empty list or {3, 3} is refused.
            if (type != "integer" || args != std::vector<int32_t>{from}) {
                refuse(c.where(), "a set mapping is an integer coefficient over its domain set");
            }
            coefficient_rows_.set(cs, "CSMD", from);
            coefficient_rows_.set(cs, "CSMC", to);
            coefficient_rows_.set(cs, "CSMT", checked_width(m.where(), "kind", m.text("kind", "?p"), 2));
        }
        const std::vector<std::string> range = c.texts("range");
        if (range.size() > 2) refuse(c.where(), "at most two range restrictions");
        if (!range.empty()) coefficient_rows_.set(cs, "CSRC", "y");
        // Restrictions are stored one character per entry in range_texts_, shared by all
        // coefficients. With the list empty, ">0" adds G, T, 0 and gives CSRP 1; the next
        // coefficient's text then starts at 4.
        for (std::size_t k = 0; k < range.size(); ++k) {
            // The two-character operators come first because matching is by prefix. Otherwise
            // ">=0" would match ">" and leave "=0" as its bound.
            static const std::vector<std::pair<std::string, std::string>> ops = {
                {">=", "GE"}, {"<=", "LE"}, {">", "GT"}, {"<", "LT"}};
            const auto op = std::find_if(ops.begin(), ops.end(),
                                         [&](const auto& o) { return range[k].rfind(o.first, 0) == 0; });
            // Without a matching operator the bound is empty, so op is not dereferenced at the end
            // of the list. std::stof then throws and the entry is refused below.
            const std::string bound = op == ops.end() ? "" : range[k].substr(op->first.size());
            std::size_t used = 0;
            try {
                (void)std::stof(bound, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // Comparing used with the whole length refuses trailing text: "1.5x" parses only 3 of
            // its 4 characters. Empty and out-of-range numbers arrive here with used set to 0.
            if (op == ops.end() || used == 0 || used != bound.size() || bound.size() > 20) {
                refuse(c.where(), "range restriction '" + range[k] + "' is not <, <=, > or >= and a number");
            }
            const int32_t start = static_cast<int32_t>(range_texts_.size()) + 1;
            // Set only for the first restriction; a negative start marks that a second one follows
            // directly. For ">=0" and "<1" on an empty list, CSRP is -1 and the text is GE0LT1.
            if (k == 0) coefficient_rows_.set(cs, "CSRP", range.size() == 1 ? start : -start);
            for (const char ch : op->second + bound) range_texts_.emplace_back(1, ch);
        }
        apply_overrides(c, coefficient_rows_, cs);
    }
}

// Needs sets_ and the coefficient tables filled, and also writes back into coefficient_rows_ for a
// levels coefficient.
void builder::read_variables() {
    for (const json& item : top_.list("variables")) {
        const source_entry v0(item, "variable " + std::to_string(variables_.size() + 1));
        const std::string name = checked_width(v0.where(), "variable name", v0.required_text("name"), 15);
        const source_entry v(item, quoted("variable", name));
        v.allow_only({"name", "args", "type", "status", "label", "levels", "orig_level", "levels_name", "class",
                      "submatrix_coefficients", "columns"});
        const int32_t vc = variables_.add(v.where(), name);
        variable_rows_.add_entry();
        std::vector<int32_t> args;
        for (const std::string& set : v.texts("args")) args.push_back(sets_.number(v.where(), set));
        if (static_cast<int32_t>(args.size()) > max_arguments) refuse(v.where(), "more than 7 arguments");
        variable_args_.push_back(args);
        variable_rows_.set(vc, "VCNM", name);
        variable_rows_.set(vc, "VNIN", static_cast<int32_t>(args.size()));
        const std::string type = v.text("type", "percent");
        if (type != "percent" && type != "change") refuse(v.where(), "type must be percent or change");
        variable_rows_.set(vc, "VCTP", type == "percent" ? "p" : "c");
        // Case matters here: b and B are different statuses, and make_head counts only c and b.
        variable_rows_.set(vc, "VCST", std::string(1, v.letter("status", 'c', "cbosB")));
        variable_rows_.set(vc, "VCLB", checked_width(v.where(), "label", v.text("label"), 80));
        variable_rows_.set(vc, "VCVT", std::string(1, v.letter("class", 'u')));
        if (v.has("levels")) {
            const int32_t cs = coefficients_.number(v.where(), v.text("levels"));
            // The sets must agree in number and order, so a variable over {1, 2} cannot take
            // levels from a coefficient over {2, 1}.
            if (coefficient_args_[static_cast<std::size_t>(cs - 1)] != args) {
                refuse(v.where(), "levels coefficient '" + v.text("levels") + "' has other arguments");
            }
            variable_rows_.set(vc, "VCLV", cs);
            // The link is stored both ways. This runs after the coefficient's own overrides and so
            // replaces a CSDI given there; if two variables name the same coefficient, the later
            // one stays.
            coefficient_rows_.set(cs, "CSDI", vc);
        }
        variable_rows_.set(vc, "VCLC", checked_width(v.where(), "levels name", v.text("levels_name"), 16));
        // ORIG_LEVEL: one levels value, written as text, for every component (VCLV -1).
        if (v.has("orig_level")) {
            if (v.has("levels") || v.has("levels_name")) refuse(v.where(), "orig_level goes with no other levels");
            // No coefficient is linked in this case, so -1 takes the place of a coefficient number
            // and the value's text goes in the column otherwise used for the levels name.
            variable_rows_.set(vc, "VCLV", -1);
            variable_rows_.set(vc, "VCLC", checked_width(v.where(), "orig_level", v.text("orig_level"), 16));
        }
        const std::vector<int32_t> used = coefficient_numbers(v, "submatrix_coefficients");
        variable_rows_.set(vc, "NCSV", static_cast<int32_t>(used.size()));
        // One flat list for all variables, split by the NCSV counts: with counts 2 and 3, the
        // first variable owns entries 1 to 2 and the second 3 to 5.
        variable_submatrix_coefficients_.insert(variable_submatrix_coefficients_.end(), used.begin(), used.end());
        apply_overrides(v, variable_rows_, vc);
    }
}

}  // namespace describe
