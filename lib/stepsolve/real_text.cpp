/*
 * Formats a real through a Fortran edit descriptor built at run time, strips the leading blanks
 * and returns the text with its used length. megabytes_text calls mgr2dnc with a ten-character
 * buffer, the least its width check allows, and cuts the result to the used length. Arguments that
 * fail the checks stop the run as internal errors.
 */
#include "stepsolve/real_text.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

namespace {

constexpr std::string_view caller_name = "MGR2DNC";

[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller_name, text, termination::internal_error, errmes);
}

std::string without_leading_blanks(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace

void mgr2dnc(float inreal, std::string_view formattype, int32_t nfieldwidth, int32_t ndecimal, int32_t nexponent,
             std::string& charstring, int32_t& lencharstring, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGR2DNC"};
    kv_callinfo::call_frame frame(name);
    if (static_cast<int64_t>(charstring.size()) < nfieldwidth) internal("E-char string too small for field width", errmes);
    // The width must exceed decimals plus exponent digits by at least three: F10.2 passes with 4
    // against 10, F10.8 stops with 10.
    if (nexponent + ndecimal + 2 >= nfieldwidth) internal("E-ndecimal+nexponents too big", errmes);
    const std::string type(fixed::trim(formattype));
    if (type != "F" && type != "E" && type != "D" && type != "G" && type != "EN" && type != "ES") {
        internal("E-illegal formattype", errmes);
    }
    std::string descriptor = type + std::to_string(nfieldwidth) + "." + std::to_string(ndecimal);
    // Width 12, 4 decimals and 2 exponent digits make E12.4E2.
    if (type != "F" && nexponent > 0) descriptor += "E" + std::to_string(nexponent);
    const std::string text = without_leading_blanks(fortran_format::format_real(descriptor, inreal));
    fixed::assign(charstring, text);
    // The floor of 1 holds even for blank text.
    lencharstring = std::max<int32_t>(1, static_cast<int32_t>(fixed::trim(text).size()));
    if (lencharstring > nfieldwidth) internal("E-charstring too long", errmes);
}

std::string megabytes_text(float megabytes, std::string& errmes) {
    std::string text(10, ' ');
    int32_t length = 0;
    // A value of 12.5 gives 12.50 with length 5.
    mgr2dnc(megabytes, "F", 10, megabytes < 10000.0f ? 2 : 1, 0, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(length));
}
