// Passing over block-record arrays by their records-to-come counters, and the size of the
// array at hand. Sequential units are read record by record; stream units are moved by
// the length words, reading only the leading fields of each record.
#include <cstring>
#include <optional>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/sequential_files.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_search.h"

namespace {

bool is_stream(int32_t unit) {
    const std::optional<units::open_options> options = units::options(unit);
    return options && options->access == units::file_access::stream;
}

// The leading fields of one record: its length word (stream only), the fill and the
// counters that follow it.
struct leading_fields {
    int32_t length = 0;
    std::string fill;
    int64_t counter = 0;  // records to come (int4, or int8 in 8-byte-counter arrays)
    int32_t total = 0;    // read only when asked for
};

// Reads the leading fields of a record: `fill_size` characters, then an int4 or int8
// counter and, with `with_total`, an int4 total. On a stream unit the record starts at
// `pos`, which moves to the next record. Returns the I/O status (a record too short for
// the fields is a read error).
int32_t read_leading(int32_t unit, bool stream, int64_t& pos, std::size_t fill_size, bool wide_counter,
                     bool with_total, leading_fields& f) {
    const std::size_t counter_size = wide_counter ? 8 : 4;
    const std::size_t wanted = fill_size + counter_size + (with_total ? 4 : 0);
    std::vector<std::byte> bytes(wanted + (stream ? 4 : 0));
    int32_t ios = 0;
    std::size_t got = 0;
    std::size_t offset = 0;
    if (stream) {
        ios = units::read_stream(unit, pos, bytes, got);
        if (ios == 0) {
            f.length = sequential_blocks::load_int4(bytes.data());
            if (f.length < 0 || static_cast<std::size_t>(f.length) < wanted) ios = units::iostat_bad_record;
            pos += int64_t{f.length} + 8;
        }
        offset = 4;
    } else {
        ios = units::read_record(unit, bytes, got);
        if (ios == 0 && got < wanted) ios = units::iostat_bad_record;
    }
    if (ios != 0) return ios;
    const std::byte* p = bytes.data() + offset;
    f.fill.assign(reinterpret_cast<const char*>(p), fill_size);
    p += fill_size;
    if (wide_counter) {
        std::memcpy(&f.counter, p, 8);
    } else {
        f.counter = sequential_blocks::load_int4(p);
    }
    if (with_total) f.total = sequential_blocks::load_int4(p + counter_size);
    return 0;
}

class skipper {
public:
    skipper(int32_t unit, std::string_view filpb, std::string& tfilpb, std::string& errmes)
        : unit_(unit), stream_(is_stream(unit)), filpb_(filpb), tfilpb_(tfilpb), errmes_(errmes) {}

    // Passes over nskip arrays; a failed read or a damaged file ends the run.
    bool run(int32_t nskip) {
        if (stream_ && units::stream_position(unit_, pos_) != 0) return fail_read(units::iostat_not_connected);
        for (int32_t k = 0; k < nskip; ++k) {
            if (!(stream_ ? stream_array() : sequential_array())) return false;
        }
        if (!stream_) return true;
        std::size_t got = 0;
        const int32_t ios = units::read_stream(unit_, pos_, {}, got);
        return ios == 0 || fail_read(ios);
    }

private:
    bool stream_array() {
        leading_fields f;
        if (!next(false, f, true)) return false;
        if (f.counter == -1) return wide_counter_records();
        if (f.counter < -1) return damaged("E-Unexpected negative NREC");
        for (int64_t expected = f.counter - 1; f.counter != 1; --expected) {
            if (!next(false, f, false)) return false;
            if (f.counter != expected || expected < 1) return stop_with_caller_text();
        }
        return true;
    }

    bool wide_counter_records() {
        leading_fields f;
        if (!next(true, f, false)) return false;
        if (f.counter < 1) return damaged("E-Expect NRECI8 to be at least 1");
        while (f.counter != 1) {
            const int64_t previous = f.counter;
            if (!next(true, f, false)) return false;
            if (f.counter != previous - 1) {
                return damaged("E-Expect KRECI8 to decrease by 1 [1]");
            }
        }
        return true;
    }

    bool sequential_array() {
        leading_fields f;
        if (!next(false, f, true) || !refuse_negative(f.counter)) return false;
        if (f.counter == 1) return true;
        const int64_t first = f.counter;
        for (int64_t k = 0; k < first - 2; ++k) {
            const int64_t previous = f.counter;
            if (!next(false, f, false)) return false;
            if (f.counter != previous - 1) return stop_with_caller_text();
        }
        if (!next(false, f, true) || !refuse_negative(f.counter)) return false;
        // A first counter of 0 promises no further record.
        return (f.counter == 1 && first != 0) || stop_with_caller_text();
    }

    // Reads the next record's leading fields and checks its fill; the report of a wrong
    // fill shows the fill read where `colon` is set.
    bool next(bool wide, leading_fields& f, bool colon) {
        const int32_t ios = read_leading(unit_, stream_, pos_, filpb_.size(), wide, false, f);
        if (ios != 0) return fail_read(ios);
        fixed::assign(tfilpb_, f.fill);
        if (f.fill == filpb_) return true;
        return colon ? stop("Header Corrupted: Non blank at start:" + f.fill, termination::ordinary_error)
                     : stop("Header Corrupted: Non blank at start", termination::ordinary_error);
    }

    bool refuse_negative(int64_t counter) {
        if (counter == -1) return damaged("E-V3-Header not allowed on 4B file");
        if (counter < -1) return damaged("E-Unexpected negative NREC");
        return true;
    }

    bool stop(const std::string& text, int32_t type) {
        error_text::stop_with_errmes("SKARB", text, type, errmes_);
    }
    // Counters that the file's records contradict: the user's damaged file, named first.
    bool damaged(const std::string& text) {
        kvtun(unit_);
        return stop(text, termination::ordinary_error);
    }
    bool stop_with_caller_text() {
        termination::error_stop("SKARB", errmes_, termination::ordinary_error);
    }
    bool fail_read(int32_t ios) {
        stop_on_read_failure("SKARB", std::string(errmes_), ios, unit_, errmes_);
    }

    int32_t unit_;
    bool stream_;
    std::string_view filpb_;
    std::string& tfilpb_;
    std::string& errmes_;
    int64_t pos_ = 0;
};

}  // namespace

void skarb(int32_t unit, int32_t nskip, std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"SKARB"};
    kv_callinfo::call_frame frame(name);
    if (filpb.size() != tfilpb.size()) {
        error_text::stop_with_errmes("SKARB", "File size is wrong", termination::ordinary_error, errmes);
    }
    if (nskip < 1) {
        termination::error_stop("SKARB", errmes, termination::ordinary_error);
    }
    skipper(unit, filpb, tfilpb, errmes).run(nskip);
}

void rhmd1v2(int32_t unit, bool isblnk, bool noskip, int32_t& ndata, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RHMD1V2"};
    kv_callinfo::call_frame frame(name);
    std::string& tfilpb = kvbas1_variables::vars().tfilpb;
    const bool stream = is_stream(unit);
    int64_t start = 0;
    int32_t ios = stream ? units::stream_position(unit, start) : 0;
    int64_t after = start;
    leading_fields f;
    if (ios == 0) ios = read_leading(unit, stream, after, isblnk ? tfilpb.size() : 0, false, true, f);
    if (ios == 0) {
        if (isblnk) fixed::assign(tfilpb, f.fill);
        ndata = f.total;
        std::size_t got = 0;
        if (noskip) {
            ios = stream ? units::read_stream(unit, start, {}, got) : units::backspace(unit);
        } else if (stream) {
            ios = units::read_stream(unit, after, {}, got);
        }
    }
    if (ios != 0) {
        stop_on_read_failure("RHMD1V2", std::string(errmes), ios, unit, errmes);
    }
    if (noskip || f.counter <= 1) return;
    if (!isblnk) {
        error_text::stop_with_errmes("RHMD1V2", "Deprecated feature HAR without blank", termination::ordinary_error,
                                     errmes);
    }
    skarb(unit, 1, "    ", tfilpb, errmes);
}

void rhmd1(int32_t unit, bool isblnk, int32_t& ndata, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RHMD1"};
    kv_callinfo::call_frame frame(name);
    rhmd1v2(unit, isblnk, false, ndata, errmes);
}
