// Result variables and solution arrays for the combination and extrapolation tests: the
// variables' names and types, one component count each, the running solutions of three
// calculations and the slots' vectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/solution_storage.h"
#include "tables/condensation_tables.h"

namespace result_tables {

struct variable {
    std::string name;
    std::string type;  // "p", "c", "n"
    int32_t components = 1;
};

// Sets up pvinc1's result variables and pvinc5's arrays for nsubto subtotals and three
// calculations; tbcol is the total of the components.
inline void set_up(const std::vector<variable>& vars, int32_t nsubto, std::string& errmes) {
    auto& c = pvinc1::vars();
    const auto n = static_cast<int32_t>(vars.size());
    pvinc1::allbvc(n, errmes);
    pvinc1::allbvs(1, errmes);
    c.numbvc = n;
    int32_t total = 0;
    for (int32_t v = 1; v <= n; ++v) {
        const variable& x = vars[static_cast<std::size_t>(v - 1)];
        c.bvcnam(v) = fixed::make(x.name, c.bvcnam(v).size());
        c.bvctp(v) = x.type;
        c.bvcncp(v) = x.components;
        c.bvcnin(v) = 0;
        total += x.components;
    }
    auto& s = pvinc5::sol();
    s.mmsbt = nsubto;
    s.nsubto = nsubto;
    s.dmstsl = 3;
    pvinc5::all_mstsol(total, errmes);
    pvinc5::all_lstsol(total, errmes);
    pvinc5::all_sol1(total, errmes);
    pvinc5::allbnc(total, errmes);
    s.tbcol = total;
}

}  // namespace result_tables
