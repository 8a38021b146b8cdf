// ormasim's storage over model tables that agree with it: sets 1..124 of small sizes, and a
// set of exactly n elements (set 124 + n) behind every fixed extent n, so that the library's
// record of each coefficient and variable describes the array the storage holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "ormasim/storage.h"
#include "support/run_state.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace ormasim_test {

constexpr int32_t model_sets = 124;
constexpr int32_t fixed_set_base = 124;  // set 124 + n holds n elements
constexpr int32_t set_count = fixed_set_base + 9;

inline int32_t argument_set(const coefficient_storage::index& i) {
    return i.setno > 0 ? i.setno : fixed_set_base + i.fixed;
}

struct records {
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
    mgbas1::tpcsvcipointers i;
    mgbas1::tpcscpointers c;
};

class ormasim_storage_test : public run_state::test {
public:
    ormasim::storage storage;
    std::string errmes = std::string(70, ' ');

    // Every model set sized 1 + (n mod 3), the fixed-extent sets their extent.
    static int32_t default_size(int32_t setno) {
        return setno > fixed_set_base ? setno - fixed_set_base : 1 + setno % 3;
    }

    // A fresh view of coefficient csno (the hook resets the records first).
    records view(int32_t csno) {
        records v;
        mgctp(csno, v.r, v.d, v.i, v.c, errmes);
        return v;
    }

protected:
    void SetUp() override {
        run_state::test::SetUp();
        storage.coefficients.reset();
        storage.variables.reset();
        kvscmp(errmes);  // the run time's allocation statuses, as a program's start-up sets them
        auto& m = mrmgcom1::vars();
        m.numst = set_count;
        m.ssz.assign(set_count, 0);
        m.stnam.assign(set_count, fixed::make("", 12));
        m.stpostsim.assign(set_count, "n");
        for (int32_t s = 1; s <= set_count; ++s) {
            m.ssz(s) = default_size(s);
            fixed::assign(m.stnam(s), "SET" + std::to_string(s));
        }
        const auto table = ormasim::coefficient_table();
        const int32_t n = static_cast<int32_t>(table.size());
        m.numcs = n;
        m.csnam.assign(n, fixed::make("", 12));
        m.cstp.assign(n, "r");
        m.cspostsim.assign(n, "n");
        m.csiufm.assign(n, "n");
        m.csnind.assign(n, 0);
        m.csstnp.assign(n, 1);
        m.cschlen.assign(n, 0);
        m.csisallocated.assign(n, false);
        m.csucisallocated.assign(n, false);
        m.cssize.assign(n, -1);
        m.csdim.assign(n, {});
        m.csmult.assign(n, {});
        std::vector<int32_t> stn;
        for (int32_t c = 1; c <= n; ++c) {
            const auto& row = table[static_cast<std::size_t>(c - 1)];
            fixed::assign(m.csnam(c), std::string(row.name));
            if (row.type == coefficient_storage::element::integer) m.cstp(c) = "i";
            if (c >= 366 && c <= 406) m.cspostsim(c) = "y";
            m.csnind(c) = static_cast<int32_t>(row.indices.size());
            m.csstnp(c) = static_cast<int32_t>(stn.size()) + 1;
            for (const auto& i : row.indices) stn.push_back(argument_set(i));
        }
        stn.push_back(0);
        m.csstn.assign(static_cast<int32_t>(stn.size()), 0);
        for (std::size_t k = 0; k < stn.size(); ++k) m.csstn(static_cast<int32_t>(k) + 1) = stn[k];
        for (int32_t c : ormasim::updated_coefficients()) m.csiufm(c) = "y";

        const auto variables = ormasim::variable_table();
        const int32_t nv = static_cast<int32_t>(variables.size());
        m.numvc = nv;
        m.vcnam.assign(nv, fixed::make("", 12));
        m.vcnind.assign(nv, 0);
        m.vcstnp.assign(nv, 1);
        std::vector<int32_t> vstn;
        for (int32_t v = 1; v <= nv; ++v) {
            const auto& row = variables[static_cast<std::size_t>(v - 1)];
            fixed::assign(m.vcnam(v), row.name.empty() ? "v" + std::to_string(v) : std::string(row.name));
            m.vcnind(v) = static_cast<int32_t>(row.indices.size());
            m.vcstnp(v) = static_cast<int32_t>(vstn.size()) + 1;
            for (const auto& i : row.indices) vstn.push_back(argument_set(i));
        }
        vstn.push_back(0);
        m.vcstn.assign(static_cast<int32_t>(vstn.size()), 0);
        for (std::size_t k = 0; k < vstn.size(); ++k) m.vcstn(static_cast<int32_t>(k) + 1) = vstn[k];

        mgincf::vars().incflg = 1;
        mgincf::vars().incfrl = 0.0f;
        program_hooks::vars() = storage.hooks();
    }
};

}  // namespace ormasim_test
