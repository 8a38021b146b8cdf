// The reader of a character run on a stream unit, which checks the framing itself.
#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"

namespace {

constexpr std::string_view caller = "XMRCBD";

// Stops without naming the file, which suits the argument checks made before any record is read.
[[noreturn]] void corrupted(std::string_view what, std::string& errmes) {
    error_text::stop_with_errmes(caller, what, termination::ordinary_error, errmes);
}

// Records of the file that do not bear out their framing or counters: the file is named.
[[noreturn]] void damaged(int32_t unit, std::string_view what, std::string& errmes) {
    // The stop does not return, so the file has to be named first.
    sequential_blocks::name_file(unit);
    corrupted(what, errmes);
}

// Reads bytes.size() bytes at `pos`; false after the end-of-file or read-error stop.
bool read_at(int32_t unit, int64_t pos, std::span<std::byte> bytes, std::string& errmes) {
    std::size_t got = 0;
    int32_t ios = units::read_stream(unit, pos, bytes, got);
    // A read that delivers too few bytes with status 0 is turned into an end of file, so a true
    // result means that `bytes` is completely filled.
    if (ios == 0 && got < bytes.size()) ios = units::iostat_end_of_file;
    if (ios == 0) return true;
    stop_on_read_failure(caller, ios == units::iostat_end_of_file ? "E--END OF FILE DURING READ" : "E--READ ERROR",
                         ios, unit, errmes);
}

}  // namespace

void xmrcbd(int32_t unit, std::string_view dimnam, std::span<std::string> arr, int32_t lenarr, int32_t arrst,
            int32_t lentor, int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"XMRCBD"};
    kv_callinfo::call_frame frame(name);
    if (arrst <= 0) return corrupted("Header Corrupted: Array start too small", errmes);
    // The fill of each record is copied over tfilpb in place, so both strings need the same size.
    if (filpb.size() != tfilpb.size()) return corrupted("Header Corrupted: Wrong size for fill string", errmes);
    const int64_t dim = static_cast<int64_t>(arr.size());
    // An empty array receives no strings, so the width check is skipped for it.
    if (dim > 0 && lenarr < lentor) {
        kv_output::kv_to_out('t', 0,
                             "\\\\n  **STOP because of attempt to read  more characters from unit ",
                             m_str::str_from_int(unit),
                             "\\\\n   than there is room for in the receiving character variables.");
        kv_output::kv_to_out('t', 0, "    LENTOREAD = ", m_str::str_from_int(lentor));
        kv_output::kv_to_out('t', 0, "    LEN(ARR(1)) = ", m_str::str_from_int(lenarr));
        return corrupted("E-ATTEMPT TO READ TOO MANY CHARACTERS", errmes);
    }
    // lentor is the width of a string in the record and lenarr its width in memory; the stride
    // through the body follows lentor.
    const std::size_t string_length = static_cast<std::size_t>(std::max(lentor, 0));
    const std::size_t head = filpb.size() + sequential_blocks::counters_size;

    int64_t pos = 0;
    if (int32_t ios = units::stream_position(unit, pos); ios != 0) {
        stop_on_read_failure(caller, "E--READ ERROR", ios, unit, errmes);
    }
    std::vector<std::byte> body;
    bool first = true;
    int64_t read_so_far = 0;
    // The 1-based element for the next value. It keeps counting past the end of arr, because
    // values that do not fit are still counted.
    int64_t next = arrst;
    int32_t previous = 0;
    sequential_blocks::counters c;
    do {
        std::byte word[4];
        if (!read_at(unit, pos, word, errmes)) return;
        const int32_t length = sequential_blocks::load_int4(word);
        int64_t file_size = 0;
        units::size(unit, file_size);
        // A record that runs past the end of the file meets the end of the file.
        if (length < 0) {
            stop_on_read_failure(caller, "E--READ ERROR", units::iostat_bad_record, unit, errmes);
        }
        // A record is a 4-byte length word, the body and the length word again, so its last byte
        // is at pos + 7 + length: from pos 1 with length 20 that is byte 28. Testing this before
        // the resize keeps a false length from allocating more than the file could hold.
        if (pos + 7 + length > file_size) {
            stop_on_read_failure(caller, "E--END OF FILE DURING READ", units::iostat_end_of_file, unit, errmes);
        }
        body.resize(static_cast<std::size_t>(length));
        if (!read_at(unit, pos + 4, body, errmes) || !read_at(unit, pos + 4 + length, word, errmes)) return;
        pos += int64_t{length} + 8;

        // Fields the body cannot hold are read from what follows it, so the length words
        // no longer agree.
        bool framing_ok = sequential_blocks::load_int4(word) == length && body.size() >= head;
        int64_t n_store = 0;
        if (framing_ok) {
            std::copy_n(reinterpret_cast<const char*>(body.data()), filpb.size(), tfilpb.begin());
            c = sequential_blocks::load_counters(body.data() + filpb.size());
            // A negative count passes here so that it gets its own message below; cast to an
            // unsigned size it would spoil the sum.
            framing_ok = c.count < 0 || body.size() >= head + static_cast<std::size_t>(c.count) * string_length;
            // With dim 10, next 8 and a count of 5 the clamp gives 3, and the other two values are
            // passed over. A negative count stores nothing.
            n_store = std::clamp<int64_t>(dim - next + 1, 0, std::max(c.count, 0));
        }
        if (!framing_ok) return damaged(unit, "Header Corrupted: record length do not match [1]", errmes);
        const char* chars = reinterpret_cast<const char*>(body.data() + head);
        for (int64_t k = 0; k < n_store; ++k) {
            std::string& element = arr[static_cast<std::size_t>(next - 1 + k)];
            // The resize pads with blanks or cuts to lenarr characters, then the first lentor are
            // overwritten. With lenarr 12 and lentor 8, characters 9 to 12 keep what the element
            // held before.
            element.resize(static_cast<std::size_t>(std::max(lenarr, 0)), ' ');
            element.replace(0, string_length, chars + static_cast<std::size_t>(k) * string_length, string_length);
        }

        if (c.count < 0) return damaged(unit, "Header Corrupted: NHERE too small", errmes);
        if (c.count > c.total) return damaged(unit, "Header Corrupted: NHERE too large", errmes);
        if (tfilpb != filpb) return damaged(unit, "Header Corrupted: Non blanks at start", errmes);
        if (first) {
            // The first record fixes the total, which later records must repeat. Their
            // records_to_come must fall by one each time, as in 3, 2, 1, so a lost or repeated
            // record is noticed.
            total = c.total;
            // More than the caller's array holds: the file does not hold what it says.
            if (int64_t{arrst} + total - 1 > dim) sequential_blocks::name_file(unit);
            incpar(int64_t{arrst} + total - 1, dim, dimnam, errmes, termination::reached_by_input);
            sequential_blocks::stop_on_error_text(caller, errmes);
        } else if (c.records_to_come != previous - 1) {
            return damaged(unit, "Header Corrupted: Records missing", errmes);
        }
        if (c.total != total) return damaged(unit, "Header Corrupted: Different number of entries", errmes);
        first = false;
        read_so_far += c.count;
        next += c.count;
        previous = c.records_to_come;
    } while (c.records_to_come > 1);
    // The loop ends on records_to_come alone, so the counts are compared with the total
    // separately: counts of 4, 4 and 1 bear out a total of 9.
    if (read_so_far != total) damaged(unit, "Header Corrupted: Not enough data in Header", errmes);
}
