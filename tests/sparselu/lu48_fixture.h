// A whole matrix through an LU48 road (analysis, factorisation, solves) with the arrays kept
// as the routines leave them, and its dense copy for the LAPACK references.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dense_oracle.h"
#include "lu_bench/sparse_matrix.h"
#include "sparselu/lu48_analyse.h"
#include "sparselu/lu48_clean.h"
#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/lu48_keep.h"
#include "sparselu/lu48_solve.h"

namespace lu48_fixture {

struct entry {
    int32_t row;
    int32_t col;
    float value;
};

inline std::vector<entry> entries_of(const lu_bench::sparse_matrix& s) {
    std::vector<entry> e;
    for (std::size_t k = 0; k < s.value.size(); ++k)
        e.push_back({s.row[k], s.column[k], static_cast<float>(s.value[k])});
    return e;
}

// The n by n matrix of the entries, in their order.
inline lu_bench::sparse_matrix matrix_of(int32_t n, const std::vector<entry>& entries, std::string name) {
    lu_bench::sparse_matrix s;
    s.name = std::move(name);
    s.rows = s.columns = n;
    for (const entry& e : entries) {
        s.row.push_back(e.row);
        s.column.push_back(e.col);
        s.value.push_back(e.value);
    }
    return s;
}

struct run {
    int32_t m, n;
    std::vector<entry> entries;
    lu48::cntl_array cntl{};
    lu48::icntl_array icntl{};
    int32_t la = 0;
    std::vector<float> a;
    std::vector<int32_t> irn, jcn, keep, iw;
    std::optional<std::vector<int32_t>> lindepj;  // the default road's dependent columns
    float analysis_u = 0.0f;                       // its pivot threshold
    lu48::info_array analyse_info{}, factorise_info{};
    float rinfo = 0.0f;

    run(int32_t rows, int32_t columns, std::vector<entry> list) : m(rows), n(columns), entries(std::move(list)) {
        lu48i(cntl, icntl);
        analysis_u = cntl[1];
    }
    int32_t ne() const { return static_cast<int32_t>(entries.size()); }
    lu48::keep_layout layout() const { return {m, n}; }
    int32_t nb() const { return keep[static_cast<std::size_t>(layout().block_count() - 1)]; }
    int32_t k(int32_t position) const { return keep[static_cast<std::size_t>(position - 1)]; }

    // The sum of the in-range entries.
    dense_oracle::matrix dense() const {
        dense_oracle::matrix d(m, n);
        for (const entry& e : entries)
            if (e.row >= 1 && e.row <= m && e.col >= 1 && e.col <= n) d(e.row, e.col) += e.value;
        return d;
    }

    void load_values() {
        for (int32_t p = 0; p < ne(); ++p) a[static_cast<std::size_t>(p)] = entries[static_cast<std::size_t>(p)].value;
    }

    // A, IRN and JCN of length la with the entries, KEEP cleared unless JOB = 2 is to take it.
    void stage(int32_t job) {
        a.assign(static_cast<std::size_t>(la), 0.0f);
        irn.assign(a.size(), 0);
        jcn.assign(a.size(), 0);
        for (int32_t p = 0; p < ne(); ++p) {
            irn[static_cast<std::size_t>(p)] = entries[static_cast<std::size_t>(p)].row;
            jcn[static_cast<std::size_t>(p)] = entries[static_cast<std::size_t>(p)].col;
        }
        load_values();
        if (job != 2 || keep.empty()) keep.assign(static_cast<std::size_t>(layout().length_for_any_nb(true)), 0);
    }

    // The analysis with LA = la_given (0: 2 NE, then longer until it fits).
    int32_t analyse(int32_t job = 1, int32_t la_given = 0) {
        la = la_given > 0 ? la_given : 2 * ne();
        for (int attempt = 0; attempt < 20; ++attempt) {
            stage(job);
            iw.assign(static_cast<std::size_t>(6 * m + 3 * n), 1);
            lu48a(m, n, ne(), job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(),
                  analyse_info, rinfo);
            if (analyse_info[0] != -3 || la_given > 0) break;
            la = std::max(analyse_info[2], la + la / 2);  // INFO(3) covers only the step that failed
        }
        return analyse_info[0];
    }

    // The default road's analysis with LA = la_given (0: 2 NE), and CNTL(2) = 0 for the
    // factorisation after it, as that road sets it.
    int32_t analyse_clean(int32_t job = 1, int32_t la_given = 0) {
        la = la_given > 0 ? la_given : 2 * ne();
        stage(1);
        lu48::cntl_array for_analysis = cntl;
        for_analysis[1] = analysis_u;
        lu48mod::lu48a_clean(m, n, ne(), job, la, a.data(), irn.data(), jcn.data(), keep.data(), for_analysis,
                             icntl, analyse_info, rinfo, lindepj);
        cntl[1] = 0.0f;
        return analyse_info[0];
    }

    // The factorisation with the entries' values as they now are; with the LA the analysis
    // asked for (and again with what INFO(4) asks when that is short, longer still when that
    // is short too: the default road's analysis leaves INFO(4) to the factorisation).
    int32_t factorise(int32_t job = 1, int32_t la_given = 0) {
        const int32_t want = la_given > 0 ? la_given : std::max({la, analyse_info[3], 2 * ne()});
        for (int attempt = 0; attempt < 20; ++attempt) {
            la = attempt == 0 ? want : std::max(factorise_info[3], la + la / 2);
            a.resize(static_cast<std::size_t>(la));
            irn.resize(a.size());
            load_values();
            std::vector<float> w(static_cast<std::size_t>(m));
            std::vector<int32_t> iwb(static_cast<std::size_t>(2 * m + 2 * n));
            lu48b(m, n, ne(), job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(),
                  iwb.data(), factorise_info, rinfo);
            if (factorise_info[0] != -3 || la_given > 0) break;
        }
        return factorise_info[0];
    }

    struct solution {
        std::vector<float> x;
        lu48::error_array error{-1.0f, -1.0f, -1.0f};
        lu48::info_array info{};
        std::vector<float> rhs_after;
    };
    solution solve(const std::vector<float>& b, bool trans = false, int32_t job = 1) const {
        solution s;
        s.rhs_after = b;
        s.x.assign(static_cast<std::size_t>(trans ? m : n), -7.0f);
        const auto big = static_cast<std::size_t>(std::max(m, n));
        std::vector<float> w(4 * big);
        std::vector<int32_t> iws(big);
        lu48c(m, n, trans, job, la, a.data(), irn.data(), keep.data(), cntl, icntl, s.rhs_after.data(), s.x.data(),
              s.error, w.data(), iws.data(), s.info);
        return s;
    }
};

}  // namespace lu48_fixture
