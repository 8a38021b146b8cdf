// A small model for the statement services' tests: sets with elements (names known or
// not), coefficients and variables over them, and the resets of the driver's states that
// these tests touch.
#pragma once

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace statement_model {

struct set_entry {
    std::string name;
    std::vector<std::string> elements;  // names; an empty list with size > 0 means not known
    int32_t size = -1;                  // -1: the number of elements
};

// Sets 1..n in order, their element names one after another in the element store.
inline void add_sets(const std::vector<set_entry>& sets) {
    auto& m = mrmgcom1::vars();
    auto& store = pvinc3::vars();
    const auto n = static_cast<int32_t>(sets.size());
    m.numst = m.mmnst = n;
    m.stnam.assign(n, fixed::blanks(12));
    m.stadd.assign(n, 0);
    m.stelst.assign(n, "u");
    m.ssz.assign(n, 0);
    std::vector<std::string> names;
    for (int32_t s = 1; s <= n; ++s) {
        const set_entry& entry = sets[static_cast<std::size_t>(s - 1)];
        m.stnam(s) = fixed::make(entry.name, 12);
        m.stadd(s) = static_cast<int32_t>(names.size()) + 1;
        m.stelst(s).assign(1, entry.elements.empty() ? 'u' : 'k');
        m.ssz(s) = entry.size >= 0 ? entry.size : static_cast<int32_t>(entry.elements.size());
        for (const auto& e : entry.elements) names.push_back(fixed::make(e, 12));
    }
    if (names.empty()) names.push_back(fixed::blanks(12));
    store.mmel = static_cast<int32_t>(names.size());
    store.stel.assign(store.mmel, fixed::blanks(12));
    for (std::size_t i = 0; i < names.size(); ++i) store.stel.store()[i] = names[i];
}

struct quantity_entry {
    std::string name;
    std::vector<int32_t> sets;
    std::string type = "r";  // coefficients: "r", "i", "s"
};

// Coefficients 1..n with their argument sets one after another in csstn.
inline void add_coefficients(const std::vector<quantity_entry>& list) {
    auto& m = mrmgcom1::vars();
    const auto n = static_cast<int32_t>(list.size());
    m.numcs = m.mmncs = n;
    m.csnam.assign(n, fixed::blanks(12));
    m.csnind.assign(n, 0);
    m.cstp.assign(n, "r");
    m.csstnp.assign(n, 1);
    m.cspostsim.assign(n, "n");
    m.csiufm.assign(n, "n");
    m.cssmch.assign(n, "y");
    m.csisallocated.assign(n, true);
    m.csmpdm.assign(n, 0);
    m.csmpcd.assign(n, 0);
    m.csmptp.assign(n, "  ");
    m.csvrp.assign(n, 0);
    std::vector<int32_t> all;
    for (int32_t c = 1; c <= n; ++c) {
        const auto& q = list[static_cast<std::size_t>(c - 1)];
        m.csnam(c) = fixed::make(q.name, 12);
        m.csnind(c) = static_cast<int32_t>(q.sets.size());
        m.cstp(c) = q.type;
        m.csstnp(c) = static_cast<int32_t>(all.size()) + 1;
        all.insert(all.end(), q.sets.begin(), q.sets.end());
    }
    m.ncsstn = m.dcsstn = static_cast<int32_t>(all.size());
    m.csstn.assign(std::max<int64_t>(1, m.ncsstn), 0);
    for (std::size_t i = 0; i < all.size(); ++i) m.csstn.store()[i] = all[i];
}

// Variables 1..n, all in the condensed system unless their status is given.
inline void add_variables(const std::vector<quantity_entry>& list, const std::vector<std::string>& status = {}) {
    auto& m = mrmgcom1::vars();
    const auto n = static_cast<int32_t>(list.size());
    m.numvc = m.mmnvc = n;
    m.vcnam.assign(n, fixed::blanks(15));
    m.vcnind.assign(n, 0);
    m.vcstnp.assign(n, 1);
    m.vcstat.assign(n, "c");
    std::vector<int32_t> all;
    for (int32_t v = 1; v <= n; ++v) {
        const auto& q = list[static_cast<std::size_t>(v - 1)];
        m.vcnam(v) = fixed::make(q.name, 15);
        m.vcnind(v) = static_cast<int32_t>(q.sets.size());
        m.vcstnp(v) = static_cast<int32_t>(all.size()) + 1;
        if (static_cast<std::size_t>(v) <= status.size()) m.vcstat(v) = status[static_cast<std::size_t>(v - 1)];
        all.insert(all.end(), q.sets.begin(), q.sets.end());
    }
    m.nvcstn = m.dvcstn = static_cast<int32_t>(all.size());
    m.vcstn.assign(std::max<int64_t>(1, m.nvcstn), 0);
    for (std::size_t i = 0; i < all.size(); ++i) m.vcstn.store()[i] = all[i];
}

inline void reset_driver_states() {
    program_hooks::vars().reset();
    psimmod1::vars().reset();
    pvinc1::run().reset();
}

// The fixture of these tests: every state at its start values, exits thrown.
class test : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        reset_driver_states();
    }
    void TearDown() override {
        reset_driver_states();
        run_state::test::TearDown();
    }
    std::string errmes = fixed::blanks(256);
};

}  // namespace statement_model
