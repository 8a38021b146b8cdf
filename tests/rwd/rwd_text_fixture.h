// A small model for the text, mapping and table write tests: sets and coefficients of the
// statement tests, SUBSET statements with their maps, and coefficient storage that the view
// hook hands out.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/release_info.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "statements/statement_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace rwd_text_fixture {

using run_state::contains;
using run_state::must_stop;
using run_state::run;
using statement_model::add_coefficients;
using statement_model::add_sets;

struct subset_entry {
    subset_entry(int32_t s, int32_t b, std::vector<int64_t> positions = {}, std::string ps = "n")
        : small(s), big(b), map(std::move(positions)), postsim(std::move(ps)) {}
    int32_t small;
    int32_t big;
    std::vector<int64_t> map;  // positions in the big set; empty for none
    std::string postsim;
};

// Subsets 1..n; their maps one after another in the map store.
inline void add_subsets(const std::vector<subset_entry>& list) {
    auto& m = mrmgcom1::vars();
    auto& maps = pvinc6::vars();
    const auto n = static_cast<int32_t>(list.size());
    m.numss = m.mmnss = n;
    m.ssltsn.assign(n, 0);
    m.ssbgsn.assign(n, 0);
    m.sspostsim.assign(n, "n");
    m.sstp.assign(n, "n");
    m.ssmpst.assign(n + 1, 0);
    m.ssios.assign(n, 0);
    std::vector<int64_t> all;
    for (int32_t s = 1; s <= n; ++s) {
        const auto& entry = list[static_cast<std::size_t>(s - 1)];
        m.ssltsn(s) = entry.small;
        m.ssbgsn(s) = entry.big;
        m.sspostsim(s) = entry.postsim;
        m.ssmpst(s) = static_cast<int64_t>(all.size()) + 1;
        all.insert(all.end(), entry.map.begin(), entry.map.end());
    }
    maps.nssmp = maps.dssmp = std::max<int64_t>(1, static_cast<int64_t>(all.size()));
    maps.ssmp.assign(maps.dssmp, 0);
    for (std::size_t i = 0; i < all.size(); ++i) maps.ssmp.store()[i] = all[i];
}

// Set columns that the set tables of statement_model leave out.
inline void complete_sets() {
    auto& m = mrmgcom1::vars();
    m.sttp.assign(m.numst, "n");
    m.stpostsim.assign(m.numst, "n");
    m.stelhd.assign(m.numst, "    ");
    m.stlb.assign(m.numst, std::string(80, ' '));
}

// Storage of the coefficients, column-major over their argument sets; the view hook gives
// the view of the coefficient's own rank (1 for none).
struct storage {
    std::map<int32_t, std::vector<float>> reals;
    std::map<int32_t, std::vector<int32_t>> integers;

    void install() {
        program_hooks::vars().mgctp = [this](int32_t csno, mgbas1::tpcsvcrpointers& r,
                                                 mgbas1::tpcsvcdpointers& d, mgbas1::tpcsvcipointers& i,
                                                 mgbas1::tpcscpointers& c, std::string& e) {
            mgbas1::mginitspv3(r, e);
            mgbas1::mginitdpv3(d, e);
            mgbas1::mginitipv3(i, e);
            mgbas1::mginitcp(c, e);
            const auto& m = mrmgcom1::vars();
            const int32_t nind = m.csnind(csno);
            const int32_t rank = std::max(nind, 1);
            auto fill = [&](auto& view, auto* data) {
                view.data = data;
                view.rank = rank;
                for (int32_t k = 1; k <= rank; ++k)
                    view.upper[k - 1] = nind == 0 ? 1 : m.ssz(m.csstn(m.csstnp(csno) + k - 1));
            };
            if (reals.count(csno)) fill(r.slot(rank), reals[csno].data());
            if (integers.count(csno)) fill(i.slot(rank), integers[csno].data());
        };
    }
};

class test : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        program_hooks::vars().reset();
        program_hooks::vars().mrsssp = [](int32_t ssno, std::string& ch, std::string&) {
            ch = mrmgcom1::vars().sspostsim(ssno);
        };
    }
    void TearDown() override {
        program_hooks::vars().reset();
        statement_model::test::TearDown();
    }
    storage values;
};

// As test, in a scratch working directory, with header-array files opened on pool units
// and dumped by the independent reader.
class file_test : public test {
protected:
    void SetUp() override {
        test::SetUp();
        working = std::make_unique<run_state::working_dir>(scratch.path());
        kvscmp(errmes);
    }
    void TearDown() override {
        working.reset();
        test::TearDown();
    }
    int32_t open(const std::string& name, const std::string& status, const std::string& form = "header") {
        int32_t unit = 0;
        kvunit("new", unit, errmes);
        bool ok = false;
        opflpn(unit, name, status, form, ok, errmes);
        EXPECT_TRUE(ok) << name;
        return unit;
    }
    // The reader's dump, one line a string: "header ...", "longname ...", "values ...".
    std::string dump(const std::string& file) {
        const std::string dir = TEST_DATA_DIR;
        const std::string folder = dir.substr(0, dir.rfind('/'));
        const std::string tests = folder.substr(0, folder.rfind('/'));
        const auto r = test_support::run_child("/usr/bin/python3", {tests + "/har/har_oracle.py", "dump", file},
                                               scratch.str());
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return r.out;
    }
    test_support::scratch_dir scratch;
    std::unique_ptr<run_state::working_dir> working;
};

}  // namespace rwd_text_fixture
