// Where the components of a complementarity lie in one of its coefficients: the coefficients
// taken as a table of names with their argument sets, the complementarity's sets (those of its
// expression) as the arguments, each of them the coefficient's own set or a subset of it.
#include <algorithm>
#include <string>
#include <vector>

#include "closure/argument_selection.h"
#include "closure/variable_table.h"
#include "driver/run_sim_complementarity.h"
#include "tables/mrmgcom1.h"

namespace run_sim_complementarity {

void coefficient_positions(int32_t csno, std::span<const int32_t> over, std::vector<int32_t>& positions, bool& argok,
                           bool& isinc, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    std::vector<int32_t> ncomp, colbf, nind, sets;
    std::vector<std::string> names, levels;
    int32_t before = 0;
    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        int32_t size = 1;
        for (int32_t i = 0; i < m.csnind(cs); ++i) {
            const int32_t set = m.csstn(m.csstnp(cs) + i);
            sets.push_back(set);
            size *= std::max(0, m.ssz(set));
        }
        ncomp.push_back(size);
        colbf.push_back(before);
        before += size;
        nind.push_back(m.csnind(cs));
        names.push_back(m.csnam(cs));
        levels.emplace_back(12, ' ');
    }
    const closure_tables::variable_table table{m.numcs, ncomp, names, colbf, false, levels, true, nind, sets};
    const auto narg = static_cast<int32_t>(over.size());
    const std::vector<std::string> elements(over.size(), std::string(12, ' '));
    int64_t room = 1;
    for (const int32_t set : over) room *= std::max(1, m.ssz(set));
    std::vector<int32_t> comps(static_cast<std::size_t>(std::max<int64_t>(room, 1)), 0);
    int32_t ncmp = 0;
    clcmpa(m.csnam(csno), narg, narg, over, elements, table, static_cast<int32_t>(comps.size()), "MMCOMP", 0, comps,
           ncmp, argok, isinc, errmes);
    positions.assign(comps.begin(), comps.begin() + std::clamp<int32_t>(ncmp, 0, static_cast<int32_t>(comps.size())));
}

}  // namespace run_sim_complementarity
