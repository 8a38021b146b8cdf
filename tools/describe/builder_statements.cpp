// The statements of the source in order: each adds its row to the statement table, its
// coefficients to the statement coefficient list, its marker to the statement file and
// its entry to the table of its kind.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "builder.h"

namespace describe {

namespace {

// A loop takes two of these, one record for its begin and one for its end.
constexpr int32_t max_loop_records = 600;
constexpr int32_t max_write_table = 10000;

// The last branch of read_statement takes whatever kind is left over as zerodivide, so a kind
// added here needs its own branch there.
const std::vector<std::string> statement_kinds = {"set",      "subset", "read",     "formula",
                                                  "write",    "display", "transfer", "loop",
                                                  "equation", "update",  "assertion", "zerodivide",
                                                  "membership", "set_formula"};

// Goes through the known kinds rather than the keys of the statement, so an unknown key is passed
// over here and left to the allow_only call of the kind's own method.
std::string kind_of(const source_entry& s) {
    std::string found;
    for (const std::string& k : statement_kinds) {
        if (!s.has(k)) continue;
        if (!found.empty()) refuse(s.where(), "holds both '" + found + "' and '" + k + "'");
        found = k;
    }
    if (found.empty()) refuse(s.where(), "is none of set, subset, read, formula, write, display, transfer, "
                                         "loop, equation, update, assertion, zerodivide, membership, set_formula");
    return found;
}

}  // namespace

// Numbers the sets before their statements are read. The walk takes a list in order and enters a
// loop's body at the place of the loop, as add_loop does, so the numbers agree with the rows
// add_set makes. Both walks have to change together.
void builder::collect_sets(const json& list) {
    for (const json& item : list) {
        if (!item.is_object()) continue;  // refused in the statement walk
        if (item.contains("set") && item.at("set").is_object()) {
            const source_entry set(item.at("set"), "set statement");
            const std::string name = checked_width(set.where(), "set name", set.required_text("name"), 12);
            sets_.add("set '" + name + "'", name);
        }
        if (item.contains("body") && item.at("body").is_array()) collect_sets(item.at("body"));
    }
}

// Makes the one row a statement, or one end of a loop, has in the statement table, and keeps the
// coefficient list and the markers in the same order as the rows. The letter is 'b' or 'e' for the
// two ends of a loop.
int32_t builder::add_statement_row(const source_entry& s, const std::string& kind, int32_t number,
                                   const std::vector<int32_t>& coefficients, char letter) {
    const int32_t ig = statement_rows_.add_entry();
    statement_rows_.set(ig, "IGTP", kind);
    // Without a line in the source, the row's own number stands in. The end of a loop takes
    // 'end_line', as its 'line' belongs to the begin.
    statement_rows_.set(ig, "IGLN", letter == 'e' ? s.integer("end_line", ig) : s.integer("line", ig));
    statement_rows_.set(ig, "IGCN", letter == 'e' ? 1 : s.integer("column", 1));
    statement_rows_.set(ig, "NCSR", static_cast<int32_t>(coefficients.size()));
    statement_rows_.set(ig, "IGPS", s.flag("post_sim") ? "y" : "n");
    statement_rows_.set(ig, "IGTN", number);
    // The lists of the statements lie end to end with no separators, so NCSR is what tells where a
    // statement's part stops. With counts 2, 0 and 3, the third statement's part begins at the
    // third entry.
    statement_coefficients_.insert(statement_coefficients_.end(), coefficients.begin(), coefficients.end());
    markers_.push_back({kind, ig, letter});
    return ig;
}

void builder::read_statements(const json& list, int32_t level) {
    if (!list.is_array()) refuse("statements", "must be a list");
    for (const json& item : list) {
        // The number in messages is that of the row the statement is about to take. The begin and
        // the end of a loop take a row each, so it can run ahead of a count of the source's
        // entries.
        read_statement(source_entry(item, "statement " + std::to_string(statement_rows_.entries() + 1)), level);
    }
}

void builder::read_statement(const source_entry& s, int32_t level) {
    const std::string kind = kind_of(s);
    // The same entry under a fuller name, so that messages from the branch methods show the kind.
    const source_entry named(s.value(), s.where() + " (" + kind + ")");
    if (kind == "set") {
        add_set(named, named.child("set"));
    } else if (kind == "subset") {
        add_subset(named, named.child("subset"));
    } else if (kind == "read") {
        add_read(named);
    } else if (kind == "formula") {
        add_formula(named);
    } else if (kind == "write") {
        add_write(named);
    } else if (kind == "display") {
        add_display(named);
    } else if (kind == "transfer") {
        add_transfer(named);
    } else if (kind == "loop") {
        add_loop(named, level);
    } else if (kind == "equation") {
        add_equation(named, named.child("equation"));
    } else if (kind == "update") {
        add_update(named);
    } else if (kind == "assertion") {
        add_assertion(named);
    } else if (kind == "set_formula") {
        add_set_formula(named, named.child("set_formula"));
    } else if (kind == "membership") {
        // Computes mapping function n (1 up, of the source's `mapping_functions`) at run time.
        named.allow_only({"membership", "post_sim", "line", "column"});
        const int32_t mf = named.required_integer("membership");
        if (mf < 1 || mf > static_cast<int32_t>(top_.list("mapping_functions").size())) {
            refuse(named.where(), "names no mapping function of 'mapping_functions'");
        }
        add_statement_row(named, "mf", mf, {});
    } else {
        add_zero_divide(named);
    }
}

// Follows the SUBSET statements upwards from small: with C in B and B in A declared, C counts as a
// subset of A, and a set as one of itself. Statements still to come have no row, so a relation
// counts from its SUBSET statement on.
bool builder::is_subset_of(int32_t small, int32_t big) const {
    if (small == big) return true;
    const column& smalls = subset_rows_["SSLS"];
    const column& bigs = subset_rows_["SSBS"];
    for (std::size_t i = 0; i < smalls.ints.size(); ++i) {
        if (smalls.ints[i] == small && bigs.ints[i] != small && is_subset_of(bigs.ints[i], big)) return true;
    }
    return false;
}

void builder::require_defined(const std::string& where, int32_t setno, const std::string& element) const {
    // The sets are numbered at the start, their rows made as their statements come.
    if (setno > set_rows_.entries()) {
        refuse(where, "element '" + element + "' of set '" + sets_.name(setno) + "' is named before the set is defined");
    }
}

int32_t builder::element_position(const std::string& where, int32_t setno, const std::string& element) const {
    // Must come first: set_elements_ has no entry yet for a set whose statement has not been read.
    require_defined(where, setno, element);
    const std::vector<std::string>& names = set_elements_[static_cast<std::size_t>(setno - 1)];
    // For a set of another kind the list is there but empty, so this gives the true reason instead
    // of "is not in set".
    if (set_rows_["ELST"].texts[static_cast<std::size_t>(setno - 1)] != "f") {
        refuse(where, "set '" + sets_.name(setno) + "' has no element names in the source");
    }
    const auto it = std::find_if(names.begin(), names.end(),
                                 [&](const std::string& n) { return upper(n) == upper(element); });
    if (it == names.end()) refuse(where, "element '" + element + "' is not in set '" + sets_.name(setno) + "'");
    // Positions count from 1: with "coal", "oil" and "gas" listed, "OIL" gives 2. add_selection
    // relies on this, since it negates the position and 0 would have no sign.
    return static_cast<int32_t>(it - names.begin()) + 1;
}

// Writes one code per argument of the coefficient or variable. A positive code is a set taken
// whole, a negative one an element by its position in the set named beside it. With sets 3 and 5
// as arguments and 5 listing "oil" second, selecting set 3 by name and then {"element": "oil"}
// gives codes 3 and -2 with sets 0 and 5.
void builder::add_selection(const source_entry& s, int32_t number, bool is_variable, column_group& group,
                            int32_t entry, const std::string& arg_header, const std::string& set_header) {
    const std::vector<int32_t>& args = (is_variable ? variable_args_ : coefficient_args_)
                                           .at(static_cast<std::size_t>(number - 1));
    const json& select = s.list("select");
    if (s.has("select") && select.size() != args.size()) {
        refuse(s.where(), "'select' needs one entry per argument (" + std::to_string(args.size()) + ")");
    }
    for (std::size_t k = 0; k < args.size(); ++k) {
        const int32_t row = static_cast<int32_t>(k) + 1;
        int32_t code = args[k], in_set = 0;
        if (s.has("select")) {
            const json& item = select[k];
            if (item.is_string()) {
                code = sets_.number(s.where(), item.get<std::string>());
                if (!is_subset_of(code, args[k])) {
                    refuse(s.where(), "set '" + item.get<std::string>() + "' is not a subset of argument set '" +
                                          sets_.name(args[k]) + "'");
                }
            } else {
                const source_entry sel(item, s.where() + ", select " + std::to_string(row));
                sel.allow_only({"element", "set", "index"});
                // No loop of the programs gives its index a value, so an element picked by
                // one would be no element when the statement runs.
                if (sel.has("index")) {
                    refuse(sel.where(), "'" + sel.text("index") +
                                            "' is a loop index, which has no value in the programs: select the "
                                            "whole set or name the element");
                }
                // The position is counted in the set named here, which may be smaller than the
                // argument's set. The same element can have another position there, hence the
                // set's number is stored along with it.
                in_set = sel.has("set") ? sets_.number(sel.where(), sel.text("set")) : args[k];
                if (!is_subset_of(in_set, args[k])) refuse(sel.where(), "the element's set is not in the argument set");
                code = -element_position(sel.where(), in_set, sel.required_text("element"));
            }
        }
        group.set(entry, arg_header, code, row);
        group.set(entry, set_header, in_set, row);
    }
}

void builder::add_read(const source_entry& s) {
    s.allow_only({"read", "file", "header", "long_name", "initial", "if_exists", "mapping_names", "select", "uses",
                  "post_sim", "line", "column", "columns"});
    const int32_t cs = coefficients_.number(s.where(), s.text("read"));
    const int32_t rd = read_rows_.add_entry();
    read_rows_.set(rd, "RDFN", files_.number(s.where(), s.required_text("file")));
    read_rows_.set(rd, "RDHD", checked_width(s.where(), "header", s.required_text("header"), 4));
    read_rows_.set(rd, "RDLN", checked_width(s.where(), "long name", s.text("long_name"), 70));
    read_rows_.set(rd, "RDIN", s.flag("initial", true) ? "y" : "n");
    read_rows_.set(rd, "RDIH", s.flag("if_exists") ? "y" : "n");
    if (s.flag("mapping_names")) {
        if (coefficient_rows_["CSMD"].ints[static_cast<std::size_t>(cs - 1)] <= 0) {
            refuse(s.where(), "mapping_names reads a set mapping");
        }
        read_rows_.set(rd, "RDTP", "e");
    }
    add_selection(s, cs, false, read_rows_, rd, "RDAG", "RDEI");
    apply_overrides(s, read_rows_, rd);
    std::vector<int32_t> coefficients{cs};
    for (const int32_t c : coefficient_numbers(s, "uses")) coefficients.push_back(c);
    add_statement_row(s, "rd", rd, coefficients);
}

void builder::add_formula(const source_entry& s) {
    s.allow_only({"formula", "uses", "initial", "ras", "random", "kind", "lhs_map", "updated_data", "post_sim", "line",
                  "column", "columns", "tokens"});
    const int32_t cs = coefficients_.number(s.where(), s.text("formula"));
    const int32_t fm = formula_rows_.add_entry();
    formula_rows_.set(fm, "FMLC", cs);
    formula_rows_.set(fm, "FMIN", s.flag("initial") ? "y" : "n");
    formula_rows_.set(fm, "FMHR", s.flag("ras") ? "y" : "n");
    formula_rows_.set(fm, "FMRA", s.flag("random") ? "y" : "n");
    formula_rows_.set(fm, "FMTP", std::string(1, s.letter("kind", 'u', "ue")));
    const std::vector<int32_t> map = s.integers("lhs_map");
    // The maps of the formulas run on in one list, and the length kept here marks off this
    // formula's part; it is 0 where the source gives no map.
    formula_rows_.set(fm, "FSLM", static_cast<int32_t>(map.size()));
    lhs_map_info_.insert(lhs_map_info_.end(), map.begin(), map.end());
    if (s.has("updated_data")) {
        if (!s.flag("initial")) refuse(s.where(), "updated_data belongs to a formula(initial)");
        const source_entry u = s.child("updated_data");
        u.allow_only({"file", "header", "long_name"});
        formula_rows_.set(fm, "FMIU", "y");
        formula_rows_.set(fm, "FMIF", files_.number(u.where(), u.required_text("file")));
        formula_rows_.set(fm, "FMIH", checked_width(u.where(), "header", u.required_text("header"), 4));
        formula_rows_.set(fm, "FMIL", checked_width(u.where(), "long name", u.text("long_name"), 70));
    }
    apply_overrides(s, formula_rows_, fm);
    add_formula_tokens(s, fm);
    // The left-hand coefficient goes first because that place tells what the formula is:
    // add_marked_formula puts a negative marker there, and coefficient numbers are positive.
    std::vector<int32_t> coefficients{cs};
    for (const int32_t c : coefficient_numbers(s, "uses")) coefficients.push_back(c);
    add_statement_row(s, "fm", fm, coefficients);
}

// Splits on what is written. A string is a coefficient; an object names a variable, sets or a
// table. WRCN changes its meaning with WRVL and WRTP: a coefficient number, a variable number or a
// negated set number.
void builder::add_write(const source_entry& s) {
    s.allow_only({"write", "file", "header", "long_name", "label", "select", "post_sim", "line", "column", "columns"});
    const int32_t wr = write_rows_.add_entry();
    const std::string file = s.required_text("file");
    // The word is taken before the file names are looked at, so a file called "terminal" could not
    // be reached from here.
    const bool terminal = file == "terminal";
    write_rows_.set(wr, "WRFN", terminal ? -1 : files_.number(s.where(), file));
    if (!terminal || s.has("header")) {
        write_rows_.set(wr, "WRHD", checked_width(s.where(), "header", s.required_text("header"), 4));
    }
    write_rows_.set(wr, "WRLN", checked_width(s.where(), "long name", s.text("long_name"), 70));
    write_rows_.set(wr, "WRLB", checked_width(s.where(), "label", s.text("label"), 80));
    std::vector<int32_t> coefficients;
    const json& what = s.value().at("write");
    if (what.is_string()) {
        const int32_t cs = coefficients_.number(s.where(), what.get<std::string>());
        write_rows_.set(wr, "WRCN", cs);
        if (coefficient_rows_["CSMD"].ints[static_cast<std::size_t>(cs - 1)] > 0) write_rows_.set(wr, "WRMT", "m");
        add_selection(s, cs, false, write_rows_, wr, "WRAG", "WREI");
        coefficients.push_back(cs);
    } else {
        const source_entry w(what, s.where() + ", write");
        w.allow_only({"variable", "sets", "set", "table"});
        if (w.has("variable")) {
            const int32_t vc = variables_.number(w.where(), w.text("variable"));
            write_rows_.set(wr, "WRCN", vc);
            write_rows_.set(wr, "WRVL", "v");
            write_rows_.set(wr, "WRVR", "y");
            // The variable stays out of the statement's coefficient list, where its number would
            // look like that of a coefficient.
            add_selection(s, vc, true, write_rows_, wr, "WRAG", "WREI");
        } else if (w.has("sets")) {
            if (w.text("sets") != "all") refuse(w.where(), "'sets' must be \"all\"");
            write_rows_.set(wr, "WRTP", "S");
        } else if (w.has("set")) {
            write_rows_.set(wr, "WRTP", "s");
            write_rows_.set(wr, "WRCN", -sets_.number(w.where(), w.text("set")));
        } else if (w.has("table")) {
            coefficients = coefficient_numbers(w, "table");
            if (coefficients.empty()) refuse(w.where(), "the table is empty");
            // Tested before the append and against the sum: with 9990 entries from earlier tables,
            // one of 10 still fits and one of 11 is refused.
            if (static_cast<int32_t>(write_table_.size() + coefficients.size()) > max_write_table) {
                refuse(w.where(), "more than 10000 coefficients in write tables");
            }
            write_rows_.set(wr, "WRVL", "T");
            write_rows_.set(wr, "WRTB", "S");
            write_rows_.set(wr, "WRCN", coefficients.front());
            // The table's rows and columns are the sets of its first column.
            add_selection(s, coefficients.front(), false, write_rows_, wr, "WRAG", "WREI");
            write_rows_.set(wr, "WRTN", static_cast<int32_t>(coefficients.size()));
            write_table_.insert(write_table_.end(), coefficients.begin(), coefficients.end());
        } else {
            refuse(w.where(), "write a coefficient, {\"variable\"}, {\"sets\": \"all\"}, {\"set\"} or {\"table\"}");
        }
        // Covers tables too: their call of add_selection would have taken a 'select', which is
        // refused here, so a table keeps the whole sets of its first coefficient.
        if (s.has("select") && !w.has("variable")) refuse(s.where(), "'select' needs a coefficient or variable");
    }
    apply_overrides(s, write_rows_, wr);
    add_statement_row(s, "wr", wr, coefficients);
}

void builder::add_display(const source_entry& s) {
    s.allow_only({"display", "label", "select", "post_sim", "line", "column", "columns"});
    const int32_t ds = display_rows_.add_entry();
    display_rows_.set(ds, "DSLB", checked_width(s.where(), "label", s.text("label"), 80));
    std::vector<int32_t> coefficients;
    const json& what = s.value().at("display");
    if (what.is_string()) {
        const int32_t cs = coefficients_.number(s.where(), what.get<std::string>());
        display_rows_.set(ds, "DSCN", cs);
        add_selection(s, cs, false, display_rows_, ds, "DSAG", "DSEI");
        coefficients.push_back(cs);
    } else {
        const source_entry d(what, s.where() + ", display");
        d.allow_only({"variable"});
        const int32_t vc = variables_.number(d.where(), d.required_text("variable"));
        // Here the sign tells a variable from a coefficient, where add_write sets WRVL for the
        // same purpose: variable 4 is stored as -4.
        display_rows_.set(ds, "DSCN", -vc);
        add_selection(s, vc, true, display_rows_, ds, "DSAG", "DSEI");
    }
    apply_overrides(s, display_rows_, ds);
    add_statement_row(s, "ds", ds, coefficients);
}

void builder::add_transfer(const source_entry& s) {
    s.allow_only({"transfer", "from", "to", "if_exists", "post_sim", "line", "column", "columns"});
    const int32_t tr = transfer_rows_.add_entry();
    transfer_rows_.set(tr, "TRHD", checked_width(s.where(), "header", s.required_text("transfer"), 4));
    const int32_t from = files_.number(s.where(), s.required_text("from"));
    const int32_t to = files_.number(s.where(), s.required_text("to"));
    if (from == to) refuse(s.where(), "a transfer copies between two files");
    // The program copies only from an old header-array file to a new one.
    const auto refuse_unless = [&](int32_t file, const char* kind, const char* role) {
        const auto text = [&](const char* head) {
            std::string t = file_rows_[head].texts[static_cast<std::size_t>(file - 1)];
            // Trims trailing blanks so that the comparisons below hold for padded values. A value
            // of blanks alone becomes empty, since npos + 1 is 0. The lambda returns a copy, not a
            // reference to t.
            return t.erase(t.find_last_not_of(' ') + 1);
        };
        if (text("FLTP") != kind || text("FLFM") != "h") {
            refuse(s.where(), std::string("'") + role + "' file '" + files_.name(file) +
                                  "' must be a header-array file of kind " + kind);
        }
    };
    refuse_unless(from, "old", "from");
    refuse_unless(to, "new", "to");
    transfer_rows_.set(tr, "TRF1", from);
    transfer_rows_.set(tr, "TRF2", to);
    transfer_rows_.set(tr, "TRIH", s.flag("if_exists") ? "y" : "n");
    apply_overrides(s, transfer_rows_, tr);
    add_statement_row(s, "tr", tr, {});
}

// An index name used by several loops keeps one number: a second loop with the same name refers to
// the entry the first one made.
int32_t builder::use_index(const std::string& where, const std::string& name) {
    const std::string index = checked_width(where, "index", name, 12);
    return indices_.contains(index) ? indices_.number(where, index) : indices_.add(where, index);
}

// Writes a loop as two rows around its body: the begin, the rows of the body's statements, the
// end. A loop holding one other loop has loop records 1 and 4, and the inner one 2 and 3.
void builder::add_loop(const source_entry& s, int32_t level) {
    s.allow_only({"loop", "body", "post_sim", "line", "column", "end_line"});
    const source_entry loop = s.child("loop");
    loop.allow_only({"index", "over", "name"});
    const std::string index = loop.required_text("index");
    const int32_t in = use_index(loop.where(), index);
    const int32_t set = sets_.number(loop.where(), loop.required_text("over"));
    if (set > set_rows_.entries()) refuse(loop.where(), "set '" + sets_.name(set) + "' is defined later");
    const std::string name = checked_width(loop.where(), "loop name", loop.text("name", index), 32);
    if (loop_rows_.entries() + 2 > max_loop_records) refuse(loop.where(), "more than 600 loop records");
    if (!s.has("body")) refuse(s.where(), "'body' is missing");

    const int32_t begin = loop_rows_.add_entry();
    const int32_t begin_ig = add_statement_row(s, "lp", begin, {}, 'b');
    // add_set_formula refuses its statement while this is above 0. It is a counter and not a flag,
    // because leaving an inner loop must not clear the outer one.
    ++open_loops_;
    read_statements(s.value().at("body"), level + 1);
    --open_loops_;
    const int32_t end = loop_rows_.add_entry();
    const int32_t end_ig = add_statement_row(s, "lp", end, {}, 'e');
    // The two records are filled together after the body, since the begin record needs the row
    // number of the end in LPMI, which is not known earlier. Apart from the row numbers and the
    // letter, both get the same values.
    for (const auto& [record, ig, match, letter] :
         {std::tuple{begin, begin_ig, end_ig, "b"}, std::tuple{end, end_ig, begin_ig, "e"}}) {
        loop_rows_.set(record, "LPIG", ig);
        loop_rows_.set(record, "LPIN", in);
        loop_rows_.set(record, "LPSN", set);
        loop_rows_.set(record, "LPMI", match);
        loop_rows_.set(record, "LPBE", letter);
        loop_rows_.set(record, "LPNM", name);
        loop_rows_.set(record, "LPLV", level + 1);
    }
}

void builder::add_update(const source_entry& s) {
    s.allow_only({"update", "uses", "kind", "post_sim", "line", "column", "columns", "tokens"});
    const int32_t cs = coefficients_.number(s.where(), s.text("update"));
    const int32_t ud = update_rows_.add_entry();
    std::vector<int32_t> coefficients{cs};
    // Positions count from 1, so this is where the update's first entry will stand in the shared
    // list: 5 if earlier updates left 4.
    const int32_t start = static_cast<int32_t>(update_uses_.size()) + 1;
    for (const json& u : s.list("uses")) {
        if (u.is_string()) {
            const int32_t c = coefficients_.number(s.where(), u.get<std::string>());
            update_uses_.push_back(c);
            coefficients.push_back(c);
        } else {
            const source_entry v(u, s.where() + ", uses");
            v.allow_only({"variable"});
            // A variable goes in negated to tell it from a coefficient in the same list, and stays
            // out of the statement's coefficients.
            update_uses_.push_back(-variables_.number(v.where(), v.required_text("variable")));
        }
    }
    update_rows_.set(ud, "UDTP", std::string(1, s.letter("kind", 'p')));
    update_rows_.set(ud, "UDLC", cs);
    // With a start of 5 and 7 entries now in the list, the count is 3. Without 'uses' it is 0, and
    // UDCP points one past the end.
    update_rows_.set(ud, "UDNC", static_cast<int32_t>(update_uses_.size()) - start + 1);
    update_rows_.set(ud, "UDCP", start);
    coefficient_rows_.set(cs, "CSIU", "y");
    apply_overrides(s, update_rows_, ud);
    add_tokens(s, "UD" + std::to_string(ud), "Expression of update " + std::to_string(ud));
    add_statement_row(s, "ud", ud, coefficients);
}

// Set formulas and assertions are formulas to the readers: they share the numbering of the
// formulas (that of the program's statement routines), and the first entry of their
// coefficient list says what they are.
void builder::add_marked_formula(const source_entry& s, int32_t marker) {
    const int32_t fm = formula_rows_.add_entry();  // no left-hand coefficient: FMLC stays 0
    add_formula_tokens(s, fm);
    // The marker is -1 for a set formula and -100 for an assertion, below the coefficient numbers,
    // which start at 1. NCSR counts it like a coefficient.
    std::vector<int32_t> coefficients{marker};
    for (const int32_t c : coefficient_numbers(s, "uses")) coefficients.push_back(c);
    add_statement_row(s, "fm", fm, coefficients);
}

void builder::add_assertion(const source_entry& s) {
    s.allow_only({"assertion", "uses", "tokens", "post_sim", "line", "column"});
    // The label lives in the program's routine; the tables have no place for it.
    source_entry(s.value().at("assertion"), s.where()).allow_only({"label"});
    ++assertions_;
    add_marked_formula(s, -100);
}

// A ZERODIVIDE statement: the default it sets is the program's; the tables hold the
// coefficient it takes the default from, so that the pass computes it.
void builder::add_zero_divide(const source_entry& s) {
    s.allow_only({"zerodivide", "uses", "post_sim", "line", "column"});
    const source_entry z(s.value().at("zerodivide"), s.where());
    z.allow_only({"case", "value"});
    std::vector<int32_t> coefficients = coefficient_numbers(s, "uses");
    if (z.has("case")) {
        const std::string kind = z.text("case");
        if (kind != "zero_by_zero" && kind != "nonzero_by_zero" && kind != "both") {
            refuse(s.where(), "'case' must be zero_by_zero, nonzero_by_zero or both");
        }
        const std::string value = z.required_text("value");
        std::size_t used = 0;
        try {
            // Tells a number from a coefficient name. stof is content with a leading number, so
            // used is compared with the length below: "0.5x" stops after 3 of 4 characters. Words
            // it reads as infinity or not-a-number also go to the name lookup.
            if (!std::isfinite(std::stof(value, &used))) used = 0;
        } catch (const std::exception&) {
            // stof throws both on text that does not begin with a number and on one outside the
            // float range; either way the value is then looked up as a name.
            used = 0;
        }
        if (used == 0 || used != value.size()) {
            const int32_t cs = coefficients_.number(s.where(), value);
            const auto at = static_cast<std::size_t>(cs - 1);
            if (coefficient_rows_["CSTP"].texts[at] != "r" || !coefficient_args_[at].empty()) {
                refuse(s.where(), "the default '" + value + "' is a real coefficient without arguments");
            }
            coefficients.insert(coefficients.begin(), cs);
        }
    } else if (z.has("value")) {
        refuse(s.where(), "'value' needs 'case'");
    }
    // Counts the coefficient of 'value' and those of 'uses' together, so a named default leaves no
    // room for a 'uses' entry, even the same one.
    if (coefficients.size() > 1) refuse(s.where(), "a zero-divide statement reads at most one coefficient");
    // The statement gets no row in a table of its own kind, so a running count serves as its
    // number.
    add_statement_row(s, "zd", ++zerodivides_, coefficients);
}

}  // namespace describe
