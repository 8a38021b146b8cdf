// The program's table of tear cases: for each case name, the set whose elements give the
// diagonal blocks of the bordered form and the rules that send condensed variables to the
// border.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tear_case {

// Two listed variables go to the border only while a third, named variable is backsolved.
struct pair_rule {
    std::vector<std::string_view> variables;
    std::string_view backsolved;
};

struct definition {
    std::string_view name;         // compared with letter case significant
    std::string_view tearsetname;  // a set of the model, found without regard to case
    bool reset_flags = false;      // every flag 'n' first, else the flags of header VCHO stay
    std::vector<std::string_view> border_variables;
    bool border_tear_pairs = false;  // variables whose last two arguments range over the tear set
    std::optional<pair_rule> pair_if_backsolved;
};

std::span<const definition> fixed_table();

// The entry named casename (blank-padded comparison, letter case significant), or none.
const definition* find(std::span<const definition> table, std::string_view casename);

// Applies the entry's rules to flags (one 'y' or 'n' per variable 1..numvc, position 0 for
// variable 1); a failed look-up of the rule's named variable ends the run.
void apply_flag_rules(const definition& entry, int32_t tearsetno, std::string& flags, std::string& errmes);

}  // namespace tear_case
