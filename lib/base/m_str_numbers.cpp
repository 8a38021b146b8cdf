// Numbers as texts: the module's own integer formatter and rendering by edit descriptor.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/m_str.h"

namespace m_str {
namespace {

// The integer formatter works in a field of 30 positions (1 to 30); position 0 holds the
// minus sign of a value whose leading zeros fill the whole field.
constexpr int field_width = 30;

struct int_form {
    int w = 0;
    int m = 0;
};

// Reads a run of digits from text[pos]; a run above 30 is a bad format.
int digit_run(std::string_view text, std::size_t& pos) {
    int value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) != 0) {
        value = value * 10 + (text[pos++] - '0');
        if (value > field_width) mstr_error_stop("Bad format");
    }
    return value;
}

int_form read_int_form(std::string_view form) {
    if (form.empty()) mstr_error_stop("Bad format");
    if (form[0] != 'I' && form[0] != 'i') mstr_error_stop("format needs integer str_from_int");
    int_form f;
    std::size_t pos = 1;
    f.w = digit_run(form, pos);
    if (pos < form.size()) {
        ++pos;  // a separator of any kind
        f.m = digit_run(form, pos);
    }
    if (pos + 1 == form.size()) ++pos;  // one trailing character is ignored
    if (pos != form.size()) mstr_error_stop("Bad format");
    if (f.m > f.w && f.w > 0) mstr_error_stop("BAD format");
    return f;
}

// The 20-character descriptor field of the edit-descriptor renderings.
std::string descriptor_field(std::string_view standard, std::optional<std::string_view> asc_form,
                             std::optional<std::string_view> ucs_form) {
    std::string field = fixed::make(standard, 20);
    if (asc_form) fixed::assign(field, *asc_form);
    if (ucs_form) fixed::assign(field, *ucs_form);
    return field;
}

// Writes into a record of 20 characters and keeps what stands between the blanks.
template <class Render>
str rendered(Render render) {
    std::string text;
    try {
        text = render();
        if (text.size() > 20 || text.find('\n') != std::string::npos) {
            throw fortran_format::format_error("End of record: the rendering does not fit in 20 characters");
        }
    } catch (const fortran_format::format_error& error) {
        fortran_format::stop_on_error(error);
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return str("");
    return str(std::string_view(text).substr(first, fixed::trimmed_length(text) - first));
}

}  // namespace

str str_from_int(int32_t i, std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form) {
    if (!asc_form && ucs_form) mstr_error_stop("NYI");
    const int_form f = asc_form ? read_int_form(*asc_form) : int_form{};

    std::string field(field_width + 1, ' ');
    for (int p = field_width + 1 - f.m; p <= field_width; ++p) field[static_cast<std::size_t>(p)] = '0';
    const int64_t wide = i;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    const int first_digit = field_width + 1 - static_cast<int>(digits.size());
    field.replace(static_cast<std::size_t>(first_digit), digits.size(), digits);
    const int s = std::min(first_digit, field_width + 1 - f.m);

    if (f.w > 0 && f.w < field_width + 1 - s) mstr_error_stop("too short for int");
    int begin = std::min(s, field_width + 1 - f.w);
    if (i < 0) {
        field[static_cast<std::size_t>(s - 1)] = '-';
        begin = std::min(s - 1, field_width + 1 - f.w);
    }
    return str(std::string_view(field).substr(static_cast<std::size_t>(begin)));
}

str str_from_int8(int64_t i, std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form) {
    const std::string field = descriptor_field("I0", asc_form, ucs_form);
    return rendered([&] { return fortran_format::format_int(field, i); });
}

str str_from_re(float r, std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form) {
    const std::string field = descriptor_field("1PG15.7E2", asc_form, ucs_form);
    return rendered([&] { return fortran_format::format_real(field, r); });
}

str str_from_re8(double r, std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form) {
    const std::string field = descriptor_field("1PG15.7E2", asc_form, ucs_form);
    return rendered([&] { return fortran_format::format_real(field, r); });
}

}  // namespace m_str
