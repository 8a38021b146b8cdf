/*
 * Splits formatted text at its newlines and writes it line by line to the error or warning unit,
 * doing nothing for a unit of 0 or below.
 */
#include "sparselu/lu48_messages.h"

#include "base/units.h"

namespace lu48 {

namespace {

void write(int32_t unit, std::string_view format, const std::vector<fortran_format::item>& items) {
    if (unit <= 0) return;
    const std::string text = fortran_format::format_items(format, items);
    std::string_view rest = text;
    // "A\nB" gives two lines; a text ending in a newline gives a last empty one.
    for (;;) {
        const std::size_t end = rest.find('\n');
        units::write_line(unit, rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

}  // namespace

void messages::error(std::string_view format, const std::vector<fortran_format::item>& items) const {
    write(lp_, format, items);
}

void messages::warning(std::string_view format, const std::vector<fortran_format::item>& items) const {
    write(mp_, format, items);
}

}  // namespace lu48
