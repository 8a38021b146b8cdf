/*
 * Builds a line in memory, then writes it to stdout and flushes at once, so text and numbers share
 * one layout path.
 */
#include "base/direct_line.h"

#include <cinttypes>
#include <cstdio>

namespace direct_line {

std::string render(std::span<const item> items) {
    std::string line;
    bool after_text = false;
    for (const item& it : items) {
        if (const auto* text = std::get_if<std::string_view>(&it.value())) {
            if (!after_text) line += ' ';
            line += *text;
            after_text = true;
            continue;
        }
        char field[32];
        // The widths fit the longest values, sign included: -2147483648 takes 11 columns. The
        // items "N =" and 5 give " N =" followed by a blank and 5 right-aligned in 11 columns.
        if (const auto* number = std::get_if<int32_t>(&it.value())) {
            std::snprintf(field, sizeof field, " %11" PRId32, *number);
        } else {
            std::snprintf(field, sizeof field, " %20" PRId64, std::get<int64_t>(it.value()));
        }
        line += field;
        after_text = false;
    }
    return line;
}

void write(std::span<const item> items) { write_rendered(render(items)); }

void write_rendered(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace direct_line
