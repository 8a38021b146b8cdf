/*
 * Turns Matrix Market text into a checked list of 1-based entries, and such a list into 0-based
 * compressed columns. The reader stops with an exception at the first violation, so a returned
 * matrix has exactly the declared entries, all inside its bounds. The conversion relies on those
 * bounds, since it uses rows and columns as array positions without checking them again.
 */
#include "sparse_matrix.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lu_bench {

namespace {

std::string lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error(file.string() + ": " + why);
}

// The next line that is not a comment; false at the end of the file. CR before LF is dropped.
bool next_data_line(std::istream& in, std::string& line) {
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '%') continue;
        return true;
    }
    return false;
}

}  // namespace

sparse_matrix read_matrix_market(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) refuse(file, "cannot be opened");
    std::string line;
    if (!std::getline(in, line)) refuse(file, "is empty");
    std::istringstream banner(lower(line));
    std::string magic, object, format, field, symmetry;
    banner >> magic >> object >> format >> field >> symmetry;
    if (magic != "%%matrixmarket" || object != "matrix") refuse(file, "is not a Matrix Market matrix");
    if (format != "coordinate" || (field != "real" && field != "integer") || symmetry != "general")
        refuse(file, "is not of the form \"matrix coordinate real general\"");

    sparse_matrix a;
    a.name = file.stem().string();
    int64_t declared = -1;
    if (!next_data_line(in, line)) refuse(file, "has no size line");
    std::istringstream size(line);
    if (!(size >> a.rows >> a.columns >> declared) || a.rows < 0 || a.columns < 0 || declared < 0)
        refuse(file, "has a bad size line: " + line);
    a.row.reserve(declared);
    a.column.reserve(declared);
    a.value.reserve(declared);
    while (next_data_line(in, line)) {
        std::istringstream entry(line);
        int64_t i = 0, j = 0;
        double v = 0.0;
        if (!(entry >> i >> j >> v)) refuse(file, "has a bad entry: " + line);
        if (i < 1 || i > a.rows || j < 1 || j > a.columns) refuse(file, "has an entry out of range: " + line);
        // Tested before the append, so a surplus line is refused without being stored; a shortfall
        // shows only after the loop.
        if (a.entries() == declared) refuse(file, "has more entries than it declares");
        a.row.push_back(static_cast<int32_t>(i));
        a.column.push_back(static_cast<int32_t>(j));
        a.value.push_back(v);
    }
    if (a.entries() != declared) refuse(file, "has fewer entries than it declares");
    return a;
}

template <class Index>
compressed_columns<Index> by_columns(const sparse_matrix& a) {
    // Two stable counting sorts, by row and then by column, put each column's rows in
    // increasing order; repeated positions are then added into one entry.
    const auto sorted_by = [&](const std::vector<int32_t>& key, int32_t keys, const std::vector<std::size_t>& order) {
        // Keys are 1-based and counted one slot further on, so after the running sum start[key] is
        // the first free place for that key. With keys 2, 1, 2 the starts are 0 for key 1 and 1
        // for key 2, giving the order 1, 0, 2.
        std::vector<std::size_t> start(static_cast<std::size_t>(keys) + 2, 0);
        for (const std::size_t k : order) ++start[key[k] + 1];
        for (int32_t j = 1; j <= keys; ++j) start[j + 1] += start[j];
        std::vector<std::size_t> result(order.size());
        for (const std::size_t k : order) result[start[key[k]]++] = k;
        return result;
    };
    std::vector<std::size_t> order(a.value.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Rows must be sorted first: the later, stable column sort keeps their order, which brings
    // repeated positions next to each other for the merge below.
    order = sorted_by(a.column, a.columns, sorted_by(a.row, a.rows, order));

    compressed_columns<Index> c;
    c.start.assign(static_cast<std::size_t>(a.columns) + 1, 0);
    // Zero is no valid 1-based index, so the first entry never counts as a repeat.
    int32_t previous_row = 0, previous_column = 0;
    for (const std::size_t k : order) {
        if (a.row[k] == previous_row && a.column[k] == previous_column) {
            c.value.back() += a.value[k];
            continue;
        }
        previous_row = a.row[k];
        previous_column = a.column[k];
        c.index.push_back(a.row[k] - 1);
        c.value.push_back(a.value[k]);
        ++c.start[a.column[k]];
    }
    // Turns counts into offsets: columns holding 2, 0 and 1 merged entries give 0, 2, 2, 3, an
    // empty column having equal bounds.
    for (int32_t j = 0; j < a.columns; ++j) c.start[j + 1] += c.start[j];
    return c;
}

// The template's body is visible only here, so another index type needs its own instantiation
// line.
template compressed_columns<int32_t> by_columns<int32_t>(const sparse_matrix&);
template compressed_columns<int64_t> by_columns<int64_t>(const sparse_matrix&);

}  // namespace lu_bench
