// A square or rectangular sparse matrix as a list of entries, with 1-based rows and
// columns as Matrix Market files and the LU routines number them; read from a file or
// generated.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lu_bench {

struct sparse_matrix {
    std::string name;
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<int32_t> row;     // 1-based
    std::vector<int32_t> column;  // 1-based
    std::vector<double> value;
    int64_t entries() const { return static_cast<int64_t>(value.size()); }
};

// Reads a Matrix Market file of the form "matrix coordinate real general" (integer values
// are read as real). Refuses any other form, a size or an index out of range, and a file
// with fewer or more entries than it declares, with std::runtime_error naming the file.
// The name is the file's stem.
sparse_matrix read_matrix_market(const std::filesystem::path& file);

// Column-compressed form, 0-based, as the reference solvers take it: column j holds the
// entries start[j] .. start[j+1]-1 in increasing row order, repeated positions added up.
template <class Index>
struct compressed_columns {
    std::vector<Index> start;
    std::vector<Index> index;
    std::vector<double> value;
};
template <class Index>
compressed_columns<Index> by_columns(const sparse_matrix& a);

}  // namespace lu_bench
