/*
 * Converts between text and numbers for input and messages. Reading goes two ways: strict digit
 * checks that accept nothing but digits, and free-form reading that isolates the first item of a
 * text and allows separators, repeat counts and Fortran exponents. Text that is merely wrong is
 * reported to the caller through a flag, a message or errmes. Writing fills a caller's text whose
 * size is its fixed width, and a number that does not fit, or a negative one where none is
 * allowed, stops the run. The repeat form "n*value" is built on top of the strict and free-form
 * readers.
 */
#include "base/numbers_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace {

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

// ---- Free-form (list-directed) reading of the first value of a text ----

enum class item_state { value, null, end, bad };

// The text is a view into the record that was read, so the record must outlive the item.
struct list_item {
    item_state state = item_state::end;
    std::string_view text;  // the value, without a repeat count
};

bool is_space(char c) {
    return c == ' ' || c == '\t';
}
bool is_separator(char c) {
    return c == ',' || c == '/' || c == ';';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// An empty text is not a number, so a missing count or a missing exponent is refused by this same
// test.
bool all_digits(std::string_view s) {
    for (const char c : s) {
        if (!is_digit(c)) return false;
    }
    return !s.empty();
}

// The first item of a record: blanks skipped; a separator first is a null value (the
// variable keeps what it had); "r*" alone stands for r null values, "r*v" for v.
list_item first_item(std::string_view record) {
    std::size_t i = 0;
    while (i < record.size() && is_space(record[i])) ++i;
    if (i == record.size()) return {item_state::end, {}};
    if (is_separator(record[i])) return {item_state::null, {}};
    std::size_t j = i;
    while (j < record.size() && !is_space(record[j]) && !is_separator(record[j])) ++j;
    // The item ends at the first blank, tab or separator and the rest of the record is ignored:
    // "3*1.5 7" gives the token "3*1.5" and the value "1.5".
    const std::string_view token = record.substr(i, j - i);
    const std::size_t star = token.find('*');
    if (star == std::string_view::npos) return {item_state::value, token};
    const std::string_view count = token.substr(0, star);
    // Refuses "*5", where the count is empty, as well as "x*5" and "0*5": a repeat count has to be
    // a whole number above zero.
    if (!all_digits(count) || count.find_first_not_of('0') == std::string_view::npos) {
        return {item_state::bad, {}};
    }
    if (star + 1 == token.size()) return {item_state::null, {}};
    // Cuts at the first star only. "2*3*4" yields "3*4", which the number readers then refuse.
    return {item_state::value, token.substr(star + 1)};
}

// A whole number: optional sign and digits, within the 64-bit range.
bool read_whole(std::string_view text, int64_t& value) {
    std::size_t k = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) k = 1;
    const std::string_view digits = text.substr(k);
    if (!all_digits(digits)) return false;
    // Parse with the sign so that the most negative value is reachable.
    std::string signed_digits = negative ? "-" : "";
    // A leading plus is left out because from_chars does not accept one.
    signed_digits += digits;
    const auto result =
        std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
    // The end pointer must reach the last digit and no range error may occur; on a range error
    // from_chars leaves value as it was.
    return result.ec == std::errc() && result.ptr == signed_digits.data() + signed_digits.size();
}

// A real: [sign] digits [. [digits]] or [sign] . digits, then optionally an exponent:
// a letter E, D or Q with an optional sign, or a sign alone, followed by digits. The
// value is the nearest of type T; beyond the range it is an infinity or zero.
template <class T>
bool read_real(std::string_view text, T& value) {
    std::size_t k = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) k = 1;
    // Collects the digits without the point, and integer_digits remembers where the point stood.
    // "12.50" becomes "1250" with 2 integer digits.
    std::string mantissa;
    std::size_t integer_digits = 0;
    while (k < text.size() && is_digit(text[k])) {
        mantissa += text[k++];
        ++integer_digits;
    }
    if (k < text.size() && text[k] == '.') {
        ++k;
        while (k < text.size() && is_digit(text[k])) mantissa += text[k++];
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, while "." and
    // "-" do not.
    if (mantissa.empty()) return false;
    int64_t exponent = 0;
    if (k < text.size()) {
        const char letter = text[k];
        if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd' || letter == 'Q' ||
            letter == 'q') {
            ++k;
        } else if (letter != '+' && letter != '-') {
            return false;
        }
        // The sign is read here whether or not a letter came before it, so "1E+5", "1D5" and "1+5"
        // all mean 100000.
        bool exponent_negative = false;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent_negative = text[k++] == '-';
        const std::string_view digits = text.substr(k);
        // Refuses "1E" and "1E+", and also anything that follows the exponent digits.
        if (!all_digits(digits)) return false;
        // Saturate: beyond this every value is an infinity or zero anyway.
        for (const char c : digits) exponent = std::min<int64_t>(exponent * 10 + (c - '0'), 100000);
        if (exponent_negative) exponent = -exponent;
        k = text.size();
    }
    // A zero mantissa is settled here with its sign kept, whatever the exponent. The range step
    // further down also needs a nonzero digit to measure from.
    const std::size_t first_nonzero = mantissa.find_first_not_of('0');
    if (first_nonzero == std::string::npos) {
        value = negative ? -T(0) : T(0);
        return true;
    }
    std::string normal = negative ? "-" : "";
    // Rebuilds the number in the one form from_chars knows, with the letter e: "1.5D2" becomes
    // "1.5e2".
    normal += mantissa.substr(0, integer_digits) + "." + mantissa.substr(integer_digits) + "e" +
              std::to_string(exponent);
    T parsed{};
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), parsed);
    if (result.ec == std::errc::result_out_of_range) {
        // The leading digit's power of ten tells overflow from underflow.
        const int64_t magnitude =
            exponent + static_cast<int64_t>(integer_digits) - static_cast<int64_t>(first_nonzero);
        // from_chars does not store a result when the value is out of range, so it is chosen here.
        // "1E400" has magnitude 400 + 1 - 0 = 401 and becomes infinity; "0.001E-400" has -400 + 1
        // - 3 = -402 and becomes zero.
        parsed = magnitude > 0 ? std::numeric_limits<T>::infinity() : T(0);
        if (negative) parsed = -parsed;
    } else if (result.ec != std::errc()) {
        return false;
    }
    value = parsed;
    return true;
}

// Free-form reading of one real: false when the text supplies no value or cannot be read
// (a value left untouched by readings with two different presets).
template <class T>
bool read_list_real(std::string_view text, T& value) {
    // Only the first item counts, so "1.5 abc" reads as 1.5. An empty, null or malformed item
    // leaves value unchanged.
    const list_item item = first_item(text);
    return item.state == item_state::value && read_real(item.text, value);
}

// Free-form reading of one whole number within 0..largest; refused otherwise with the
// error of kvchti/kvchti8.
template <class T>
void read_digit_text(std::string_view text, T& value, std::string_view routine, std::string& errmes) {
    const list_item item = first_item(text);
    int64_t read = -1;
    // The upper bound follows the type of value: 3000000000 is refused for a 32-bit result and
    // accepted for a 64-bit one. A sign is allowed by the reading itself, so "+7" gives 7, while
    // "-7" fails the test against zero.
    if (item.state == item_state::value && read_whole(item.text, read) && read >= 0 &&
        read <= std::numeric_limits<T>::max()) {
        value = static_cast<T>(read);
        return;
    }
    // On refusal the caller finds -1, which no accepted text can give.
    value = -1;
    fixed::assign(errmes, "E-Character is not a digit");
    peretm(routine, errmes);
}

constexpr std::string_view digit_table = "0123456789";

// Decimal digits of a value >= 0, optionally grouped by commas.
std::string decimal_digits(int64_t value, bool usecomma) {
    std::string reversed;
    int count = 0;
    // The body runs once even for 0, which therefore gives "0" and not an empty text.
    do {
        // Digits come out from the right, so a comma goes in before each further group of three:
        // 1234567 is built as "765,432,1" and turned round to "1,234,567".
        if (usecomma && count > 0 && count % 3 == 0) reversed += ',';
        reversed += digit_table[static_cast<std::size_t>(value % 10)];
        value /= 10;
        ++count;
    } while (value > 0);
    return std::string(reversed.rbegin(), reversed.rend());
}

// The shared body of kvpitc and kvpi8tc.
void write_digits(int64_t posint, bool usecomma, std::string_view routine, std::string& chr, int32_t& length,
                  std::string& errmes) {
    if (posint < 0) {
        const std::string_view message = "E-At line __LINE__: Negative integer not allowed in kvpitc";
        fixed::assign(errmes, message);
        termination::error_stop(routine, message, termination::internal_error);
    }
    const std::string digits = decimal_digits(posint, usecomma);
    length = static_cast<int32_t>(digits.size());
    // The size of chr is its capacity. A number that is too long stops the run rather than being
    // cut, since a cut number would read as a different value.
    if (chr.size() < digits.size()) {
        const std::string_view message = "E-At line __LINE__: input character string not long enough";
        fixed::assign(errmes, message);
        termination::error_stop(routine, message, termination::internal_error);
    }
    fixed::assign(chr, digits);
}

// Text from position `from` (0-based) to the end of chr, written back after `fill` ran.
template <class Fill>
void fill_tail(std::string& chr, std::size_t from, Fill fill) {
    // Clamped so that an empty chr gives an empty tail and not a position past the end.
    from = std::min(from, chr.size());
    std::string tail(chr.size() - from, ' ');
    fill(tail);
    chr.replace(from, tail.size(), tail);
}

}  // namespace

void kvctip2(std::string_view chstr, bool& alldigits, bool& okbuttoolarge, std::string& mess, int32_t& value,
             std::string& errmes) {
    static const routine_name name{"KVCTIP2"};
    call_frame frame(name);
    okbuttoolarge = false;
    value = -1;
    fixed::assign(mess, "");
    const std::size_t l = fixed::significant_length(chstr);
    for (std::size_t i = 0; i < l; ++i) {
        // A position past the end of chstr reads as a blank and is refused as not a digit. Passing
        // this loop is what lets the conversion below index chstr directly.
        const char c = i < chstr.size() ? chstr[i] : ' ';
        if (!is_digit(c)) {
            alldigits = false;
            fixed::assign(mess, std::string("found ") + c + " which is not a digit");
            return;
        }
    }
    alldigits = true;
    std::string max_int(20, ' ');
    int32_t lm = 0;
    kvbnfc("max int", max_int, lm, errmes);
    uint64_t largest = 0;
    // The largest integer comes as text from kvbnfc and must itself be all digits; otherwise the
    // run stops, because no comparison would be possible.
    const std::string_view max_text = fixed::trim(max_int);
    if (!all_digits(max_text) ||
        std::from_chars(max_text.data(), max_text.data() + max_text.size(), largest).ec != std::errc()) {
        fixed::assign(errmes, "E-Error converting MaxInt to real");
        termination::error_stop("KVCTIP2", "E-Error converting MaxInt to real", termination::internal_error);
    }
    // Digit by digit with saturation: any length of text is compared correctly.
    uint64_t number = 0;
    // Stops at the first digit that takes number above largest. If that is 2147483647,
    // "99999999999" stops after ten digits, at 9999999999.
    for (std::size_t i = 0; i < l && number <= largest; ++i) number = number * 10 + (chstr[i] - '0');
    // The second comparison protects the narrowing to 32 bits should kvbnfc give a larger limit
    // than int32_t can hold.
    if (number > largest || number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        okbuttoolarge = true;
        fixed::assign(mess, "largest integer allowed is " + std::string(max_text));
        return;
    }
    value = static_cast<int32_t>(number);
}

void kvctip(std::string_view chstr, bool& isint, int32_t& value, std::string& errmes) {
    static const routine_name name{"KVCTIP"};
    call_frame frame(name);
    bool alldigits = false;
    bool toolarge = false;
    std::string mess(128, ' ');
    kvctip2(chstr, alldigits, toolarge, mess, value, errmes);
    // Folds both kinds of failure into one flag; a caller that needs the reason has to use
    // kvctip2.
    isint = alldigits && !toolarge;
    if (!isint) value = -1;
}

void kvctai(std::string_view chstr, bool& isint, int32_t& value, std::string& errmes) {
    static const routine_name name{"KVCTAI"};
    call_frame frame(name);
    // Only a minus in the very first position is taken as a sign. "+5" goes to kvctip whole and is
    // refused at the plus.
    if (chstr.empty() || chstr[0] != '-') {
        kvctip(chstr, isint, value, errmes);
        return;
    }
    if (chstr.size() == 1) {
        isint = false;
        value = -1;
        return;
    }
    // The magnitude is checked before the sign is applied, so the range is symmetric:
    // "-2147483647" is accepted and "-2147483648" is refused.
    kvctip(chstr.substr(1), isint, value, errmes);
    if (isint) value = -value;
}

void kvcti8p(std::string_view chstr, bool& isinti8, int64_t& inti8, std::string& errmes) {
    static const routine_name name{"KVCTI8P"};
    call_frame frame(name);
    inti8 = 0;
    isinti8 = false;
    bool digits = false;
    // Needed before kvchti8, whose free-form reading would take "2*7" as 7.
    kvalldg(chstr, digits, errmes);
    if (!digits) return;
    // Digits beyond the 64-bit range are refused as text that is not a whole number: the
    // caller says so and may ask again, so the error text does not outlive the refusal.
    const std::string before = errmes;
    kvchti8(chstr, inti8, errmes);
    // Success is judged from errmes alone, so a text beginning with E that was already there on
    // entry also counts as a refusal.
    if (fixed::begins_with(errmes, 'E')) {
        inti8 = 0;
        errmes = before;
        return;
    }
    isinti8 = true;
}

void kvchti(std::string_view char1, int32_t& int1, std::string& errmes) {
    read_digit_text(char1, int1, "KVCHTI", errmes);
}

void kvchti8(std::string_view char1, int64_t& int8, std::string& errmes) {
    read_digit_text(char1, int8, "KVCHTI8", errmes);
}

// Reads straight into single precision, so the value is rounded once and not first to double. When
// isok is false, value keeps what the caller put there.
void kvchtr(std::string_view ch, bool& isok, float& value, std::string& /*errmes*/) {
    isok = read_list_real(ch, value);
}

void kvchtdbl(std::string_view ch, bool& isok, double& value, std::string& /*errmes*/) {
    isok = read_list_real(ch, value);
}

void kvctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok, int64_t& number,
              float& singlevalue, double& doublevalue, int32_t& intvalue, std::string& mes, int32_t& errpos,
              std::string& errmes) {
    static const routine_name name{"KVCTMRDI"};
    call_frame frame(name);
    isok = false;
    // For "3*1.5", t is 5 and p is 1: the count "3" goes to number and the value text starts at
    // index 2.
    const std::size_t t = fixed::significant_length(charst);
    const std::size_t p = charst.find('*');  // 0-based
    std::size_t value_start = 0;
    if (p == std::string_view::npos) {
        number = 1;
    } else if (p == 0) {
        fixed::assign(mes, "Expecting a (positive) integer before the \"*\".");
        errpos = 1;
        return;
    } else if (p + 1 == t) {
        // Nothing follows the star. For "3*" both p + 1 and t are 2, and errpos, which counts from
        // 1, points at the star.
        fixed::assign(mes, "Expecting a real number after the \"*\".");
        errpos = static_cast<int32_t>(t);
        return;
    } else {
        const std::string_view count = charst.substr(0, p);
        bool isinti8 = false;
        kvcti8p(count, isinti8, number, errmes);
        if (fixed::begins_with(errmes, 'E')) {
            peret("KVCTMRDI");
            return;
        }
        if (!isinti8) {
            fixed::assign(
                mes, "Expecting a (positive) integer before \"*\" but found \"" + std::string(count) + "\".");
            errpos = 1;
            return;
        }
        value_start = p + 1;
    }
    // Cut at the last significant character first, so that trailing blanks do not show up inside
    // the quoted text of a message.
    const std::string_view value_text = charst.substr(0, t).substr(value_start);
    std::string failure;
    // needinteger takes precedence over needsingle. Only the output of the chosen type is handed
    // to a reader; the other two keep their old values.
    if (needinteger) {
        kvctai(value_text, isok, intvalue, errmes);
        failure = "Expecting an integer but found \"";
    } else if (needsingle) {
        kvchtr(value_text, isok, singlevalue, errmes);
        failure = "Expecting a single precision real number but found \"";
    } else {
        kvchtdbl(value_text, isok, doublevalue, errmes);
        failure = "Expecting a double precision real number but found \"";
    }
    // mes and errpos are written only on failure, so the caller must test isok before using them.
    // For "3*abc" errpos is 3, the first character after the star.
    if (!isok) {
        fixed::assign(mes, failure + std::string(value_text) + "\".");
        errpos = static_cast<int32_t>(value_start + 1);
    }
}

void kvctmr(std::string_view charst, bool& isok, int64_t& number, float& value, std::string& mes,
            int32_t& errpos, std::string& errmes) {
    static const routine_name name{"KVCTMR"};
    call_frame frame(name);
    double unused_double = 0.0;
    int32_t unused_int = 0;
    // The flags ask for a single precision value; the double and integer arguments only fill the
    // places kvctmrdi requires.
    kvctmrdi(charst, true, false, isok, number, value, unused_double, unused_int, mes, errpos, errmes);
}

int32_t signed_magnitude(int32_t value, std::string& errmes) {
    // The lowest 32-bit value has no positive counterpart, and negating it would overflow, so it
    // goes on to the stop below.
    if (value != std::numeric_limits<int32_t>::min()) return value < 0 ? -value : value;
    kv_output::kv_to_out('t', 0, "The integer -2147483648 cannot be written as text: change the value to one from "
                                 "-2147483647 to 2147483647.");
    const std::string_view message = "E-At line __LINE__: Negative integer not allowed in kvpitc";
    fixed::assign(errmes, message);
    termination::error_stop("KVPITC", message, termination::reached_by_input);
}

void kvpitc(int32_t posint, std::string& chr, int32_t& length, std::string& errmes) {
    write_digits(posint, false, "KVPITC", chr, length, errmes);
}

void kvpi8tc(int64_t posint, bool usecomma, std::string& chr, int32_t& length, std::string& errmes) {
    write_digits(posint, usecomma, "KVPI8TC", chr, length, errmes);
}

void kvistc(int32_t value, std::string& chr, int32_t& lchar, std::string& errmes) {
    static const routine_name name{"KVISTC"};
    call_frame frame(name);
    // The sign is always written, with a plus for zero: 45 gives "+45" with lchar 3, and 0 gives
    // "+0" with lchar 2.
    if (!chr.empty()) chr[0] = value < 0 ? '-' : '+';
    const int32_t magnitude = signed_magnitude(value, errmes);
    int32_t length = 0;
    // The digits go into the part after the sign, so chr needs one place more than the digits; if
    // it is too short, kvpitc stops the run.
    fill_tail(chr, 1, [&](std::string& tail) { kvpitc(magnitude, tail, length, errmes); });
    lchar = length + 1;
}

void rtoch(float real, int32_t ndec, std::string& chr, std::string& errmes) {
    const int32_t w = static_cast<int32_t>(chr.size());
    fixed::assign(chr, "");
    // Room is needed for "0.", the ndec decimals and the last position, which is kept apart. A
    // width of 10 therefore allows at most 7 decimals, and the subtraction in the zero case cannot
    // go below 0.
    if (ndec + 2 >= w || ndec < 0) {
        const std::string_view message = ndec < 0 ? "E-NDEC too small" : "E-NDEC too large";
        fixed::assign(errmes, message);
        termination::error_stop("RTOCH", message, termination::ordinary_error);
    }
    const std::size_t field = static_cast<std::size_t>(w - 1);
    // Zero, also negative zero, is written right-aligned before the last position, which gets a
    // star: width 10 with 2 decimals gives five blanks, "0.00" and "*".
    if (real == 0.0f) {
        const std::string zero = "0." + std::string(static_cast<std::size_t>(ndec), '0');
        chr.replace(field - zero.size(), zero.size(), zero);
        chr[field] = '*';
        return;
    }
    // Fixed notation when it fits with a margin, in single precision as the value is.
    float limit = 0.95f;
    // A negative number gets one power of ten less, to leave room for its minus sign. With width
    // 10 and 2 decimals the limit is about 950000 for positive values and 95000 for negative ones.
    for (int32_t k = 0; k < w - ndec - (real > 0.0f ? 2 : 3); ++k) limit *= 10.0f;
    const bool fixed_fits = real > 0.0f ? real < limit : -real < limit;  // NaN: exponent
    std::string width(20, ' ');
    std::string decimals(20, ' ');
    int32_t lw = 0;
    int32_t ld = 0;
    kvpitc(w - 1, width, lw, errmes);
    kvpitc(ndec, decimals, ld, errmes);
    // Width 10 with 2 decimals gives "(F9.2)" or "(E9.2)": the field is one narrower than chr,
    // whose last position stays blank.
    const std::string format = std::string("(") + (fixed_fits ? "F" : "E") + width.substr(0, lw) + "." +
                               decimals.substr(0, ld) + ")";
    try {
        chr.replace(0, field, fortran_format::format_real(format, real));
    } catch (const fortran_format::format_error&) {
        // When the format cannot be carried out, the field shows the sign and stars instead of
        // stopping the run; for width 10 that is a sign and eight stars.
        chr.replace(0, field, (real > 0.0f ? "+" : "-") + std::string(field - 1, '*'));
    }
}
