#include "base/fortran_format_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/fortran_format.h"

namespace fortran_format::edit {
namespace {

// Digits of a non-negative value rounded to n significant digits (n >= 1):
// value = 0.D1D2...Dn x 10**exp. Zero gives n zeros and exp 0.
struct significant_digits {
    std::string digits;
    int exp = 0;
};

// printf rounds correctly (nearest, ties to even) on the exact binary value.
std::string printed(const char* format, int precision, double value) {
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    std::vector<char> buf(static_cast<std::size_t>(size) + 1);
    std::snprintf(buf.data(), buf.size(), format, precision, value);
    return std::string(buf.data());
}

significant_digits significant(double ax, int n) {
    const std::string text = printed("%.*e", n - 1, ax);
    const std::size_t e = text.find('e');
    significant_digits out;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') out.digits += text[i];
    }
    out.exp = ax == 0.0 ? 0 : std::atoi(text.c_str() + e + 1) + 1;
    return out;
}

// The exponent of the leading digit of a positive value, without rounding.
int leading_exponent(double ax) {
    significant_digits sd = significant(ax, 17);
    if (sd.digits.find_first_not_of('0', 1) == std::string::npos && sd.digits[0] == '1') {
        // Possibly rounded up to a power of ten: all the digits of a double settle it.
        sd = significant(ax, 800);
    }
    return sd.exp - 1;
}

// Digits N of |x| x 10**scale rounded to d decimals, so that the rounded value is N x 10**-d.
std::string fixed_digits(double ax, int d, int scale) {
    const int p = d + scale;
    if (p >= 0) {
        std::string all = printed("%.*f", p, ax);
        all.erase(std::remove(all.begin(), all.end(), '.'), all.end());
        return all;
    }
    // Rounding left of the point (a negative scale factor beyond d): the integer part is
    // exact, and the fraction only breaks ties.
    const double whole = std::floor(ax);
    const std::string integer = printed("%.*f", 0, whole);
    const std::size_t q = static_cast<std::size_t>(-p);
    std::string keep = integer.size() > q ? integer.substr(0, integer.size() - q) : "";
    std::string rest = integer.size() > q ? integer.substr(integer.size() - q)
                                          : std::string(q - integer.size(), '0') + integer;
    std::string half(q, '0');
    half[0] = '5';
    const int cmp = rest.compare(half);
    const bool odd = !keep.empty() && (keep.back() - '0') % 2 == 1;
    if (cmp > 0 || (cmp == 0 && (ax != whole || odd))) {
        int i = static_cast<int>(keep.size()) - 1;
        for (; i >= 0 && keep[static_cast<std::size_t>(i)] == '9'; --i) keep[static_cast<std::size_t>(i)] = '0';
        if (i < 0) {
            keep.insert(keep.begin(), '1');
        } else {
            ++keep[static_cast<std::size_t>(i)];
        }
    }
    return keep.empty() ? "0" : keep;
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

// Places sign and body right-aligned in w (w 0: the minimal field). `optional_zero` is
// written before the body only when the field has room for it.
std::string place(int w, bool negative, const std::string& body, bool optional_zero) {
    std::string text = (negative ? "-" : "");
    if (w == 0) return text + body;
    const int needed = static_cast<int>(text.size() + body.size());
    if (needed > w) return stars(w);
    if (optional_zero && needed < w) text += '0';
    text += body;
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

std::string edit_special(int w, double x) {
    const bool negative = std::signbit(x);
    if (std::isnan(x)) {
        if (w == 0) return "NaN";
        if (w < 3) return stars(w);
        return std::string(static_cast<std::size_t>(w) - 3, ' ') + "NaN";
    }
    if (w == 0) return negative ? "-Inf" : "Inf";
    if (w < 3 || (negative && w < 4)) return stars(w);
    std::string word = w > (negative ? 8 : 7) ? "Infinity" : "Inf";
    if (negative) word = "-" + word;
    return std::string(static_cast<std::size_t>(w) - word.size(), ' ') + word;
}

std::string edit_fixed(int w, int d, int scale, double x) {
    std::string n = fixed_digits(std::fabs(x), d, scale);
    const std::size_t decimals = static_cast<std::size_t>(d);
    if (n.size() < decimals) n.insert(0, decimals - n.size(), '0');
    std::string whole = n.substr(0, n.size() - decimals);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // "0." must stand when nothing follows the point; otherwise the zero is optional.
    if (whole.empty() && d == 0) whole.assign(1, '0');
    std::string body = whole;
    body += '.';
    body.append(n, n.size() - decimals);
    return place(w, std::signbit(x), body, whole.empty());
}

// The exponent part, or "" when it does not fit in e digits (or in three without Ee).
std::string exponent_text(int expo, int e) {
    const int magnitude = std::abs(expo);
    const std::string digits = std::to_string(magnitude);
    const char sign = expo < 0 ? '-' : '+';
    if (e == absent) {
        if (magnitude <= 99) return std::string("E") + sign + (magnitude < 10 ? "0" : "") + digits;
        if (magnitude <= 999) return std::string(1, sign) + digits;
        return "";
    }
    if (static_cast<int>(digits.size()) > e && e > 0) return "";
    const std::size_t pad = e > static_cast<int>(digits.size()) ? static_cast<std::size_t>(e) - digits.size() : 0;
    return std::string("E") + sign + std::string(pad, '0') + digits;
}

std::string edit_exponent_form(const descriptor& desc, int scale, double x) {
    const double ax = std::fabs(x);
    const int d = desc.d;
    std::string before;
    std::string after;
    int expo = 0;
    if (desc.letter == 'E') {
        if (!((-d < scale && scale <= 0) || (0 < scale && scale < d + 2))) {
            throw format_error("Scale factor out of range for E editing");
        }
        const significant_digits sd = significant(ax, scale <= 0 ? d + scale : d + 1);
        if (scale <= 0) {
            after = std::string(static_cast<std::size_t>(-scale), '0') + sd.digits;
        } else {
            before = sd.digits.substr(0, static_cast<std::size_t>(scale));
            after = sd.digits.substr(static_cast<std::size_t>(scale));
        }
        expo = ax == 0.0 ? 0 : sd.exp - scale;
    } else if (desc.letter == 'S') {
        const significant_digits sd = significant(ax, d + 1);
        before = sd.digits.substr(0, 1);
        after = sd.digits.substr(1);
        expo = ax == 0.0 ? 0 : sd.exp - 1;
    } else {  // EN: the exponent a multiple of three, 1 to 999 before the point
        int lead = ax == 0.0 ? 0 : leading_exponent(ax);
        int group = ((lead % 3) + 3) % 3;
        significant_digits sd = significant(ax, d + group + 1);
        if (ax != 0.0 && sd.exp - 1 != lead) {  // rounded up to the next power of ten
            ++lead;
            group = ((lead % 3) + 3) % 3;
            sd.digits.assign(static_cast<std::size_t>(d + group) + 1, '0');
            sd.digits[0] = '1';
        }
        before = sd.digits.substr(0, static_cast<std::size_t>(group) + 1);
        after = sd.digits.substr(static_cast<std::size_t>(group) + 1);
        expo = lead - group;
    }
    const std::string exponent = exponent_text(expo, desc.e);
    if (exponent.empty()) return stars(desc.w);
    return place(desc.w, std::signbit(x), before + "." + after + exponent, before.empty());
}

// Powers of ten as the item's own arithmetic builds them.
template <class T>
T power_of_ten(int n) {
    T r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// The exponent e of the value rounded to d digits (10**(e-1) <= rounded < 10**e) when it
// lies in the fixed range of G editing, or nothing. The range bounds are computed in the
// item's own precision, so a single-precision value at a boundary goes where the
// single-precision bound puts it.
template <class T>
std::optional<int> fixed_range_exponent(T m, int d) {
    const T half = static_cast<T>(0.5);
    const T exp_d = power_of_ten<T>(d);
    const T rexp_d = static_cast<T>(1) / exp_d;
    const T tenth = static_cast<T>(0.1);
    if (m < tenth - tenth * half * rexp_d || m >= exp_d - half) return std::nullopt;
    int e = 0;
    while (e < d && m >= power_of_ten<T>(e) * (static_cast<T>(1) - half * rexp_d)) ++e;
    return e;
}

std::string edit_general(const descriptor& desc, int scale, double x, bool single) {
    if (desc.d == 0) return edit_exponent_form({'E', desc.w, 0, desc.e}, scale, x);
    const int n = desc.e == absent ? 4 : desc.e + 2;
    int decimals = desc.d - 1;
    if (x != 0.0) {
        const double m = std::fabs(x);
        const std::optional<int> expo = single ? fixed_range_exponent(static_cast<float>(m), desc.d)
                                               : fixed_range_exponent(m, desc.d);
        if (!expo) return edit_exponent_form({'E', desc.w, desc.d, desc.e}, scale, x);
        decimals = desc.d - *expo;
    }
    if (desc.w - n <= 0) return stars(desc.w);
    const std::string fixed = edit_fixed(desc.w - n, decimals, 0, x);
    if (fixed[0] == '*') return stars(desc.w);
    return fixed + std::string(static_cast<std::size_t>(n), ' ');
}

[[noreturn]] void mismatch(const descriptor& desc, const char* item) {
    const std::string name = desc.letter == 'S' ? "ES" : desc.letter == 'N' ? "EN" : std::string(1, desc.letter);
    throw format_error("Descriptor " + name + " cannot write " + item + " item");
}

}  // namespace

std::string edit_int(const descriptor& desc, int64_t value) {
    if (desc.letter != 'I' && desc.letter != 'G') mismatch(desc, "an integer");
    const int m = desc.letter == 'I' && desc.d != absent ? desc.d : 1;
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = (value == 0 && m == 0) ? "" : std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    const std::string text = (value < 0 ? "-" : "") + digits;
    if (desc.w == 0) return text.empty() ? " " : text;
    if (static_cast<int>(text.size()) > desc.w) return stars(desc.w);
    return std::string(static_cast<std::size_t>(desc.w) - text.size(), ' ') + text;
}

std::string edit_real(const descriptor& desc, int scale, double value, bool single) {
    if (desc.letter == 'I' || desc.letter == 'A' || desc.letter == 'L') mismatch(desc, "a real");
    if (desc.letter != 'F' && desc.w == 0) throw format_error("Positive width required to write a real");
    if (!std::isfinite(value)) return edit_special(desc.w, value);
    switch (desc.letter) {
        case 'F': return edit_fixed(desc.w, desc.d, scale, value);
        case 'G': return edit_general(desc, scale, value, single);
        default: return edit_exponent_form(desc, scale, value);
    }
}

std::string edit_text(const descriptor& desc, std::string_view value) {
    if (desc.letter != 'A' && desc.letter != 'G') mismatch(desc, "a text");
    if (desc.w == absent) return std::string(value);
    const std::size_t w = static_cast<std::size_t>(desc.w);
    if (w <= value.size()) return std::string(value.substr(0, w));
    return std::string(w - value.size(), ' ') + std::string(value);
}

std::string edit_logical(const descriptor& desc, bool value) {
    if (desc.letter != 'L' && desc.letter != 'G') mismatch(desc, "a logical");
    const int w = desc.w == absent || desc.w == 0 ? 1 : desc.w;
    return std::string(static_cast<std::size_t>(w) - 1, ' ') + (value ? 'T' : 'F');
}

}  // namespace fortran_format::edit
