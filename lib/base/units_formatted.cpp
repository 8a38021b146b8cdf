// Formatted sequential records: one line each.
#include "base/unit_connection.h"

#include <algorithm>

namespace units {
using namespace detail;

int32_t write_line(int32_t unit, std::string_view text) {
    int32_t status = 0;
    connection* c = for_writing(unit, status);
    if (c == nullptr) return status;
    if (!is_sequential(*c, file_form::formatted)) return wrong_kind("a formatted sequential file");
    if (injected(fault_point::write)) return injected_failure();
    if (const int32_t e = switch_to(*c, direction::writing); e != 0) return e;
    if (c->line_open) {
        c->line_open = false;
        if (const int32_t e = put(*c, "\n"); e != 0) return e;
    }
    if (const int32_t e = put(*c, text); e != 0) return e;
    if (const int32_t e = put(*c, "\n"); e != 0) return e;
    return ok();
}

int32_t read_line(int32_t unit, std::string& line) {
    int32_t status = 0;
    connection* c = for_reading(unit, status);
    if (c == nullptr) return status;
    if (!is_sequential(*c, file_form::formatted)) return wrong_kind("a formatted sequential file");
    if (const int32_t e = switch_to(*c, direction::reading); e != 0) return e;
    std::size_t end;
    while ((end = c->in.find('\n', c->in_pos)) == std::string::npos && !c->in_eof) {
        if (const int32_t e = fill(*c, available(*c) + 1); e != 0) return e;
    }
    if (available(*c) == 0) {
        line.clear();
        return fail(iostat_end_of_file, "End of file");
    }
    // A last line without a line end is still a record.
    const std::size_t stop = end == std::string::npos ? c->in.size() : end;
    const std::size_t next = end == std::string::npos ? stop : end + 1;
    std::size_t len = stop - c->in_pos;
    if (len > 0 && c->in[c->in_pos + len - 1] == '\r') --len;
    line.assign(c->in, c->in_pos, len);
    c->line_open = end == std::string::npos;
    c->pos += static_cast<off_t>(next - c->in_pos);
    c->in_pos = next;
    return ok();
}

namespace detail {

// The line before c.pos ends with the byte at c.pos - 1 (its line end, or the last byte
// of a file without one); it starts after the line end before that.
int32_t previous_line_start(const connection& c, off_t& start) {
    std::string block;
    off_t end = c.pos - 1;
    while (end > 0) {
        const off_t from = std::max<off_t>(0, end - static_cast<off_t>(buffer_size));
        block.resize(static_cast<std::size_t>(end - from));
        if (const int32_t e = read_at(c, from, block.data(), block.size()); e != 0) return e;
        const std::size_t at = block.rfind('\n');
        if (at != std::string::npos) {
            start = from + static_cast<off_t>(at) + 1;
            return 0;
        }
        end = from;
    }
    start = 0;
    return 0;
}

}  // namespace detail
}  // namespace units
