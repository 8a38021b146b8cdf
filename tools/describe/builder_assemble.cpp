// The whole description: declarations, statements, then the head block of the statement
// file and the headers of the table file in the order the readers take them.
#include <algorithm>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "builder.h"
#include "description_files.h"

namespace describe {

namespace {

// Turns a JSON source into a finished description: describe_source parses the text and hands it to
// a builder, whose build() drives the whole run. Reading the source fills the row groups and flat
// lists held as members; finish_tables then adds what can be worked out only once the sets are
// complete, and table_file_headers copies it all into one list of columns. The order of the append
// and push_back calls there is the order of the table file, so moving one changes the file's
// layout. The head block must exist before the headers, which take counts, flags and the creation
// time from it. A builder serves for one build, since reading adds to its tables.
column scalar(const std::string& header, const std::string& long_name, int32_t value) {
    return int_list(header, long_name, {value});
}

// The columns of a group (all, or only those named), in the group's order.
void append(std::vector<column>& out, const column_group& g, const std::vector<std::string>& only = {}) {
    // The group's own order decides the result, not the order of the names in `only`. A name the
    // group does not have is passed over without a message, so a misspelt header simply goes
    // missing from the file.
    for (const column& c : g.columns()) {
        if (only.empty() || std::find(only.begin(), only.end(), c.header) != only.end()) out.push_back(c);
    }
}

// The counterpart of append for a group written in parts. A column left out here has to be
// appended separately by its name, or it is not written at all.
void append_except(std::vector<column>& out, const column_group& g, const std::vector<std::string>& left_out) {
    for (const column& c : g.columns()) {
        if (std::find(left_out.begin(), left_out.end(), c.header) == left_out.end()) out.push_back(c);
    }
}

}  // namespace

description builder::build() {
    top_.allow_only({"model", "version", "created", "mir_file", "sti_file", "information_file",
                     "library_generation_90", "double_precision", "flags", "head", "references", "files",
                     "coefficients", "variables", "statements", "mapping_functions", "complementarities",
                     "indices", "occurrences"});
    top_.required_text("model");
    // Sets get their numbers from the statement list ahead of everything else, because the
    // argument sets of coefficients and variables are kept as set numbers.
    collect_sets(top_.list("statements"));
    read_files();
    read_coefficients();
    read_variables();
    // Names listed in the source take the numbers 1, 2, 3 and so on before any statement is read;
    // names the statements use beyond these are entered at first use and follow them. The width of
    // 12 is that of the INNM header, and a name listed twice, even in another letter case, is
    // refused.
    for (const std::string& index : top_.texts("indices")) {
        indices_.add("indices", checked_width("indices", "index", index, 12));
    }
    read_statements(top_.list("statements"), 0);
    finish_tables();
    description d;
    // Made after finish_tables and before the headers, which are given this same head.
    d.head = make_head();
    d.statements = markers_;
    d.submatrix_records = submatrix_records_;
    d.headers = table_file_headers(d.head);
    return d;
}

void builder::finish_tables() {
    check_formula_sets();
    // Element-name blocks of the sets whose names the source lists, in set order from 1. A set
    // that lists none has its empty block where the next one starts: a program's SET statement
    // checks every listed set's block against the names before it.
    int32_t next = 1;
    // With listed sets of 3, 0 and 2 names, ELAD becomes 1, 4 and 4, and next ends at 6. Sets of
    // another status are skipped and keep the value their entry started with. The positions count
    // names in the STEL header, which joins the lists of all sets, so a set whose status is not
    // "f" must hold no names here or the later blocks would be displaced.
    for (int32_t st = 1; st <= set_rows_.entries(); ++st) {
        const auto& names = set_elements_[static_cast<std::size_t>(st - 1)];
        if (set_rows_["ELST"].texts[static_cast<std::size_t>(st - 1)] != "f") continue;
        set_rows_.set(st, "ELAD", next);
        next += static_cast<int32_t>(names.size());
    }
    // Rows are numbered from 1 as they are added, and that number also names the entry in
    // messages. Both sets are looked up by name, so a set that no SET statement defines is
    // refused.
    for (const json& item : top_.list("mapping_functions")) {
        const int32_t mf = mapping_rows_.add_entry();
        const source_entry m(item, "mapping function " + std::to_string(mf));
        m.allow_only({"domain", "codomain", "needed_for"});
        mapping_rows_.set(mf, "MFDM", sets_.number(m.where(), m.required_text("domain")));
        mapping_rows_.set(mf, "MFCD", sets_.number(m.where(), m.required_text("codomain")));
        mapping_rows_.set(mf, "MFGT", std::string(1, m.letter("needed_for", 'b')));
    }
    for (const json& item : top_.list("complementarities")) {
        const int32_t cp = complementarity_rows_.add_entry();
        const source_entry c(item, "complementarity " + std::to_string(cp));
        c.allow_only({"ints", "text"});
        const std::vector<int32_t> ints = c.integers("ints");
        // The count is checked before the values are stored, because the loop below reads exactly
        // 11 of them, the number of rows that CPIN has per entry.
        if (ints.size() != 11) refuse(c.where(), "'ints' needs 11 values");
        // Tested inside the loop, so a model without complementarities may do without this
        // variable.
        if (!variables_.contains("$del_Comp")) {
            refuse(c.where(), "a model with complementarities needs the variable '$del_Comp'");
        }
        for (int32_t r = 1; r <= 11; ++r) complementarity_rows_.set(cp, "CPIN", ints[static_cast<std::size_t>(r - 1)], r);
        complementarity_rows_.set(cp, "CPCH", checked_width(c.where(), "text", c.text("text"), 63));
    }
}

std::vector<column> builder::table_file_headers(const statement_file_head& head) const {
    // Finds a count by the position of its name in count_names, which head.counts must follow
    // entry for entry. The name has to be in that list: for any other, the search returns the end
    // and the index lies beyond the last name.
    const auto count = [&](const char* name) {
        return head.counts[static_cast<std::size_t>(std::find(count_names.begin(), count_names.end(),
                                                              std::string_view(name)) - count_names.begin())];
    };
    // This flag of the head decides whether the variable and equation headers are written; without
    // it they are left out even if the model declares both.
    const bool pgdoeq = head.flags[1];
    std::vector<column> out;

    // Creation, generation, precision and the counts the driver reads first.
    out.push_back(text_list("XXCP", 6, "Compiler code", {std::string(release_info::compiler_name)}));
    out.push_back(text_list("DTXT", 40, "Creation time of the description files", {head.datexs}));
    out.push_back(text_list("90CD", 1, "Library generation", {top_.flag("library_generation_90", true) ? "y" : "n"}));
    // The header holds two texts in fixed order. When the source names no model file, the model's
    // name with ".tab" stands in, so a model "trade" gives "trade.tab".
    out.push_back(text_list("TSFN", 256, "Model file and stored-input file",
                            {checked_width("mir_file", "name", top_.text("mir_file", top_.text("model") + ".tab"), 256),
                             checked_width("sti_file", "name", top_.text("sti_file"), 256)}));
    out.push_back(scalar("COPR", "Bytes of coefficient values", top_.flag("double_precision") ? 8 : 4));
    // Must stay equal to the number of one-letter entries in CSRT; both are taken from
    // range_texts_.
    out.push_back(scalar("TPCR", "Length of the range restrictions", static_cast<int32_t>(range_texts_.size())));
    // Thirteen counts go out, of which the eleventh (index 10) is filled, with the number of
    // updates; the others stay zero. The update columns follow only when that count is above zero.
    std::vector<int32_t> program_counts(13, 0);
    program_counts[10] = update_rows_.entries();
    out.push_back(int_list("PGCN", "Counts of the program", program_counts));
    if (update_rows_.entries() > 0) {
        append(out, update_rows_);
        out.push_back(int_list("UDCV", "Quantities of the updates", update_uses_));
    }

    // Statements, formulas, loops and index names.
    if (top_.has("references")) {
        std::vector<std::string> lines;
        for (const json& item : top_.list("references")) {
            const source_entry r(item, "reference " + std::to_string(lines.size() + 1));
            r.allow_only({"year", "authors", "title", "journal", "weblink", "note"});
            if (r.text("title").empty() || r.text("authors").empty()) refuse(r.where(), "title and authors are needed");
            // A reference becomes a marker line and then one key=value line for each value that is
            // not empty, in the fixed order of the list below whatever the order in the source.
            // With a year of 1990, authors and a title, that makes four lines: the marker,
            // "year=1990", "authors=..." and "title=...".
            lines.push_back("<Ref>");
            for (const char* key : {"year", "authors", "title", "journal", "weblink", "note"}) {
                // The year is read as an integer and turned into text, while the other keys are
                // texts already. The string_view makes this a comparison of characters, where two
                // plain pointers would be compared by address.
                const std::string value = key == std::string_view("year") && r.has("year") ?
                    std::to_string(r.integer("year")) : r.text(key);
                if (!value.empty()) lines.push_back(std::string(key) + "=" + value);
            }
        }
        out.push_back(text_list("TREF", 512, "References specified in Mir file", lines));
    }
    append(out, statement_rows_);
    out.push_back(int_list("CSRI", "Coefficients of the statements", statement_coefficients_));
    append(out, formula_rows_);
    out.push_back(int_list("FMLM", "Left-hand-side map information", lhs_map_info_));
    // Written even when it is 0, and the loop columns follow in either case.
    out.push_back(scalar("NMLP", "Number of loop records", loop_rows_.entries()));
    append(out, loop_rows_);
    std::vector<std::string> index_names;
    // Numbers start at 1 and the names go out in that order, so a name's position in INNM is the
    // number by which the rows refer to it.
    for (int32_t i = 1; i <= indices_.size(); ++i) index_names.push_back(indices_.name(i));
    out.push_back(text_list("INNM", 12, "Index names", index_names));

    if (count("NUMCS") > 0) {
        append(out, coefficient_rows_);
        // The argument lists are joined end to end in coefficient order, so CNIN is needed to
        // divide them again: with 2, 0 and 1 arguments, the third coefficient's set is the third
        // value.
        out.push_back(int_list("CSTN", "Argument sets of coefficients", concatenated(coefficient_args_)));
        out.push_back(text_list("CSRT", 1, "Range restrictions", range_texts_));
        // Every coefficient is the model's own: this compiler adds none of its own beyond them.
        out.push_back(scalar("NUCS", "Coefficients of the model", count("NUMCS")));
    }
    // The set columns go out in pieces. This first piece is skipped for a model without sets,
    // whereas ELAD, NTSE and NSSG are written regardless, the last two directly before the lists
    // they count. A new set column lands in the first piece unless it is named here.
    if (count("NUMST") > 0) append_except(out, set_rows_, {"NTSE", "NSSG", "ELAD"});
    append(out, set_rows_, {"ELAD", "NTSE"});
    out.push_back(int_list("SXPA", "SetExpArray", set_expression_terms_));
    append(out, set_rows_, {"NSSG"});
    out.push_back(text_list("SSGA", 12, "SetSingletonArray", set_singletons_));
    // The sets are joined in number order, the same order in which finish_tables hands out the
    // ELAD positions; changing one without the other would point sets at the wrong names.
    std::vector<std::string> elements, long_elements;
    for (std::size_t i = 0; i < set_elements_.size(); ++i) {
        elements.insert(elements.end(), set_elements_[i].begin(), set_elements_[i].end());
        long_elements.insert(long_elements.end(), set_long_elements_[i].begin(), set_long_elements_[i].end());
    }
    out.push_back(text_list("STEL", 12, "Element names", elements));
    out.push_back(text_list("LSTL", 40, "Long element names", long_elements));
    append(out, subset_rows_);

    if (count("NUMFL") > 0) append(out, file_rows_);
    // A copy takes the extra letter, so the member list stays at one letter per file. Three files
    // give four letters, and no files still give one.
    std::vector<std::string> updated = updated_data_files_;
    updated.push_back("n");  // the readers take one more letter than there are files
    out.push_back(text_list("FLUS", 1, "File of updated data", updated));
    if (count("NUMRD") > 0) append(out, read_rows_);
    if (count("NUMTR") > 0) append(out, transfer_rows_);
    if (count("NUMWR") > 0) {
        append(out, write_rows_);
        out.push_back(int_list("WRCV", "Coefficients of write tables", write_table_));
    }
    if (count("NUMDS") > 0) append(out, display_rows_);

    // Mapping functions and the driver's switches.
    out.push_back(scalar("NOMF", "Number of mapping functions", mapping_rows_.entries()));
    if (mapping_rows_.entries() > 0) append(out, mapping_rows_);
    out.push_back(text_list("CITS", 1, "Integer indices converted to sums", {"n"}));
    out.push_back(text_list("SVFM", 1, "Interpreter stacks wanted", {"n"}));
    // Starts at 1, so a model of scalars alone still gives 1; the arguments of equations are not
    // counted.
    int32_t dims = 1;
    for (const auto& a : coefficient_args_) dims = std::max(dims, static_cast<int32_t>(a.size()));
    for (const auto& a : variable_args_) dims = std::max(dims, static_cast<int32_t>(a.size()));
    out.push_back(scalar("MXDP", "Largest number of dimensions of array pointers", dims));

    // Variables, equations and complementarities.
    if (pgdoeq && count("NUMVC") >= 1) {
        append(out, variable_rows_);
        out.push_back(int_list("VSTN", "Argument sets of variables", concatenated(variable_args_)));
        out.push_back(int_list("CSMV", "Coefficients of the submatrices of variables", variable_submatrix_coefficients_));
        std::vector<std::string> condensed, backsolved;
        const column& status = variable_rows_["VCST"];
        // Status "c" puts a variable's type in both lists, "b" in the second alone, and other
        // letters in neither. Statuses "c", "b" with types "p", "c" give CVTP "p" and BVTP "p",
        // "c".
        for (std::size_t i = 0; i < status.texts.size(); ++i) {
            const std::string& type = variable_rows_["VCTP"].texts[i];
            if (status.texts[i] == "c") condensed.push_back(type);
            if (status.texts[i] == "c" || status.texts[i] == "b") backsolved.push_back(type);
        }
        out.push_back(text_list("CVTP", 1, "Types of condensed variables", condensed));
        out.push_back(text_list("BVTP", 1, "Types of backsolved variables", backsolved));
    }
    if (pgdoeq && count("NUMEQ") > 0) {
        append(out, equation_rows_);
        out.push_back(int_list("ESTN", "Argument sets of equations", concatenated(equation_args_)));
        const occurrence_lists occurrences = written_occurrences();
        out.push_back(int_list("EOIN", "Occurrences of equations", occurrences.equations));
        out.push_back(int_list("VOIN", "Occurrences of variables", occurrences.variables));
        out.push_back(int_list("VOSI", "Second occurrence list of variables", occurrences.variable_sets));
    }
    // No count guards this one: with no complementarities the two columns still go out, without
    // entries.
    append(out, complementarity_rows_);
    out.insert(out.end(), expression_headers_.begin(), expression_headers_.end());
    return out;
}

}  // namespace describe

namespace describe {

description describe_source(const std::string& json_text) {
    json source;
    try {
        source = json::parse(json_text);
    } catch (const json::parse_error& e) {
        // Only errors of JSON syntax are converted here; a refusal raised while building passes to
        // the caller as it is.
        throw source_error(std::string("not valid JSON: ") + e.what());
    }
    return builder(source).build();
}

}  // namespace describe
