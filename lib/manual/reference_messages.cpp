// Manual references laid out in one or two lines, printed or handed to the caller.
#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "manual/kvmanref.h"

namespace kvmanref {
namespace {

// Three characters long: the 3 in lay_out's width sums and the 7 in shortened (three dots, these
// three and one spare column) rest on that length.
constexpr std::string_view closing = "\".]";
constexpr std::size_t extra_slots = 10;
constexpr std::size_t extra_slot_length = 80;

[[noreturn]] void internal_error(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::internal_error);
}

// The caller's older form of a reference must fit one line of the terminal.
void check_old_text(std::string_view caller, std::string_view oldmess, std::string& errmes) {
    // Trailing blanks do not count, so a padded buffer longer than 79 passes if its text ends by
    // column 79.
    if (fixed::significant_length(oldmess) > 79) {
        internal_error(caller, "E-Old manual reference string too long", errmes);
    }
}

// A negative margin counts as 0; without the max, the cast would turn -1 into a huge length.
std::string spaces(int32_t n) { return fixed::blanks(static_cast<std::size_t>(std::max(n, 0))); }

std::string topic_id_text(std::string_view manrefid) {
    std::string_view id = fixed::trim(manrefid);
    if (id.size() < 2) id = id.substr(0, 1);
    // The result has a fixed width of 30, so both callers trim it before measuring it: the id abc
    // then takes 9 + 3 + 1 = 13 columns.
    return fixed::make("[TopicID:" + std::string(id) + "]", 30);
}

// Keeps the first maxll - 7 columns of line 2 and ends it in "..." and the closing piece.
std::string shortened(std::string line, std::size_t maxll) {
    // The line is longer than maxll here, so resize cuts it and its old closing piece goes with
    // the tail. For maxll 79 the result has 72 + 3 + 3 = 78 characters.
    line.resize(maxll - 7, ' ');
    return line + "..." + std::string(closing);
}

struct lines {
    std::string one;
    std::string two;
    bool two_lines = false;
};

lines lay_out(std::string_view manrefid, std::string_view secno, std::string_view longtext, std::size_t maxll,
              int32_t lhmargin1, int32_t lhmargin2, std::size_t line_buffer) {
    const std::string_view section = fixed::trim(secno);
    // A dot in the number decides the word: 4.2 is a Section, 7 a Chapter.
    const std::string chapsec = section.find('.') != std::string_view::npos ? "Section" : "Chapter";
    std::string head =
        spaces(lhmargin1) + "[See " + chapsec + " " + std::string(section) + " of the KORVINE Manual, \"";
    head = std::string(fixed::trim(head.substr(0, std::min(head.size(), line_buffer))));
    const std::string_view title = longtext.substr(0, fixed::significant_length(longtext));
    const std::string topic(fixed::trim(topic_id_text(manrefid)));
    const std::size_t h = head.size();
    const std::size_t t = title.size();
    const std::size_t p = topic.size();
    const std::size_t m2 = static_cast<std::size_t>(std::max(lhmargin2, 0));
    if (h + t + 3 + p <= maxll) return {head + std::string(title) + std::string(closing) + topic, "", false};
    if (h + t + 3 <= maxll) return {head + std::string(title) + std::string(closing), spaces(lhmargin1) + topic, true};

    // The title is broken: at its last blank within the room left on line 1 when possible.
    const std::size_t room = maxll > h ? maxll - h : 0;
    const std::size_t k = std::min(t, room);
    const std::size_t last_blank = title.substr(0, k).rfind(' ');
    const std::size_t b = last_blank == std::string_view::npos ? 0 : last_blank + 1;
    // A line with the topic id is returned unmeasured, so with_topic may be true just when the
    // caller's own sum has shown that it fits.
    auto second = [&](std::size_t from, bool with_topic, std::size_t open_quote) {
        std::string line = fixed::blanks(m2) + std::string(open_quote, '"') +
                           std::string(title.substr(std::min(from, t))) + std::string(closing);
        if (with_topic) return line + topic;
        return line.size() > maxll ? shortened(line, maxll) : line;
    };
    if (b == 0) {
        std::string one = head;
        one.back() = ' ';
        return {one, second(0, m2 + 1 + t + 3 + p <= maxll, 1), true};
    }
    if (m2 + (t - b) + 3 + p <= maxll) return {head + std::string(title.substr(0, b)), second(b, true, 0), true};
    if (m2 + (t > room ? t - room : 0) + 3 + p <= maxll)
        return {head + std::string(title.substr(0, room)), second(room, true, 0), true};
    return {head + std::string(title.substr(0, b)), second(b, false, 0), true};
}

// The caller's older text in place of a reference the table cannot give, broken after
// the last word that fits; a second line that is still too long is shortened.
lines old_style(std::string_view manrefid, std::string_view oldmess, std::size_t maxll, int32_t lhmargin1,
                int32_t lhmargin2) {
    std::string_view text = fixed::trim(oldmess);
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const std::string topic(fixed::trim(topic_id_text(manrefid)));
    // The topic id stands in for an empty text; text then views topic, which must live until the
    // return.
    if (text.empty()) text = topic;
    const std::string m1 = spaces(lhmargin1);
    const std::size_t room = maxll > m1.size() ? maxll - m1.size() : 0;
    if (text.size() <= room) return {m1 + std::string(text), "", false};
    std::size_t cut = text.substr(0, room + 1).rfind(' ');
    if (cut == std::string_view::npos || cut == 0) cut = room;
    std::string_view rest = text.substr(cut);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    std::string two = spaces(lhmargin2) + std::string(rest);
    if (two.size() > maxll) two = two.substr(0, maxll - 3) + "...";
    return {m1 + std::string(fixed::trim(text.substr(0, cut))), two, true};
}

void ensure_loaded(std::string& errmes) {
    state& v = vars();
    if (v.kvrefinitialised) return;
    kvimanrefs(errmes);
    // Set after kvimanrefs has returned, so that later references skip the load.
    v.kvrefinitialised = true;
}

int32_t trimmed(const std::string& line) { return static_cast<int32_t>(fixed::significant_length(line)); }

// The effective maximum line length, after the checks of the length and of the buffers
// (0 when the run has been ended).
std::size_t checked_width(int32_t reqmaxll, const std::string& manrefmess1, const std::string& manrefmess2,
                          std::string& errmes) {
    // A request of 0 means 79; others must lie in 48 to 79. The strings' sizes count as buffer
    // lengths, and both must hold a full line.
    const int32_t maxll = reqmaxll == 0 ? 79 : reqmaxll;
    if (maxll < 48 || maxll > 79) {
        kv_output::kv_to_out('t', 0, "KVFMTMRTTS: ReqMaxLL=", m_str::str_from_int(reqmaxll));
        internal_error("KVFMTMRTTS", "E-ReqMaxLL out of allowed range", errmes);
    }
    const auto width = static_cast<std::size_t>(maxll);
    if (manrefmess1.size() < width || manrefmess2.size() < width) {
        internal_error("KVFMTMRTTS", "E-length of ManRefMess1/2 too small", errmes);
    }
    return width;
}

// The table's row of an id, the table loaded first when this is the run's first reference.
struct reference {
    std::string secno = std::string(sectionno_length, ' ');
    std::string longtext = std::string(text_length, ' ');
    std::vector<std::string> extramess = std::vector<std::string>(extra_slots, std::string(extra_slot_length, ' '));
    bool haveextramess = false;
    bool found = false;
};

reference look_up(std::string_view manrefid, std::string& errmes) {
    ensure_loaded(errmes);
    reference r;
    kvwhichmanref(manrefid, r.secno, r.longtext, r.haveextramess, r.extramess, r.found, errmes);
    return r;
}

}  // namespace

void kvfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext, int32_t reqmaxll,
                int32_t lhmargin1, std::string& manrefmess1, int32_t& lenmanrefmess1, int32_t lhmargin2,
                std::string& manrefmess2, int32_t& lenmanrefmess2, bool& writetwolines, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVFMTMRTTS"};
    kv_callinfo::call_frame frame(name);
    writetwolines = false;
    // checked_width measures these strings after they are cleared, so this relies on fixed::assign
    // keeping their sizes.
    fixed::assign(manrefmess1, "");
    fixed::assign(manrefmess2, "");
    lenmanrefmess1 = 0;
    lenmanrefmess2 = 0;
    const std::size_t width = checked_width(reqmaxll, manrefmess1, manrefmess2, errmes);
    if (width == 0) return;
    const auto maxll = static_cast<int32_t>(width);
    const lines l = lay_out(manrefid, secno, longtext, width, lhmargin1, lhmargin2, manrefmess1.size());
    fixed::assign(manrefmess1, l.one);
    fixed::assign(manrefmess2, l.two);
    writetwolines = l.two_lines;
    lenmanrefmess1 = trimmed(manrefmess1);
    lenmanrefmess2 = trimmed(manrefmess2);
    // lay_out does not limit a head that is itself wider than the line. With maxll 48, margin 10
    // and section 4.2 the head has 51 columns, 49 once its quote is blanked, and the run stops
    // here.
    if (lenmanrefmess1 > maxll || lenmanrefmess2 > maxll) {
        kv_output::kv_to_out('t', 0, "lenManRefMess1=", m_str::str_from_int(lenmanrefmess1), "\\\\nManRefMess1=",
                             std::string(fixed::trim(manrefmess1)));
        kv_output::kv_to_out('t', 0, "lenManRefMess2=", m_str::str_from_int(lenmanrefmess2), "\\\\nManRefMess2=",
                             std::string(fixed::trim(manrefmess2)));
        internal_error(name.text, "E-lenManReffMess1/2 too big, something went wrong", errmes);
    }
}

// Prints with a fixed width of 79 and margins 2 and 3. The older text is checked before the
// lookup, so one that is too long stops the run even when the table has the reference.
void manreftt(std::string_view manrefid, std::string_view oldmess, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MANREFTT"};
    kv_callinfo::call_frame frame(name);
    check_old_text(name.text, oldmess, errmes);
    const reference r = look_up(manrefid, errmes);
    lines l;
    if (r.found) {
        std::string line1(99, ' ');
        std::string line2(99, ' ');
        int32_t len1 = 0;
        int32_t len2 = 0;
        kvfmtmrtts(manrefid, r.secno, r.longtext, 79, 2, line1, len1, 3, line2, len2, l.two_lines, errmes);
        l.one = line1;
        l.two = line2;
    } else {
        l = old_style(manrefid, oldmess, 79, 2, 3);
    }
    kv_output::kv_to_out_1('t', 0, std::string(fixed::trim(l.one)));
    if (l.two_lines) kv_output::kv_to_out_1('t', 0, std::string(fixed::trim(l.two)));
    // The row's extra lines follow the reference, whether it took one line or two; blank slots
    // print nothing.
    if (!r.haveextramess) return;
    for (const std::string& slot : r.extramess)
        if (!fixed::is_blank(slot)) kv_output::kv_to_out_1('t', 0, std::string(fixed::trim(slot)));
}

// Makes the same choice as manreftt but fills the caller's buffers, with the caller's width and
// margins. The number of lines is not reported separately: lenmanrefmess2 is 0 when there is no
// second line.
void manrefr2l(std::string_view manrefid, std::string_view oldmess, int32_t reqmaxll, int32_t lhmargin1,
               std::string& manrefmess1, int32_t& lenmanrefmess1, int32_t lhmargin2,
               std::string& manrefmess2, int32_t& lenmanrefmess2, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MANREFR2L"};
    kv_callinfo::call_frame frame(name);
    check_old_text(name.text, oldmess, errmes);
    fixed::assign(manrefmess1, "");
    fixed::assign(manrefmess2, "");
    lenmanrefmess1 = 0;
    lenmanrefmess2 = 0;
    const reference r = look_up(manrefid, errmes);
    bool writetwolines = false;
    if (r.found) {
        kvfmtmrtts(manrefid, r.secno, r.longtext, reqmaxll, lhmargin1, manrefmess1, lenmanrefmess1, lhmargin2,
                   manrefmess2, lenmanrefmess2, writetwolines, errmes);
        return;
    }
    // kvfmtmrtts makes this check itself when the reference is found; old_style makes none, so it
    // is done here.
    const std::size_t width = checked_width(reqmaxll, manrefmess1, manrefmess2, errmes);
    if (width == 0) return;
    const lines l = old_style(manrefid, oldmess, width, lhmargin1, lhmargin2);
    fixed::assign(manrefmess1, l.one);
    fixed::assign(manrefmess2, l.two);
    lenmanrefmess1 = trimmed(manrefmess1);
    lenmanrefmess2 = trimmed(manrefmess2);
}

}  // namespace kvmanref
