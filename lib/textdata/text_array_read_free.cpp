/*
 * Reads numbers by scanning lines character by character and storing each value as soon as its
 * word ends. The public overloads differ in element type only and share read_run, which checks
 * that the positions fit, lets read_values walk the lines and turns the read_end it gets into
 * doneok and a message. parse_word splits off a repeat count and leaves the number to the
 * parse_value overload for the element type. The line buffer is local to read_values, so no text
 * is carried from one run to the next.
 */
#include "textdata/text_array_read_free.h"

#include <charconv>
#include <string>
#include <string_view>

#include "base/error_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "base/units.h"

namespace {

using m_str::str_from_int8;

// done stands for a filled run and also for one cut short by a slash, so it does not tell how many
// values were stored.
enum class read_end { done, bad_value, end_of_file };

bool is_blank_char(char c) { return c == ' ' || c == '\t'; }
bool is_comma(char c) { return c == ',' || c == ';'; }
// A slash ends a word without being part of it: in "5/" the 5 is stored first and the slash is met
// on the next step.
bool ends_word(char c) { return is_blank_char(c) || is_comma(c) || c == '/'; }

// One value of the kind of the array; false when the text is not one.
bool parse_value(std::string_view text, float& value) {
    // Whatever the converter leaves here is dropped; read_run writes one message for an unreadable
    // value of any kind.
    std::string unused;
    bool isok = false;
    kvchtr(text, isok, value, unused);
    return isok;
}
bool parse_value(std::string_view text, double& value) {
    std::string unused;
    bool isok = false;
    kvchtdbl(text, isok, value, unused);
    return isok;
}
bool parse_value(std::string_view text, int32_t& value) {
    // from_chars takes no leading plus, so it is removed. "+-5" keeps its plus and is refused, as
    // is a lone "+".
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12.5" stops at the point and is refused. A number too large
    // for 32 bits comes back as an error code, not as a wrapped value.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A word "r*v", "r*" or "v": the repeat count r (1 without one), and whether a value v was
// given, parsed into value. False when the word cannot be read.
template <class T>
bool parse_word(std::string_view word, int64_t& count, bool& has_value, T& value) {
    const std::size_t star = word.find('*');
    std::string_view value_text = word;
    count = 1;
    if (star != std::string_view::npos) {
        const std::string_view digits = word.substr(0, star);
        // The count is digits only, so "*5" and "-2*5" are refused.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (ec != std::errc() || end != digits.data() + digits.size() || count < 1) return false;
        value_text = word.substr(star + 1);
        if (value_text.find('*') != std::string_view::npos) return false;
    }
    // "3*1.5" gives count 3 with a value; "3*" gives count 3 without one and leaves value
    // untouched.
    has_value = !value_text.empty();
    return !has_value || parse_value(value_text, value);
}

// The values for positions st, st + jump, ... from the next line of unit on. A line
// holding what is left after the last value is dropped with it.
template <class T>
read_end read_values(int32_t unit, std::span<T> array, int64_t st, int64_t number, int64_t jump) {
    std::string line;
    std::size_t pos = 0;
    bool have_line = false;
    bool after_item = false;  // a comma after an item separates; any other comma is an empty value
    int64_t stored = 0;       // positions taken, given a value or left as they were
    while (stored < number) {
        // A line is fetched only while positions remain, so a run of 0 values reads nothing.
        // after_item lasts across lines: a 1 ending one line and a comma opening the next make one
        // separator, not an empty value.
        if (!have_line || pos >= line.size()) {
            const int32_t ios = units::read_line(unit, line);
            if (ios == units::iostat_end_of_file) return read_end::end_of_file;
            if (ios != 0) return read_end::bad_value;
            have_line = true;
            pos = 0;
            continue;
        }
        const char c = line[pos];
        if (is_blank_char(c)) {
            ++pos;
        } else if (is_comma(c)) {
            // In "1,,3" the first comma closes the 1, the second passes over the second position,
            // and the 3 goes to the third.
            if (!after_item) ++stored;
            after_item = false;
            ++pos;
        } else if (c == '/') {
            return read_end::done;
        } else {
            std::size_t end = pos;
            while (end < line.size() && !ends_word(line[end])) ++end;
            int64_t count = 1;
            bool has_value = false;
            T value{};
            if (!parse_word(std::string_view(line).substr(pos, end - pos), count, has_value, value)) {
                return read_end::bad_value;
            }
            // A count larger than what is left is cut off: "5*2" with three positions left stores
            // three values.
            for (; count > 0 && stored < number; --count, ++stored) {
                // With st 2 and jump 2 the third value has stored = 2 and index 5, which is
                // position 6.
                if (has_value) array[static_cast<std::size_t>(st - 1 + stored * jump)] = value;
            }
            after_item = true;
            // The word has at least one character, since blanks, separators and the slash were
            // handled above, so the scan moves forward.
            pos = end;
        }
    }
    return read_end::done;
}

// The span only selects the overload; the name goes into the report of positions_fit.
const char* dimension_name(std::span<float>) { return "DimSingleArray"; }
const char* dimension_name(std::span<double>) { return "DimDoubleArray"; }
const char* dimension_name(std::span<int32_t>) { return "DimIntArray"; }

// Positions outside the array end the run, with the report of the other array readers.
template <class T>
bool positions_fit(std::span<T> array, int64_t st, int64_t number, int64_t jump, std::string& errmes) {
    if (st < 1 || number < 0 || jump < 1) {
        error_text::stop_with_errmes("RDRICVTX", "E-ST/NUMBER/JUMP problem", termination::internal_error, errmes);
        return false;
    }
    int64_t offset = 0;
    int64_t last = 0;
    // The last position is st + (number - 1) * jump, so st 2, number 3 and jump 2 need 6 elements.
    // The built-ins catch overflow, and huge arguments are refused instead of wrapping to a small
    // position.
    const bool overflow =
        __builtin_mul_overflow(number - 1, jump, &offset) || __builtin_add_overflow(st, offset, &last);
    const int64_t dimension = static_cast<int64_t>(array.size());
    if (!overflow && last <= dimension) return true;
    kv_output::kv_to_out('t', 0, "ST=", str_from_int8(st), ", NUMBER=", str_from_int8(number));
    kv_output::kv_to_out('t', 0, dimension_name(array), "=", str_from_int8(dimension), ", JUMP=", str_from_int8(jump));
    error_text::stop_with_errmes("RDRICVTX", std::string("E-") + dimension_name(array) + " problem",
                                 termination::internal_error, errmes);
    return false;
}

template <class T>
void read_run(int32_t unit, std::span<T> array, int64_t st, int64_t number, int64_t jump, bool& doneok,
              std::string& errmes) {
    doneok = false;
    // This must come before the read, because read_values indexes the array without a test of its
    // own.
    if (!positions_fit(array, st, number, jump, errmes)) return;
    switch (read_values(unit, array, st, number, jump)) {
    case read_end::done:
        doneok = true;
        return;
    case read_end::bad_value:
        kv_output::kv_to_out_1('t', 0, "\\\\n  There was an error reading data from a text file.");
        return;
    case read_end::end_of_file:
        kv_output::kv_to_out_1('t', 0, "\\\\n  End of file reached unexpectedly while reading data from a text file.");
        return;
    }
}

}  // namespace

void read_free_form(int32_t unit, std::span<float> array, int64_t st, int64_t number, int64_t jump, bool& doneok,
                    std::string& errmes) {
    read_run(unit, array, st, number, jump, doneok, errmes);
}

void read_free_form(int32_t unit, std::span<double> array, int64_t st, int64_t number, int64_t jump, bool& doneok,
                    std::string& errmes) {
    read_run(unit, array, st, number, jump, doneok, errmes);
}

void read_free_form(int32_t unit, std::span<int32_t> array, int64_t st, int64_t number, int64_t jump, bool& doneok,
                    std::string& errmes) {
    read_run(unit, array, st, number, jump, doneok, errmes);
}
