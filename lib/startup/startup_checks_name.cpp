/*
 * Builds the short name of a program that fits in a 70-character heading, and turns month names
 * into three-letter forms. mgipnv first has abtpnv shorten the version text, then records and
 * prints the full names of the files the program was made from, and lastly adds their short names
 * as far as the space allows. The caller's two-letter code steers both routines: "mg" gets the
 * generated-program treatment, "pv" keeps the version text whole, and other codes end the run.
 */
#include <algorithm>
#include <array>
#include <cctype>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "base/text_fields.h"
#include "startup/startup_checks.h"
#include "tables/mrmgcom1.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

namespace {

constexpr std::string_view generated_phrase = "(a MIRTA-generated program)";
constexpr std::size_t informative_length = 70;
const std::string dq = "\"";

bool caller_known(std::string_view caller) {
    // Only the first two characters count, in lower case. An empty or one-letter caller matches
    // neither code and is rejected.
    const std::string_view code = caller.substr(0, std::min<std::size_t>(caller.size(), 2));
    return code == "mg" || code == "pv";
}

[[noreturn]] void unexpected_caller(std::string_view routine, std::string_view caller, std::string& errmes) {
    error_text::stop_with_errmes(routine, "E-Unexpected CALLER: " + std::string(caller), termination::internal_error,
                                 errmes);
}

// `name` fitted into `width` characters, the ".." put before the suffix when it is shortened.
std::string fitted(std::string_view name, std::size_t width, std::string& errmes) {
    std::string field(width, ' ');
    kvptcs2("l", name, field, "d", errmes);
    // Shortening can fail, and a failure is signalled only by errmes starting with "E". Without
    // this test a bad field would end up in the heading.
    if (fixed::begins_with(errmes, 'E')) termination::error_stop("MGIPNV", errmes, termination::ordinary_error);
    return std::string(fixed::trim(field));
}

std::string short_name(std::string_view name, std::string& errmes) {
    std::string shortname(256, ' ');
    kvshfn(fixed::trim(name), shortname, errmes);
    return std::string(fixed::trim(shortname));
}

}  // namespace

void abtpnv(std::string_view caller, std::string_view prognv, std::string& abbreviatedprognv, std::string& errmes) {
    static const routine_name name{"ABTPNV"};
    call_frame frame(name);
    if (!caller_known(caller)) {
        unexpected_caller("ABTPNV", caller, errmes);
    }
    // The full text is stored first, so the return below leaves it in place for "pv" callers and
    // for texts without the phrase.
    fixed::assign(abbreviatedprognv, prognv);
    if (fixed::begins_with(errmes, 'E')) {
        termination::error_stop("ABTPNV", errmes, termination::ordinary_error);
    }
    const std::size_t at = prognv.find(generated_phrase);
    if (caller.substr(0, 2) != "mg" || at == std::string_view::npos) return;
    const std::string_view after = fixed::trim(prognv.substr(at + generated_phrase.size()));
    // The character before the phrase goes too, so no double gap is left. In "Version 2 (a
    // MIRTA-generated program)" the phrase starts at 10 and the first 9 characters are kept. The
    // test for 0 stops at - 1 from wrapping round.
    fixed::assign(abbreviatedprognv, std::string(prognv.substr(0, at == 0 ? 0 : at - 1)) + std::string(after));
}

void ssmnth(std::string_view longmonth, bool& foundmonth, std::string& shortmonth, std::string& errmes) {
    static const routine_name name{"SSMNTH"};
    call_frame frame(name);
    static constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    foundmonth = false;
    // Gives shortmonth the first three characters as a fallback. If no month matches, the caller
    // gets these with foundmonth false.
    fixed::assign(shortmonth, longmonth.substr(0, std::min<std::size_t>(longmonth.size(), 3)));
    std::string lower(longmonth.substr(0, std::min<std::size_t>(longmonth.size(), 3)));
    mrtrcs(lower, "lower", errmes);
    for (std::string_view m : months) {
        std::string candidate(m);
        // The table entries have just one capital each, so lowering the first letter is enough.
        // "SEPTEMBER" becomes "sep", matches and returns "Sep"; a two-letter input can match
        // nothing.
        candidate[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(candidate[0])));
        if (lower == candidate) {
            foundmonth = true;
            fixed::assign(shortmonth, m);
            return;
        }
    }
}

void mgipnv(std::string_view caller, std::string_view prognv, const startup_checks::table_file_headers& axt,
            std::string& informativeprognv, std::string& errmes) {
    static const routine_name name{"MGIPNV"};
    call_frame frame(name);
    if (!caller_known(caller)) {
        unexpected_caller("MGIPNV", caller, errmes);
    }
    std::string abbreviated(informative_length, ' ');
    abtpnv(caller, prognv, abbreviated, errmes);
    if (!axt.has_tsfn) {
        // The model compiler writes it on every table file: one without it is damaged.
        kv_output::kv_to_out('t', 0, " %% There is no header 'TSFN' on auxiliary table file '", axt.file, "'.");
        error_text::stop_with_errmes("MGIPNV", "Did not find TSFN on file", termination::ordinary_error, errmes);
    }
    auto& m = mgbas1::vars();
    // Both names go into the shared variables at full length; the heading built below uses only
    // the short forms.
    fixed::assign(m.mirfilename, axt.tsfn[0]);
    fixed::assign(m.mirtastifilename, axt.tsfn[1]);
    kv_output::kv_to_out('t', 0, "[MIRTA file used here is \\\\b", dq + std::string(fixed::trim(axt.tsfn[0])) + dq, ".]");
    if (!fixed::is_blank(axt.tsfn[1])) {
        kv_output::kv_to_out('t', 0, "[MIRTA STI file used here is \\\\b",
                             dq + std::string(fixed::trim(axt.tsfn[1])) + dq, ".]");
    } else {
        kv_output::kv_to_out_1('t', 0, "[No MIRTA STI file used when MIRTA was run.]");
    }
    const std::string mir = short_name(axt.tsfn[0], errmes);
    const std::string sti = fixed::is_blank(axt.tsfn[1]) ? std::string() : short_name(axt.tsfn[1], errmes);
    const std::string a_text(std::string_view(abbreviated).substr(0, fixed::significant_length(abbreviated)));
    // The lengths are signed on purpose: a can reach 70, and 67 - a must then be -3 and fail the
    // width tests, not wrap to a huge size.
    const int32_t a = static_cast<int32_t>(a_text.size());
    const int32_t t = static_cast<int32_t>(std::max<std::size_t>(mir.size(), 1));
    const int32_t s = static_cast<int32_t>(sti.size());
    const bool generated = caller.substr(0, 2) == "mg";
    std::string result = a_text;
    if (s == 0) {
        // The blank and two brackets take 3 of the 70 places, leaving 67. With a = 40 and t = 40
        // the name is fitted into 27 characters, and 40 + 2 + 27 + 1 is 70.
        if (a + t <= 67) {
            result = a_text + " [" + mir + "]";
        } else if (!((generated && a > 60) || 67 - a <= 2)) {
            result = a_text + " [" + fitted(mir, static_cast<std::size_t>(67 - a), errmes) + "]";
        }
    } else if (a + t + s <= 66) {
        result = a_text + " [" + mir + "," + sti + "]";
    } else if (generated && a > 60) {
        // the abbreviated text alone
    } else if (a + t + 9 <= 70) {
        // Here the comma takes one more place, so 66 are left. With a = 40 and t = 15, w is 11 and
        // a longer STI name is fitted into it; with t = 18, w is 8 and the fixed text "<sti>"
        // stands in, for 67 characters in all.
        const int32_t w = 66 - (a + t);
        result = a_text + " [" + mir + "," + (w > 9 ? fitted(sti, static_cast<std::size_t>(w), errmes) + "]" : "<sti>]");
    } else if (61 - a > 2) {  // a field of 2 holds no shortened name
        result = a_text + " [" + fitted(mir, static_cast<std::size_t>(61 - a), errmes) + "<sti>]";
    }
    fixed::assign(informativeprognv, result);
}
