// A small condensed system described by its sets, variables and equations, loaded into the
// run's tables for the tear case, with the block of each LHS column and row worked out from
// the description alone: the element of a component's last argument names its block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "model/solution_storage.h"
#include "sparselu/mgmnz.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace tear_model {

// Sets are referred to elsewhere by their 1-based position in model::sets. The order of the
// elements matters, as it numbers the blocks when the set is the tear set.
struct set {
    std::string name;
    std::vector<std::string> elements;
};
// Both numbers are 1-based set numbers. A subset marked postsim is loaded into the tables but does
// not make its set usable for the blocks.
struct subset {
    int32_t small, big;
    bool postsim = false;
};
// Status 'c' gives LHS columns, while 'b' is counted in numbvc and bvcncp but has no column. A
// border flag of 'y' sends all the variable's columns to the border, whatever its arguments.
// Exogenous components are numbered from 1 within the variable and have no column.
struct variable {
    std::string name;
    char status = 'c';
    std::vector<int32_t> args;
    char border_flag = 'n';
    std::vector<int32_t> exogenous = {};  // component numbers
};
struct equation {
    std::string name;
    std::vector<int32_t> args;
    char status = 'c';
};

// Tests build this with nested braces, so the order of the data members is part of its use, and
// they must stay public for it to remain an aggregate.
struct model {
    std::vector<set> sets;
    std::vector<subset> subsets;
    std::vector<variable> variables;
    std::vector<equation> equations;

    int32_t size_of(const std::vector<int32_t>& args) const {
        // No arguments give 1, the single component of a scalar. Arguments {2, 1} in three_lands
        // give 2 * 3 = 6.
        int32_t n = 1;
        for (int32_t s : args) n *= static_cast<int32_t>(sets[static_cast<std::size_t>(s - 1)].elements.size());
        return n;
    }
    // The last argument's element of component c (1-based), or "" without arguments.
    std::string last_element(const std::vector<int32_t>& args, int32_t c) const {
        if (args.empty()) return "";
        const auto& last = sets[static_cast<std::size_t>(args.back() - 1)].elements;
        // The first argument varies fastest, so each element of the last one covers a run of n
        // components. For x(TOOLS, LANDS) n is 2, and component 3 gives (3 - 1) / 2 = 1, the
        // second element, south. Callers stay within 1..size_of(args), so an empty last set does
        // not reach the division.
        const int32_t n = size_of(args) / static_cast<int32_t>(last.size());
        return last[static_cast<std::size_t>((c - 1) / n)];
    }
    // One declared link is enough and chains are not followed: with SHORE in COAST and COAST in
    // LANDS, SHORE is not a direct subset of LANDS. A set counts as a subset of itself.
    bool direct_subset(int32_t small, int32_t big) const {
        if (small == big) return true;
        return std::any_of(subsets.begin(), subsets.end(),
                           [&](const subset& s) { return s.small == small && s.big == big && !s.postsim; });
    }
    // Block 1..S of an element of the tear set, S+1 for none.
    int32_t block_of(const std::string& element, int32_t tearset) const {
        // The match is by element name, not by position in the smaller set. In three_lands east is
        // second in COAST but third in LANDS, so its block is 3.
        const auto& e = sets[static_cast<std::size_t>(tearset - 1)].elements;
        const auto it = std::find(e.begin(), e.end(), element);
        return it == e.end() ? static_cast<int32_t>(e.size()) + 1 : static_cast<int32_t>(it - e.begin()) + 1;
    }

    // Expected block of each endogenous column (S+1: the border).
    std::vector<int32_t> column_blocks(int32_t tearset) const {
        // Element i of the result belongs to LHS column i + 1. This holds because variables and
        // components are visited in the same order, with the same ones skipped, as when
        // load_variables numbers the columns; the two must change together.
        std::vector<int32_t> out;
        for (const variable& v : variables) {
            if (v.status != 'c') continue;
            const bool in_blocks = v.border_flag != 'y' && !v.args.empty() && direct_subset(v.args.back(), tearset);
            for (int32_t c = 1; c <= size_of(v.args); ++c) {
                if (std::count(v.exogenous.begin(), v.exogenous.end(), c)) continue;
                out.push_back(in_blocks ? block_of(last_element(v.args, c), tearset)
                                        : block_of("", tearset));
            }
        }
        return out;
    }
    // Expected block of each row (rows without a usable tear set: the last block).
    std::vector<int32_t> row_blocks(int32_t tearset) const {
        // Rows have no border, so those that cannot be placed go to block s and not to s + 1 as
        // columns do.
        const int32_t s = static_cast<int32_t>(sets[static_cast<std::size_t>(tearset - 1)].elements.size());
        std::vector<int32_t> out;
        for (const equation& e : equations) {
            if (e.status != 'c') continue;
            const bool usable = !e.args.empty() && direct_subset(e.args.back(), tearset);
            for (int32_t r = 1; r <= size_of(e.args); ++r) {
                out.push_back(usable ? block_of(last_element(e.args, r), tearset) : s);
            }
        }
        return out;
    }

    // Fills the model tables, the condensed-system tables, lhsmap and the sizes.
    void load() const {
        // The tables are global and a test may load several models in turn, so each list is reset
        // before it is filled and nothing is left from the model before.
        auto& m = mrmgcom1::vars();
        m.numst = static_cast<int32_t>(sets.size());
        m.stnam.assign(m.numst, fixed::blanks(12)), m.ssz.assign(m.numst, 0), m.stadd.assign(m.numst, 0);
        m.stelst.assign(m.numst, "k"), m.stpostsim.assign(m.numst, "n");
        auto& stel = pvinc3::vars().stel;
        stel.assign(0, fixed::blanks(12));
        for (int32_t s = 1; s <= m.numst; ++s) {
            const set& st = sets[static_cast<std::size_t>(s - 1)];
            m.stnam(s) = fixed::make(st.name, 12);
            m.ssz(s) = static_cast<int32_t>(st.elements.size());
            // The start address is taken before the elements are added. With sizes 3, 2, 2 and 1
            // the sets of three_lands start at 1, 4, 6 and 8.
            m.stadd(s) = static_cast<int32_t>(stel.size()) + 1;
            for (const auto& e : st.elements) stel.store().push_back(fixed::make(e, 12));
        }
        pvinc3::vars().mmel = static_cast<int32_t>(stel.size());
        m.numss = m.mmnss = static_cast<int32_t>(subsets.size());
        m.ssltsn.assign(m.numss, 0), m.ssbgsn.assign(m.numss, 0), m.sspostsim.assign(m.numss, "n");
        for (int32_t i = 1; i <= m.numss; ++i) {
            m.ssltsn(i) = subsets[static_cast<std::size_t>(i - 1)].small;
            m.ssbgsn(i) = subsets[static_cast<std::size_t>(i - 1)].big;
            m.sspostsim(i) = subsets[static_cast<std::size_t>(i - 1)].postsim ? "y" : "n";
        }
        // The hook captures nothing and reads the table when it is called, so it stays valid after
        // this model has gone out of scope.
        program_hooks::vars().mrsssp = [](int32_t ssno, std::string& ch, std::string&) {
            ch = mrmgcom1::vars().sspostsim(ssno);
        };

        load_variables();
        load_equations();
    }

private:
    void load_variables() const {
        auto& m = mrmgcom1::vars();
        auto& c = pvinc1::vars();
        auto& sol = pvinc5::sol();
        m.numvc = m.mmnvc = static_cast<int32_t>(variables.size());
        m.vcnam.assign(m.numvc, ""), m.vcstat.assign(m.numvc, ""), m.vcnind.assign(m.numvc, 0);
        m.vcstnp.assign(m.numvc, 0), m.vchasios.assign(m.numvc, "n"), m.vcstn.assign(0, 0);
        c.numcvc = c.numbvc = 0;
        c.cvcnam.assign(0, ""), c.cvcncp.assign(0, 0), c.cvcnin.assign(0, 0), c.endcmp.assign(0, 0);
        c.bvcncp.assign(0, 0), c.cvcstn.assign(0, 0);
        sol.lhsmap.assign(0, 0), sol.endlst.assign(0, 0);
        int32_t lhscol = 0;
        for (int32_t vc = 1; vc <= m.numvc; ++vc) {
            const variable& v = variables[static_cast<std::size_t>(vc - 1)];
            m.vcnam(vc) = fixed::make(v.name, 15);
            m.vcstat(vc) = std::string(1, v.status);
            m.vcnind(vc) = static_cast<int32_t>(v.args.size());
            // This is the 1-based start of the variable's arguments in vcstn. For a variable
            // without arguments it equals the start of the next one's, so it has meaning only
            // together with vcnind.
            m.vcstnp(vc) = static_cast<int32_t>(m.vcstn.size()) + 1;
            m.vchasios(vc) = std::string(1, v.border_flag);
            for (int32_t s : v.args) m.vcstn.store().push_back(s);
            const int32_t ncp = size_of(v.args);
            if (v.status == 'b' || v.status == 'c') ++c.numbvc, c.bvcncp.store().push_back(ncp);
            if (v.status != 'c') continue;
            ++c.numcvc;
            c.cvcnam.store().push_back(fixed::make(v.name, 15));
            c.cvcncp.store().push_back(ncp);
            c.cvcnin.store().push_back(static_cast<int32_t>(v.args.size()));
            for (int32_t s : v.args) c.cvcstn.store().push_back(s);
            int32_t endogenous = 0;
            for (int32_t k = 1; k <= ncp; ++k) {
                const bool exo = std::count(v.exogenous.begin(), v.exogenous.end(), k) > 0;
                // lhsmap has a place for every condensed component and holds 0 for an exogenous
                // one. The column counter advances for endogenous components alone, so x, with
                // component 2 exogenous, gets 1 0 2 3 4 5.
                sol.lhsmap.store().push_back(exo ? 0 : ++lhscol);
                if (!exo) ++endogenous;
                // Components are listed just for variables that are partly exogenous: x adds 1 3 4
                // 5 6 and u adds 2. A fully endogenous variable is known by its endcmp being equal
                // to its cvcncp.
                if (!exo && !v.exogenous.empty()) sol.endlst.store().push_back(k);
            }
            c.endcmp.store().push_back(endogenous);
        }
        // totcol counts exogenous components too and totrow does not: 24 and 21 for three_lands.
        // totrow is taken from the columns, so the description itself has to supply as many
        // equation rows; nothing here compares them.
        pvinc1::run().totcol = static_cast<int32_t>(sol.lhsmap.size());
        pvinc1::run().totrow = lhscol;
        sol.mmlist = 100;  // room for every list of the tests
    }

    void load_equations() const {
        auto& m = mrmgcom1::vars();
        m.numeq = m.mmneq = static_cast<int32_t>(equations.size());
        m.eqnam.assign(m.numeq, ""), m.eqstat.assign(m.numeq, ""), m.eqnind.assign(m.numeq, 0);
        m.eqstnp.assign(m.numeq, 0), m.neq.assign(m.numeq, 0), m.eqstn.assign(0, 0);
        // Equations of every status are entered in the tables, while row_blocks gives rows to
        // those of status 'c' alone.
        for (int32_t e = 1; e <= m.numeq; ++e) {
            const equation& q = equations[static_cast<std::size_t>(e - 1)];
            m.eqnam(e) = fixed::make(q.name, 20);
            m.eqstat(e) = std::string(1, q.status);
            m.eqnind(e) = static_cast<int32_t>(q.args.size());
            m.eqstnp(e) = static_cast<int32_t>(m.eqstn.size()) + 1;
            m.neq(e) = size_of(q.args);
            for (int32_t s : q.args) m.eqstn.store().push_back(s);
        }
    }
};

// The store's entries.
struct entry {
    // Both are 1-based and in the numbering before any permutation: the equation row and the
    // endogenous LHS column.
    int32_t row, col;
    float value;
};

inline void load_store(const std::vector<entry>& entries) {
    auto& s = mgmnz::vars();
    const auto n = static_cast<int32_t>(entries.size());
    // The arrays of an earlier load are released first, since tests fill the store several times.
    // The entries then go in exactly as given, because the expected files depend on the store's
    // order. An empty list is allowed and leaves a store without entries.
    s.eqcoef.release(), s.eqrow.release(), s.eqcol.release();
    s.eqcoef.allocate(n), s.eqrow.allocate(n), s.eqcol.allocate(n);
    for (int32_t k = 1; k <= n; ++k) {
        const entry& e = entries[static_cast<std::size_t>(k - 1)];
        s.eqrow(k) = e.row, s.eqcol(k) = e.col, s.eqcoef(k) = e.value;
    }
    s.eqnz = n;
    s.set_lengths();
}

}  // namespace tear_model
