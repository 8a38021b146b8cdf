/*
 * Loads the built-in reference table into one shared state, tests it, and serves id lookups and
 * date texts. kvimanrefs has to run before a lookup: it draws the count, date and three columns
 * through the state's edition, then calls kvreadhtmmanrefs for the local copy. Built-in data that
 * fail a test end the run, while an unreadable local file only leaves havehtmmanrefs false. Until
 * the load nmanref is 0, so kvfindmanrefid finds nothing.
 */
#include "manual/kvmanref.h"

#include <algorithm>
#include <array>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/numbers_text.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "manual/manual_table.h"

namespace kvmanref {
namespace {

std::vector<std::string> column(std::size_t length, char fill) {
    return std::vector<std::string>(static_cast<std::size_t>(max_rows), std::string(length, fill));
}

// Does not return, so code after a failed test may rely on the tested condition.
[[noreturn]] void internal_error(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::internal_error);
}

std::string number_text(int32_t value, std::string& errmes) {
    // Ten places hold the largest int32_t, 2147483647. The unused blanks are cut off because
    // kvmrcdps counts the characters.
    std::string digits(10, ' ');
    int32_t length = 0;
    kvpitc(value, digits, length, errmes);
    return digits.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

constexpr std::array<std::string_view, 12> month_names{"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};

}  // namespace

edition builtin_edition() {
    return {getnhelpid, gethelpdate, setmanref_id, setmanref_sectionno, setmanref_text};
}

// reset() assigns a new state, which restores the NUL fill and the built-in edition too; a test's
// own edition must therefore be installed after a reset and before the load.
state::state()
    : manref_id(column(id_length, '\0')),
      manref_sectionno(column(sectionno_length, '\0')),
      manref_text(column(text_length, '\0')),
      htm_manref_id(column(id_length, '\0')),
      htm_manref_sectionno(column(sectionno_length, '\0')),
      htm_manref_text(column(text_length, '\0')),
      source(builtin_edition()) {
    fixed::assign(fullnamekvhtmmanfile, "???");
}

state& vars() {
    static run_state::registered<state> s;
    return s;
}

void kvimanrefs(std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVIKVMANREFS"};
    kv_callinfo::call_frame frame(name);
    state& v = vars();
    v.source.row_count(v.nmanref);
    // Tested before the fills run: the upper bound keeps the count within the columns, the lower
    // one keeps nmanref - 1 from going negative.
    if (v.nmanref < 1 || v.nmanref > max_rows) {
        const std::string n = number_text(v.nmanref, errmes);
        internal_error(name.text, "E-Bad NManRef value: " + n, errmes);
    }
    v.source.creation_date(v.manref_creation_date);
    // Only a range test: 20261301 passes here and is stopped by the month test in kvmrcdps.
    if (v.manref_creation_date < 20110101 || v.manref_creation_date > 21110101) {
        const std::string d = number_text(v.manref_creation_date, errmes);
        internal_error(name.text, "E-Bad ManRef_Creation_Date value: " + d, errmes);
    }
    const auto last = static_cast<std::size_t>(v.nmanref - 1);
    struct filled_column {
        const std::function<void(std::span<std::string>, int32_t)>& fill;
        std::vector<std::string>& rows;
        std::string_view label;
    };
    for (const filled_column& c : {filled_column{v.source.fill_id, v.manref_id, "E-ManRef_ID("},
                                   filled_column{v.source.fill_sectionno, v.manref_sectionno, "E-ManRef_SectionNo("},
                                   filled_column{v.source.fill_text, v.manref_text, "E-ManRef_Text("}}) {
        c.fill(c.rows, v.nmanref);
        // The columns start as NULs, so a NUL still in the last row shows that the fill did not
        // reach it.
        if (c.rows[last][0] == '\0') {
            const std::string n = number_text(v.nmanref, errmes);
            internal_error(name.text, std::string(c.label) + n + ") is NULL", errmes);
        }
    }
    kvmrcdps(v.manref_creation_date, v.mr_cd_pstring, v.len_mr_cd_pstring, errmes);
    v.havehtmmanrefs = false;
    bool readok = false;
    kvreadhtmmanrefs(readok, errmes);
    if (readok) {
        v.havehtmmanrefs = true;
        // read_table has already refused a date without a printable form, so a local file cannot
        // end the run here.
        kvmrcdps(v.htm_manref_creation_date, v.htm_mr_cd_pstring, v.len_htm_mr_cd_pstring, errmes);
    }
}

void kvfindmanrefid(std::string_view id, int32_t& row, std::string& /*errmes*/) {
    const state& v = vars();
    row = 0;
    for (int32_t i = 0; i < v.nmanref; ++i) {
        if (fixed::equal_padded(v.manref_id[static_cast<std::size_t>(i)], id)) {
            // Rows count from 1 so that 0 can mean no match; callers subtract 1 to index the
            // columns. The first of several equal ids wins.
            row = i + 1;
            return;
        }
    }
}

std::string printable_date(int32_t date) {
    // Gives an empty text instead of stopping, which lets read_table use this as a test.
    if (date < 10000000 || date > 99999999) return {};
    const std::string digits = std::to_string(date);
    const int month = std::stoi(digits.substr(4, 2));
    if (month < 1 || month > 12) return {};
    // For 20240905 the month digits 09 pick index 8, giving "05 September 2024": 17 characters,
    // the longest case and exactly date_text_length.
    return digits.substr(6, 2) + " " + std::string(month_names[static_cast<std::size_t>(month - 1)]) + " " +
           digits.substr(0, 4);
}

void kvmrcdps(int32_t date, std::string& text, int32_t& length, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVMRCDPS"};
    kv_callinfo::call_frame frame(name);
    fixed::assign(text, "");
    length = 0;
    const std::string digits = number_text(date, errmes);
    if (digits.size() != 8) {
        internal_error(name.text, "E-DateInt must be exactly 8 digits", errmes);
    }
    const std::string printable = printable_date(date);
    if (printable.empty()) {
        internal_error(name.text, "E-Month identifier must be one of 01,...,12", errmes);
    }
    fixed::assign(text, printable);
    length = static_cast<int32_t>(fixed::trimmed_length(text));
}

}  // namespace kvmanref
