// The value part of a shock statement (after its "="): one value for all chosen components
// ("uniform", "rate%"), a list of values, values from a text or header-array file (a header,
// or a slice of it), the values of a coefficient, or ("select from") values for the whole
// variable of which the chosen components are picked; checked in number and shape, refused
// when a percentage-change shock is -100 or less, and echoed.
//
// The statement's variable and its chosen components come from the shock statement reader;
// the values are left in shock(tshock + ncsh + 1 ...), one per chosen component in the order
// of comps.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmdfile/kvcm.h"

// One argument of a coefficient's argument list: a set, or an element given by name.
struct statement_argument {
    int32_t set = 0;      // set number; 0 for an element
    std::string element;  // the element's name (without quotes)
};

// Reads the argument list "(...)" behind a coefficient's name in a statement (the Command
// file's argument reader); errors end the run there.
using argument_reader = std::function<std::vector<statement_argument>(std::string_view arguments, std::string& errmes)>;

// The statement in hand, as the shock statement reader leaves it after the "=".
struct shock_statement {
    const kvcm::statement_store* store = &kvcm::vars().store;
    int32_t cmdnum = 0;
    int32_t position = 1;             // within the statement, just after "="
    std::string_view keyword = "shock";  // shock, final_level, ..., tpercent_change
    std::string_view caller = "mg";   // "mg", "pv", "nv" (no coefficient)
    std::string_view vname;           // the variable as written
    int32_t vnum = 0;                 // its condensed-variable number
    char which = 'a';                 // 'a' all components, 's' some
    bool by_arguments = false;        // 's' chosen through an argument list (else component numbers)
    std::vector<int32_t> argument_sets;  // that list's sets, elements left out
    int32_t number = 0;               // components chosen with 's'
    bool isinc = true;                // comps given in increasing order
    int32_t ncsh = 0;                 // components the statement shocks
    bool sh0xok = false;              // "select from" a variable with none exogenous only informs
    bool ssinav = true;               // set and subset information is available
    int32_t numucs = 0;               // the model's own coefficients (above it the system's)
    argument_reader arguments;        // needed for a coefficient with an argument list
};

// The closure and the shocks so far.
struct shock_lists {
    std::span<const int32_t> exocom;  // exogenous components per condensed variable
    std::span<const int32_t> exolis;  // component numbers of the partly exogenous variables
    int32_t texlis = 0;
    std::span<const int32_t> shkcmp;  // shocked components per condensed variable
    std::vector<float>& shock;        // grows to what each statement needs
    int32_t tshock = 0;
};

// The shock file kept open from one statement to the next: a header-array file stays open
// until a statement names another file or the statements end (close_shock_file).
struct shock_file {
    int32_t shkun = 0;
    std::string shfile = std::string(512, ' ');
    bool shkop = false;                       // a file is open on shkun
    std::string shflol = std::string(512, ' ');  // name of the open header-array file
    bool header_file_open = false;
};

// What the value part said.
struct shock_value_part {
    bool rate = false;    // "rate%": the values are percentage changes of a rate
    bool select = false;  // "select from"
};

// Reads the value part; comps (capacity mmcomp) receives the chosen components when which is
// 'a'. Every error ends the run (caller named CMCHSH).
shock_value_part read_shock_values(const shock_statement& s, std::span<int32_t> comps, shock_lists& lists,
                                   shock_file& file, std::string& errmes);

// Closes the shock file when it is still open (the end of the statements).
void close_shock_file(shock_file& file, std::string& errmes);
