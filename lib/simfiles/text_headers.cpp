// Text headers of either style and the blank-count header XXNB.
#include "simfiles/text_headers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/metadata_queries.h"
#include "har/put_routines.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_search.h"

namespace {

// These four blanks open each record that text_copy writes except the tag record. Readers skip
// them by size, so data starts at byte 4.
constexpr std::string_view fill = "    ";
constexpr std::size_t slot_length = 1024;  // work slot of a line read from an "ha" header

// The comparison is exact, so a header in other case or with another name gets the general text.
// The result is a 70-character field.
std::string long_name_of(std::string_view header) {
    std::string_view l = "[Written by KVDT4B]";
    if (header == "MRFL") l = "Lines of the MIRTA Input file";
    if (header == "CMDF") l = "Lines of the Command file";
    if (header == "STFL") l = "Lines of the STI file used to run MIRTA";
    return fixed::make(l, 70);
}

// The result only views the characters, so the string behind it must live until the write that
// uses it has returned.
std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

// One copy: its source and target, and the transfers with their failure stops.
class text_copy {
public:
    // errmes is kept by reference and must outlive the object. The failure stops are const members
    // yet still hand it on to be filled.
    text_copy(int32_t drtun, int32_t unfun, int32_t lldaf, std::string& errmes)
        : drtun_(drtun), unfun_(unfun), lldaf_(lldaf), errmes_(errmes) {}

    [[noreturn]] void internal(std::string_view text) const {
        error_text::stop_with_errmes("KVDT4B", text, termination::internal_error, errmes_);
    }
    [[noreturn]] void read_failed(int32_t ios, int32_t unit) const {
        stop_on_read_failure("KVDT4B", "E-Read error", ios, unit, errmes_);
    }
    [[noreturn]] void write_failed(int32_t ios, int32_t unit) const {
        stop_on_write_failure("KVDT4B", "E-Write error", ios, unit, errmes_);
    }

    // Line i of the text source (the next line) or of the direct-access source (record i),
    // blank-padded to mmline.
    std::string source_line(bool direct, int32_t i) const {
        // The buffer has 512 characters. A direct read fills its first lldaf_ bytes, so lldaf_
        // must lie in 1..mmline, which kvdt4b checks before any direct action.
        std::string line = fixed::blanks(mmline);
        int32_t ios = 0;
        if (direct) {
            ios = units::read_direct(drtun_, i,
                                     std::as_writable_bytes(std::span(line.data(), static_cast<std::size_t>(lldaf_))));
        } else {
            std::string got;
            ios = units::read_line(drtun_, got);
            // The buffer keeps its size: a 10-character line replaces the first 10 blanks, and a
            // 600-character line is cut to its first 512.
            if (ios == 0) line.replace(0, std::min(got.size(), line.size()), got.substr(0, line.size()));
        }
        // End of file counts as a failure here too. Only the counting loop in text_to_header,
        // which reads without this method, takes it as the normal end.
        if (ios != 0) read_failed(ios, drtun_);
        return line;
    }

    // One record of the unformatted file; on `unit` (unfun or, for "4bto4b", drtun).
    void record_out(std::initializer_list<std::span<const std::byte>> pieces) const {
        if (const int32_t ios = sequential_blocks::write_next_record(unfun_, pieces); ios != 0) write_failed(ios, unfun_);
    }
    // The unit is a parameter because "4bto4b" reads its header from drtun, while the other "4b"
    // reader uses unfun.
    std::vector<std::byte> record_in(int32_t unit) const {
        std::vector<std::byte> r;
        if (const int32_t ios = sequential_blocks::read_next_record(unit, r); ios != 0) read_failed(ios, unit);
        return r;
    }

    void count_record(int32_t totlin, int32_t length) const {
        // The record is 12 bytes: blanks at 0, totlin at 4 and length at 8, both as they lie in
        // memory. counts_in takes them from the same offsets, so the two must change together.
        record_out({bytes_of(fill), std::as_bytes(std::span(&totlin, 1)), std::as_bytes(std::span(&length, 1))});
    }
    // The count record of a "4b" text header on `unit`: number of lines and string length,
    // both checked before they are used.
    std::pair<int32_t, int32_t> counts_in(int32_t unit) const {
        const std::vector<std::byte> r = record_in(unit);
        // At least 4 + 8 = 12 bytes are needed for the two copies below; a longer record is
        // accepted and its tail ignored.
        if (r.size() < fill.size() + 8) read_failed(units::iostat_bad_record, unit);
        int32_t n = 0;
        int32_t length = 0;
        std::memcpy(&n, r.data() + 4, 4);
        std::memcpy(&length, r.data() + 8, 4);
        // A negative length would become a huge size when line_in casts it, so it is refused as a
        // bad record.
        if (n < 0 || length < 0) read_failed(units::iostat_bad_record, unit);
        return {n, length};
    }
    // A line record of a "4b" text header: its string-length characters after the fill,
    // blank-padded to mmline.
    std::string line_in(int32_t unit, int32_t length) const {
        const std::vector<std::byte> r = record_in(unit);
        // Only the record is measured against length here. The copy below also needs length <=
        // mmline, and both callers stop on a greater length before they read a line.
        if (r.size() < fill.size() + static_cast<std::size_t>(length)) read_failed(units::iostat_bad_record, unit);
        std::string line = fixed::blanks(mmline);
        std::memcpy(line.data(), r.data() + fill.size(), static_cast<std::size_t>(length));
        return line;
    }

    // A line out to the target text file (trimmed, at least one character) or as
    // direct-access record j (lldaf characters).
    void target_line(bool direct, int32_t j, std::string_view line) const {
        int32_t ios = 0;
        if (direct) {
            // The cut keeps a 512-character line within the record: with lldaf_ 80, characters 81
            // onwards are dropped. The callers have already stopped if the header's string length
            // exceeds lldaf_.
            ios = units::write_direct(drtun_, j, bytes_of(line.substr(0, static_cast<std::size_t>(lldaf_))));
        } else {
            ios = units::write_line(drtun_, line.substr(0, fixed::significant_length(line)));
        }
        if (ios != 0) write_failed(ios, drtun_);
    }

    int32_t drtun_, unfun_, lldaf_;
    std::string& errmes_;
};

// "dto4b", "tto4b", "dtoha", "ttoha": the source read twice, first for the line count and
// the string length.
void text_to_header(const text_copy& c, bool direct, bool ha, std::string_view header, int32_t& totlin) {
    // Starting from 1 keeps the string length positive even when every line is blank or there are
    // none. Lines "ab", "" and "abcd" give length 4.
    int32_t length = 1;
    if (direct) {
        for (int32_t i = 1; i <= totlin; ++i) {
            length = std::max(length, static_cast<int32_t>(fixed::trimmed_length(c.source_line(true, i))));
        }
    } else {
        // The caller's totlin is an input only for a direct source; for a text source it is
        // replaced by the count made here.
        totlin = 0;
        for (std::string got;;) {
            const int32_t ios = units::read_line(c.drtun_, got);
            if (ios == units::iostat_end_of_file) break;
            if (ios != 0) c.read_failed(ios, c.drtun_);
            ++totlin;
            // The line is cut before it is measured, as source_line cuts it in the second pass, so
            // length cannot exceed mmline.
            got.resize(std::min<std::size_t>(got.size(), mmline));
            length = std::max(length, static_cast<int32_t>(fixed::trimmed_length(got)));
        }
        kvrew(c.drtun_, c.errmes_);
    }
    const auto l = static_cast<std::size_t>(length);
    std::vector<std::string> lines;
    if (!ha) {
        // The tag goes out first, without fill, then the counts, then the lines. Both "4b" readers
        // rely on this order: after finding the tag they take the next record as the counts.
        const std::string tag(header);
        c.record_out({bytes_of(tag)});
        c.count_record(totlin, length);
    }
    // A text source gives at least one line: an empty one ends the run at its end.
    const int32_t reads = direct ? totlin : std::max(totlin, 1);
    for (int32_t i = 1; i <= reads; ++i) {
        const std::string line = c.source_line(direct, i);
        // putcv takes all lines in one call, so they are collected for that style; "4b" lines are
        // written as they are read.
        if (ha) {
            lines.push_back(line.substr(0, l));
        } else {
            c.record_out({bytes_of(fill), bytes_of(std::string_view(line).substr(0, l))});
        }
    }
    if (!ha) return;
    // A direct source with totlin 0 leaves the list empty. One blank line then stands in it so
    // that the array has an element, while putcv is still told totlin 0.
    const auto dim = static_cast<int32_t>(std::max<std::size_t>(lines.size(), 1));
    lines.resize(static_cast<std::size_t>(dim), fixed::blanks(l));
    putcv(c.unfun_, header, lines, dim, 1, totlin, length, long_name_of(header), c.errmes_);
}

// "4btod", "4btot": the header searched on unfun from its position.
void header_4b_to_text(const text_copy& c, bool direct, std::string_view header, bool& headfd, int32_t& totlin) {
    std::string tempch = fixed::blanks(4);
    psfils(c.unfun_, header, tempch, headfd, c.errmes_);
    // When the header is not found, totlin keeps the caller's value and drtun is not touched.
    if (!headfd) return;
    const auto [n, length] = c.counts_in(c.unfun_);
    totlin = n;
    // Both length checks come before the first target line, so a header that is too wide leaves no
    // partial text. The lldaf limit concerns direct targets only: length 100 with lldaf 80 stops.
    if (direct && c.lldaf_ < length) c.internal("E-LLDAF,MAXL problem");
    if (length > mmline) c.internal("E-MMLINE is too small");
    // Each turn reads one record, so unfun ends just after the last line of the header.
    for (int32_t j = 1; j <= totlin; ++j) c.target_line(direct, j, c.line_in(c.unfun_, length));
}

// "hatod", "hatot": the header from unfun's index.
void header_ha_to_text(const text_copy& c, bool direct, std::string_view header, bool& headfd, int32_t& totlin) {
    headfd = har_files::file_has_header(c.unfun_, header);
    if (!headfd) return;
    hahmd1(c.unfun_, header, totlin, c.errmes_);
    // A header of no lines still gets an array of one element; the loop at the end then writes
    // nothing.
    const auto dim = std::max(totlin, 1);
    std::vector<std::string> lines(static_cast<std::size_t>(dim), fixed::blanks(slot_length));
    int32_t nsread = 0;
    int32_t chl = 0;
    std::string lname = fixed::blanks(70);
    getcvn(c.unfun_, header, lines, dim, 1, nsread, chl, lname, c.errmes_);
    // The number of lines read must agree with the count hahmd1 gave, because that count drives
    // the loop below.
    if (nsread != totlin) c.internal("E-NSRead problem");
    if (direct && chl > c.lldaf_) c.internal("E-ChLRead is too large");
    for (int32_t j = 1; j <= totlin; ++j) {
        // The slots hold 1024 characters, but no more than mmline of them go out, the same limit
        // as for the other copies.
        c.target_line(direct, j, std::string_view(lines[static_cast<std::size_t>(j - 1)]).substr(0, mmline));
    }
}

// "4bto4b": drtun rewound and searched, the header appended on unfun.
void header_4b_to_4b(const text_copy& c, std::string_view header, bool& headfd, int32_t& totlin) {
    // The rewind makes the search cover drtun from its start, wherever it stood. unfun stays where
    // it is, since the copy is appended there.
    kvrew(c.drtun_, c.errmes_);
    std::string tempch = fixed::blanks(4);
    psfils(c.drtun_, header, tempch, headfd, c.errmes_);
    if (!headfd) return;
    const auto [n, length] = c.counts_in(c.drtun_);
    // This check must precede the first record_out; otherwise unfun would be left with a tag and
    // no lines.
    if (length > mmline) c.internal("E-MMLINE is too small");
    totlin = n;
    const std::string tag(header);
    c.record_out({bytes_of(tag)});
    c.count_record(totlin, length);
    for (int32_t j = 1; j <= totlin; ++j) {
        const std::string line = c.line_in(c.drtun_, length);
        // The blank padding of line_in is cut off again, so each record has 4 + length bytes, for
        // example 84 for length 80.
        c.record_out({bytes_of(fill), bytes_of(std::string_view(line).substr(0, static_cast<std::size_t>(length)))});
    }
}

}  // namespace

// The action is compared untrimmed, so it must be exactly "wr" or "rd". numberofblanks is input
// for the first and output for the second.
void kvflnb(std::string_view action, int32_t thisunit, int32_t& numberofblanks, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVFLNB"};
    kv_callinfo::call_frame frame(name);
    if (action == "wr") {
        const std::array<int32_t, 1> value{numberofblanks};
        putiv(thisunit, "XXNB", value, 1, 1, 1, 1,
              fixed::make("How many blanks before each non-header record on this file", 70), errmes);
    } else if (action == "rd") {
        // The default is set before the file is asked, so the early return leaves 4 in place.
        numberofblanks = 4;
        if (!har_files::file_has_header(thisunit, "XXNB")) return;
        std::array<int32_t, 1> value{};
        std::string lname = fixed::blanks(70);
        getimc(thisunit, "XXNB", value, 1, 1, 1, 1, lname, errmes);
        numberofblanks = value[0];
    } else {
        error_text::stop_with_errmes("KVFLNB", "E-Unexpected ACTION:" + std::string(action),
                                     termination::internal_error, errmes);
    }
}

void kvdt4b(std::string_view action, int32_t drtun, int32_t unfun, int32_t lldaf, std::string_view header,
            bool& headfd, int32_t& totlin, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDT4B"};
    kv_callinfo::call_frame frame(name);
    const text_copy c(drtun, unfun, lldaf, errmes);
    // A blank-padded action is accepted; the error text below quotes it as it was passed.
    const std::string_view a = fixed::trim(action);
    constexpr std::array<std::string_view, 9> actions{"dto4b", "tto4b", "dtoha", "ttoha", "4btod",
                                                      "4btot", "hatod", "hatot", "4bto4b"};
    if (std::find(actions.begin(), actions.end(), a) == actions.end()) {
        c.internal("E-Unexpected ACTION: " + std::string(action));
    }
    // True for a direct-access file on either side of the copy. For the other actions lldaf is not
    // checked, and the copy does not use it.
    const bool direct = a == "dto4b" || a == "dtoha" || a == "4btod" || a == "hatod";
    // A direct-access record is read into the line buffer whole, and holds something.
    if (direct && lldaf > mmline) c.internal("E-MMLINE is too small");
    if (direct && lldaf < 1) c.internal("E-LLDAF,MAXL problem");
    // The header is written as the tag record just as it is given, so a shorter name must come
    // padded to four characters.
    if (header.size() != 4) c.internal("E-HEADER problem");
    if (a == "dto4b" || a == "tto4b" || a == "dtoha" || a == "ttoha") {
        // The ending picks the style written: "dtoha" and "ttoha" give a header array, the "4b"
        // endings a tagged run of records. headfd is left unset by these four.
        text_to_header(c, direct, a.ends_with("ha"), header, totlin);
    } else if (a == "4btod" || a == "4btot") {
        header_4b_to_text(c, direct, header, headfd, totlin);
    } else if (a == "hatod" || a == "hatot") {
        header_ha_to_text(c, direct, header, headfd, totlin);
    } else {
        // Only "4bto4b" can arrive here, since the list check above stops on every unknown action.
        header_4b_to_4b(c, header, headfd, totlin);
    }
}
