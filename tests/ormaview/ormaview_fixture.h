// A view program's model tables without its description files: the sets, subsets and
// coefficients that its storage and formulas expect, small random subset maps and random
// values in every coefficient, all 91 allocated through the program's hooks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "ormaview/storage.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace ormaview_test {

// One index of a coefficient as the view program's storage table lists it: a set number,
// or (set 0) a fixed extent.
struct dim {
    int32_t set = 0;
    int32_t fixed = 0;
};

// The shapes of coefficients 1 to 91, first index first, as the program documents them.
inline std::vector<std::vector<dim>> shapes() {
    const std::vector<dim> e21{{6}, {2}, {1}}, c21{{3}, {2}, {1}}, c1{{3}, {1}}, c11{{3}, {1}, {1}}, r{{1}};
    const std::vector<dim> blocks{{3}, {1}, {17}, {0, 2}};
    std::vector<std::vector<dim>> s = {
        e21, e21, r, c21, c21, c1, c1, c1, c1, c1, c1, r, r, c11, {{4}, {1}}, e21, c21, c21,
        c1, c1, c1, c1, c1, c1, c11, c11, c11, c21, c21,
        c1, r, c1, r, c1, r,                   // 30 to 35
        {{8}, {2}, {1}}, {{2}, {1}}, {{6}, {1}}, r, r,
        c21, e21, e21, c21, c21,               // 41 to 45
        c1, c1, c1, c1, c1, c1, c11, c11, c1, c1,
        {{1}, {0, 5}}, r, r, {{1}, {0, 3}}, r, {{1}, {0, 2}}, {{1}, {12}, {3}},
        {{3}, {1}, {1}, {0, 2}}, {{3}, {1}, {1}, {0, 2}}, {{3}, {1}, {1}, {0, 2}},
        {{3}, {14}, {1}}, {{3}, {15}, {1}}, {{3}, {15}, {1}}, {{2}, {1}, {0, 2}}, c1,
        {{8}, {2}, {1}, {17}, {0, 2}}, blocks, blocks, blocks,
        c21, e21, e21, c1, c1, c1, c1, c1, c1, c21, c21, c11, c11,  // 75 to 87
        c1, {{24}, {23}, {1}}, c1, {{2}, {1}},
    };
    return s;
}

// Sets 25, 26 and 27 stand behind the indices of fixed extent 5, 3 and 2 in the model
// tables.
inline int32_t positional_set(int32_t fixed) { return fixed == 5 ? 25 : fixed == 3 ? 26 : 27; }

struct subset_def {
    int32_t small;
    int32_t big;
};

class fixture : public run_state::test {
public:
    std::string errmes = std::string(70, ' ');
    std::mt19937 random{20261219};
    std::vector<int32_t> size;  // by set number
    std::vector<subset_def> subsets;
    std::vector<std::vector<int64_t>> maps;  // by subset number, positions from 1

    // Set sizes: S1 3 regions, S2 3 activities, S3 4 commodities, S4 and S5 2 each, S6 2
    // endowments, S8 6, S23 11 columns and S24 7 rows; the stored and positional sets with
    // their fixed sizes; the rest 1.
    static std::vector<int32_t> default_sizes() {
        std::vector<int32_t> s(28, 1);
        s[0] = 0;
        s[1] = 3, s[2] = 3, s[3] = 4, s[4] = 2, s[5] = 2, s[6] = 2, s[8] = 6;
        s[12] = 2, s[14] = 3, s[15] = 3, s[17] = 2, s[23] = 11, s[24] = 7;
        s[25] = 5, s[26] = 3, s[27] = 2;
        return s;
    }

protected:
    void SetUp() override {
        run_state::test::SetUp();
        start(default_sizes());
    }

    // A fresh run with the default sizes changed by `change`, nothing allocated.
    template <class Change>
    void restart(Change&& change) {
        run_state::reset_all();
        process_exit::throw_on_exit();
        std::vector<int32_t> sizes = default_sizes();
        change(sizes);
        start(sizes);
    }

    void start(const std::vector<int32_t>& sizes) {
        size = sizes;
        subsets = {{0, 0}, {4, 3}, {5, 3}, {7, 3}, {6, 8}, {3, 8}, {7, 3}, {7, 3}, {7, 3}, {2, 23}, {7, 23},
                   {8, 24}, {13, 24}, {3, 24}, {7, 24}, {7, 24}, {7, 24}, {7, 24}};
        for (int k = 18; k <= 25; ++k) subsets.push_back({13, 23});
        tables();
        draw_maps();
        program_hooks::vars() = ormaview::hooks();
        mgrun1::dispatch().echo1 = false;
    }

    // The model tables of the sets, subsets, coefficients and statements.
    void tables() {
        auto& m = mrmgcom1::vars();
        m.numst = 27;
        m.ssz.assign(27, 0);
        m.stnam.assign(27, fixed::make("", 12));
        for (int32_t s = 1; s <= 27; ++s) {
            m.ssz(s) = size[static_cast<std::size_t>(s)];
            fixed::assign(m.stnam(s), "SET" + std::to_string(s));
        }
        m.numss = 25;
        m.ssltsn.assign(25, 0);
        m.ssbgsn.assign(25, 0);
        for (int32_t q = 1; q <= 25; ++q) {
            m.ssltsn(q) = subsets[static_cast<std::size_t>(q)].small;
            m.ssbgsn(q) = subsets[static_cast<std::size_t>(q)].big;
        }
        const auto s = shapes();
        m.numcs = 91;
        m.csnam.assign(91, fixed::make("", 12));
        m.cstp.assign(91, "r");
        m.csnind.assign(91, 0);
        m.csstnp.assign(91, 0);
        std::vector<int32_t> argsets;
        for (int32_t c = 1; c <= 91; ++c) {
            const auto& d = s[static_cast<std::size_t>(c - 1)];
            fixed::assign(m.csnam(c), c >= 30 ? std::string(ormaview::coefficients().entry(c).name)
                                              : "C" + std::to_string(c));
            m.csnind(c) = static_cast<int32_t>(d.size());
            m.csstnp(c) = static_cast<int32_t>(argsets.size()) + 1;
            for (const dim& x : d) argsets.push_back(x.set > 0 ? x.set : positional_set(x.fixed));
        }
        m.ncsstn = static_cast<int32_t>(argsets.size());
        m.csstn.assign(m.ncsstn, 0);
        for (std::size_t k = 0; k < argsets.size(); ++k) m.csstn(static_cast<int64_t>(k + 1)) = argsets[k];
        m.csisallocated.assign(91, false);
        m.cssize.assign(91, -1);
        m.csdim.assign(91, {});
        m.csmult.assign(91, {});
        m.numig = 341;
        m.doig.assign(341, "y");
        // No statement names its coefficients: the memory steps around a formula do nothing.
        m.igtp.assign(341, "fm");
        m.ncsrig.assign(341, 0);
    }

    // Random one-to-one maps of every subset's elements into its big set.
    void draw_maps() {
        maps.assign(26, {});
        for (int32_t q = 1; q <= 25; ++q) {
            const subset_def& d = subsets[static_cast<std::size_t>(q)];
            std::vector<int64_t> all;
            for (int64_t k = 1; k <= size[static_cast<std::size_t>(d.big)]; ++k) all.push_back(k);
            std::shuffle(all.begin(), all.end(), random);
            all.resize(static_cast<std::size_t>(size[static_cast<std::size_t>(d.small)]));
            maps[static_cast<std::size_t>(q)] = all;
        }
        store_maps();
    }

    void store_maps() {
        auto& m = mrmgcom1::vars();
        auto& p = pvinc6::vars();
        std::vector<int64_t> all;
        m.ssmpst.assign(26, 0);
        for (int32_t q = 1; q <= 25; ++q) {
            m.ssmpst(q) = static_cast<int64_t>(all.size()) + 1;
            for (int64_t x : maps[static_cast<std::size_t>(q)]) all.push_back(x);
        }
        p.ssmp.assign(static_cast<int64_t>(all.size()), 0);
        for (std::size_t k = 0; k < all.size(); ++k) p.ssmp(static_cast<int64_t>(k + 1)) = all[k];
        p.nssmp = p.dssmp = static_cast<int64_t>(all.size());
    }

    // Every coefficient allocated through the hooks and filled with values from lo to hi.
    void allocate_all(float lo = 0.5f, float hi = 10.0f) {
        for (int32_t c = 1; c <= 91; ++c) mgal1c(c, errmes);
        std::uniform_real_distribution<float> u(lo, hi);
        for (int32_t c = 1; c <= 91; ++c) {
            for (float& x : values(c)) x = u(random);
        }
    }

    static std::span<float> values(int32_t csno) { return ormaview::coefficients().reals(csno); }
};

}  // namespace ormaview_test
