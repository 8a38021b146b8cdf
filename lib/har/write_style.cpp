#include "har/write_style.h"

#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "har/get_routines.h"
#include "har/put_routines.h"
#include "har/read_header_methods.h"
#include "har/sequential_blocks.h"

namespace {

constexpr std::string_view caller = "KVFLWT";
constexpr std::size_t tag_width = 4;
constexpr int32_t headers_scanned = 6;
constexpr std::size_t type_record_length = 92;  // blanks, type, storage, long name, 3 words

[[noreturn]] void internal_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

[[noreturn]] void read_failure(int32_t ios, int32_t unit, std::string& errmes) {
    stop_on_read_failure(caller, "E-Read error", ios, unit, errmes);
}

bool valid(std::string_view style) { return style == "ha" || style == "4b"; }

std::string_view text_of(std::span<const std::byte> b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

int32_t word_at(std::span<const std::byte> b, std::size_t at) {
    int32_t w = 0;
    std::memcpy(&w, b.data() + at, sizeof w);
    return w;
}

// The records of a file from its start, each known by its first four characters.
class record_scan {
public:
    record_scan(int32_t unit, std::string& errmes)
        : unit_(unit), errmes_(errmes), stream_(units::options(unit)->access == units::file_access::stream) {}

    // The first characters of the next record (fewer when it is shorter); false at the end.
    bool next(std::string& tag) {
        std::vector<std::byte> head;
        if (!record(head, tag_width)) return false;
        tag.assign(text_of(head));
        return true;
    }

    // The next record whole; false at the end of the file.
    bool record(std::vector<std::byte>& body, std::size_t keep = SIZE_MAX) {
        return stream_ ? stream_record(body, keep) : sequential_record(body, keep);
    }

    bool stream() const { return stream_; }

private:
    bool sequential_record(std::vector<std::byte>& body, std::size_t keep) {
        int32_t ios = 0;
        if (keep == SIZE_MAX) {
            ios = units::read_record(unit_, body);
        } else {
            body.resize(keep);
            std::size_t length = 0;
            ios = units::read_record(unit_, body, length);
            if (ios == 0) body.resize(std::min(length, keep));
        }
        if (ios == units::iostat_end_of_file) return false;
        if (ios != 0) read_failure(ios, unit_, errmes_);
        return true;
    }

    bool stream_record(std::vector<std::byte>& body, std::size_t keep) {
        std::array<std::byte, 4> w{};
        std::size_t got = 0;
        int32_t ios = units::read_stream(unit_, pos_, w, got);
        if (ios == units::iostat_end_of_file && got == 0) return false;
        if (ios != 0) read_failure(ios, unit_, errmes_);
        const int32_t length = word_at(w, 0);
        if (length < 0) read_failure(units::iostat_bad_record, unit_, errmes_);
        // The closing length first: a length beyond the file's end is found before the body
        // is allocated.
        ios = units::read_stream(unit_, pos_ + 4 + length, w, got);
        if (ios != 0) read_failure(ios, unit_, errmes_);
        if (word_at(w, 0) != length) damaged_record(length, word_at(w, 0));
        body.resize(std::min<std::size_t>(static_cast<std::size_t>(length), keep));
        ios = units::read_stream(unit_, pos_ + 4, body, got);
        if (ios != 0) read_failure(ios, unit_, errmes_);
        pos_ += static_cast<int64_t>(length) + 8;
        // The block readers go on from the next record.
        ios = units::read_stream(unit_, pos_, {}, got);
        if (ios != 0 && ios != units::iostat_end_of_file) read_failure(ios, unit_, errmes_);
        return true;
    }

    // A record whose closing length is not its opening one: the file is damaged.
    [[noreturn]] void damaged_record(int32_t opening, int32_t closing) {
        kv_output::kv_to_out('t', 0, " %% The record at byte ", std::to_string(pos_), " of file '",
                             units::file_name(unit_), "' opens with length ", std::to_string(opening),
                             " but closes with ", std::to_string(closing), ": the file is damaged.");
        error_text::stop_with_errmes(caller, "Mismatch in records length", termination::reached_by_input, errmes_);
    }

    int32_t unit_;
    std::string& errmes_;
    bool stream_;
    int64_t pos_ = 1;
};

// The value of XXWT, whose tag record has just been read: its type record, then one
// string block; written as a new-style header (WriteHAV3 = always), a marker record and
// subheaders, read by the header reader that knows them.
std::string read_xxwt(record_scan& scan, int32_t unit, std::string& errmes) {
    constexpr int32_t longest = 512;
    std::vector<std::byte> type;
    if (!scan.record(type)) read_failure(units::iostat_end_of_file, unit, errmes);
    const std::string_view code = text_of(type).substr(std::min<std::size_t>(type.size(), 4), 2);
    if (code == "V3" || code == "V4") {
        // The style is read as the file is opened, before the file's index is built.
        kvrew(unit, errmes);
        read_header_methods::create_har_file_index(unit);
        std::array<std::string, 1> value = {std::string(2, ' ')};
        int32_t nsread = 0;
        int32_t chl = 0;
        std::string lname(70, ' ');
        getcvn(unit, "XXWT", value, 1, 1, nsread, chl, lname, errmes);
        return value[0];
    }
    if (type.size() < type_record_length) read_failure(units::iostat_end_of_file, unit, errmes);
    const int32_t string_length = word_at(type, type_record_length - 4);
    if (string_length < 1 || string_length > longest) read_failure(units::iostat_bad_record, unit, errmes);
    std::array<std::string, 1> value = {std::string(static_cast<std::size_t>(string_length), ' ')};
    int32_t total = 0;
    std::string tfilpb(4, ' ');
    if (scan.stream()) {
        xmrcbd(unit, "XXWT", value, string_length, 1, string_length, total, "    ", tfilpb, errmes);
    } else {
        r1c1bd(unit, "XXWT", value, string_length, 1, total, "    ", tfilpb, errmes);
    }
    return value[0];
}

// The style recorded on the file, "4b" when XXWT is not among its first headers.
std::string read_style(int32_t unit, std::string& errmes) {
    kvrew(unit, errmes);
    record_scan scan(unit, errmes);
    std::string tag;
    int32_t headers = 0;
    while (headers < headers_scanned && scan.next(tag)) {
        if (fixed::is_blank(tag)) continue;
        ++headers;
        if (tag == "XXWT") return read_xxwt(scan, unit, errmes);
    }
    return "4b";
}

}  // namespace

void kvflwt(std::string_view action, int32_t thisunit, std::string& thisfilewritetype, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVFLWT"};
    kv_callinfo::call_frame frame(name);
    if (action == "wr") {
        if (thisfilewritetype != "4b") {
            bool& report = kvbas1_variables::vars().putcv_write_log_report;
            report = false;
            const std::array<std::string, 1> value = {fixed::make(thisfilewritetype, 2)};
            putcv(thisunit, "XXWT", value, 1, 1, 1, 2, fixed::make("How this file is written - ha or 4b", 70), errmes);
            report = true;
        }
    } else if (action == "rd") {
        const std::string style = read_style(thisunit, errmes);
        if (!valid(style)) {
            // The file says so in its header XXWT: a damaged file.
            kv_output::kv_to_out('t', 0, " %% Header 'XXWT' of file '", units::file_name(thisunit),
                                 "' says neither 'ha' nor '4b'.");
            error_text::stop_with_errmes(caller, "E-Unexpected WriteType:" + style, termination::reached_by_input,
                                         errmes);
        }
        fixed::assign(thisfilewritetype, style);
        kvrew(thisunit, errmes);
        return;
    } else {
        return internal_stop("E-Unexpected ACTION:" + std::string(action), errmes);
    }
    // The style to write comes from the program, not from a file.
    if (!valid(thisfilewritetype)) internal_stop("E-Unexpected WriteType to write:" + thisfilewritetype, errmes);
}
