// What the steps of the shock statement reader share: the run over all statements, the
// statement in hand, and the steps that settle additional and target shocks, merge a
// statement's values into the list and make the automatic shocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "closure/variable_table.h"
#include "shocks/shock_statements.h"

namespace shock_steps {

enum class shock_class : char { shock = 'y', additional = 'a', target = 't' };

// One of the eleven statement forms.
struct statement_form {
    std::string_view keyword;
    shock_class klass;
    char kind;  // ' ' shock, 'l' final_level, 'c' change, 'p' percent_change
    std::string_view header;
};

// The statement in hand after its components are chosen and its values read.
struct statement_in_hand {
    const statement_form* form = nullptr;
    int32_t vnum = 0;
    std::string vname;   // the condensed variable's name
    int32_t ncsh = 0;    // columns chosen; after settling, the new ones
    int32_t orshkc = 0;  // the variable's shocked components before the statement
    std::vector<int32_t> origshcompthisvar;
    int32_t cmpbf = 0;  // columns before the variable
    int32_t shksk = 0;  // values before the variable in the list
};

struct shock_run {
    const cmchsh_args& a;
    shock_list& out;
    shock_file& file;
    std::string& errmes;
    closure_tables::variable_table table;
    std::vector<int32_t> comps;  // the chosen components of the statement in hand
    bool started = false;        // the first statement's set-up is done
    bool any_statement = false;  // a statement, real or made up, was processed

    char mark(int32_t column) const { return out.sset.at(static_cast<std::size_t>(column - 1)); }
    char& mark(int32_t column) { return out.sset.at(static_cast<std::size_t>(column - 1)); }
    float& value(int64_t position) { return out.shock.at(static_cast<std::size_t>(position - 1)); }
    // The value of statement component k (from 0), in the scratch area behind the list.
    float& statement_value(const statement_in_hand& h, int32_t k) { return value(out.tshock + h.ncsh + 1 + k); }
};

// The eleven forms in the order they are taken; forms()[0] is "shock", forms()[3] "percent_change".
const std::vector<statement_form>& forms();

// Steps 6 to 9 for statement cmdnum of the store: components, checks, values, merge.
void process_statement(shock_run& r, int32_t cmdnum, const statement_form& form);

// A store holding `text` as its only statement (sized to it: a made-up statement may be longer
// than the whole Command file).
kvcm::statement_store store_of_one(const std::string& text);

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes);
void say(const std::string& line);

// The shocks so far of the variables before v.
int32_t shocks_before(const shock_run& r, int32_t v);

// Applies an additional or target statement's values to the columns already shocked and
// leaves only its new columns (values and components) for the merge.
void settle_earlier_columns(shock_run& r, statement_in_hand& h);

// The earlier shock of each chosen component of an additional statement (none where new).
std::vector<std::optional<float>> earlier_shocks(shock_run& r, const statement_in_hand& h);

// Inserts the statement's values into the list, which stays in column order.
void merge_statement(shock_run& r, const statement_in_hand& h);

// The closure's and the shocks' column strings at the start: bset from the closure, sset all "n".
void set_up_columns(shock_run& r);

// The complementarity variable's shock, made with the first statement.
void complementarity_shock(shock_run& r);

// An automated homogeneity simulation's made-up statements, one per variable to shock.
void homogeneity_shocks(shock_run& r);

// The run with no statement at all: one zero shock for a closure analysis, else the error.
void no_shock_statements(shock_run& r);

}  // namespace shock_steps
