// Queries and derived texts: lengths, slices, case, quotes, soft breaks, hash, searches.
#include <algorithm>
#include <array>

#include "base/fixed_text.h"
#include "base/m_str.h"
#include "base/m_str_access.h"

namespace m_str {
namespace {

int32_t code(char c) { return static_cast<unsigned char>(c); }

// The code a search compares: folded through lower_map when case is ignored.
int32_t search_code(char c, bool ic) { return ic ? lower_map[static_cast<std::size_t>(code(c))] : code(c); }

using shift_table = std::array<int32_t, 256>;

// Characters are addressed by 1-based positions as in the algorithms.
char at(const std::string& s, int32_t pos) { return s[static_cast<std::size_t>(pos - 1)]; }

shift_table init_bmh_table_forward(const std::string& pat, bool ic) {
    const int32_t m = static_cast<int32_t>(pat.size());
    shift_table table;
    table.fill(m);
    for (int32_t k = 1; k <= m - 1; ++k) table[static_cast<std::size_t>(search_code(at(pat, k), ic))] = m - k;
    return table;
}

shift_table init_bmh_table_backward(const std::string& pat, bool ic) {
    const int32_t m = static_cast<int32_t>(pat.size());
    shift_table table;
    table.fill(m);
    for (int32_t k = m; k >= 2; --k) table[static_cast<std::size_t>(search_code(at(pat, k), ic))] = k - 1;
    return table;
}

int32_t bmh_search_forward(const std::string& str1, const std::string& pat, const shift_table& table,
                           int32_t istart, bool ic) {
    const int32_t n = static_cast<int32_t>(str1.size());
    const int32_t m = static_cast<int32_t>(pat.size());
    for (int64_t e = std::max(m, std::max(istart, 1) + m - 1); e <= n;) {
        int32_t k = m;
        const int32_t end = static_cast<int32_t>(e);
        while (k >= 1 && search_code(at(pat, k), ic) == search_code(at(str1, end - m + k), ic)) --k;
        if (k == 0) return end - m + 1;
        e += table[static_cast<std::size_t>(search_code(at(str1, end), ic))];
    }
    return -1;
}

int32_t bmh_search_backward(const std::string& str1, const std::string& pat, const shift_table& table,
                            int32_t istart, bool ic) {
    const int32_t n = static_cast<int32_t>(str1.size());
    const int32_t m = static_cast<int32_t>(pat.size());
    for (int32_t p = std::min(istart, n - m + 1); p >= 1;) {
        if (m == 0) return p;
        int32_t k = 1;
        while (k <= m && search_code(at(pat, k), ic) == search_code(at(str1, p + k - 1), ic)) ++k;
        if (k > m) return p;
        p -= table[static_cast<std::size_t>(search_code(at(str1, p), ic))];
    }
    return -1;
}

}  // namespace

int32_t ilen(const str& self) { return self.length(); }
int32_t ilen_trim(const str& self) { return static_cast<int32_t>(fixed::trimmed_length(self.chars())); }

int32_t ilen_str_vec(const std::vector<str>& self) {
    int32_t total = 0;
    for (const str& s : self) total += s.length();
    return total;
}

std::string s2c(const str& str1) { return str1.chars(); }

str str_trim(const str& str1) { return str(fixed::trim(str1.chars())); }

// Positions outside the text give blanks. With a stride other than 1 the positions are
// istart, istart + stride, ... as far as iend, as in an array section.
str slice(const str& self, int32_t istart, std::optional<int32_t> iend, int32_t stride) {
    const int64_t last = iend.value_or(self.length());
    const int64_t count = stride == 0 ? 0 : std::max<int64_t>(0, (last - istart + stride) / stride);
    std::string out = reserve_chars(static_cast<std::size_t>(count), create_failure);
    for (int64_t k = 0; k < count; ++k) {
        const int64_t pos = istart + k * stride;
        out += (pos >= 1 && pos <= self.length()) ? self.chars()[static_cast<std::size_t>(pos - 1)] : ' ';
    }
    return str_access::adopt(std::move(out));
}

namespace {
str mapped(const str& self, const std::array<int32_t, 256>& map) {
    std::string out = self.chars();
    for (char& c : out) c = static_cast<char>(map[static_cast<std::size_t>(code(c))]);
    return str_access::adopt(std::move(out));
}
}  // namespace

str lower(const str& self) { return mapped(self, lower_map); }
str upper(const str& self) { return mapped(self, upper_map); }

void unquote_string(const str& str_in, str& str_out) {
    const std::string chars = str_in.chars();  // str_in may be str_out itself
    str_destroy(str_out);
    if (chars.empty() || (chars[0] != '\'' && chars[0] != '"')) {
        str_out = chars;
    } else if (chars.back() == chars[0]) {
        str_out = std::string_view(chars).substr(1, chars.size() > 1 ? chars.size() - 2 : 0);
    }
}

str addoptionallinebreaks(const str& str1) {
    std::string out = reserve_chars(4 * str1.chars().size(), create_failure);
    bool after_blank = true;
    for (const char c : str1.chars()) {
        if (c != ' ') {
            out += c;
            after_blank = false;
        } else if (!after_blank) {
            out += " \\\\b";
            after_blank = true;
        }
    }
    return str_access::adopt(std::move(out));
}

int64_t joaat_hash_str(const str& key) {
    uint32_t h = 0;
    for (const char c : key.chars()) {
        h += static_cast<uint32_t>(lower_map[static_cast<std::size_t>(code(c))]);
        h += h << 10;
        h ^= h >> 6;
    }
    if (key.chars().empty()) return 0;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return static_cast<int64_t>(h);
}

int32_t lindex_str(const str& self, const str& pat, int32_t start_pos, bool ic) {
    const int32_t m = pat.length();
    if (static_cast<int64_t>(self.length()) < static_cast<int64_t>(start_pos) + m - 1) return -1;
    const shift_table table = init_bmh_table_forward(pat.chars(), ic);
    if (m == 0) return std::max(1, start_pos);
    return bmh_search_forward(self.chars(), pat.chars(), table, start_pos, ic);
}

int32_t rindex_str(const str& self, const str& pat, std::optional<int32_t> start_pos, bool ic) {
    // No early "start_pos below the pattern length" refusal: an occurrence may begin at or
    // before start_pos and still reach past it.
    const int32_t start = start_pos.value_or(self.length());
    const shift_table table = init_bmh_table_backward(pat.chars(), ic);
    return bmh_search_backward(self.chars(), pat.chars(), table, start, ic);
}

// Each occurrence found is replaced, and the next search resumes past it (forward) or
// before it (reverse). An empty pattern replaces nothing.
str replace_str_str(const str& self, const str& pat, const str& subs, int32_t max_rep, bool reverse,
                    std::optional<int32_t> start, bool ic) {
    const int32_t m = pat.length();
    std::vector<int32_t> found;
    int32_t from = start.value_or(reverse ? self.length() : 1);
    while (m > 0 && static_cast<int32_t>(found.size()) < max_rep) {
        const int32_t pos = reverse ? rindex_str(self, pat, from, ic) : lindex_str(self, pat, from, ic);
        if (pos < 0) break;
        found.push_back(pos);
        from = reverse ? pos - m : pos + m;
    }
    if (reverse) std::reverse(found.begin(), found.end());
    const std::string& chars = self.chars();
    std::string out;
    std::size_t copied = 0;
    for (const int32_t pos : found) {
        out.append(chars, copied, static_cast<std::size_t>(pos - 1) - copied);
        out += subs.chars();
        copied = static_cast<std::size_t>(pos - 1 + m);
    }
    out.append(chars, copied);
    return str_access::adopt(std::move(out));
}

// Left adjustment: leading blanks move to the end, the length stays.
str adj_l(const str& str1) {
    const std::string& chars = str1.chars();
    const std::size_t lead = std::min(chars.find_first_not_of(' '), chars.size());
    return str_access::adopt(chars.substr(lead) + std::string(lead, ' '));
}

}  // namespace m_str
