/*
 * Recognises binary files framed in one of two record conventions and copies them into the other
 * under a temporary name. kvcvbf asks kvclf whether conversion is wanted and passes on to
 * kvlahcvb, which probes the file, gets a name from kvlahtmn and has kvtclf make the copy. kvtclf
 * owns the units and their clean-up, and walk_records does the work record by record, so the same
 * loop serves a quick probe, a read-only check and a conversion. A false result means that no
 * usable copy exists; a file that ends inside a record ends the run instead.
 */
#include "files/record_conventions.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/os_services.h"
#include "base/random_numbers.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/run_cleanup.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/sequential_files.h"

namespace kvcvnm {

// One block for the whole run, created at the first call and registered with the run state; opsfpn
// fills it before each opening.
block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace kvcvnm

namespace {

// The first byte of a file in the marked convention. It stands before the first record and belongs
// to none.
constexpr std::byte marker{0xFD};
constexpr int32_t conversion_attempts = 30;
constexpr int32_t temporary_name_attempts = 999999;

// Both conventions put a length before and after each record. four_byte uses four bytes, low byte
// first; marked uses one to four bytes whose two low bits count the extra ones. A 4-byte record is
// 04 00 00 00, body, 04 00 00 00 in the first, and 10, body, 14 in the second (hexadecimal), where
// the trailing value is 5 because it also covers the leading length byte.
enum class convention { marked, four_byte };

// quick limits the test to the first record length; nothing is read after it.
struct file_type {
    convention kind = convention::four_byte;
    bool quick = false;
};

[[noreturn]] void internal_stop(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::internal_error);
}

// Each unit taken here must go back through free_unit on every path that returns.
int32_t take_unit(std::string& errmes) {
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    return unit;
}

void free_unit(int32_t unit, std::string& errmes) { kvunit("end", unit, errmes); }

// Stream access is used for reading and writing alike, because the record lengths are interpreted
// and produced here and not by the unit layer.
units::open_options stream_options(units::file_status status, units::file_action action) {
    units::open_options o;
    o.status = status;
    o.action = action;
    o.form = units::file_form::unformatted;
    o.access = units::file_access::stream;
    o.owner_only = true;
    return o;
}

// The byte transfers of one conversion; a file that ends too early or a copy that cannot
// be written ends the run.
class converter {
public:
    // Neither opens nor closes the units, which stay with kvtclf; the reference to errmes must
    // outlive the object.
    converter(int32_t in, int32_t out, std::string& errmes) : in_(in), out_(out), errmes_(errmes) {}

    // Reads n bytes; false at the end of the file before the first of them. A file that
    // ends inside them ends the run.
    bool read(std::byte* dest, std::size_t n) {
        // got separates a clean end between records from a cut one: end of file with 0 of 4 bytes
        // returns false, with 2 of 4 it ends the run.
        std::size_t got = 0;
        const int32_t ios = units::read_stream(in_, std::span(dest, n), got);
        if (ios == 0) return true;
        if (ios == units::iostat_end_of_file && got == 0) return false;
        stop_on_read_failure("KVTCLF", "E-File ends inside a record", ios, in_, errmes_);
    }
    // For places where more bytes must follow, so even an end before the first byte is fatal. A
    // zero-length record reads nothing.
    void read_all(std::byte* dest, std::size_t n) {
        if (n > 0 && !read(dest, n)) {
            stop_on_read_failure("KVTCLF", "E-File ends inside a record", units::iostat_end_of_file, in_, errmes_);
        }
    }
    // A record length must fit in what is left of the file before anything is sized by it.
    void check_length(int64_t length) {
        // Positions count from 1, so pos - 1 bytes are already consumed. In a 20-byte file with 4
        // bytes read, pos is 5 and 16 bytes are left; a length of 17 is refused. Without this a
        // damaged length could ask for a huge buffer.
        int64_t size = 0, pos = 0;
        units::size(in_, size);
        units::stream_position(in_, pos);
        if (length < 0 || length > size - (pos - 1)) {
            stop_on_read_failure("KVTCLF", "E-File ends inside a record", units::iostat_end_of_file, in_, errmes_);
        }
    }
    void write(std::span<const std::byte> bytes) {
        if (const int32_t ios = units::write_stream(out_, bytes); ios != 0) {
            stop_on_write_failure("KVTCLF", "E-Write error on converted copy", ios, out_, errmes_);
        }
    }
    // Bytes are taken out by shifts, so the order in the file does not depend on the machine: 1000
    // is written as E8 03 00 00.
    void write_four(int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        const std::array<std::byte, 4> w{std::byte(v & 0xff), std::byte((v >> 8) & 0xff),
                                         std::byte((v >> 16) & 0xff), std::byte(v >> 24)};
        write(w);
    }
    // The trailing length word of the marked convention after a leading word with k extra
    // bytes and a body of `length`; false when it is malformed.
    bool read_marked_trailer(int32_t k, int32_t length, int32_t& confirmed) {
        // The trailing word holds length + k + 1, one more than n, so each limit is one below that
        // of wr_lse. For n = 62 the value 63 still fits one byte; for n = 63 the value 64 takes
        // two.
        const int64_t n = int64_t{k} + length;
        const int32_t count = n <= 62 ? 1 : n <= 16382 ? 2 : n <= 4194302 ? 3 : 4;
        std::array<std::byte, 4> b{};
        read_all(b.data(), static_cast<std::size_t>(count));
        const auto last = static_cast<uint32_t>(b[static_cast<std::size_t>(count - 1)]);
        // The trailing word is stored in reverse, so its count of extra bytes sits in the last
        // byte and must agree with the size worked out from the length.
        if (static_cast<int32_t>(last & 3u) != count - 1) return false;
        // For a record of 100 with k = 1 the bytes are 01 99: 99 without its two low bits is 98,
        // 01 goes in above it to give 198, or 408, and 408 / 4 - 1 - 1 = 100.
        uint32_t value = last & ~3u;
        for (int32_t back = 1; back < count; ++back) {
            value |= static_cast<uint32_t>(b[static_cast<std::size_t>(count - 1 - back)]) << (8 * back);
        }
        confirmed = static_cast<int32_t>(value >> 2) - k - 1;
        return true;
    }

    int32_t in() const { return in_; }
    int32_t out() const { return out_; }

private:
    int32_t in_;
    int32_t out_;
    std::string& errmes_;
};

bool classify_read(std::string_view code, file_type& t) {
    if (code == "laq" || code == "lah") {
        t = {convention::marked, code == "laq"};
    } else if (code == "fuq" || code == "fuj") {
        t = {convention::four_byte, code == "fuq"};
    } else {
        return false;
    }
    return true;
}

// A blank code leaves t empty, which turns the pass into a check that writes nothing.
bool classify_write(std::string_view code, std::optional<convention>& t) {
    if (code == "lah") {
        t = convention::marked;
    } else if (code == "fuj") {
        t = convention::four_byte;
    } else if (fixed::is_blank(code)) {
        t.reset();
    } else {
        return false;
    }
    return true;
}

// Widened to unsigned before shifting, so a set top bit is well defined. It comes out as a
// negative length, which check_length refuses.
int32_t four_byte_value(const std::array<std::byte, 4>& w) {
    return static_cast<int32_t>(static_cast<uint32_t>(w[0]) | static_cast<uint32_t>(w[1]) << 8 |
                                static_cast<uint32_t>(w[2]) << 16 | static_cast<uint32_t>(w[3]) << 24);
}

std::string_view not_this(convention c) {
    return c == convention::marked ? "This is not a Lahey file" : "This is not a Fujitsu file";
}

// The record loop and the first byte; returns whether the file passed, `reason` set when
// it did not.
bool walk_records(converter& io, file_type rd, std::optional<convention> wr, std::string& reason,
                  std::string& errmes) {
    std::byte first{};
    std::size_t got = 0;
    const int32_t first_ios = units::read_stream(io.in(), std::span(&first, 1), got);
    // An empty file gets a reason; any other failed first read returns false with the reason still
    // blank, and kvtclf then prints none.
    if (first_ios == units::iostat_end_of_file) fixed::assign(reason, "This is an emtpy file");
    if (first_ios != 0) return false;
    if (rd.kind == convention::marked && first != marker) {
        fixed::assign(reason, not_this(rd.kind));
        return false;
    }
    // In this convention the byte just read is part of the first length, so reading starts over.
    // In the marked one it was the marker and stays consumed.
    if (rd.kind == convention::four_byte) {
        if (const int32_t ios = units::rewind(io.in()); ios != 0) {
            kv_output::kv_to_out('t', 0, R"(\\n Error rewinding unit )", m_str::str_from_int(io.in()), ". IOSTAT=",
                                 m_str::str_from_int(ios));
            // An end-of-file status is replaced by 1, because stop_on_read_failure would otherwise
            // report an end-of-file error where the rewind failed.
            stop_on_read_failure("KVTCLF", "E-Rewind error", ios == units::iostat_end_of_file ? 1 : ios, io.in(),
                                 errmes);
        }
    }
    std::vector<std::byte> body;
    for (;;) {
        int32_t length = 0;
        int32_t k = 0;
        if (rd.kind == convention::marked) {
            bool eof = false;
            get_rl(io.in(), true, length, k, eof, errmes);
            // Running out of data exactly between two records is the successful end of the walk.
            if (eof) return true;
        } else {
            std::array<std::byte, 4> w{};
            if (!io.read(w.data(), w.size())) return true;
            length = four_byte_value(w);
        }
        // The quick test passes when the first record is exactly 4 bytes long, or when a marked
        // file ends right after its marker. It only suggests the convention; the full walk
        // confirms it.
        if (rd.quick) {
            if (length == 4) return true;
            fixed::assign(reason, not_this(rd.kind));
            return false;
        }
        io.check_length(length);
        // Extra bytes of the leading word written to the copy. It is kept apart from k, which
        // describes the word read, because the trailing word of the copy depends on it.
        int32_t copy_k = 0;
        if (wr == convention::marked) {
            wr_lse(io.out(), "s", length, copy_k, errmes);
        } else if (wr == convention::four_byte) {
            io.write_four(length);
        }
        body.assign(static_cast<std::size_t>(length), std::byte{0});
        io.read_all(body.data(), body.size());
        if (wr) io.write(body);
        // Asks for the record's memory to be given back before the next one is sized, so a large
        // record does not keep its buffer.
        body.clear();
        body.shrink_to_fit();

        int32_t confirmed = 0;
        if (rd.kind == convention::marked) {
            if (!io.read_marked_trailer(k, length, confirmed)) {
                fixed::assign(reason, not_this(rd.kind));
                return false;
            }
        } else {
            std::array<std::byte, 4> w{};
            io.read_all(w.data(), w.size());
            confirmed = four_byte_value(w);
        }
        // The body is already in the copy by now; returning false makes kvtclf remove that
        // incomplete copy.
        if (confirmed != length) {
            fixed::assign(reason, not_this(rd.kind));
            return false;
        }
        // The trailing word counts the body and the whole leading word. For a 100-byte record
        // copy_k is 1, so 102 is written.
        if (wr == convention::marked) {
            int32_t unused = 0;
            wr_lse(io.out(), "e", length + copy_k + 1, unused, errmes);
        } else if (wr == convention::four_byte) {
            io.write_four(length);
        }
    }
}

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// A file that begins like one of the other convention but whose records are not framed in
// it is the user's damaged file, which no further try converts: its reason is said and the
// run ends naming it.
void refuse_if_unconvertible(std::string_view filnam, std::string_view from, std::string& errmes) {
    // Reads the source alone, with messages on, to tell a damaged source from a copy that could
    // not be made. Returning means the source is sound, and kvlahcvb may try again under another
    // name.
    bool doneok = false;
    bool readable = false;
    kvtclf(from, filnam, "", "", false, doneok, readable, errmes);
    if (readable) return;
    kv_output::kv_to_out('t', 0, R"( %% Cannot convert binary file \\b')", fixed::trim(filnam), "'.");
    fixed::assign(errmes, "E-Could not do file conversion");
    termination::error_stop("KVLAHCVB", errmes, termination::ordinary_error);
}

}  // namespace

// doneok is true on every return, even when a file could not be opened; result is true only when
// the records passed and, if a copy was asked for, it was also closed without error. wrflnm is
// used only with a nonblank wrfltp.
void kvtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp, std::string_view wrflnm,
            bool silent, bool& doneok, bool& result, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTCLF"};
    kv_callinfo::call_frame frame(name);
    doneok = false;
    result = false;
    std::string reason(80, ' ');
    file_type rd;
    std::optional<convention> wr;
    // Both codes are checked before any unit is taken.
    if (!classify_read(rdfltp, rd)) return internal_stop("KVTCLF", "E-Unexpected RDFLTP", errmes);
    if (!classify_write(wrfltp, wr)) return internal_stop("KVTCLF", "E-Unexpected WRFLTP", errmes);

    const int32_t rdun = take_unit(errmes);
    const int32_t wrun = take_unit(errmes);
    bool input_open = false;
    bool copy_open = false;
    const std::string input_name = trimmed(rdflnm);
    const std::string copy_name = trimmed(wrflnm);
    if (units::open(rdun, input_name, stream_options(units::file_status::old_file, units::file_action::read)) != 0) {
        if (!silent) kv_output::kv_to_out('t', 0, R"(Unable to open old file \\b)", input_name);
    } else {
        input_open = true;
        termination_types::add_file_handle(rdun, "", "keep", input_name);
        if (wr) {
            // The copy replaces the (empty) file its name was made for; it is removed again
            // whenever it is not complete, also by the fatal-error exit. The name is registered
            // already: the stretch keeps an interrupt's undo from falling before the file exists.
            int32_t ios = 0;
            {
                const run_cleanup::creating stretch;
                ios = units::open(wrun, copy_name,
                                  stream_options(units::file_status::replace, units::file_action::write));
            }
            if (ios != 0) {
                if (!silent) kv_output::kv_to_out('t', 0, R"(Unable to open new file \\b)", copy_name);
            } else {
                copy_open = true;
                termination_types::add_file_handle(wrun, "", "delete", copy_name);
            }
        }
        if (!wr || copy_open) {
            converter io(rdun, wrun, errmes);
            // The marker has to be in the copy before the first leading length that walk_records
            // writes.
            if (wr == convention::marked) io.write(std::span(&marker, 1));
            result = walk_records(io, rd, wr, reason, errmes);
        }
    }

    doneok = true;
    if (!result && !silent && !fixed::is_blank(reason)) kv_output::kv_to_out('t', 0, R"(\\n )", reason, R"(.\\n)");
    if (input_open) {
        units::close(rdun, units::close_mode::keep);
        termination_types::delete_file_handle(rdun);
    }
    if (copy_open) {
        // A copy that failed is deleted. A sound one still counts as failed if closing it fails,
        // since its last bytes may not have reached the file. The handle is dropped only after the
        // close, so the copy stays registered until then.
        if (units::close(wrun, result ? units::close_mode::keep : units::close_mode::remove) != 0) result = false;
        termination_types::delete_file_handle(wrun);
    }
    free_unit(rdun, errmes);
    free_unit(wrun, errmes);
}

// Writes one length word of the marked convention, "s" before a record and "e" after it. nextra
// returns the number of bytes beyond the first, which the caller needs for the trailing value.
void wr_lse(int32_t wrun, std::string_view action, int32_t rlen, int32_t& nextra, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR_LSE"};
    kv_callinfo::call_frame frame(name);
    const bool leading = action == "s";
    if (!leading && action != "e") return internal_stop("WR_LSE", "E-Unexpected ACTION", errmes);
    // Thirty bits carry the value.
    if (rlen < 0 || rlen >= (1 << 30)) return internal_stop("WR_LSE", "E-Unexpected RLEN", errmes);
    // One to four bytes leave 6, 14, 22 or 30 bits for the value once the two count bits are
    // taken: 63 needs no extra byte, 64 needs one.
    nextra = rlen <= 63 ? 0 : rlen <= 16383 ? 1 : rlen <= 4194303 ? 2 : 3;
    // With the limit above, the largest word is exactly 32 bits of ones, so the unsigned product
    // cannot overflow. For 100 it is 100 * 4 + 1 = 401, or 191 in hexadecimal.
    const uint32_t word = static_cast<uint32_t>(rlen) * 4u + static_cast<uint32_t>(nextra);
    std::array<std::byte, 4> bytes{};
    const auto count = static_cast<std::size_t>(nextra + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const auto b = std::byte((word >> (8 * i)) & 0xff);
        // The leading word goes low byte first (91 01 for 100) so a forward reader meets the count
        // first. The trailing word is reversed so that the count is its last byte, where
        // read_marked_trailer looks for it.
        bytes[leading ? i : count - 1 - i] = b;
    }
    if (const int32_t ios = units::write_stream(wrun, std::span(bytes.data(), count)); ios != 0) {
        stop_on_write_failure("WR_LSE", "E-Write error on converted copy", ios, wrun, errmes);
    }
}

void get_rl(int32_t rdun, bool silent, int32_t& rlen, int32_t& rl_size, bool& eof, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GET_RL"};
    kv_callinfo::call_frame frame(name);
    (void)silent;
    eof = false;
    rlen = -1;
    rl_size = -1;
    std::array<std::byte, 4> b{};
    std::size_t got = 0;
    // The first byte alone tells how many more belong to the word. End of file here is a normal
    // end and leaves rlen and rl_size at -1; inside the word it ends the run.
    int32_t ios = units::read_stream(rdun, std::span(b.data(), 1), got);
    if (ios == units::iostat_end_of_file) {
        eof = true;
        return;
    }
    if (ios != 0) return stop_on_read_failure("GET_RL", "E-Read error", ios, rdun, errmes);
    const auto first = static_cast<uint32_t>(b[0]);
    rl_size = static_cast<int32_t>(first & 3u);
    ios = units::read_stream(rdun, std::span(b.data() + 1, static_cast<std::size_t>(rl_size)), got);
    if (ios != 0) return stop_on_read_failure("GET_RL", "E-File ends inside a length word", ios, rdun, errmes);
    // For the bytes 91 01 the count is 1, 91 becomes 90, 01 goes in above it to give 190, or 400,
    // and 400 / 4 gives 100.
    uint32_t value = first & ~3u;
    for (int32_t i = 1; i <= rl_size; ++i) value |= static_cast<uint32_t>(b[static_cast<std::size_t>(i)]) << (8 * i);
    rlen = static_cast<int32_t>(value >> 2);
}

void kvlahtbf(std::string_view filnam, int32_t& omess, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVLAHTBF"};
    kv_callinfo::call_frame frame(name);
    bool testlf = false;
    kvtlf(testlf, errmes);
    if (!testlf) return;
    bool doneok = false;
    bool result = false;
    // Reason 22 is set only when the quick test for the marked convention passes; otherwise the
    // caller's omess is left alone.
    kvtclf("laq", filnam, "", "", true, doneok, result, errmes);
    if (result) omess = 22;
}

void kvcvbf(std::string_view filnam, bool& isconv, std::string& convnm, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCVBF"};
    kv_callinfo::call_frame frame(name);
    isconv = false;
    if (convnm.size() < filnam.size()) return internal_stop("KVCVBF", "E-CONVNM not long enough", errmes);
    // Filled in first, so the caller can open convnm whether or not a conversion follows.
    fixed::assign(convnm, filnam);
    bool convlf = false;
    bool echcon = false;
    kvclf(convlf, echcon, errmes);
    if (convlf) kvlahcvb(filnam, echcon, isconv, convnm, errmes);
}

void kvclf(bool& convlf, bool& echcon, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCLF"};
    kv_callinfo::call_frame frame(name);
    // Three letters are valid: 'n' for no conversion, 'y' to convert quietly, and 'Y' to convert
    // and say so.
    char& letter = run_control::flags().position(12);
    convlf = letter == 'y' || letter == 'Y';
    echcon = letter == 'Y';
    if (convlf || letter == 'n') return;
    // Stored before the stop, so a later call finds a valid letter. With an error already in
    // errmes the run goes on without conversion.
    letter = 'n';
    if (!error_text::is_error(errmes)) internal_stop("KVCLF", "E-Unexpected Report info in KVRCON(12:12)", errmes);
}

void kvlahcvb(std::string_view filnam, bool echcon, bool& isconv, std::string& convnm, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVLAHCVB"};
    kv_callinfo::call_frame frame(name);
    isconv = false;
    if (convnm.size() < filnam.size()) return internal_stop("KVLAHCVB", "E-CONVNM not long enough", errmes);
    fixed::assign(convnm, filnam);

    std::string code(6, ' ');
    kvccmp(code, errmes);
    bool own_is_marked = false;
    // The code fills a six-character field, so shorter names are compared with their blanks. It
    // settles which convention is the program's own; the file is then tested for the other one.
    if (code == "LF90  ") {
        own_is_marked = true;
    } else if (code != "LF95  " && code != "IF32  " && code != "IF64  " && code != "IF64IT" && code != "GFUnix" &&
               code != "GF32  " && code != "GF64  ") {
        return internal_stop("KVLAHCVB", "E-Unexpected CMPILE", errmes);
    }
    const std::string_view quick = own_is_marked ? "fuq" : "laq";
    const std::string_view from = own_is_marked ? "fuj" : "lah";
    const std::string_view to = own_is_marked ? "lah" : "fuj";

    bool doneok = false;
    bool positive = false;
    // A file that does not look like the other convention, or cannot be opened, returns here with
    // its own name in convnm, and opening it is left to the caller.
    kvtclf(quick, filnam, "", "", true, doneok, positive, errmes);
    if (!positive) return;

    // A new try is worth making only when the copy failed, as when it could not be opened or
    // closed; each one uses a fresh name.
    for (int32_t attempt = 1; attempt <= conversion_attempts; ++attempt) {
        std::string tmpnam(512, ' ');
        kvlahtmn(".tmg", tmpnam, errmes);
        bool converted = false;
        kvtclf(from, filnam, to, tmpnam, true, doneok, converted, errmes);
        if (!converted) {
            // kvtclf may have removed the copy already, so a failure to delete it is ignored.
            std::error_code ignored;
            std::filesystem::remove(std::string(fixed::trim(tmpnam)), ignored);
            refuse_if_unconvertible(filnam, from, errmes);
            continue;
        }
        isconv = true;
        fixed::assign(convnm, tmpnam);
        if (echcon) {
            kv_output::kv_to_out('t', 0, own_is_marked ? R"([Converted Fujitsu file \\b)" : R"([Converted Lahey file \\b)",
                                 "\"", fixed::trim(filnam), "\"",
                                 own_is_marked ? R"( to Lahey file \\b)" : R"( to Fujitsu file \\b)", "\"",
                                 fixed::trim(tmpnam), "\"", ".]");
        }
        return;
    }
    kv_output::kv_to_out('t', 0, "ThisTry=", m_str::str_from_int(conversion_attempts + 1));
    internal_stop("KVLAHCVB", "E-Could not do file conversion", errmes);
}

void kvlahtmn(std::string_view suffix, std::string& tmpnam, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVLAHTMN"};
    kv_callinfo::call_frame frame(name);
    auto& v = kvbas1_variables::vars();
    // TEMP is looked up once per run and then taken from the shared variables.
    if (!v.envvaluetempknown) {
        int32_t length = 0;
        kvgetenv("TEMP", v.envvaluetempasstring, length, errmes);
        v.envvaluetempknown = true;
    }
    const std::string_view temp = fixed::trim(v.envvaluetempasstring);
    // A blank or unset TEMP means the current directory.
    const std::string dir = temp.empty() ? std::string(".") : std::string(temp);
    // Opening as a new file refuses an existing name with EEXIST, so finding a free name and
    // claiming it are one step.
    units::open_options create = stream_options(units::file_status::new_file, units::file_action::write);

    for (int32_t attempt = 1; attempt <= temporary_name_attempts; ++attempt) {
        const std::string candidate = dir + "/kv" + nd_random_number::random_str_ch19() + std::string(fixed::trim(suffix));
        // A longer name would not fit the caller's field, and another random name would not mend
        // that, so the search ends with the explanation below.
        if (candidate.size() > tmpnam.size()) break;
        const int32_t unit = take_unit(errmes);
        int32_t ios = 0;
        {
            const run_cleanup::creating stretch;  // an interrupt waits until the file is registered
            ios = units::open(unit, candidate, create);
            if (ios == 0) run_cleanup::add_file(candidate);  // the run's own temporary copy
        }
        // The empty file stays on disk to hold the name until kvtclf replaces it with the copy.
        if (ios == 0) units::close(unit, units::close_mode::keep);
        free_unit(unit, errmes);
        if (ios == 0) {
            fixed::assign(tmpnam, candidate);
            return;
        }
        // Only a name that is taken is worth another try.
        if (ios != EEXIST) break;
    }
    // Reached when the name is too long, when creation fails for a reason other than a taken name,
    // or when the attempts run out.
    kv_output::kv_to_out_1('t', 0, R"( \\n %% Unable to find a suitable name to use when\\n    converting binary file - see section 15.2.1 of KVD-4.)");
    kv_output::kv_to_out_1('t', 0, R"( Please set Environment variable TEMP to point to a\\n   simple place such as C:\TEMP and try again.)");
    if (temp.empty()) {
        kv_output::kv_to_out_1('t', 0, R"( [At present, it seems that TEMP is not set.]\\n)");
    } else {
        kv_output::kv_to_out('t', 0, R"( [At present, it seems that TEMP points to\\n   )", temp, R"(]\\n)");
    }
    fixed::assign(errmes, "E-Cannot find new temporary file name");
    termination::error_stop("KVLAHTMN", errmes, termination::ordinary_error);
}
