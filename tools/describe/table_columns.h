// Columns of the model tables as the table file holds them: one header per column, each
// a list of fixed-width texts or of integers (integer matrices keep their row count, so a
// per-argument column of 7 rows is one list of 7 x N values, column after column).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace describe {

struct column {
    std::string header;        // 4 characters
    std::string long_name;
    int32_t width = 0;         // text width; 0 for integers
    int32_t rows = 1;          // rows of an integer matrix (values per entry)
    std::vector<std::string> texts;  // each exactly `width` characters
    std::vector<int32_t> ints;

    bool is_text() const { return width > 0; }
    // Entries (columns of the matrix) held.
    int32_t entries() const;
};

// Parallel columns indexed by the same entry number (one row of values per entry).
class column_group {
public:
    void add_text(std::string_view header, int32_t width, std::string_view long_name, std::string_view fill = "");
    void add_ints(std::string_view header, std::string_view long_name, int32_t rows = 1, int32_t fill = 0);

    // Appends one entry with every column's fill value; returns its number (from 1).
    int32_t add_entry();
    int32_t entries() const { return count_; }

    // One value of entry `entry` (row `row` for a matrix column); texts are cut or
    // blank-filled to the column's width.
    void set(int32_t entry, std::string_view header, std::string_view text);
    void set(int32_t entry, std::string_view header, int32_t value, int32_t row = 1);

    bool has(std::string_view header) const;
    const column& operator[](std::string_view header) const;
    const std::vector<column>& columns() const { return columns_; }

private:
    column& find(std::string_view header);
    std::vector<column> columns_;
    std::vector<std::string> text_fill_;
    std::vector<int32_t> int_fill_;
    int32_t count_ = 0;
};

// Number of texts of a one-letter column whose letter is in `letters`.
int32_t count_letters(const column& c, std::string_view letters);

// The lists one after another (the argument sets of a group of objects, object after object).
std::vector<int32_t> concatenated(const std::vector<std::vector<int32_t>>& lists);

// A list column on its own (a concatenation addressed through start positions).
column text_list(std::string_view header, int32_t width, std::string_view long_name,
                 const std::vector<std::string>& values);
column int_list(std::string_view header, std::string_view long_name, std::vector<int32_t> values);

}  // namespace describe
