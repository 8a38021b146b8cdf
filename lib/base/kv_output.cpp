#include "base/kv_output.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"

namespace kv_output {
namespace {

constexpr std::string_view new_line_escape = "\\\\n";
constexpr std::string_view comment_prefix = " !";
constexpr char nul_replacement = static_cast<char>(164);
// A soft break is taken when more than this many positions lie since the last one taken.
constexpr std::size_t soft_break_distance = 80;

bool begins_comment(std::string_view s) {
    return (!s.empty() && s[0] == '!') || (s.size() >= 2 && s[0] == ' ' && s[1] == '!');
}

// Resolves the escapes of w (already without trailing blanks) in place; new-line escapes
// stay for the writer to split at.
void resolve_escapes(std::string& w) {
    const std::string_view prefix = begins_comment(w) ? comment_prefix : std::string_view();
    std::size_t last_break = 0;  // 1-based position of the last soft break taken, 0 before
    for (std::size_t i = 0; i + 2 < w.size(); ++i) {
        if (w[i] != '\\' || w[i + 1] != '\\') continue;
        const char letter = w[i + 2];
        char single = 0;
        switch (letter) {
            case '%': single = '%'; break;
            case '\\': single = '\\'; break;
            case 't': single = '\t'; break;
            case 'f': single = '\f'; break;
            case 'b':
                if (i + 1 - last_break <= soft_break_distance) {
                    w.erase(i, 3);  // scanning goes on after this position all the same
                    continue;
                }
                w[i + 2] = 'n';
                last_break = i + 1;
                break;
            case 'n': break;
            default: continue;
        }
        if (single != 0) {
            w.replace(i, 3, 1, single);
            continue;
        }
        // A new line: keep continuation lines of a comment message comment lines.
        const std::string_view rest = fixed::trim(std::string_view(w).substr(i + 3));
        if (!prefix.empty() && !rest.empty() && !begins_comment(rest)) w.insert(i + 3, prefix);
    }
    w.resize(fixed::trimmed_length(w));
}

struct destination {
    char mode;       // 't', 'f' or 'b'
    char log_state;  // 'n', 'b' or 'l'
    int32_t log_unit;
    int32_t unit_nr;
    std::string log_line;  // reused for the leading blank of log lines
};

void write_line(destination& d, std::string_view line) {
    if (d.mode == 't' || d.mode == 'b') {
        if (d.log_state == 'n' || d.log_state == 'b') {
            std::fputc(' ', stdout);
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        }
        if (d.log_state == 'l' || d.log_state == 'b') {
            d.log_line.assign(1, ' ');
            d.log_line.append(line);
            units::write_line(d.log_unit, d.log_line);
        }
    }
    if (d.mode == 'f' || d.mode == 'b') units::write_line(d.unit_nr, line);
}

// Writes the prepared text line by line, splitting at new-line escapes.
void rec_write(destination& d, std::string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t escape = text.find(new_line_escape, start);
        const std::size_t end = escape == std::string::npos ? text.size() : escape;
        bool had_nul = false;
        for (std::size_t k = start; k < end; ++k) {
            if (text[k] == '\0') {
                text[k] = nul_replacement;
                had_nul = true;
            }
        }
        if (had_nul) {
            write_line(d, "Found control character NULL in the following line. Replaced them with \xA4");
        }
        write_line(d, std::string_view(text).substr(start, end - start));
        if (escape == std::string::npos) return;
        start = escape + new_line_escape.size();
        if (start == text.size()) {
            write_line(d, " ");
            return;
        }
    }
}

// The log state as kvlog gives it. The error text that kvlog wants is made only for a
// state that kvlog must reset, so that a message costs one working copy.
void fetch_log_state(destination& d) {
    const char state = run_control::flags().position(19);
    if (state == 'n' || state == 'b' || state == 'l') {
        d.log_state = state;
        if (state != 'n') d.log_unit = run_control::flags().element(3);
        return;
    }
    std::string errmes = fixed::blanks(20);
    kvlog(d.log_state, d.log_unit, errmes);
}

}  // namespace

void kv_to_out_1(char mode, int32_t unit_nr, const m_str::str& s1) {
    if (mode == 'u') mode = unit_nr != 0 ? 'f' : 't';
    if (mode == 'b' && unit_nr == 0) {
        termination::stop_with_text("KV_TO_OUT_1", "unit 0 and output type b causes fatal error");
    }
    if (mode == 'f' && unit_nr == 0) {
        termination::stop_with_text("KV_TO_OUT_1", "unit 0 and output type f causes fatal error");
    }
    if (mode != 't' && mode != 'f' && mode != 'b') {
        termination::stop_with_text("KV_TO_OUT_1", "ERROR: unknown output mode in kv_output");
    }
    destination d{mode, 'n', 0, unit_nr, {}};
    fetch_log_state(d);

    // Trailing blanks of a message are never written.
    std::string w(fixed::trim(s1.chars()));
    resolve_escapes(w);
    rec_write(d, w);
}

void kv_to_debug1(const m_str::str& s1) { kv_to_out_1('t', 0, m_str::str(">>>DEBUG: ") + s1); }

}  // namespace kv_output
