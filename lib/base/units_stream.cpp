// Stream and direct access: bytes at chosen offsets, through the same buffers as the
// sequential forms so that transfers in order cost no system call each.
#include "base/unit_connection.h"

#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace units {
using namespace detail;

namespace {

// Moves the next transfer to `target`, keeping the read-ahead when the target lies in it
// and the pending output when the target is where it ends.
int32_t move_to(connection& c, off_t target) {
    // Transfers made in order land here: the target is already the current position, so the
    // buffers stay as they are.
    if (target == c.pos) return 0;
    if (c.last == direction::reading) {
        // c.pos is the file offset of in[in_pos], so the buffered bytes begin in_pos bytes before
        // it. With c.pos 100, in_pos 40 and 60 bytes available, the window runs from 60 to 160,
        // and a target of 70 sets in_pos to 10. The end itself counts as inside: it leaves nothing
        // available, and reading goes on from there.
        const off_t window_start = c.pos - static_cast<off_t>(c.in_pos);
        const off_t window_end = c.pos + static_cast<off_t>(available(c));
        if (target >= window_start && target <= window_end) {
            c.in_pos = static_cast<std::size_t>(target - window_start);
            c.pos = target;
            return 0;
        }
    }
    // A target outside the window comes here, and so does any real move when the last transfer was
    // not a read, since the window then means nothing.
    return reposition(c, target);
}

int32_t bad_position(int64_t pos) {
    return fail(iostat_bad_record, "Bad file position " + std::to_string(pos));
}

// Reads at the current position. A short read is reported as end of file, with got telling how
// many bytes did arrive.
int32_t stream_read_here(connection& c, std::span<std::byte> bytes, std::size_t& got) {
    if (const int32_t e = switch_to(c, direction::reading); e != 0) return e;
    if (const int32_t e = take(c, bytes.data(), bytes.size(), got); e != 0) return e;
    if (got < bytes.size()) return fail(iostat_end_of_file, "End of file");
    return ok();
}

int32_t stream_write_here(connection& c, std::span<const std::byte> bytes) {
    // The injected fault is tested before switch_to and put, so a simulated failure leaves the
    // direction and the buffers untouched.
    if (injected(fault_point::write)) return injected_failure();
    if (const int32_t e = switch_to(c, direction::writing); e != 0) return e;
    if (const int32_t e = put(c, as_text(bytes)); e != 0) return e;
    return ok();
}

// A null connection passes straight through with the status its lookup has set, so callers can
// wrap for_reading or for_writing directly and test one pointer.
connection* stream_unit(connection* c, int32_t& status) {
    if (c != nullptr && c->options.access != file_access::stream) {
        status = wrong_kind("a stream file");
        return nullptr;
    }
    return c;
}

// A length below recl is accepted: write_direct pads such a record and read_direct takes its front
// part. A longer one is refused before anything moves.
connection* direct_unit(connection* c, int64_t record, std::size_t length, int32_t& status) {
    if (c == nullptr) return nullptr;
    if (c->options.access != file_access::direct) {
        status = wrong_kind("a direct-access file");
        return nullptr;
    }
    // Records count from 1; refusing lower numbers here keeps record_offset from giving a negative
    // offset.
    if (record < 1) {
        status = fail(iostat_bad_record, "Bad record number " + std::to_string(record));
        return nullptr;
    }
    if (length > static_cast<std::size_t>(c->options.recl)) {
        status = fail(iostat_record_too_long, "Record of " + std::to_string(length) + " bytes is longer than " +
                                                  std::to_string(c->options.recl) + " in file '" + c->name + "'");
        return nullptr;
    }
    return c;
}

// The stream unit for a read at 1-based `pos` (`at`: its file offset), or nullptr with the
// failure in `status`.
connection* reading_at(int32_t unit, int64_t pos, off_t& at, int32_t& status) {
    connection* c = stream_unit(for_reading(unit, status), status);
    if (c == nullptr) return nullptr;
    if (pos < 1) {
        status = bad_position(pos);
        return nullptr;
    }
    at = static_cast<off_t>(pos - 1);
    return c;
}

// With recl 80, record 3 starts at (3 - 1) * 80 = 160. The 64-bit record number makes the product
// 64-bit too.
off_t record_offset(const connection& c, int64_t record) { return static_cast<off_t>((record - 1) * c.options.recl); }

}  // namespace

// got is cleared before any check, so a refused unit or position reports zero bytes.
int32_t read_stream(int32_t unit, int64_t pos, std::span<std::byte> bytes, std::size_t& got) {
    got = 0;
    int32_t status = 0;
    connection* c = stream_unit(for_reading(unit, status), status);
    if (c == nullptr) return status;
    if (pos < 1) return bad_position(pos);
    if (const int32_t e = move_to(*c, static_cast<off_t>(pos - 1)); e != 0) return e;
    return stream_read_here(*c, bytes, got);
}

int32_t read_stream(int32_t unit, std::span<std::byte> bytes, std::size_t& got) {
    got = 0;
    int32_t status = 0;
    connection* c = stream_unit(for_reading(unit, status), status);
    if (c == nullptr) return status;
    return stream_read_here(*c, bytes, got);
}

// Reads straight into the caller's bytes, past the buffer, unless the whole range is already in
// the read-ahead.
int32_t read_stream_direct(int32_t unit, int64_t pos, std::span<std::byte> bytes, std::size_t& got) {
    got = 0;
    int32_t status = 0;
    off_t at = 0;
    connection* c = reading_at(unit, pos, at, status);
    if (c == nullptr) return status;
    // Both ends must lie in the window. With a window from 60 to 160, 50 bytes at offset 100 come
    // from the buffer, while 80 bytes there would pass its end and are read from the file.
    if (c->last == direction::reading && at >= c->pos - static_cast<off_t>(c->in_pos) &&
        at + static_cast<off_t>(bytes.size()) <= c->pos + static_cast<off_t>(available(*c))) {
        if (const int32_t e = move_to(*c, at); e != 0) return e;
        return stream_read_here(*c, bytes, got);
    }
    if (const int32_t e = reposition(*c, at); e != 0) return e;
    if (const int32_t e = read_some_at(*c, at, bytes.data(), bytes.size(), got); e != 0) return e;
    // The read went round the buffer, so the position is set by hand. This relies on reposition
    // leaving no read-ahead, because c->pos has to match in[in_pos].
    c->pos = at + static_cast<off_t>(got);
    if (got < bytes.size()) return fail(iostat_end_of_file, "End of file");
    return ok();
}

// Fills the parts in order from one stretch of the file. Reaching the end early still returns ok,
// unlike the other stream reads, so the caller has to compare got with the size it asked for.
int32_t read_stream_scatter(int32_t unit, int64_t pos, std::span<const std::span<std::byte>> parts, std::size_t& got) {
    got = 0;
    int32_t status = 0;
    off_t at = 0;
    connection* c = reading_at(unit, pos, at, status);
    if (c == nullptr) return status;
    if (const int32_t e = reposition(*c, at); e != 0) return e;
    std::vector<iovec> io;
    io.reserve(parts.size());
    for (const std::span<std::byte>& p : parts) {
        // Empty parts are dropped so that a result of 0 from preadv can mean end of file and
        // nothing else.
        if (!p.empty()) io.push_back({p.data(), p.size()});
    }
    // preadv refuses more than IOV_MAX parts in one call, so longer lists go in batches.
    const std::size_t most = static_cast<std::size_t>(IOV_MAX);
    std::size_t first = 0;
    while (first < io.size()) {
        const std::size_t n = std::min(io.size() - first, most);
        const ssize_t k = ::preadv(c->fd, io.data() + first, static_cast<int>(n), at + static_cast<off_t>(got));
        if (k < 0) {
            // An interrupted call has transferred nothing, so it is repeated with the same parts
            // and offset.
            if (errno == EINTR) continue;
            return fail_errno("Read error on file", c->name);
        }
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
        // Past the parts filled whole; a part filled in part is resumed where it stopped.
        auto left = static_cast<std::size_t>(k);
        while (first < io.size() && left >= io[first].iov_len) left -= io[first++].iov_len;
        // What remains of left fell into part first. With parts of 10, 20 and 30 bytes and k = 25,
        // the first is full and the second holds 15, so it resumes 15 bytes in with 5 to go.
        if (left > 0) {
            io[first].iov_base = static_cast<std::byte*>(io[first].iov_base) + left;
            io[first].iov_len -= left;
        }
    }
    c->pos = at + static_cast<off_t>(got);
    return ok();
}

int32_t write_stream(int32_t unit, int64_t pos, std::span<const std::byte> bytes) {
    int32_t status = 0;
    connection* c = stream_unit(for_writing(unit, status), status);
    if (c == nullptr) return status;
    if (pos < 1) return bad_position(pos);
    if (const int32_t e = move_to(*c, static_cast<off_t>(pos - 1)); e != 0) return e;
    return stream_write_here(*c, bytes);
}

int32_t write_stream(int32_t unit, std::span<const std::byte> bytes) {
    int32_t status = 0;
    connection* c = stream_unit(for_writing(unit, status), status);
    if (c == nullptr) return status;
    return stream_write_here(*c, bytes);
}

// Gives the 1-based position of the next byte to transfer, not counting read-ahead, in the form
// read_stream and write_stream accept. It serves a connected unit of any access.
int32_t stream_position(int32_t unit, int64_t& pos) {
    const connection* c = find(unit);
    if (c == nullptr) return not_connected(unit);
    pos = c->pos + 1;
    return ok();
}

int32_t write_direct(int32_t unit, int64_t record, std::span<const std::byte> bytes) {
    int32_t status = 0;
    connection* c = direct_unit(for_writing(unit, status), record, bytes.size(), status);
    if (c == nullptr) return status;
    if (const int32_t e = move_to(*c, record_offset(*c, record)); e != 0) return e;
    if (const int32_t e = stream_write_here(*c, bytes); e != 0) return e;
    // direct_unit has checked that the bytes fit recl, so this cannot wrap. With recl 80 and 50
    // bytes, 30 fill bytes follow, and the position ends at the next record, ready for writes in
    // order.
    const std::size_t pad = static_cast<std::size_t>(c->options.recl) - bytes.size();
    if (pad > 0) {
        const char fill = c->options.form == file_form::formatted ? ' ' : '\0';
        if (const int32_t e = put(*c, std::string(pad, fill)); e != 0) return e;
    }
    return ok();
}

int32_t read_direct(int32_t unit, int64_t record, std::span<std::byte> bytes) {
    int32_t status = 0;
    connection* c = direct_unit(for_reading(unit, status), record, bytes.size(), status);
    if (c == nullptr) return status;
    off_t end = 0;
    if (const int32_t e = file_size(*c, end); e != 0) return e;
    const off_t at = record_offset(*c, record);
    // The whole record must be in the file even when fewer bytes are wanted. With recl 80 and a
    // file of 200 bytes, record 3 would end at 240 and counts as end of file.
    if (at + c->options.recl > end) return fail(iostat_end_of_file, "End of file");
    if (const int32_t e = move_to(*c, at); e != 0) return e;
    std::size_t got = 0;
    return stream_read_here(*c, bytes, got);
}

int32_t size(int32_t unit, int64_t& bytes) {
    connection* c = find(unit);
    if (c == nullptr) return not_connected(unit);
    off_t end = 0;
    if (const int32_t e = file_size(*c, end); e != 0) return e;
    bytes = end;
    return ok();
}

}  // namespace units
