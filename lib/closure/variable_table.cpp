// Looking up variables of a table of variables and naming their components.
#include "closure/variable_table.h"

#include "base/array_helpers.h"
#include "base/fixed_text.h"
#include "base/memory_checks.h"
#include "tables/condensation_tables.h"
#include "tables/element_names.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace closure_tables {

variable_table condensed_variables(bool levok, bool knowseteltinfo) {
    const auto& c = pvinc1::vars();
    return variable_table{c.numcvc,         c.cvcncp.store(), c.cvcnam.store(), c.colbfc.store(), levok,
                          c.cvclvn.store(), knowseteltinfo,   c.cvcnin.store(), c.cvcstn.store()};
}

int32_t find_variable(const variable_table& table, std::string_view name, std::string& errmes) {
    // A blank name would find the first variable without a levels name.
    if (fixed::is_blank(name)) return 0;
    bool found = false;
    int32_t position = 0;
    gicfd(name, table.vnam, 1, table.nvar, found, position, errmes);
    if (!found && table.levok) gicfd(name, table.cvclvn, 1, table.nvar, found, position, errmes);
    return found ? position : 0;
}

std::string component_text(const variable_table& table, int32_t v, int32_t component, std::string&) {
    // A text for a message: an error text the caller already holds must not suppress it.
    std::string errmes = fixed::blanks(70);
    int32_t skip = 0;
    inttot(v - 1, table.vcnind, skip, errmes);
    std::vector<int32_t> sets;
    for (int32_t i = 0; i < table.vcnind.at(static_cast<std::size_t>(v - 1)); ++i) {
        sets.push_back(table.vcstn.at(static_cast<std::size_t>(skip + i)));
    }
    std::string text = fixed::blanks(160);
    int32_t length = 0;
    ::component_text(table.name(v), sets, component, mrmgcom1::vars(), pvinc3::vars(), ",", true, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(length));
}

}  // namespace closure_tables
