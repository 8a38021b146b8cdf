// A whole matrix through the LU28 road (analysis, refactorisation, solves) with the arrays
// kept as the routines leave them, and its dense copy for the LAPACK references.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dense_oracle.h"
#include "lu_bench/sparse_matrix.h"
#include "sparse_fixture.h"
#include "sparselu/lu28.h"

namespace lu28_fixture {

using sparse_fixture::entry;
using sparselu::one_based;

inline std::vector<entry> entries_of(const lu_bench::sparse_matrix& s) {
    std::vector<entry> e;
    for (size_t k = 0; k < s.value.size(); ++k) e.push_back({s.row[k], s.column[k], static_cast<float>(s.value[k])});
    return e;
}

struct run {
    int32_t n;
    std::vector<entry> entries;
    int32_t licn, lirn;
    float u = 0.1f;
    std::vector<float> a, w;
    std::vector<int32_t> icn, irn, ikeep, iw;
    int32_t iflag = 0;
    std::string errmes;

    // Files of 6 and 3 times the entries unless given.
    run(int32_t order, std::vector<entry> e, int32_t row_file = 0, int32_t column_file = 0)
        : n(order),
          entries(std::move(e)),
          licn(row_file > 0 ? row_file : 6 * nz() + 10),
          lirn(column_file > 0 ? column_file : 3 * nz() + 10) {}

    int32_t nz() const { return static_cast<int32_t>(entries.size()); }

    int32_t analyse() {
        // Room for the entries even when the declared lengths are shorter.
        a.assign(static_cast<size_t>(std::max(licn, nz())), 0.0f);
        icn.assign(a.size(), 0);
        irn.assign(static_cast<size_t>(std::max(lirn, nz())), 0);
        ikeep.assign(5 * static_cast<size_t>(std::max(n, 1)), 0);
        iw.assign(8 * static_cast<size_t>(std::max(n, 1)), 0);
        w.assign(static_cast<size_t>(std::max(n, 2)), -7.0f);
        for (size_t k = 0; k < entries.size(); ++k) {
            a[k] = entries[k].value;
            irn[k] = entries[k].row;
            icn[k] = entries[k].col;
        }
        sparselu::lu28ax(n, nz(), one_based(a.data()), licn, one_based(irn.data()), lirn, one_based(icn.data()), u,
                         one_based(ikeep.data()), one_based(iw.data()), one_based(w.data()), iflag, errmes);
        return iflag;
    }

    // Analyses with files grown to what the last try reported as needed until they suffice.
    int32_t analyse_growing() {
        for (int tries = 0; tries < 4; ++tries) {
            analyse();
            if (iflag > -3 || iflag < -7 || iflag == -14) return iflag;
            const sparselu::lu28f_block& f = sparselu::lu28_blocks().lu28f;
            licn = std::max(2 * licn, 2 * f.minicn);
            lirn = std::max(2 * lirn, 2 * f.minirn);
        }
        return iflag;
    }

    // New values in the same pattern (entries as given, in any order).
    int32_t refactorise(const std::vector<entry>& values) {
        std::vector<int32_t> ivect, jvect;
        for (size_t k = 0; k < values.size(); ++k) {
            a[k] = values[k].value;
            ivect.push_back(values[k].row);
            jvect.push_back(values[k].col);
        }
        entries = values;
        iw.assign(5 * static_cast<size_t>(std::max(n, 1)), 0);
        sparselu::lu28bx(n, static_cast<int32_t>(values.size()), one_based(a.data()), licn,
                         one_based<const int32_t>(ivect.data()), one_based<const int32_t>(jvect.data()),
                         one_based(icn.data()), one_based(ikeep.data()), one_based(iw.data()), one_based(w.data()),
                         iflag, errmes);
        return iflag;
    }

    std::vector<float> solve(std::vector<float> b, int32_t mtype) const {
        std::vector<float> work(static_cast<size_t>(n));
        sparselu::lu28c(n, one_based<const float>(a.data()), licn, one_based<const int32_t>(icn.data()),
                        one_based<const int32_t>(ikeep.data()), one_based(b.data()), one_based(work.data()), mtype);
        return b;
    }

    // IKEEP column c (1 LENR, 2 IP, 3 IQ, 4 LENRL, 5 LENOFF) at row i.
    int32_t keep(int32_t c, int32_t i) const { return ikeep[static_cast<size_t>((c - 1) * n + i - 1)]; }
    int32_t blocks() const {
        int32_t count = 1;
        for (int32_t i = 1; i < n; ++i) count += keep(2, i) < 0;
        return count;
    }

    dense_oracle::matrix dense() const {
        dense_oracle::matrix d(n, n);
        for (const entry& e : entries) d(e.row, e.col) += e.value;
        return d;
    }
};

}  // namespace lu28_fixture
