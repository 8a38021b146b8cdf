// Model tables for the SUBSET-statement tests: sets with their element names in the store,
// subsets with one SUBSET statement each, an empty map store, and the preliminary pass of a
// run that has one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "model/subset_maps.h"
#include "sets/set_statement_state.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/set_tables.h"

namespace subsets_test {

using run_state::contains;

// One row of the set tables. A set can have a size without names: an empty element list with size
// 5 gives five unnamed elements, while an empty list with size -1 gives an empty set.
struct set_entry {
    std::string name;
    std::vector<std::string> elements;
    std::string type = "n";  // sttp
    std::string orig = "f";  // stelstorig; "u" leaves the names unknown
    int32_t stist = 0;
    int32_t size = -1;  // -1: the number of elements
};

// The set numbers count from 1 in the order of the list given to sets(); kind goes to sstp, and
// postsim marks both the subset and its statement.
struct subset_entry {
    int32_t small = 0, big = 0;
    std::string kind = "e";
    std::string postsim = "n";
};

// A test calls sets() and subsets() first, then the statement, then map(), which reads the tables
// that all three have filled.
class fixture : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        // Together with prelim this makes ordinary subset statements due at once; tests of other
        // passes change these flags after SetUp.
        set_statement::vars().dopre = true;
        pvinc1::run().prelim = true;
        pvinc6::allssm("p", 2, errmes);
        // The generated program's post-simulation code of each subset.
        program_hooks::vars().mrsssp = [](int32_t ssno, std::string& ch, std::string&) {
            ch = mrmgcom1::vars().sspostsim(ssno);
        };
    }

    // Replaces the tables for all sets, so a test can call it again in a loop without keeping rows
    // from the previous round.
    void sets(const std::vector<set_entry>& list) {
        auto& m = mrmgcom1::vars();
        const auto n = static_cast<int32_t>(list.size());
        m.numst = m.mmnst = n;
        m.stnam.assign(n, fixed::blanks(12));
        for (auto* c : {&m.sttp, &m.stelstorig, &m.stelst, &m.stpostsim}) c->assign(n, "n");
        for (auto* c : {&m.stist, &m.stadd, &m.ssz, &m.stisin, &m.stiein, &m.stiscn, &m.stiecn}) c->assign(n, 0);
        std::vector<std::string> names;
        for (int32_t s = 1; s <= n; ++s) {
            const set_entry& entry = list[static_cast<std::size_t>(s - 1)];
            m.stnam(s) = fixed::make(entry.name, 12);
            m.sttp(s) = entry.type;
            m.stelstorig(s) = entry.orig;
            m.stelst(s) = entry.orig == "u" ? "u" : "k";
            m.stpostsim(s) = "n";
            m.stist(s) = entry.stist;
            // Names of all sets lie one after another in a single store, and stadd is the 1-based
            // place of a set's first name: after a set of four names the next starts at 5. A set
            // without names gets the place where the next set's names begin.
            m.stadd(s) = static_cast<int32_t>(names.size()) + 1;
            m.ssz(s) = entry.size >= 0 ? entry.size : static_cast<int32_t>(entry.elements.size());
            for (const auto& e : entry.elements) names.push_back(e);
        }
        auto& store = pvinc3::vars();
        // The store keeps one blank entry even when no set has names.
        store.mmel = std::max<int32_t>(1, static_cast<int32_t>(names.size()));
        store.stel.assign(store.mmel, fixed::blanks(12));
        store.longstel.assign(store.mmel, fixed::blanks(40));
        for (std::size_t i = 0; i < names.size(); ++i) pvinc3::vars().stel(static_cast<int64_t>(i) + 1) = fixed::make(names[i], 12);
    }

    // Subset k is declared by statement k.
    void subsets(const std::vector<subset_entry>& list) {
        auto& m = mrmgcom1::vars();
        const auto n = static_cast<int32_t>(list.size());
        m.numss = m.mmnss = n;
        m.ssltsn.assign(n, 0);
        m.ssbgsn.assign(n, 0);
        m.ssenfn.assign(n, 0);
        m.ssenhd.assign(n, fixed::blanks(4));
        m.sstp.assign(n, "e");
        m.sspostsim.assign(n, "n");
        m.numig = m.mmnig = n;
        m.igtp.assign(n, "ss");
        m.igtbn.assign(n, 0);
        m.igpostsim.assign(n, "n");
        // Zero means that no map has been placed yet; the statement under test fills in the place.
        m.ssmpst.assign(n + 1, 0);
        m.ssios.assign(n, 0);
        for (int32_t k = 1; k <= n; ++k) {
            const subset_entry& s = list[static_cast<std::size_t>(k - 1)];
            m.ssltsn(k) = s.small;
            m.ssbgsn(k) = s.big;
            m.sstp(k) = s.kind;
            m.sspostsim(k) = s.postsim;
            m.igtbn(k) = k;
            m.igpostsim(k) = s.postsim;
        }
    }

    // The map of subset ssno.
    std::vector<int64_t> map(int32_t ssno) {
        const auto& m = mrmgcom1::vars();
        std::vector<int64_t> out;
        // Entries are read from the map's first place on, one for each element of the small set,
        // so an empty small set gives an empty vector. The map must have been built before this is
        // called.
        for (int32_t k = 0; k < m.ssz(m.ssltsn(ssno)); ++k) out.push_back(pvinc6::vars().ssmp(m.ssmpst(ssno) + k));
        return out;
    }

    std::string errmes = fixed::blanks(256);
};

}  // namespace subsets_test
