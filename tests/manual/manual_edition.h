// A small edition of the manual table that a test installs in place of the built-in one.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "manual/kvmanref.h"

namespace manual_edition {

struct row {
    std::string id, sectionno, title;
};

struct table {
    std::vector<row> rows;
    int32_t count = -1;  // -1: the number of rows
    int32_t date = 20261201;
    std::size_t short_text_fill = 0;  // rows that the title fill leaves unwritten at the end
};

inline void install(const table& s) {
    kvmanref::edition e;
    const int32_t count = s.count < 0 ? static_cast<int32_t>(s.rows.size()) : s.count;
    e.row_count = [count](int32_t& n) { n = count; };
    e.creation_date = [date = s.date](int32_t& d) { d = date; };
    auto filler = [rows = s.rows](std::string row::*field, std::size_t left_out) {
        return [rows, field, left_out](std::span<std::string> column, int32_t) {
            for (std::size_t i = 0; i + left_out < rows.size(); ++i) fixed::assign(column[i], rows[i].*field);
        };
    };
    e.fill_id = filler(&row::id, 0);
    e.fill_sectionno = filler(&row::sectionno, 0);
    e.fill_text = filler(&row::title, s.short_text_fill);
    kvmanref::vars().source = e;
}

}  // namespace manual_edition
