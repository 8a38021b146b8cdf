// Model tables for SET statements filled in the test: sets described field by field, one
// SET statement per set, the element-name store, and names files written with the put
// routines and read through the run's data read unit.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "base/run_passes.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "model/subset_maps.h"
#include "runfiles/data_files.h"
#include "sets/set_statement.h"
#include "sets/set_statement_state.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/set_tables.h"

namespace sets_test {

using run_state::contains;

struct set_def {
    std::string name;
    std::string type = "n";  // sttp
    std::string szst = "f";
    std::string elst = "f";  // stelstorig
    int32_t szub = 0;
    int32_t isin = 0, iein = 0, iscn = 0, iecn = 0;
    std::string istem = " ";
    std::string elhd = " ";
    std::string postsim = "n";
};

class set_statement_test : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        start();
    }

    // Every state back to its start values and the run's units opened again, as for a new
    // case in the same test.
    void fresh() {
        run_state::reset_all();
        start();
    }

    // Sets 1..n as described; statement k is the SET statement of set k. Sets with names
    // "f" get their names (in `names`) in the store in set order, as after start-up.
    void define(const std::vector<set_def>& defs, const std::vector<std::vector<std::string>>& names = {}) {
        auto& t = mrmgcom1::vars();
        const int32_t n = static_cast<int32_t>(defs.size());
        mrmgcom1::allst("p", n, errmes);
        t.numst = n;
        t.igtp.assign(n, "st");
        t.igtbn.assign(n, 0);
        t.igpostsim.assign(n, "n");
        int32_t top = 0;
        std::vector<std::pair<int32_t, std::string>> placed;
        for (int32_t s = 1; s <= n; ++s) {
            const set_def& d = defs[static_cast<std::size_t>(s - 1)];
            fixed::assign(t.stnam(s), d.name);
            t.sttp(s) = d.type;
            t.stszst(s) = d.szst;
            t.stelstorig(s) = d.elst;
            t.stelst(s) = d.elst == "u" ? "u" : "k";
            t.stszub(s) = d.szub;
            t.stisin(s) = d.isin;
            t.stiein(s) = d.iein;
            t.stiscn(s) = d.iscn;
            t.stiecn(s) = d.iecn;
            fixed::assign(t.stistm(s), d.istem);
            fixed::assign(t.stelhd(s), d.elhd);
            t.stelfn(s) = 1;
            t.stadd(s) = 0;
            t.igtbn(s) = s;
            t.igpostsim(s) = d.postsim;
            if (d.elst == "f") {
                t.ssz(s) = d.szub;
                t.stadd(s) = top + 1;
                for (const auto& e : names[static_cast<std::size_t>(s - 1)]) placed.emplace_back(++top, e);
            }
        }
        pvinc3::allel("p", std::max(top, 1), errmes);
        for (const auto& [p, e] : placed) fixed::assign(pvinc3::vars().stel(p), e);
        set_statement::vars().tpstel = top;
    }

    // Header `header` of names.har holds `strings` (all as long as the longest).
    void names_file(const std::string& header, const std::vector<std::string>& strings) {
        std::size_t len = 1;
        for (const auto& s : strings) len = std::max(len, s.size());
        std::vector<std::string> arr;
        for (const auto& s : strings) arr.push_back(s + std::string(len - s.size(), ' '));
        int32_t w = 0;
        kvunit("new", w, errmes);
        bool ok = false;
        const std::string file = "names" + std::to_string(++files_) + ".har";
        opflpn(w, file, "new", "header", ok, errmes);
        ASSERT_TRUE(ok);
        putcv(w, header, arr, static_cast<int32_t>(arr.size()), 1, static_cast<int32_t>(arr.size()),
              static_cast<int32_t>(len), "names", errmes);
        clnwhf(w, "keep", errmes);
        auto& t = mrmgcom1::vars();
        t.mmnfl = 1;
        t.numfl = 1;
        if (!t.afn.allocated()) t.afn.allocate(1);
        if (!t.afs.allocated()) t.afs.allocate(1);
        fixed::assign(t.afn(1)[0], (scratch.path() / file).string());
        data_files::run_units().lfnord = 0;
    }

    // Names k = 1..ssz of set s (trimmed), or its long names.
    std::vector<std::string> names_of(int32_t s, bool long_names = false) {
        const auto& t = mrmgcom1::vars();
        std::vector<std::string> out;
        for (int32_t k = 1; k <= t.ssz(s); ++k) {
            const auto& col = long_names ? pvinc3::vars().longstel : pvinc3::vars().stel;
            out.emplace_back(fixed::trim(col(t.stadd(s) + k - 1)));
        }
        return out;
    }

    run_state::outcome run_set(int32_t s, bool sertab = true) {
        return run_state::run([&] { mgst("mg", s, sertab, errmes); });
    }

    std::string errmes = fixed::blanks(70);
    int32_t unit = 0;
    int files_ = 0;

private:
    // What a run has open and set before its SET statements.
    void start() {
        kvscmp(errmes);
        kvunit("begin", unit, errmes);
        auto& u = data_files::run_units();
        kvunit("new", u.rdun, errmes);
        u.rdfsno = 1;
        pvinc1::run().prelim = true;
        set_statement::vars().runtel = true;
    }
};

}  // namespace sets_test
