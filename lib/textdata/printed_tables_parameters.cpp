// Parameter lines: references %n and the nested layouts %L( .. %L), %C( .. %C), %R( .. %R).
#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "textdata/printed_tables.h"

namespace {

constexpr int max_level = 4;  // the line itself and three nested groups

// One level of a line: its text is line[s, e) of the input; out holds what it wrote,
// ws characters of it, and it may write up to position we; f is the layout letter of the
// group opened from it.
struct level {
    std::size_t s = 0;
    std::size_t e = 0;
    std::string out;
    int ws = 0;
    int we = 0;
    char f = 'N';
};

struct line_layout {
    std::string_view input;
    const std::vector<std::string>& pars;
    const std::vector<int32_t>& lenpar;
    int linlen;
    std::array<level, max_level + 1> lv{};  // 1..max_level
    int cur = 1;

    void open(int n, std::size_t s, std::size_t e) {
        lv[n] = level{s, e, std::string(static_cast<std::size_t>(linlen), ' '), 0, linlen, 'N'};
    }

    // Characters into the current level from ws + 1, cut at we. Text that ends the
    // input line loses its trailing blanks (one character stays).
    void write(std::string_view text, std::size_t end_in_input) {
        if (end_in_input == input.size()) text = text.substr(0, std::max<std::size_t>(fixed::trimmed_length(text), 1));
        put(lv[cur], text);
    }
    static void put(level& l, std::string_view text) {
        const auto room = static_cast<std::size_t>(std::max(l.we - l.ws, 0));
        const std::size_t n = std::min(text.size(), room);
        l.out.replace(static_cast<std::size_t>(l.ws), n, text.substr(0, n));
        l.ws += static_cast<int>(n);
    }

    // The group's text (first ws characters of level `from`) into the level above.
    void place(int from) {
        level& g = lv[from];
        level& up = lv[from - 1];
        const std::string_view text = std::string_view(g.out).substr(0, static_cast<std::size_t>(g.ws));
        const int n = g.ws;
        switch (up.f) {
        case 'L':
            put(up, text);
            break;
        case 'C': {
            const int a = std::max((linlen - n) / 2, 0);
            const auto len = static_cast<std::size_t>(std::min(n, linlen - a));
            up.out.replace(static_cast<std::size_t>(a), len, text.substr(0, len));
            break;
        }
        case 'R': {
            const int start = std::max(up.ws + 1, up.we - n + 1);
            const int len = std::max(up.we - start + 1, 0);
            up.out.replace(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(len),
                           text.substr(0, static_cast<std::size_t>(len)));
            up.we = start - 1;
            break;
        }
        default:
            termination::error_stop("WRPARL", "E - Invalid format at nested level", termination::internal_error);
        }
    }

    // The first marker in the order %L(, %C(, %R(; npos when none occurs.
    static std::size_t group_at(std::string_view rest, char& letter) {
        for (char c : {'L', 'C', 'R'}) {
            const std::size_t p = rest.find(std::string{'%', c, '('});
            if (p != std::string_view::npos) {
                letter = c;
                return p;
            }
        }
        return std::string_view::npos;
    }

    // One item of the current level's text.
    void step() {
        level& l = lv[cur];
        const std::string_view rest = input.substr(l.s, l.e - l.s);
        char letter = 'N';
        const std::size_t g = group_at(rest, letter);
        if (g != std::string_view::npos) return group(rest, g, letter);
        const std::size_t p = rest.find('%');
        if (p == std::string_view::npos || p + 1 == rest.size()) return plain(rest.size());
        if (rest[p + 1] == ' ') return plain(p + 2);
        const std::size_t blank = rest.find(' ', p + 1);
        // A reference that runs to the end of its text (a set element or name holding a "%"
        // at the end of a group) is plain text.
        if (blank == std::string_view::npos) return plain(rest.size());
        const std::string_view digits = rest.substr(p + 1, blank - p - 1);
        const bool number = digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string_view::npos;
        const int n = number ? std::stoi(std::string(digits)) : 0;
        if (n < 1 || n > static_cast<int>(pars.size())) return plain(p + 1);
        write(rest.substr(0, p), l.s + p);
        const auto k = static_cast<std::size_t>(n - 1);
        const int32_t len = k < lenpar.size() ? std::min<int32_t>(lenpar[k], static_cast<int32_t>(pars[k].size())) : 0;
        if (len > 0) put(lv[cur], std::string_view(pars[k]).substr(0, static_cast<std::size_t>(len)));
        l.s += blank;
    }

    // The next n characters of the current level as plain text.
    void plain(std::size_t n) {
        level& l = lv[cur];
        write(input.substr(l.s, n), l.s + n);
        l.s += n;
    }

    void group(std::string_view rest, std::size_t g, char letter) {
        level& l = lv[cur];
        if (cur == max_level) return plain(g + 3);
        if (rest.size() - (g + 3) <= 2) return plain(rest.size());
        const std::size_t close = rest.find(std::string{'%', letter, ')'}, g + 3);
        if (close == std::string_view::npos) return plain(g + 3);
        write(rest.substr(0, g), l.s + g);
        if (close == g + 3) {
            l.s += g + 6;
            return;
        }
        const std::size_t start = l.s + g + 3;
        l.s += close + 3;
        l.f = letter;
        ++cur;
        open(cur, start, start + close - (g + 3));
    }

    std::string lay_out() {
        open(1, 0, input.size());
        for (;;) {
            level& l = lv[cur];
            if (l.s < l.e && l.ws < l.we) {
                step();
                continue;
            }
            if (cur == 1) break;
            place(cur);
            --cur;
            if (lv[cur].ws >= lv[cur].we) break;
        }
        std::string& out = lv[1].out;
        out.resize(std::max<std::size_t>(fixed::trimmed_length(out), 1));
        if (linlen - 1 < static_cast<int>(out.size())) out.resize(static_cast<std::size_t>(std::max(linlen - 1, 1)));
        return out;
    }
};

}  // namespace

void wrparl(int32_t luout, const std::vector<std::string>& parlin, int32_t stlin, int32_t numlin,
            const std::vector<std::string>& pars, const std::vector<int32_t>& lenpar, int32_t linlen,
            std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"WRPARL"};
    kv_callinfo::call_frame frame(name);
    for (int32_t i = stlin; i <= numlin; ++i) {
        line_layout layout{parlin.at(static_cast<std::size_t>(i - 1)), pars, lenpar, std::max(linlen, 1)};
        kv_output::kv_to_out_1('u', luout, layout.lay_out());
    }
}
