// The sets of a BCV file that a run starting from it keeps: the earlier run's post-simulation
// sets and subsets belong to that run's Command file, and a run from the file has no
// post-simulation part, so they leave the tables, the element store and the subset maps.
#include "driver/run_sim_restart_sets.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/termination.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/set_tables.h"

namespace run_sim {

namespace {

bool post_simulation(const std::string& letter) { return !letter.empty() && letter[0] == 'y'; }

// Moves entry `from` of every column of the group to entry `to` (to <= from).
template <class Group>
void move_entry(Group& group, int64_t from, int64_t to) {
    if (from == to) return;
    group.each_column([&](auto& c) {
        if (c.allocated() && c.size() >= from) c(to) = c(from);
    });
}

// The element store without the positions that only dropped sets name; `shift` gets, per
// position, how many positions before it were removed.
std::vector<int32_t> pack_elements(const std::vector<bool>& keep) {
    auto& m = mrmgcom1::vars();
    auto& e = pvinc3::vars();
    const auto n = static_cast<std::size_t>(e.mmel);
    std::vector<bool> used(n + 1, false), named(n + 1, false);
    for (int32_t s = 1; s <= m.numst; ++s) {
        if (m.stelst(s)[0] != 'k') continue;
        for (int64_t p = m.stadd(s); p < int64_t{m.stadd(s)} + m.ssz(s); ++p) {
            if (p < 1 || p > e.mmel) continue;
            named[static_cast<std::size_t>(p)] = true;
            if (keep[static_cast<std::size_t>(s)]) used[static_cast<std::size_t>(p)] = true;
        }
    }
    std::vector<int32_t> shift(n + 2, 0);
    int32_t removed = 0;
    for (std::size_t p = 1; p <= n; ++p) {
        shift[p] = removed;
        if (named[p] && !used[p]) {
            ++removed;
        } else if (removed > 0) {
            e.stel(static_cast<int64_t>(p) - removed) = e.stel(static_cast<int64_t>(p));
            e.longstel(static_cast<int64_t>(p) - removed) = e.longstel(static_cast<int64_t>(p));
        }
    }
    shift[n + 1] = removed;
    for (std::size_t p = n + 1 - static_cast<std::size_t>(removed); p <= n; ++p) {
        e.stel(static_cast<int64_t>(p)) = e.stel.fill();
        e.longstel(static_cast<int64_t>(p)) = e.longstel.fill();
    }
    return shift;
}

// The subsets that stay, their maps packed one after another in the subset-map store.
void pack_subsets(const std::vector<int32_t>& number) {
    auto& m = mrmgcom1::vars();
    auto& maps = pvinc6::vars();
    int32_t kept = 0;
    int64_t next = 1;
    for (int32_t q = 1; q <= m.numss; ++q) {
        const int32_t small = m.ssltsn(q), big = m.ssbgsn(q);
        if (post_simulation(m.sspostsim(q)) || number[static_cast<std::size_t>(small)] == 0 ||
            number[static_cast<std::size_t>(big)] == 0) {
            continue;
        }
        ++kept;
        const int64_t start = m.ssmpst(q);
        move_entry(static_cast<mrmgcom1::subset_columns&>(m), q, kept);
        m.ssios(kept) = m.ssios(q);
        m.ssltsn(kept) = number[static_cast<std::size_t>(small)];
        m.ssbgsn(kept) = number[static_cast<std::size_t>(big)];
        if (start <= 0) {
            m.ssmpst(kept) = start;
            continue;
        }
        m.ssmpst(kept) = next;
        for (int64_t k = start; k < start + m.ssz(small); ++k) maps.ssmp(next++) = maps.ssmp(k);
    }
    m.numss = kept;
    m.ssmpst(int64_t{kept} + 1) = next;
    maps.nssmp = next - 1;
}

}  // namespace

void drop_post_simulation_sets(int32_t model_sets) {
    auto& m = mrmgcom1::vars();
    std::vector<bool> keep(static_cast<std::size_t>(m.numst) + 1, true);
    std::vector<int32_t> number(static_cast<std::size_t>(m.numst) + 1, 0);
    int32_t kept = 0;
    for (int32_t s = 1; s <= m.numst; ++s) {
        keep[static_cast<std::size_t>(s)] = !post_simulation(m.stpostsim(s));
        if (keep[static_cast<std::size_t>(s)]) number[static_cast<std::size_t>(s)] = ++kept;
    }
    if (kept == m.numst) return;
    // The model itself has no post-simulation part (the run's set-up refuses one), so only
    // sets the earlier run's Command file added can go.
    if (number[static_cast<std::size_t>(model_sets)] != model_sets) {
        termination::error_stop("REVERI", "E-Post-simulation set among the model's sets", termination::internal_error);
    }
    pack_subsets(number);
    const std::vector<int32_t> shift = pack_elements(keep);
    for (int32_t s = 1; s <= m.numst; ++s) {
        if (!keep[static_cast<std::size_t>(s)]) continue;
        const int32_t to = number[static_cast<std::size_t>(s)];
        move_entry(static_cast<mrmgcom1::set_columns&>(m), s, to);
        move_entry(static_cast<mrmgcom1::set_run_columns&>(m), s, to);
        const int32_t at = m.stadd(to);
        if (at >= 1 && at < static_cast<int32_t>(shift.size())) m.stadd(to) = at - shift[static_cast<std::size_t>(at)];
    }
    m.numst = kept;
}

}  // namespace run_sim
