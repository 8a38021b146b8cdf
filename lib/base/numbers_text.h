// Numbers as text: reading whole and real numbers from user text, the repeat form
// count*value, and writing numbers as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// All-digit text (trailing blanks ignored) to a 32-bit value: the worker of kvctip,
// with the message for the user in `mess`.
void kvctip2(std::string_view chstr, bool& alldigits, bool& okbuttoolarge, std::string& mess, int32_t& value,
             std::string& errmes);

// isint true and value set when chstr is all digits and at most "max int"; otherwise
// isint false and value -1.
void kvctip(std::string_view chstr, bool& isint, int32_t& value, std::string& errmes);

// As kvctip with an optional leading "-".
void kvctai(std::string_view chstr, bool& isint, int32_t& value, std::string& errmes);

// All-digit text to a 64-bit value; isinti8 false and inti8 0 when the text is not all digits
// or lies beyond the 64-bit range (errmes then as it came).
void kvcti8p(std::string_view chstr, bool& isinti8, int64_t& inti8, std::string& errmes);

// One whole number read in free form. A negative or unreadable value, or one beyond
// the 32-bit (64-bit) range, sets errmes "E-Character is not a digit" and value -1.
void kvchti(std::string_view char1, int32_t& int1, std::string& errmes);
void kvchti8(std::string_view char1, int64_t& int8, std::string& errmes);

// One real value read in free form (list-directed). isok false when the text
// supplies no value (empty field, "," or "/") or cannot be read.
void kvchtr(std::string_view ch, bool& isok, float& value, std::string& errmes);
void kvchtdbl(std::string_view ch, bool& isok, double& value, std::string& errmes);

// The repeat form count*value (or a plain value, count 1). On failure isok is false,
// mes holds the message for the user and errpos the position it refers to.
void kvctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok, int64_t& number,
              float& singlevalue, double& doublevalue, int32_t& intvalue, std::string& mes, int32_t& errpos,
              std::string& errmes);
void kvctmr(std::string_view charst, bool& isok, int64_t& number, float& value, std::string& mes,
            int32_t& errpos, std::string& errmes);

// Decimal text of a value >= 0, left-adjusted in chr (chr.size() is its declared length).
void kvpitc(int32_t posint, std::string& chr, int32_t& length, std::string& errmes);

// The magnitude of a signed value for kvpitc. The most negative value has none of 32 bits: a
// value of the input (an integer of a data file written as text) stops as the user's error,
// with a line naming the values that can be written.
int32_t signed_magnitude(int32_t value, std::string& errmes);

// As kvpitc for 64-bit values; with usecomma the digits are grouped by threes.
void kvpi8tc(int64_t posint, bool usecomma, std::string& chr, int32_t& length, std::string& errmes);

// Signed decimal text, the sign always written ("+0").
void kvistc(int32_t value, std::string& chr, int32_t& lchar, std::string& errmes);

// Fixed-width text of a real with ndec decimals in chr.size() - 1 positions; the last
// position is blank, or "*" for zero. Exponent notation when fixed does not fit.
void rtoch(float real, int32_t ndec, std::string& chr, std::string& errmes);
