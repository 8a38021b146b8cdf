// SuiteSparse BTF's block triangular form of a matrix, the independent reference for ours.
#pragma once

#include <suitesparse/btf.h>

#include <vector>

#include "lu_bench/sparse_matrix.h"

// Block b holds the rows row[k] and the columns column[k] (0-based) for k = start[b] ..
// start[b+1] - 1.
struct btf_reference_form {
    int blocks = 0;
    std::vector<int> row, column, start;
};

inline btf_reference_form btf_reference(const lu_bench::sparse_matrix& a) {
    auto c = lu_bench::by_columns<int32_t>(a);
    const auto n = static_cast<std::size_t>(a.columns);
    btf_reference_form f;
    f.row.resize(n);
    f.column.resize(n);
    f.start.resize(n + 1);
    std::vector<int> work(5 * n + 1);
    double done = 0;
    int nmatch = 0;
    f.blocks = btf_order(a.columns, c.start.data(), c.index.data(), 0.0, &done, f.row.data(), f.column.data(),
                         f.start.data(), &nmatch, work.data());
    for (int& q : f.column) q = BTF_UNFLIP(q);
    return f;
}
