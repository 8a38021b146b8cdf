// What the terminal dialogues that choose components share: where and how a choice is
// marked (a big set of eligible components and the subset being chosen, each a state
// string with counts per variable), work space for component numbers typed at a prompt,
// and the order in which variables were first chosen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "closure/component_choice.h"
#include "closure/variable_table.h"

namespace terminal_choice {

// Component k of variable v stands at skip + colbf(v) + k of a string (positions from 1).
// bigset and subset may be the same string. bgcomp counts the variables' components in
// the big set; sscomp those in the subset, updated as components are chosen.
struct marking {
    const closure_tables::variable_table& table;  // knowseteltinfo: set and argument tables usable
    std::string_view bsdesc;                      // the big set in messages
    std::string_view ssdesc;                      // the subset in messages
    const std::string& bigset;
    int32_t skbset = 0;
    std::string& subset;
    int32_t sksset = 0;
    char newval = 'y';  // mark of a chosen component
    char tmpval = 't';  // mark while one variable is chosen
    bool chkbig = false;
    char bigval = 'y';  // mark of an eligible component in bigset
    std::span<const int32_t> bgcomp;
    std::span<int32_t> sscomp;
    int32_t llinew = 80;

    // The one-variable choice of vname: all its components (which 'a') or comps(skcomp+1..
    // skcomp+number) (which 's').
    cai1v2_args request(std::string_view vname, char which, std::span<const int32_t> comps = {}, int32_t skcomp = 0,
                        int32_t number = 0) const;
};

// Work space for component numbers: comps(skcomp+1..), capacity comps.size(), named dname
// in capacity reports.
struct component_work {
    std::string_view dname;
    int32_t skcomp = 0;
    std::span<int32_t> comps;
};

// With remord, vord(1..nvch) holds the chosen variables in the order they were first
// chosen; vord.size() is its capacity (dvord).
struct choice_order {
    bool remord = false;
    std::span<int32_t> vord;
    int32_t nvch = 0;

    void start() {
        if (remord) nvch = 0;
    }
    // Appends v unless it is there; beyond the capacity the run ends ("E-DVORD is too small").
    void record(int32_t v, std::string_view caller, std::string& errmes);
};

// The number of components of all the table's variables.
int32_t column_count(const closure_tables::variable_table& table);

// Room for the component numbers of the table's largest variable (at least one).
std::vector<int32_t> component_space(const closure_tables::variable_table& table);

}  // namespace terminal_choice
