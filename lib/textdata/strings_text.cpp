/*
 * Writes strings and set mappings as text data: a line or two saying how much data follows, then
 * one line for each string or domain element. txwcar handles plain strings and wrmptx handles
 * mappings, and both send their lines through put. wrmptx takes sizes, names and element positions
 * from a set_tables, which model_set_tables fills from the model. Both writers check their
 * arguments before the first line goes out, because the loops that follow index without bounds
 * checks.
 */
#include "textdata/strings_text.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "textdata/hmd_lines.h"

namespace {

constexpr int32_t max_string_length = 2048;
constexpr std::size_t data_line_width = 128;
constexpr std::size_t long_name_width = 70;

// Trailing blanks are dropped here, so callers can pass lines padded to full width.
void put(int32_t unit, std::string_view line) { kv_output::kv_to_out_1('u', unit, m_str::str(fixed::trim(line))); }

std::string decimal(int32_t value, std::string& errmes) {
    // Twelve characters hold any 32-bit value, the longest being -2147483648 with 11. A negative
    // length is taken as 0 below, since the cast would turn it into a huge count.
    std::string chr(12, ' ');
    int32_t length = 0;
    kvpitc(value, chr, length, errmes);
    return chr.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

// text placed from column `column` (from 1) of a blank data line, cut at its end.
void place(std::string& line, std::size_t column, std::string_view text) {
    // Without this test a column well past the end would make the unsigned room wrap round to a
    // huge number.
    if (column > line.size()) return;
    const std::size_t room = line.size() - (column - 1);
    // As many characters are replaced as are put in, so the line keeps its length. In a line of
    // 128, text placed at column 11 has room for 118.
    line.replace(column - 1, std::min(room, text.size()), text.substr(0, room));
}

// A set name as the mapping lines use it: the first 12 characters, trimmed, at least one.
std::string set_name(std::string_view stnam) {
    std::string cut = fixed::make(stnam, 12);
    // fixed::make has already padded the name to 12, so even an empty name yields one blank.
    const std::size_t n = std::max<std::size_t>(fixed::trimmed_length(cut), 1);
    return cut.substr(0, n);
}

}  // namespace

void txwcar(int32_t unit, std::span<const std::string> arr, int32_t entrylen, int32_t arrst, int32_t nput,
            int32_t chl, bool wrhdln, std::string_view header, std::string_view lname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"TXWCAR"};
    kv_callinfo::call_frame frame(name);
    // Each check wants its first number to be no greater than its second.
    tstlei(1, chl, "E 1 110", errmes);
    tstlei(chl, entrylen, "E 1 120", errmes);
    tstlei(chl, max_string_length, "E 1 130", errmes);
    tstlei(1, arrst, "E 1 140", errmes);
    tstlei(0, nput, "E 1 150", errmes);
    // The last string wanted must exist: arrst 4 and nput 7 need an array of at least 10. With
    // nput 0, arrst may be one past the end.
    tstlei(arrst + nput - 1, static_cast<int32_t>(arr.size()), "E 1 160", errmes);

    const std::string counts = " " + std::to_string(nput) + " strings length " + std::to_string(chl);
    if (wrhdln) {
        // A single "!" starts a comment in this text form, so marks inside the quoted texts are
        // doubled.
        put(unit, counts + " header \"" + hmd_lines::escape_comment_marks(fixed::trim(header)) + "\"  longname");
        put(unit, "  \"" + hmd_lines::escape_comment_marks(fixed::trim(lname)) + "\" ;");
    } else {
        put(unit, counts + " ;");
    }
    for (int32_t k = arrst; k < arrst + nput; ++k) {
        const std::string& s = arr[static_cast<std::size_t>(k - 1)];
        // The cut to chl comes before the doubling, so chl counts characters of the string itself
        // and the written line can be longer.
        put(unit, hmd_lines::escape_comment_marks(std::string_view(s).substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(chl)))));
    }
}

namespace strings_text {

// The spans in the result own nothing, so it must not be used after the model's stores have
// changed size or gone. Only elad is built here.
set_tables model_set_tables() {
    const auto& m = mrmgcom1::vars();
    set_tables t;
    t.ssz = m.ssz.store();
    t.stnam = m.stnam.store();
    t.stel = pvinc3::vars().stel.store();
    for (int32_t s = 1; s <= static_cast<int32_t>(t.stnam.size()); ++s) {
        // The order of the tests matters: each table's size is checked before its entry s is read.
        const bool known = s <= m.stelst.size() && m.stelst(s) == "k" && s <= m.stadd.size();
        // The 0 keeps elad in step with stnam, so that set s stays at entry s - 1.
        t.elad.push_back(known ? m.stadd(s) : 0);
    }
    return t;
}

}  // namespace strings_text

void wrmptx(std::string_view wrtp, int32_t outun, std::string_view mapnam, std::span<const int32_t> mapint,
            int32_t mapisk, int32_t domstn, int32_t codstn, const strings_text::set_tables& sets,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRMPTX"};
    kv_callinfo::call_frame frame(name);
    // The table is taken by value and a reference to its entry is returned. That works for spans,
    // whose entries live elsewhere; elad is a vector and must be wrapped in a span first, or the
    // reference would point into a destroyed copy.
    const auto entry = [](auto table, int32_t i) -> const auto& { return table[static_cast<std::size_t>(i - 1)]; };
    // One less than the store position of the set's first name, so that element i is at domsk + i.
    // With elad 21, domsk is 20 and element 3 is at position 23. An elad of 0 gives -1, which
    // means no names.
    const int32_t domsk = entry(std::span<const int32_t>(sets.elad), domstn) - 1;
    const int32_t codsk = entry(std::span<const int32_t>(sets.elad), codstn) - 1;
    const bool codnamed = codsk >= 0;
    const bool domnamed = domsk >= 0;
    const bool bothnamed = codnamed && domnamed;
    const std::string domset = set_name(entry(sets.stnam, domstn));
    const std::string codset = set_name(entry(sets.stnam, codstn));
    const int32_t ndom = entry(sets.ssz, domstn);
    const int32_t ncod = entry(sets.ssz, codstn);
    const std::string ndomtext = decimal(ndom, errmes);
    const std::string ncodtext = decimal(ncod, errmes);
    std::string mapname(fixed::trim(mapnam));
    if (mapname.empty()) mapname = " ";
    const std::string longname = fixed::make(
        "Mapping " + mapname + " from " + domset + "(" + ndomtext + ") to " + codset + "(" + ncodtext + ")",
        long_name_width);

    // value(i) relies on this check. With mapisk 5 and 3 domain elements it reads mapint[5] to
    // mapint[7], so 8 values are needed; the 64-bit sum cannot overflow.
    if (mapisk < 0 || static_cast<int64_t>(mapisk) + ndom > static_cast<int64_t>(mapint.size())) {
        return error_text::stop_with_errmes("WRMPTX", "E-Mapping values shorter than the domain",
                                            termination::internal_error, errmes);
    }
    const auto value = [&](int32_t i) { return mapint[static_cast<std::size_t>(mapisk + i - 1)]; };
    const auto stel = [&](int32_t p) { return std::string_view(entry(sets.stel, p)); };
    if (wrtp == "i") {
        put(outun, " " + ndomtext + " integer longname");
    } else if (wrtp == "c") {
        // For "c" the codomain names are the data itself, so they must be there. Domain names
        // appear just in the comments and may be missing.
        if (!codnamed) {
            return error_text::stop_with_errmes("WRMPTX", "E-Unexpected CODESK for WRTP c",
                                                termination::internal_error, errmes);
        }
        // A value outside the codomain has no name to write.
        for (int32_t i = 1; i <= ndom; ++i) {
            // The whole domain is tested before the first put, so a bad value leaves no
            // half-written mapping on outun.
            if (value(i) < 1 || value(i) > ncod) {
                kv_output::kv_to_out('t', 0, "Mapping value ", m_str::str_from_int(value(i)), " of element ",
                                     m_str::str_from_int(i), " is not in the range 1 to ", m_str::str_from_int(ncod));
                return error_text::stop_with_errmes("WRMPTX", "E-Mapping value outside its codomain",
                                                    termination::internal_error, errmes);
            }
        }
        put(outun, " " + ndomtext + " strings length 12 longname");
    } else {
        return error_text::stop_with_errmes("WRMPTX", "E-Unexpected WRTP", termination::internal_error, errmes);
    }
    put(outun, " \"" + std::string(fixed::trim(longname)) + "\" ;");

    for (int32_t i = 1; i <= ndom; ++i) {
        const int32_t v = value(i);
        std::string line(data_line_width, ' ');
        const std::string element = "! Element number " + std::to_string(i) + " of set " + domset;
        if (wrtp == "i") {
            place(line, 1, decimal(v, errmes));
            std::string comment;
            // This test must stay first: the branches below use v to index the element names. For
            // "i" a value out of range is still written, with a remark, and does not stop the run.
            if (v < 1 || v > ncod) {
                comment = "! %% Value not in the required range 1 to " + ncodtext;
            } else if (bothnamed) {
                comment = "! " + std::string(fixed::trim(stel(domsk + i))) + " maps to " + std::string(stel(codsk + v));
            } else if (codnamed) {
                comment = element + " maps to " + std::string(stel(codsk + v));
            } else if (domnamed) {
                comment = "! " + fixed::make(stel(domsk + i), 12) + " maps to element number " + std::to_string(v) +
                          " of set " + codset;
            } else {
                comment = element + " maps to element number " + std::to_string(v) + " of set " + codset;
            }
            place(line, 11, comment);
        } else {
            // "!" doubled, as txwcar writes it, so that the name reads back whole; the comment
            // moves right when the doubled marks run past its usual column.
            const std::string codname =
                hmd_lines::escape_comment_marks(fixed::trim(fixed::make(stel(codsk + v), 12)));
            place(line, 1, codname);
            // A name of 12 characters with three "!" grows to 15, so the comment starts at column
            // 17 and one blank stays between them. Up to 14 characters, it starts at column 16.
            place(line, std::max<std::size_t>(16, codname.size() + 2),
                  bothnamed ? "! " + std::string(fixed::trim(stel(domsk + i))) + " maps to " +
                                  std::string(stel(codsk + v))
                            : element + " maps to " + std::string(stel(codsk + v)));
        }
        put(outun, line);
    }
}
