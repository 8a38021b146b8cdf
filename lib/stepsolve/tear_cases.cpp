// The tear cases and their border rules.
#include "stepsolve/tear_cases.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"

namespace tear_case {

namespace {

// The multi-region road of the main model: one block per land; trade between two lands
// (variables over LANDS x LANDS) is what couples the blocks. The main model's own lands are
// coupled by trade in prices and quantities over single lands too, so these two cases stop at
// the form's check there. One block per bloc of lands: the blocs' common carbon tax, which the
// equations of every land use, is the border.
const std::vector<definition> table = {
    {"lands", "LANDS", false, {}, false, std::nullopt},
    {"lands-trade", "LANDS", true, {}, true, std::nullopt},
    {"blocs", "BLOCS", false, {"del_nctaxb"}, false, std::nullopt},
};

char& flag_of(std::string& flags, int32_t vc) { return flags[static_cast<std::size_t>(vc - 1)]; }

// Flags the condensed variable named exactly `name`, if there is one.
void flag_condensed(std::string_view name, std::string& flags) {
    const auto& m = mrmgcom1::vars();
    for (int32_t vc = 1; vc <= m.numvc; ++vc) {
        if (m.vcstat(vc) == "c" && fixed::equal_padded(m.vcnam(vc), name)) flag_of(flags, vc) = 'y';
    }
}

// The variables of status 'c' with two or more arguments whose last two are the tear set.
void flag_tear_pairs(int32_t tearsetno, std::string& flags) {
    const auto& m = mrmgcom1::vars();
    for (int32_t vc = 1; vc <= m.numvc; ++vc) {
        const int32_t n = m.vcnind(vc);
        if (m.vcstat(vc) != "c" || n < 2) continue;
        const int32_t last = m.vcstnp(vc) + n - 1;
        if (m.vcstn(last) == tearsetno && m.vcstn(last - 1) == tearsetno) flag_of(flags, vc) = 'y';
    }
}

bool is_backsolved(std::string_view name, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    bool found = false;
    int32_t pos = 0;
    gicfd(name, m.vcnam.store(), 1, m.numvc, found, pos, errmes);
    if (error_text::is_error(errmes)) termination::error_stop("MGTearCVE", errmes, termination::ordinary_error);
    return found && m.vcstat(pos) == "b";
}

}  // namespace

std::span<const definition> fixed_table() { return table; }

const definition* find(std::span<const definition> cases, std::string_view casename) {
    for (const definition& d : cases) {
        if (fixed::equal_padded(d.name, casename)) return &d;
    }
    return nullptr;
}

void apply_flag_rules(const definition& entry, int32_t tearsetno, std::string& flags, std::string& errmes) {
    if (entry.reset_flags) std::fill(flags.begin(), flags.end(), 'n');
    for (std::string_view name : entry.border_variables) flag_condensed(name, flags);
    if (entry.border_tear_pairs) flag_tear_pairs(tearsetno, flags);
    if (entry.pair_if_backsolved && is_backsolved(entry.pair_if_backsolved->backsolved, errmes)) {
        for (std::string_view name : entry.pair_if_backsolved->variables) flag_condensed(name, flags);
    }
}

}  // namespace tear_case
