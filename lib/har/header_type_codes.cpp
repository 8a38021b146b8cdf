/*
 * Sorts type codes into kinds by comparing them with fixed lists, all through one_of. descdatatype
 * uses the same tests to choose its wording, so a code added to a list changes both.
 */
#include "har/header_type_codes.h"

#include <initializer_list>

#include "base/fixed_text.h"

namespace {

bool one_of(std::string_view dtype, std::initializer_list<std::string_view> codes) {
    const std::string padded = fixed::make(dtype, 2);
    // The padded copy is cut to two characters, so without this test "REX" would pass as "RE";
    // "RE" followed by blanks is still accepted.
    if (dtype.size() > 2 && !fixed::is_blank(dtype.substr(2))) return false;
    for (const std::string_view c : codes) {
        if (padded == c) return true;
    }
    return false;
}

}  // namespace

bool datatpischar(std::string_view d) { return one_of(d, {"1C", "cl", "ce"}); }
bool datatpisint(std::string_view d) { return one_of(d, {"2I", "il", "ie"}); }
bool datatpisdouble(std::string_view d) { return one_of(d, {"DL", "DE", "dl", "de"}); }
bool datatpisrealsingle(std::string_view d) { return one_of(d, {"RL", "RE", "rl", "re", "2R"}); }
bool datatpisreal(std::string_view d) { return datatpisrealsingle(d) || datatpisdouble(d); }
// The codes ending in "e" or "E" are the ones with set and element information; "1C", "2I" and
// "2R" are not among them.
bool datatphasseteltinfo(std::string_view d) { return one_of(d, {"RE", "DE", "re", "de", "ie", "ce"}); }
bool datatpis7dim(std::string_view d) { return one_of(d, {"RL", "RE", "DL", "DE"}); }
bool datatpis2dim(std::string_view d) { return one_of(d, {"2I", "2R"}); }
bool datatpisv3(std::string_view d) { return one_of(d, {"rl", "re", "dl", "de", "cl", "ce", "il", "ie"}); }

void descdatatype(std::string_view dtype, std::string& descstring, int32_t& lendescstring) {
    std::string_view text;
    if (datatpisrealsingle(dtype)) {
        text = "real (single)";
    } else if (datatpisdouble(dtype)) {
        text = "real (double)";
    } else if (datatpisint(dtype)) {
        text = "integer";
    } else if (datatpischar(dtype)) {
        text = "string-valued";
    } else {
        return;
    }
    fixed::assign(descstring, text);
    // The length is that of the whole wording, even if descstring was too short for it: "2R" gives
    // 13.
    lendescstring = static_cast<int32_t>(text.size());
}
