// A small condensed system with a closure, shocks and two subtotals, for the tests of a step's
// shocks and right-hand sides.
//
// Condensed variables (columns): 1 xcrop (type "p") 1-3, 2 qhaul ("c") 4-5, 3 zdock ("c") 6-9.
// Exogenous: xcrop 2, all of qhaul, zdock 1 and 4; endogenous columns 1, 3, 7, 8 (four rows).
// Shocked: xcrop 2 (column 2), all of qhaul (4, 5), zdock 4 (9); zdock 1 (column 6) is
// exogenous without a shock. Subtotal 1 takes the shocks of xcrop and qhaul, subtotal 2 that of
// zdock, so the two make up all the shocks. The model's variables are the three with a
// backsolved one between them: 1 xcrop, 2 ashade (b), 3 qhaul, 4 zdock.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "base/units.h"
#include "cmdfile/statement_lookup.h"
#include "equations/single_records.h"
#include "extra/statement_store.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/sequential_blocks.h"
#include "model/solution_storage.h"
#include "shocks/subtotals_file.h"
#include "sparselu/dense_oracle.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace shock_model {

constexpr int32_t totcol = 9;
constexpr int32_t totrow = 4;
constexpr int32_t slots = 4;  // capacity: the cumulative solution and three subtotals
constexpr float unset = -5.0f;

const std::vector<int32_t> sizes{3, 2, 4};
const std::vector<int32_t> endogenous_columns{1, 3, 7, 8};
const std::vector<int32_t> shocked_columns{2, 4, 5, 9};
// Which shocks each subtotal takes, by position in the shock list.
const std::vector<std::vector<int32_t>> subtotal_shocks{{1, 2, 3}, {4}};

// The tables of the model with nsubto subtotals; every array the step fills holds `unset`.
inline void fill(int32_t nsubto) {
    auto& c = pvinc1::vars();
    c.numcvc = 3;
    c.mmncvc = 3;
    c.cvcnam = {fixed::make("xcrop", 15), fixed::make("qhaul", 15), fixed::make("zdock", 15)};
    c.cvctp = {"p", "c", "c"};
    c.cvcncp = {3, 2, 4};
    c.excmp = {1, 2, 2};
    c.endcmp = {2, 0, 2};
    c.shcomp = {1, 2, 1};
    c.sbcomp = {0, 0, 0};
    auto& s = pvinc5::sol();
    s.mmncol = totcol;
    s.mmnrow = totrow;
    s.mmsbt = slots - 1;
    s.nsubto = nsubto;
    s.mmlist = totcol;
    s.mmshk = totcol;
    s.mmcomp = 4;
    s.exlst = {2, 1, 4};
    s.texlst = 3;
    s.shlst = {2, 4};
    s.tshlst = 2;
    s.sblist.assign(totcol, 0);
    s.shock.assign(totcol, unset);
    s.shenv.assign(int64_t{totcol} * slots, "?");
    for (auto* v : {&s.xshock, &s.xshoc2, &s.xshoc3}) v->assign(totcol, unset);
    s.lhsmap.assign(totcol, -1);
    s.cumcol.assign(int64_t{totrow} * slots, unset);
    s.dim1_mstsol = totrow;
    s.dmstsl = 3;
    s.mstsol.assign(int64_t{totrow} * slots * 3, unset);
    auto& m = mrmgcom1::vars();
    m.numvc = 4;
    m.vcstat = {"c", "b", "c", "c"};
    m.smnd = {"?", "?", "?", "?"};
}

// A new sequential unformatted file on a new unit.
inline int32_t new_file(const std::string& name) {
    std::string errmes = fixed::blanks(80);
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    bool ok = false;
    opflpn(unit, name, "new", "unformatted", ok, errmes);
    EXPECT_TRUE(ok) << errmes;
    return unit;
}

// The simulation work file: a record before them, the total shocks after the record `tag`.
inline int32_t work_file(const std::vector<float>& totals, std::string_view tag = "SHOC") {
    const int32_t unit = new_file("sim.swk");
    std::string errmes = fixed::blanks(80);
    single_records::write_tag(unit, "TEST", "OTHR", errmes);
    single_records::write_tag(unit, "TEST", tag, errmes);
    wr1r1b(unit, totals, 1, static_cast<int32_t>(totals.size()), 8000, "    ", errmes);
    return unit;
}

// The subtotals work file of the two subtotals, written by the subtotal set-up.
inline int32_t subtotals_file() {
    kvcm::vars().store = statement_store_test::store_of({"subtotal xcrop qhaul = seeds and carts ;",
                                                         "subtotal zdock = quays ;"});
    const std::vector<subtotal_choice> answers{{{{3, 2, 0}, {}}, 5, "seeds and carts"},
                                               {{{0, 0, 1}, {4}}, 1, "quays"}};
    std::size_t reads = 0;
    nvuist_args a;
    a.basfil = "sim.sl4";
    a.vectle = sizes;
    a.shocked = {{1, 2, 1}, {2, 4}};
    a.read_subtotal = [&](subtotal_choice& c, std::string& e) {
        int32_t number = 0;
        cmgnck("subtotal", number, kvcm::vars().store, e);
        c = answers.at(reads++);
    };
    std::string errmes = fixed::blanks(80);
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    bool open = false;
    int32_t nsubto = 0;
    nvuist(a, open, unit, nsubto, errmes);
    EXPECT_TRUE(open);
    EXPECT_EQ(nsubto, 2);
    return unit;
}

// The full LHS (every column, exogenous ones too) in compressed columns. Column 5 (shocked)
// has no entries; column 9 gives row 2 twice (entries given twice are summed).
struct lhs {
    std::vector<float> a;
    std::vector<int32_t> irn;
    std::vector<int32_t> colptr;  // totcol + 1

    explicit lhs(std::mt19937& rng) {
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        colptr.push_back(1);
        for (int32_t j = 1; j <= totcol; ++j) {
            if (j != 5) {
                for (int32_t i = 1; i <= totrow; ++i) {
                    const bool diagonal = endogenous_columns[static_cast<std::size_t>(i - 1)] == j;
                    if (diagonal || value(rng) > -0.3f) add(i, (diagonal ? 4.0f : 0.0f) + value(rng));
                }
            }
            if (j == 9) add(2, value(rng));
            colptr.push_back(static_cast<int32_t>(a.size()) + 1);
        }
    }
    void add(int32_t row, float v) {
        a.push_back(v);
        irn.push_back(row);
    }
    // Entry (i, j) in double, duplicates summed.
    dense_oracle::matrix dense() const {
        dense_oracle::matrix d(totrow, totcol);
        for (int32_t j = 1; j <= totcol; ++j)
            for (int32_t k = colptr[j - 1]; k < colptr[j]; ++k) d(irn[k - 1], j) += a[k - 1];
        return d;
    }
};

// sum over the shocked columns of shock times column, in double: the oracle of a right-hand
// side (shocks in shock-list order, column by column; only those listed in `which`, from 1).
inline std::vector<double> shocks_times_columns(const dense_oracle::matrix& d, const std::vector<float>& shock,
                                                const std::vector<int32_t>& which = {1, 2, 3, 4}) {
    std::vector<double> b(totrow, 0.0);
    for (const int32_t k : which) {
        const int32_t j = shocked_columns[static_cast<std::size_t>(k - 1)];
        for (int32_t i = 1; i <= totrow; ++i) b[static_cast<std::size_t>(i - 1)] += d(i, j) * shock[k - 1];
    }
    return b;
}

// Rows 1..totrow of slot `slot` of cumcol.
inline std::vector<float> cumcol_slot(int32_t slot) {
    const auto& s = pvinc5::sol();
    const auto first = s.cumcol.store().begin() + (slot - 1) * s.mmnrow;
    return {first, first + totrow};
}

}  // namespace shock_model
