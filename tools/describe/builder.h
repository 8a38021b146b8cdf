// Builds the description of a model from its source: the declarations (files,
// coefficients, variables), then the statements in source order, each adding its rows to
// the model tables, then the head block and the table-file headers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "description.h"
#include "source_entry.h"
#include "table_columns.h"

namespace describe {

// Names of one kind of object, numbered from 1 in the order they were declared.
class name_table {
public:
    explicit name_table(std::string kind) : kind_(std::move(kind)) {}
    // Adds a name; a name already present (letter case ignored) is refused.
    int32_t add(const std::string& where, const std::string& name);
    // The number of a declared name; an unknown one is refused.
    int32_t number(const std::string& where, const std::string& name) const;
    bool contains(const std::string& name) const { return numbers_.count(upper(name)) != 0; }
    int32_t size() const { return static_cast<int32_t>(names_.size()); }
    const std::string& name(int32_t number) const { return names_.at(static_cast<std::size_t>(number - 1)); }

private:
    std::string kind_;
    std::map<std::string, int32_t> numbers_;
    std::vector<std::string> names_;
};

class builder {
public:
    explicit builder(const json& source);
    description build();

private:
    // Declarations.
    void read_files();
    void read_coefficients();
    void read_variables();
    // Statements, in source order (loops recursively).
    void read_statements(const json& list, int32_t level);
    void read_statement(const source_entry& s, int32_t level);
    // Adds the statement's row and marker; returns its statement number.
    int32_t add_statement_row(const source_entry& s, const std::string& kind, int32_t number,
                              const std::vector<int32_t>& coefficients, char letter = ' ');
    // Every set named in a SET statement, numbered in statement order.
    void collect_sets(const json& list);
    void add_set(const source_entry& s, const source_entry& set);
    void add_set_expression(const source_entry& set, int32_t setno);
    void add_subset(const source_entry& s, const source_entry& subset);
    void add_read(const source_entry& s);
    void add_formula(const source_entry& s);
    // The formula's "tokens" as the header "FM<fm>" of its token records.
    void add_formula_tokens(const source_entry& s, int32_t fm);
    // The entry's "tokens" (if any) as header `header` of the table file.
    void add_tokens(const source_entry& s, const std::string& header, const std::string& long_name);
    // An equation's "expressions": the tokens of its submatrices and backsolves.
    void add_equation_expressions(const source_entry& eq, int32_t eqno);
    void add_write(const source_entry& s);
    void add_display(const source_entry& s);
    void add_transfer(const source_entry& s);
    void add_loop(const source_entry& s, int32_t level);
    // The number of an index name the statements use, entered in the index-name table at
    // its first use.
    int32_t use_index(const std::string& where, const std::string& name);
    void add_equation(const source_entry& s, const source_entry& eq);
    int32_t add_occurrences(const source_entry& eq, const std::vector<std::string>& indices,
                            const std::vector<int32_t>& row_sets);
    void add_library_submatrix(const source_entry& term, int32_t eqno, const std::vector<std::string>& indices,
                               const std::vector<int32_t>& row_sets);
    void add_update(const source_entry& s);
    // A formula-kind statement without a left-hand coefficient (set formula, assertion):
    // its formula row and tokens, and its coefficient list led by `marker`.
    void add_marked_formula(const source_entry& s, int32_t marker);
    void add_set_formula(const source_entry& s, const source_entry& sf);
    void add_assertion(const source_entry& s);
    void add_zero_divide(const source_entry& s);
    // Every set a set formula defines has its formula and the subset its flags fill.
    void check_formula_sets() const;
    bool is_subset_of(int32_t small, int32_t big) const;
    // The argument codes of a READ, WRITE or DISPLAY ("select"), into rows 1..7 of two columns.
    void add_selection(const source_entry& s, int32_t number, bool is_variable, column_group& group,
                       int32_t entry, const std::string& arg_header, const std::string& set_header);
    // Refuses an element of a set whose SET statement comes later in the source.
    void require_defined(const std::string& where, int32_t setno, const std::string& element) const;
    int32_t element_position(const std::string& where, int32_t setno, const std::string& element) const;
    std::vector<int32_t> coefficient_numbers(const source_entry& s, const std::string& key) const;
    void apply_overrides(const source_entry& e, column_group& group, int32_t entry) const;
    // Assembly.
    void finish_tables();
    statement_file_head make_head() const;
    std::vector<column> table_file_headers(const statement_file_head& head) const;

    source_entry top_;

    name_table files_{"file"}, sets_{"set"}, coefficients_{"coefficient"}, variables_{"variable"},
        equations_{"equation"}, indices_{"index"};

    column_group file_rows_, set_rows_, subset_rows_, statement_rows_, formula_rows_, loop_rows_,
        coefficient_rows_, variable_rows_, equation_rows_, read_rows_, transfer_rows_, write_rows_,
        display_rows_, update_rows_, mapping_rows_, complementarity_rows_;

    // Per set: listed element names (status "f" sets) and long names.
    std::vector<std::vector<std::string>> set_elements_;
    std::vector<std::vector<std::string>> set_long_elements_;
    // Per coefficient and variable: argument sets.
    std::vector<std::vector<int32_t>> coefficient_args_, variable_args_, equation_args_;
    std::vector<int32_t> variable_submatrix_coefficients_;  // CSMV
    std::vector<int32_t> statement_coefficients_;           // CSRI
    std::vector<int32_t> lhs_map_info_;                      // FMLM
    std::vector<int32_t> set_expression_terms_;             // SXPA
    std::vector<std::string> set_singletons_;               // SSGA
    std::vector<int32_t> write_table_;                      // WRCV
    std::vector<int32_t> update_uses_;                      // UDCV
    std::vector<std::string> range_texts_;                  // CSRT, one letter each
    std::vector<std::string> updated_data_files_;           // FLUS, one letter per file
    std::vector<statement_marker> markers_;
    std::vector<column> expression_headers_;  // FM<n>, UD<n>, SME<n>V<m>, BSE<n>V<m>: token records
    std::vector<std::string> submatrix_records_;
    // EOIN, VOIN and VOSI: the source's own lists, else those the equations give.
    struct occurrence_lists {
        std::vector<int32_t> equations, variables, variable_sets;
    };
    occurrence_lists occurrences_;
    occurrence_lists written_occurrences() const;
    // The number of loops open at the current statement.
    int32_t open_loops_ = 0;
    // Sets whose members a set formula flags: declared by the SET statement, completed by
    // the set formula that follows it.
    struct formula_set {
        int32_t set = 0;
        std::string where;
        bool has_formula = false;
        int32_t big = 0, subset = 0;
    };
    std::vector<formula_set> formula_sets_;
    int32_t assertions_ = 0, zerodivides_ = 0;
};

}  // namespace describe
