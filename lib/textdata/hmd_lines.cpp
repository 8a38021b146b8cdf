#include "textdata/hmd_lines.h"

#include <algorithm>

#include "base/compiler_stubs.h"
#include "base/units.h"

namespace hmd_lines {

bool text_line::too_long() const {
    return newlen > max_significant &&
           std::string_view(text).substr(max_significant).find_first_not_of(' ') != std::string_view::npos;
}

line_status read_text_line(int32_t unit, text_line& line, int32_t& iostat) {
    std::string raw;
    iostat = units::read_line(unit, raw);
    if (iostat == units::iostat_end_of_file) return line_status::end_of_file;
    if (iostat != 0) return line_status::read_error;
    line.text.assign(static_cast<std::size_t>(record_length), ' ');
    std::copy_n(raw.begin(), std::min(raw.size(), line.text.size()), line.text.begin());
    std::replace(line.text.begin(), line.text.end(), '\t', ' ');
    std::string errmes;
    kvisex(line.text, line.newlen, errmes);
    line.control_count = count_control(line.significant());
    return line_status::ok;
}

int32_t count_control(std::string_view text) {
    return static_cast<int32_t>(std::count_if(text.begin(), text.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code < 32 || code == 127;
    }));
}

std::string escape_comment_marks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out.push_back(c);
        if (c == '!') out.push_back('!');
    }
    return out;
}

}  // namespace hmd_lines
