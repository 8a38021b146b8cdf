// Fortran edit descriptors: renders values exactly as standard formatted output writes them.
//
// One-descriptor forms take a data edit descriptor, optionally preceded by a scale factor
// and optionally wrapped in its own parentheses: "I10", "I4.4", "I0", "F12.2", "E12.5",
// "1PE12.5", "ES14.6E3", "EN12.3", "G15.7", "1PG15.7E2", "(1PG15.8E2)", "A", "A8", "L1".
// Letters may be lower case; blanks are ignored outside quoted literals.
//
// What is written:
//   I    right-aligned in w (I0: shortest), at least m digits; Iw.0 of zero is all blank.
//   F    rounded to d decimals (nearest, ties to even on the exact binary value); "0." is
//        written before the point when the field has room (F0.d: never, unless d is 0); a
//        negative value that rounds to zero keeps its minus sign. kP multiplies by 10**k.
//   E    0.ddd...E+xx; kP puts k digits before the point (-d < k < d+2). Without Ee an
//        exponent above 99 is written +xxx (the letter dropped); E0 gives the fewest digits.
//        ES one digit before the point, EN an exponent divisible by 3.
//   G    fixed notation (F editing followed by 4 blanks, e+2 with Ee, scale factor
//        ignored) when the value rounded to d digits lies in [0.1, 10**d) or is zero,
//        otherwise E editing with the scale factor; Gw.0 is always E editing. The range
//        bounds are computed in the item's own precision, so a float just below a bound
//        may take the other side. For an integer, text or logical item G acts as I, A, L.
//   A    the text right-aligned in w, or its first w characters; A alone the whole text.
//   L    w-1 blanks then T or F (L alone: L1).
// A numeric value that does not fit its width fills it with asterisks. NaN and the
// infinities are written "NaN", "Infinity"/"-Infinity" (or "Inf"/"-Inf" when the width
// is below 8 or 9), right-aligned. Reals need a width above 0, except under F.
// A float is rendered from its exact binary value, as a single-precision item is.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fortran_format {

// A descriptor or format that is not valid, or not valid for the type of the item.
class format_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Single descriptors. All throw format_error on a bad descriptor.
std::string format_int(std::string_view descriptor, int64_t value);
std::string format_real(std::string_view descriptor, double value);
std::string format_real(std::string_view descriptor, float value);

// One output item of a whole format.
class item {
public:
    item(int32_t v) : value_(static_cast<int64_t>(v)) {}
    item(int64_t v) : value_(v) {}
    item(float v) : value_(v) {}
    item(double v) : value_(v) {}
    item(bool v) : value_(v) {}
    item(std::string_view v) : value_(v) {}
    item(const char* v) : value_(std::string_view(v)) {}
    item(const std::string& v) : value_(std::string_view(v)) {}

    using value_type = std::variant<int64_t, float, double, bool, std::string_view>;
    const value_type& value() const { return value_; }

private:
    value_type value_;
};

// Writes the items by a whole format such as "(2X, A, I5)" or "(1X,3(F8.2,:,','))":
// data descriptors with repeat counts, groups with repeat counts, kP, nX, Tn (to column
// n), '/', ':' and quoted literals. When items remain at the end of the format, a new
// record begins and the format reverts to its last top-level group (or its start).
// Records are separated by '\n'. Text items are only valid for A; logicals for L;
// numbers for I, F, E, ES, EN, G.
std::string format_items(std::string_view format, const std::vector<item>& items);

// Ends the run the way a formatted-output failure does: the error on standard error and
// exit status 2, through process_exit.
[[noreturn]] void stop_on_error(const format_error& error);

}  // namespace fortran_format
