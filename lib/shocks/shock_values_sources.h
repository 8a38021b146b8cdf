// What the readers of a shock statement's values share: the statement, where its values go
// and the stop that names the statement reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shocks/shock_values.h"
#include "shocks/statement_words.h"

namespace shock_sources {

struct value_context {
    const shock_statement& s;
    std::span<int32_t> comps;
    shock_lists& lists;
    shock_file& file;
    statement_words words;
    int32_t nextra = 0;  // values the statement supplies
    bool select = false;
    std::string& errmes;

    int32_t first() const { return lists.tshock + s.ncsh + 1; }  // position of the first value (from 1)
    std::string variable() const;
    // The variable's argument sets.
    std::span<const int32_t> variable_sets() const;
    // The values meant for every component of the variable.
    bool whole_variable() const;
};

[[noreturn]] void shock_stop(std::string_view text, int32_t type, std::string& errmes);
void say(const std::string& line);
std::string quoted(std::string_view name);

// "file": the values of a text or header-array file (a header or a slice of it), counted and
// checked in shape.
void read_file_values(value_context& c);

// "coefficient": the values of a coefficient over its arguments, matched with the variable's.
void read_coefficient_values(value_context& c);

}  // namespace shock_sources
