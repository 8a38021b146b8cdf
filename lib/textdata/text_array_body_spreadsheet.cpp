// The sse and sso layouts: each row of a matrix as items joined by the data separator, with
// element names in a heading line and a label cell when labelled (sse).
#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_list_str.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "textdata/printed_tables_lines.h"
#include "textdata/text_array_body_walk.h"

namespace {

struct line_width {
    bool c1rlab = false;  // each line starts with a label cell
    int32_t mxprow = 1;   // values per line
    int32_t lines = 1;    // lines per row
};

line_width settle_width(const body_walk& walk) {
    const text_body_layout& l = walk.layout;
    line_width w;
    const int32_t columns = walk.rqsz(2);
    const int32_t first_set = walk.stn[static_cast<std::size_t>(walk.rqmap(1))];
    if (l.rqdim <= 1 && walk.rqsz(1) <= 1 && !printed_names_known(l.sets, first_set)) {
        w.c1rlab = false;
        w.mxprow = l.mcprow <= 0 ? columns : (l.mcprow - 1) / 16;
    } else {
        w.c1rlab = true;
        if (l.mcprow <= 0) w.mxprow = columns;
        else w.mxprow = l.ssel ? (l.mcprow - 52) / 16 : (l.mcprow - 1) / 16;
    }
    w.mxprow = std::max(w.mxprow, 1);
    w.lines = std::max((columns + w.mxprow - 1) / w.mxprow, 1);
    return w;
}

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(fixed::trim(text.substr(first)));
}

// One value as a cell. Doubles take 15 significant digits in a field wide enough for the
// exponent form, integers a field wide enough for every 32-bit value.
std::string value_cell(const array_part_source& source, int64_t position, bool labelled) {
    const auto k = static_cast<std::size_t>(position - 1);
    if (source.usesinglearray) return trimmed(fortran_format::format_real("1PG15.8E2", source.singlearray[k]));
    if (source.usedoublearray) {
        if (labelled) return m_str::str_from_re8(source.doublearray[k]).chars();
        return trimmed(fortran_format::format_real("1PG23.15E3", source.doublearray[k]));
    }
    if (labelled) return std::to_string(source.intarray[k]);
    return trimmed(fortran_format::format_int("I11", source.intarray[k]));
}

void write_items(const body_walk& walk, const std::vector<std::string>& items) {
    kv_list_str::list_str sslist = kv_list_str::create_list_str(static_cast<int32_t>(items.size()) + 1, "sslist");
    for (const std::string& item : items) kv_list_str::list_str_append(sslist, m_str::str(item));
    kv_output::kv_to_out_1('f', walk.layout.actun, kv_list_str::join_list_str(sslist, walk.layout.datsep));
}

// The first cell of a heading line: the coefficient expression, cut to 47 characters and
// ".." when longer than 50.
std::string expression_cell(const body_walk& walk) {
    if (!walk.csexp_known) return "Unknown_Name";
    std::string expression = walk.csexp.substr(0, static_cast<std::size_t>(std::max(walk.lcsexp, 0)));
    if (expression.size() > 50) expression = expression.substr(0, 47) + ".. ";
    return expression;
}

void heading_lines(const body_walk& walk, const line_width& w) {
    const int32_t set = walk.stn[static_cast<std::size_t>(walk.rqmap(2))];
    if (!walk.layout.ssel || !printed_names_known(walk.layout.sets, set)) return;
    for (int32_t j = 1; j <= w.lines; ++j) {
        std::vector<std::string> items;
        if (w.c1rlab) items.push_back(expression_cell(walk));
        for (int32_t k = (j - 1) * w.mxprow + 1; k <= std::min(j * w.mxprow, walk.rqsz(2)); ++k) {
            const std::string name = printed_element_name(walk.layout.sets, set, k);
            items.push_back(walk.layout.single_form ? name : trimmed(name));
        }
        write_items(walk, items);
    }
}

// The label cell of line j of row r: the row's name or "#" and its number on the first line;
// the single-precision form pads or cuts every cell to 12 characters.
std::string row_label(const body_walk& walk, int32_t r, int32_t j) {
    const int32_t set = walk.stn[static_cast<std::size_t>(walk.rqmap(1))];
    std::string label;
    if (j == 1) {
        label = printed_names_known(walk.layout.sets, set)
                    ? trimmed(printed_element_name(walk.layout.sets, set, r).substr(0, 40))
                    : "#" + std::to_string(r);
    }
    return walk.layout.single_form ? fixed::make(label, 12) : label;
}

}  // namespace

void body_write_spreadsheet(body_walk& walk, std::string& errmes) {
    const line_width w = settle_width(walk);
    const int32_t rows = walk.rqsz(1);
    const bool label_cells = w.c1rlab && walk.layout.ssel;
    body_for_each_matrix(walk, [&] {
        if (walk.layout.rqdim >= 2 && !walk.layout.ssnel) {
            body_matrix_comment(walk, !(walk.layout.rqdim == 2 && walk.layout.ssel), errmes);
        }
        heading_lines(walk, w);
        for (int32_t r = 1; r <= rows; ++r) {
            walk.enter(1, r);
            for (int32_t j = 1; j <= w.lines; ++j) {
                std::vector<std::string> items;
                if (label_cells) items.push_back(row_label(walk, r, j));
                if (!walk.strings()) {
                    for (int32_t k = (j - 1) * w.mxprow + 1; k <= std::min(j * w.mxprow, walk.rqsz(2)); ++k) {
                        const int64_t position = walk.skpwk + r + int64_t{k - 1} * rows;
                        items.push_back(value_cell(walk.values.numbers, position, label_cells));
                    }
                }
                write_items(walk, items);
            }
        }
        walk.skpwk += int64_t{rows} * walk.rqsz(2);
    });
}
