// The shared pieces of the terminal choice dialogues.
#include "closure/choice_marking.h"

#include <algorithm>
#include <numeric>

#include "base/error_text.h"
#include "base/termination.h"

namespace terminal_choice {

cai1v2_args marking::request(std::string_view vname, char which, std::span<const int32_t> comps, int32_t skcomp,
                             int32_t number) const {
    return cai1v2_args{.table = table,
                       .bsdesc = bsdesc,
                       .ssdesc = ssdesc,
                       .bigset = bigset,
                       .skbset = skbset,
                       .subset = subset,
                       .sksset = sksset,
                       .vname = vname,
                       .which = which,
                       .newval = newval,
                       .tmpval = tmpval,
                       .skcomp = skcomp,
                       .number = number,
                       .comps = comps,
                       .chkbig = chkbig,
                       .bigval = bigval,
                       .bgcomp = bgcomp,
                       .sscomp = sscomp,
                       .llinew = llinew};
}

void choice_order::record(int32_t v, std::string_view caller, std::string& errmes) {
    if (!remord) return;
    const auto chosen = vord.first(static_cast<std::size_t>(std::clamp<int32_t>(nvch, 0, std::ssize(vord))));
    if (std::find(chosen.begin(), chosen.end(), v) != chosen.end()) return;
    if (nvch + 1 > std::ssize(vord)) {
        error_text::stop_with_errmes(caller, "E-DVORD is too small", termination::internal_error, errmes);
    }
    vord[static_cast<std::size_t>(nvch++)] = v;
}

int32_t column_count(const closure_tables::variable_table& table) {
    return std::accumulate(table.ncomp.begin(), table.ncomp.begin() + table.nvar, 0);
}

std::vector<int32_t> component_space(const closure_tables::variable_table& table) {
    int32_t widest = 1;
    for (int32_t v = 1; v <= table.nvar; ++v) widest = std::max(widest, table.size(v));
    return std::vector<int32_t>(static_cast<std::size_t>(widest));
}

}  // namespace terminal_choice
