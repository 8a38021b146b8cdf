#include "table_columns.h"

#include <algorithm>
#include <stdexcept>

#include "base/fixed_text.h"

namespace describe {

int32_t column::entries() const {
    if (is_text()) return static_cast<int32_t>(texts.size());
    return static_cast<int32_t>(ints.size()) / rows;
}

void column_group::add_text(std::string_view header, int32_t width, std::string_view long_name,
                            std::string_view fill) {
    column c;
    c.header = header;
    c.long_name = long_name;
    c.width = width;
    columns_.push_back(std::move(c));
    text_fill_.push_back(fixed::make(fill, static_cast<std::size_t>(width)));
    int_fill_.push_back(0);
}

void column_group::add_ints(std::string_view header, std::string_view long_name, int32_t rows, int32_t fill) {
    column c;
    c.header = header;
    c.long_name = long_name;
    c.rows = rows;
    columns_.push_back(std::move(c));
    text_fill_.emplace_back();
    int_fill_.push_back(fill);
}

int32_t column_group::add_entry() {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        column& c = columns_[i];
        if (c.is_text()) {
            c.texts.push_back(text_fill_[i]);
        } else {
            c.ints.insert(c.ints.end(), static_cast<std::size_t>(c.rows), int_fill_[i]);
        }
    }
    return ++count_;
}

column& column_group::find(std::string_view header) {
    for (column& c : columns_) {
        if (c.header == header) return c;
    }
    throw std::logic_error("no column " + std::string(header));
}

bool column_group::has(std::string_view header) const {
    for (const column& c : columns_) {
        if (c.header == header) return true;
    }
    return false;
}

const column& column_group::operator[](std::string_view header) const {
    return const_cast<column_group*>(this)->find(header);
}

void column_group::set(int32_t entry, std::string_view header, std::string_view text) {
    column& c = find(header);
    if (!c.is_text()) throw std::logic_error("integer column " + c.header);
    c.texts.at(static_cast<std::size_t>(entry - 1)) = fixed::make(text, static_cast<std::size_t>(c.width));
}

void column_group::set(int32_t entry, std::string_view header, int32_t value, int32_t row) {
    column& c = find(header);
    if (c.is_text() || row < 1 || row > c.rows) throw std::logic_error("bad integer column " + c.header);
    c.ints.at(static_cast<std::size_t>((entry - 1) * c.rows + row - 1)) = value;
}

int32_t count_letters(const column& c, std::string_view letters) {
    return static_cast<int32_t>(std::count_if(c.texts.begin(), c.texts.end(), [&](const std::string& t) {
        return !t.empty() && letters.find(t[0]) != std::string_view::npos;
    }));
}

std::vector<int32_t> concatenated(const std::vector<std::vector<int32_t>>& lists) {
    std::vector<int32_t> out;
    for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
}

column text_list(std::string_view header, int32_t width, std::string_view long_name,
                 const std::vector<std::string>& values) {
    column c;
    c.header = header;
    c.long_name = long_name;
    c.width = width;
    for (const std::string& v : values) c.texts.push_back(fixed::make(v, static_cast<std::size_t>(width)));
    return c;
}

column int_list(std::string_view header, std::string_view long_name, std::vector<int32_t> values) {
    column c;
    c.header = header;
    c.long_name = long_name;
    c.ints = std::move(values);
    return c;
}

}  // namespace describe
