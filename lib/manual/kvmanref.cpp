#include "manual/kvmanref.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace kvmanref {
namespace {

struct layout {
    std::string line1;
    std::string line2;  // empty for a one-line reference
    bool fits = true;   // line 2 stays within the maximum length
};

std::string_view strip_leading_blanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

// Line 1 is margin1 blanks and as much of the text as fits in maxll columns, broken after
// the last word that fits (inside a word when none does); line 2 is margin2 blanks and
// the rest.
layout lay_out(std::string_view oldmess, int32_t maxll, int32_t margin1, int32_t margin2) {
    const std::string_view text = strip_leading_blanks(fixed::trim(oldmess));
    const std::size_t m1 = static_cast<std::size_t>(std::max(margin1, 0));
    const std::size_t m2 = static_cast<std::size_t>(std::max(margin2, 0));
    const std::size_t max_length = static_cast<std::size_t>(maxll);
    const std::size_t room = max_length > m1 ? max_length - m1 : 0;
    layout l;
    if (text.size() <= room) {
        l.line1 = fixed::blanks(m1) + std::string(text);
        return l;
    }
    std::size_t cut = text.substr(0, room + 1).rfind(' ');
    if (cut == std::string_view::npos || cut == 0) cut = room;
    l.line1 = fixed::blanks(m1) + std::string(fixed::trim(text.substr(0, cut)));
    l.line2 = fixed::blanks(m2) + std::string(strip_leading_blanks(text.substr(cut)));
    l.fits = l.line2.size() <= max_length;
    return l;
}

void internal_error(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::internal_error);
}

constexpr std::string_view too_long = "E-Old-style manual reference too long";

}  // namespace

void manreftt(std::string_view /*manrefid*/, std::string_view oldmess, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MANREFTT"};
    kv_callinfo::call_frame frame(name);
    const layout l = lay_out(oldmess, 79, 2, 3);
    if (!l.fits) {
        internal_error(name.text, too_long, errmes);
        return;
    }
    kv_output::kv_to_out_1('t', 0, m_str::str(l.line1));
    if (!l.line2.empty()) kv_output::kv_to_out_1('t', 0, m_str::str(l.line2));
}

void manrefr2l(std::string_view /*manrefid*/, std::string_view oldmess, int32_t reqmaxll, int32_t lhmargin1,
               std::string& manrefmess1, int32_t& lenmanrefmess1, int32_t lhmargin2,
               std::string& manrefmess2, int32_t& lenmanrefmess2, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MANREFR2L"};
    kv_callinfo::call_frame frame(name);
    fixed::assign(manrefmess1, "");
    fixed::assign(manrefmess2, "");
    lenmanrefmess1 = 0;
    lenmanrefmess2 = 0;
    const int32_t maxll = reqmaxll == 0 ? 79 : reqmaxll;
    if (maxll < 48 || maxll > 79) {
        kv_output::kv_to_out('t', 0, "MANREFR2L: ReqMaxLL=", m_str::str_from_int(reqmaxll));
        internal_error(name.text, "E-ReqMaxLL out of allowed range", errmes);
        return;
    }
    const auto needed = static_cast<std::size_t>(maxll);
    if (manrefmess1.size() < needed || manrefmess2.size() < needed) {
        internal_error(name.text, "E-length of ManRefMess1/2 too small", errmes);
        return;
    }
    const layout l = lay_out(oldmess, maxll, lhmargin1, lhmargin2);
    if (!l.fits) {
        internal_error(name.text, too_long, errmes);
        return;
    }
    fixed::assign(manrefmess1, l.line1);
    fixed::assign(manrefmess2, l.line2);
    lenmanrefmess1 = static_cast<int32_t>(fixed::significant_length(manrefmess1));
    lenmanrefmess2 = static_cast<int32_t>(fixed::significant_length(manrefmess2));
}

}  // namespace kvmanref
