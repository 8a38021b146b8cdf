/*
 * Ties unit numbers to open files and moves their bytes through two buffers per connection,
 * pending output in `out` and read-ahead in `in`. The connections, the last failure's text and the
 * injected-fault counts live in one state object reached through st(). `pos` is the position the
 * caller sees; the descriptor's own offset may run ahead of it (read-ahead) or lag behind it
 * (pending output). So switch_to() must precede put(), fill() and take() whenever the direction
 * changes or the unit was repositioned, since it brings the two together. Failures pass through
 * fail(), which stores the text and hands back the status number, while ok() clears both text and
 * write-failure mark.
 */
#include "base/units.h"

#include "base/file_conflicts.h"
#include "base/run_cleanup.h"
#include "base/run_state.h"
#include "base/unit_connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace units {
namespace detail {
namespace {

// Output still buffered when the process ends reaches its file; scratch files go.
void finish_at_exit() {
    for (auto& [unit, c] : st().units) {
        if (c.options.status == file_status::scratch) {
            ::unlink(c.name.c_str());
        } else {
            flush_connection(c);
        }
    }
}

// Returns 0 or the bare errno value and sets no message; callers turn it into a status. write()
// may accept only part of the bytes, so the loop drops what was taken and goes on with the rest.
int32_t write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// errno is put back because fail_errno() reads it. The mark in `write_failure` must be set last,
// since fail() resets it to 0 on the way.
int32_t write_error(const connection& c, int32_t e) {
    errno = e;
    const int32_t status = fail_errno("Write error on file", c.name);
    st().write_failure = status;
    return status;
}

// Reads up to `n` bytes at the file offset; fewer only at the end of the file.
int32_t read_some(connection& c, char* dest, std::size_t n, std::size_t& got) {
    got = 0;
    // read() may return less than asked before the end of the file, so only a return of 0 ends the
    // loop early. fill() relies on this to take a short count for the end of the file.
    while (got < n) {
        const ssize_t k = ::read(c.fd, dest + got, n - got);
        if (k < 0) {
            if (errno == EINTR) continue;
            return fail_errno("Read error on file", c.name);
        }
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return 0;
}

}  // namespace

void state::reset() {
    for (auto& [unit, c] : units) {
        // Flushing must come before the descriptor is closed, and everything that needs the
        // connections before the state is overwritten with an empty one.
        flush_connection(c);
        ::close(c.fd);
        if (c.options.status == file_status::scratch) ::unlink(c.name.c_str());
    }
    *this = state{};
}

state& st() {
    static run_state::registered<state> s;
    // Registered after `s` is constructed: exit handlers and static destructors run in reverse
    // order, so finish_at_exit() still finds the connections alive. The static makes it happen
    // once.
    static const bool finish_registered = std::atexit(finish_at_exit) == 0;
    (void)finish_registered;
    return s;
}

// Returns `iostat` unchanged so that a caller can record and return a failure in one statement.
// Clearing `write_failure` makes an earlier write error stop counting as soon as another failure
// replaces it.
int32_t fail(int32_t iostat, std::string text) {
    st().message = std::move(text);
    st().write_failure = 0;
    return iostat;
}

int32_t fail_errno(std::string_view what, std::string_view name) {
    // errno is copied first because building the strings below may allocate and change it. For the
    // same reason callers must let no other call come between the failing one and this.
    const int e = errno;
    return fail(e, std::string(what) + " '" + std::string(name) + "': " + std::strerror(e));
}

int32_t fail_damaged(const connection& c, off_t offset, std::string_view what) {
    return fail(iostat_bad_record, "File '" + c.name + "' is damaged at byte " + std::to_string(offset) + ": " +
                                       std::string(what));
}

// Every success wipes the last failure's text, so a caller that wants the text must fetch it
// before its next call to the layer.
int32_t ok() {
    st().message.clear();
    st().write_failure = 0;
    return 0;
}

// Uses up one armed failure per call: a count of 2 makes the next two calls return true and the
// third false. Call it only where the operation would really go ahead, as open() and close() do
// after their early returns, or a refused call uses up a failure.
bool injected(fault_point where) {
    int32_t& n = st().faults[static_cast<std::size_t>(where)];
    if (n <= 0) return false;
    --n;
    return true;
}

int32_t injected_failure() { return fail(iostat_injected, "Injected failure"); }

// The pointer leads into the table of connections and is valid only until close() or reset() drops
// the entry.
connection* find(int32_t unit) {
    auto it = st().units.find(unit);
    return it == st().units.end() ? nullptr : &it->second;
}

int32_t not_connected(int32_t unit) {
    return fail(iostat_not_connected, "No file connected to unit " + std::to_string(unit));
}

// `status` is written only when null is returned; on success it keeps the caller's value, so test
// the pointer and not the status.
connection* for_reading(int32_t unit, int32_t& status) {
    connection* c = find(unit);
    if (c == nullptr) {
        status = not_connected(unit);
    } else if (c->options.action == file_action::write) {
        status = fail(iostat_wrong_action, "Unit " + std::to_string(unit) + " is write-only");
        c = nullptr;
    }
    return c;
}

connection* for_writing(int32_t unit, int32_t& status) {
    connection* c = find(unit);
    if (c == nullptr) {
        status = not_connected(unit);
    } else if (c->options.action == file_action::read) {
        status = fail(iostat_wrong_action, "Unit " + std::to_string(unit) + " is read-only");
        c = nullptr;
    }
    return c;
}

int32_t wrong_kind(std::string_view what) { return fail(iostat_wrong_kind, "Unit is not " + std::string(what)); }

bool is_sequential(const connection& c, file_form form) {
    return c.options.form == form && c.options.access == file_access::sequential;
}

int32_t flush_connection(connection& c) {
    // With nothing pending no system call is made, so callers can flush freely. The buffer is
    // emptied only after the whole write succeeded; after a failure it still counts as pending,
    // which output_lost() and close() depend on.
    if (c.out.empty()) return 0;
    if (const int32_t e = write_all(c.fd, c.out); e != 0) return write_error(c, e);
    c.out.clear();
    return 0;
}

// Keeps a failure that lost output for the close to report (see connection::lost).
int32_t lose(connection& c, int32_t status) {
    // Only the first loss is kept. Its text is copied here because the next successful call clears
    // the shared message long before close() reports it; fail() must therefore have run before
    // this.
    if (c.lost == 0) {
        c.lost = status;
        c.lost_message = st().message;
    }
    return status;
}

// Prepares the connection for reading or writing at `pos`. After open() or reposition() `last`
// matches neither direction, so the next transfer always comes through the seek below.
int32_t switch_to(connection& c, direction d) {
    if (c.last == d) return 0;
    // Pending bytes must go out before the seek. With `pos` 100 and 40 bytes pending the
    // descriptor stands at 60; seeking to 100 first would put those bytes 40 too far.
    if (c.last == direction::writing) {
        if (const int32_t e = flush_connection(c); e != 0) return e;
    }
    c.in.clear();
    c.in_pos = 0;
    c.in_eof = false;
    const bool writing = d == direction::writing;
    // Read-ahead leaves the descriptor beyond `pos`: after a block of 4000 bytes was read and 10
    // of them used, a write has to start at 10, not 4000.
    if (::lseek(c.fd, c.pos, SEEK_SET) < 0) {
        const int32_t e = fail_errno("Cannot position file", c.name);
        return writing ? lose(c, e) : e;
    }
    // The first write after a change of direction cuts a sequential file at `pos`, which makes the
    // new record the last one. This also empties an existing file opened as `unknown` and written
    // from the start, since the open itself never truncates. Direct and stream files keep what
    // follows.
    if (writing && c.options.access == file_access::sequential && ::ftruncate(c.fd, c.pos) != 0) {
        return lose(c, fail_errno("Cannot truncate file", c.name));
    }
    c.last = d;
    return 0;
}

// Makes no seek itself: setting `last` to none leaves that to the next switch_to(). Pending output
// belongs to the old position and is written first; if that fails, position and buffers stay as
// they were.
int32_t reposition(connection& c, off_t offset) {
    if (c.last == direction::writing) {
        if (const int32_t e = flush_connection(c); e != 0) return e;
    }
    c.line_open = false;
    c.pos = offset;
    c.last = direction::none;
    c.in.clear();
    c.in_pos = 0;
    c.in_eof = false;
    return 0;
}

// Requires a connection already switched to writing. `pos` advances at once, so it counts bytes
// still in the buffer.
int32_t put(connection& c, std::string_view bytes) {
    c.pos += static_cast<off_t>(bytes.size());
    const std::size_t limit = c.options.access == file_access::stream ? stream_output_size : buffer_size;
    // A piece at least as large as the buffer limit is written directly instead of being copied.
    // What was already pending goes first, or the bytes would reach the file out of order.
    if (bytes.size() >= limit) {
        if (const int32_t e = flush_connection(c); e != 0) return e;
        if (const int32_t e = write_all(c.fd, bytes); e != 0) return lose(c, write_error(c, e));
        return 0;
    }
    c.out.append(bytes);
    return c.out.size() >= limit ? flush_connection(c) : 0;
}

// Success does not promise `need` bytes: the file may end sooner, so callers compare available()
// with what they need.
int32_t fill(connection& c, std::size_t need) {
    while (available(c) < need && !c.in_eof) {
        // Consumed bytes are dropped first, so `have` equals the unread count. The loop condition
        // keeps it below `need`, and the subtraction for `want` cannot wrap around.
        c.in.erase(0, c.in_pos);
        c.in_pos = 0;
        const std::size_t have = c.in.size();
        const std::size_t want = std::max(buffer_size, need - have);
        c.in.resize(have + want);
        std::size_t got = 0;
        const int32_t e = read_some(c, c.in.data() + have, want, got);
        // Trimmed before the error is looked at, so that the buffer never exposes bytes that were
        // not read.
        c.in.resize(have + got);
        if (e != 0) return e;
        c.in_eof = got < want;
    }
    return 0;
}

namespace {

// A large transfer goes straight from the file to the caller, with only a little read-ahead
// behind it (one readv): records of a few tens of kilobytes are then copied once.
constexpr std::size_t direct_minimum = 8192;
constexpr std::size_t read_ahead_after_direct = 4096;

// Reads `n` bytes into `dest` and what follows, up to read_ahead_after_direct bytes,
// into the empty read-ahead.
int32_t take_direct(connection& c, std::byte* dest, std::size_t n, std::size_t& got) {
    c.in.resize(read_ahead_after_direct);
    std::size_t done = 0;
    std::size_t ahead = 0;
    while (done < n) {
        // The second part receives bytes only once the first is full, so read-ahead lands at the
        // start of `in` and the loop then ends.
        iovec parts[2] = {{dest + done, n - done}, {c.in.data(), c.in.size()}};
        const ssize_t k = ::readv(c.fd, parts, 2);
        if (k < 0) {
            if (errno == EINTR) continue;
            c.in.clear();
            return fail_errno("Read error on file", c.name);
        }
        if (k == 0) break;
        const auto step = static_cast<std::size_t>(k);
        // Splits the count between record and read-ahead. With 40000 bytes wanted and 42000
        // returned, `ahead` is 2000 and `done` grows by 40000; with 30000 returned, `ahead` is 0
        // and the loop asks for the other 10000.
        ahead = step > n - done ? step - (n - done) : 0;
        done += step - ahead;
    }
    c.in.resize(ahead);
    c.in_pos = 0;
    // Only a shortfall in the wanted bytes marks the end. Little or no read-ahead proves nothing,
    // as readv() may stop early.
    c.in_eof = done < n;
    // Added, not assigned: `got` already counts the bytes that take() copied from the read-ahead.
    got += done;
    c.pos += static_cast<off_t>(done);
    return 0;
}

}  // namespace

// Delivers the next `n` bytes, or passes over them when `dest` is null. A return of 0 with `got`
// below `n` means that the file ended. The read-ahead is used up first, then the rest goes one of
// three ways: straight to the caller, through a refilled buffer, or by a seek.
int32_t take(connection& c, std::byte* dest, std::size_t n, std::size_t& got) {
    got = std::min(available(c), n);
    if (dest != nullptr) std::memcpy(dest, c.in.data() + c.in_pos, got);
    c.in_pos += got;
    c.pos += static_cast<off_t>(got);
    if (got == n || c.in_eof) return 0;
    const std::size_t rest = n - got;
    if (dest != nullptr && rest >= direct_minimum) return take_direct(c, dest + got, rest, got);
    if (rest < buffer_size) {
        // After the fill either `rest` bytes are available or the end is known, so the inner call
        // returns from its buffer part and the recursion goes one level deep.
        if (const int32_t e = fill(c, rest); e != 0) return e;
        std::size_t more = 0;
        const int32_t e = take(c, dest == nullptr ? nullptr : dest + got, rest, more);
        got += more;
        return e;
    }
    // A large skip moves the file offset; the read-ahead is empty.
    off_t size = 0;
    if (const int32_t e = file_size(c, size); e != 0) return e;
    // lseek() accepts an offset beyond the end without complaint, so the end has to be found from
    // the size. At 900000 in a file of 1000000 bytes, a rest of 300000 moves only 100000 and marks
    // the end.
    const auto more = static_cast<std::size_t>(std::clamp<off_t>(size - c.pos, 0, static_cast<off_t>(rest)));
    if (::lseek(c.fd, c.pos + static_cast<off_t>(more), SEEK_SET) < 0) {
        return fail_errno("Cannot position file", c.name);
    }
    got += more;
    c.pos += static_cast<off_t>(more);
    c.in_eof = more < rest;
    return 0;
}

int32_t file_size(connection& c, off_t& size) {
    struct stat info {};
    if (::fstat(c.fd, &info) != 0) return fail_errno("Cannot inquire file", c.name);
    // fstat() does not see pending output. With 500 bytes on disk and 40 more waiting at the end,
    // `pos` is 540 and so is the result; when writing inside a longer file the size on disk wins.
    size = std::max(info.st_size, c.last == direction::writing ? c.pos : off_t{0});
    return 0;
}

// pread() leaves the descriptor's offset alone, so the read-ahead and `pos` stay valid. It sees
// only what is in the file: output still pending must be flushed before its bytes can be read this
// way.
int32_t read_some_at(const connection& c, off_t offset, void* dest, std::size_t n, std::size_t& got) {
    got = 0;
    while (got < n) {
        const ssize_t k = ::pread(c.fd, static_cast<char*>(dest) + got, n - got, offset + static_cast<off_t>(got));
        if (k < 0) {
            if (errno == EINTR) continue;
            return fail_errno("Read error on file", c.name);
        }
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return 0;
}

// For bytes that must exist: an early end, which read_some_at() reports as a short count, becomes
// a damaged-file failure here.
int32_t read_at(const connection& c, off_t offset, void* dest, std::size_t n) {
    std::size_t got = 0;
    if (const int32_t e = read_some_at(c, offset, dest, n, got); e != 0) return e;
    if (got < n) return fail_damaged(c, offset, "the file ends inside a record");
    return 0;
}

}  // namespace detail

using namespace detail;

namespace {

// O_TRUNC is never among the flags, so an existing file keeps its content at least until the first
// write. `scratch` and `staged` add nothing because their creating calls see to exclusive creation
// themselves.
int open_flags(const open_options& o) {
    int flags = O_CLOEXEC;
    switch (o.action) {
        case file_action::read: flags |= O_RDONLY; break;
        case file_action::write: flags |= O_WRONLY; break;
        case file_action::readwrite: flags |= O_RDWR; break;
    }
    switch (o.status) {
        case file_status::old_file: break;
        case file_status::new_file:
        case file_status::replace: flags |= O_CREAT | O_EXCL; break;
        case file_status::unknown:
        case file_status::append: flags |= O_CREAT; break;
        case file_status::scratch:
        case file_status::staged: break;
    }
    return flags;
}

// A fresh file with an unguessable name, created exclusively.
int open_scratch(std::string_view dir_text, std::string& path) {
    std::string dir(dir_text);
    while (!dir.empty() && dir.back() == ' ') dir.pop_back();
    if (dir.empty()) {
        const char* temp = std::getenv("TEMP");
        dir = temp != nullptr && *temp != '\0' ? temp : ".";
    }
    path = dir + "/kvscratch_XXXXXX";
    // mkostemp() replaces the X's inside `path`, so on success the string holds the real name. On
    // failure open() takes the folder for its report from it.
    return ::mkostemp(path.data(), O_CLOEXEC);
}

// Device and inode identify the file itself, so two spellings of a path, or a link and its target,
// count as the same file.
bool same_file(const connection& c, const struct stat& info) {
    return c.device == info.st_dev && c.inode == info.st_ino;
}

std::optional<int32_t> unit_holding(const struct stat& info) {
    for (const auto& [unit, c] : st().units) {
        if (same_file(c, info)) return unit;
    }
    return std::nullopt;
}

}  // namespace

// The connection is built in a local object and enters the table only at the very end, so a
// failure on the way leaves the unit unconnected. From the moment the descriptor exists, each
// failing path has to close it.
int32_t open(int32_t unit, std::string_view name, const open_options& options) {
    if (unit < 0) return fail(iostat_bad_unit, "Bad unit number " + std::to_string(unit));
    if (find(unit) != nullptr) {
        return fail(iostat_unit_in_use, "Unit " + std::to_string(unit) + " is already connected");
    }
    if (options.access == file_access::direct && options.recl <= 0) {
        return fail(iostat_wrong_kind, "A direct-access file needs a record length");
    }
    if (injected(fault_point::open)) return injected_failure();

    connection c;
    c.options = options;
    if (options.status == file_status::scratch) {
        // Removed when closed, and by the clean-up of a run that never closes it.
        std::string tried;  // the file's pattern in the folder tried, kept for the report
        int created_errno = 0;
        c.fd = run_cleanup::create_file(
            [&](std::string& path) {
                const int fd = open_scratch(name, path);
                // errno is saved right after the attempt, because create_file() may do more work
                // before it returns; it is put back for fail_errno() below.
                created_errno = errno;
                tried = path;
                return fd;
            },
            c.name);
        if (c.fd < 0) {
            errno = created_errno;
            return fail_errno("Cannot create scratch file in", tried.substr(0, tried.rfind('/')));
        }
        c.path = c.name;
    } else {
        c.name = std::string(name);
        c.path = current_path(name);
        struct stat info {};
        if (::stat(c.path.c_str(), &info) == 0) {
            // Has to come before the unlink() for `replace`, which would otherwise take the name
            // away from a file that another unit still has open.
            if (auto other = unit_holding(info)) {
                return fail(iostat_file_in_use, "File '" + c.name + "' is already connected to unit " +
                                                    std::to_string(*other));
            }
        }
        // Only the copy in the connection changes, so later operations see `replace`, while
        // `options` still holds what the caller asked for.
        if (c.options.status == file_status::staged && !st().staging) c.options.status = file_status::replace;
        // Writing at a name that a device, FIFO, socket or folder holds would replace it, or write
        // into a device; an old file is checked once it is open.
        const bool at_name = options.status != file_status::old_file && options.status != file_status::new_file;
        if (const auto kind = at_name ? file_conflicts::not_regular(c.path) : std::nullopt) {
            return fail(iostat_not_regular, "File '" + c.name + "' is " + *kind + ", not a regular file");
        }
        // A missing file is no failure, as there is nothing to replace. Since creation is
        // exclusive, a file that appears at the name after this makes the open fail instead of
        // being written into.
        if (c.options.status == file_status::replace && ::unlink(c.path.c_str()) != 0 && errno != ENOENT) {
            return fail_errno("Cannot replace file", c.name);
        }
        // An old file is opened without waiting (a pipe would wait for a writer) and must be a
        // regular file: reading a pipe or device blocks or never ends.
        const bool old = options.status == file_status::old_file;
        const int flags = open_flags(c.options) | (old ? O_NONBLOCK : 0);
        c.fd = c.options.status == file_status::staged
                   ? create_staged(c.name, flags | O_CREAT | O_EXCL, c.path)
                   : ::open(c.path.c_str(), flags, options.owner_only ? 0600 : 0666);
        if (c.fd < 0) return fail_errno("Cannot open file", c.name);
    }
    struct stat info {};
    // The identity comes from the open descriptor and not from the stat() by name above: the file
    // may have been created only now, or the name may lead elsewhere since.
    if (::fstat(c.fd, &info) != 0) {
        const int32_t e = fail_errno("Cannot inquire file", c.name);
        ::close(c.fd);
        return e;
    }
    if (options.status == file_status::old_file) {
        const int flags = ::fcntl(c.fd, F_GETFL);
        // O_NONBLOCK was wanted only for the opening; once the file is known to be regular the
        // flag is taken off again.
        if (!S_ISREG(info.st_mode) || flags < 0 || ::fcntl(c.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            ::close(c.fd);
            return fail(iostat_not_regular, "File '" + c.name + "' is not a regular file");
        }
    }
    c.device = info.st_dev;
    c.inode = info.st_ino;
    if (options.status == file_status::append) c.pos = info.st_size;
    if (options.status == file_status::old_file && !is_staged(c.name)) note_read(c.name);
    // The connection is moved from here, so anything that needs its name has to come before this.
    st().units.emplace(unit, std::move(c));
    return ok();
}

bool is_open(int32_t unit) { return find(unit) != nullptr; }

// The descriptor's offset need not match the unit's position: read-ahead puts it further on,
// pending output leaves it behind, and a rewind or seek does not move it until the next transfer.
int descriptor(int32_t unit) {
    const connection* c = find(unit);
    return c == nullptr ? -1 : c->fd;
}

std::optional<open_options> options(int32_t unit) {
    const connection* c = find(unit);
    if (c == nullptr) return std::nullopt;
    return c->options;
}

int32_t rewind(int32_t unit) {
    connection* c = find(unit);
    if (c == nullptr) return ok();
    if (injected(fault_point::rewind)) return injected_failure();
    if (const int32_t e = reposition(*c, 0); e != 0) return e;
    return ok();
}

int32_t backspace(int32_t unit) {
    connection* c = find(unit);
    if (c == nullptr) return not_connected(unit);
    if (c->options.access != file_access::sequential) return wrong_kind("a sequential file");
    // The record to go back over may still be in the output buffer; flushed, the file holds
    // everything up to `pos` when its start is looked up.
    if (const int32_t e = flush_connection(*c); e != 0) return e;
    if (c->pos == 0) return ok();
    off_t start = 0;
    const int32_t e = c->options.form == file_form::formatted ? previous_line_start(*c, start)
                                                               : previous_record_start(*c, start);
    if (e != 0) return e;
    if (const int32_t r = reposition(*c, start); r != 0) return r;
    return ok();
}

int32_t end_file(int32_t unit) {
    int32_t status = 0;
    connection* c = for_writing(unit, status);
    if (c == nullptr) return status;
    if (c->options.access != file_access::sequential) return wrong_kind("a sequential file");
    const off_t at = c->pos;
    // Repositioning to the same place writes out pending bytes before the cut and drops the
    // read-ahead, which would otherwise still supply bytes from behind the new end.
    if (const int32_t e = reposition(*c, at); e != 0) return e;
    if (::ftruncate(c->fd, at) != 0) return fail_errno("Cannot truncate file", c->name);
    return ok();
}

int32_t position(int32_t unit, int64_t& offset) {
    const connection* c = find(unit);
    if (c == nullptr) return not_connected(unit);
    // Needs no flush, since `pos` already includes pending output and leaves out unread
    // read-ahead.
    offset = c->pos;
    return ok();
}

int32_t seek(int32_t unit, int64_t offset) {
    connection* c = find(unit);
    if (c == nullptr) return not_connected(unit);
    off_t size = 0;
    if (const int32_t e = file_size(*c, size); e != 0) return e;
    // An offset equal to the size is allowed and means the end of the file; pending output counts
    // towards that size.
    if (offset < 0 || offset > size) {
        return fail(iostat_bad_record, "Position " + std::to_string(offset) + " lies outside file '" + c->name + "'");
    }
    if (const int32_t e = reposition(*c, static_cast<off_t>(offset)); e != 0) return e;
    return ok();
}

int32_t flush(std::optional<int32_t> unit) {
    if (unit) {
        connection* c = find(*unit);
        if (c == nullptr) return ok();
        if (const int32_t e = flush_connection(*c); e != 0) return e;
        return ok();
    }
    int32_t first_error = 0;
    // A unit that fails does not keep the others from being flushed. ok() is called only when all
    // succeeded, so that it cannot wipe a failure's text.
    for (auto& [u, c] : st().units) {
        const int32_t e = flush_connection(c);
        if (first_error == 0) first_error = e;
    }
    return first_error == 0 ? ok() : first_error;
}

bool output_lost(int32_t unit) {
    connection* c = find(unit);
    // A recorded loss answers at once; otherwise the flush is the test. A failed flush leaves its
    // text in message(), while a successful one does not clear an older text.
    return c != nullptr && (c->lost != 0 || flush_connection(*c) != 0);
}

// Until the entry is erased, a failure leaves the unit connected; after that it is disconnected
// whatever is returned, and a second close() finds nothing and returns 0.
int32_t close(int32_t unit, close_mode mode) {
    auto it = st().units.find(unit);
    if (it == st().units.end()) return ok();
    if (injected(fault_point::close)) return injected_failure();
    connection& c = it->second;
    const bool remove = mode == close_mode::remove || c.options.status == file_status::scratch;
    if (remove) {
        // Output for a file about to be deleted is thrown away, so a full disk cannot stop its
        // removal.
        c.out.clear();
    } else if (const int32_t e = flush_connection(c); e != 0) {
        return e;  // the unit stays connected so that the close can be tried again
    }
    // Copies, because `c` refers into the entry erased below. `path` is where the file is now,
    // `name` what messages call it; they differ for a staged result.
    const std::string name = c.name;
    const std::string path = c.path;
    const int fd = c.fd;
    const int32_t lost = remove ? 0 : c.lost;
    const bool read_only = c.options.action == file_action::read;
    std::string lost_message = std::move(c.lost_message);
    st().units.erase(it);
    if (remove && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
        // The failure is recorded before the descriptor is closed, since close() could change
        // errno.
        const int32_t e = fail_errno("Cannot delete file", name);
        ::close(fd);
        return e;
    }
    if (remove) {
        note_withdrawn(path);
        run_cleanup::forget_staged(path);
        run_cleanup::forget_file(path);
    }
    // A file removed or only read has nothing to lose to a close that fails.
    if (::close(fd) != 0 && !remove && !read_only) return fail_errno("Cannot close file", name);
    // An earlier loss is reported only now, with descriptor and entry gone, so that it cannot leak
    // either. For a removed file `lost` was set to 0 above.
    if (lost != 0) return fail(lost, std::move(lost_message));
    return ok();
}

std::string file_name(int32_t unit) {
    const connection* c = find(unit);
    return c == nullptr ? std::string() : c->name;
}

// Follows links and is true for a folder or device too. A failing stat() for whatever reason, such
// as a folder that may not be searched, gives false.
bool file_exists(std::string_view name) {
    struct stat info {};
    return ::stat(current_path(name).c_str(), &info) == 0;
}

std::optional<int32_t> unit_of_file(std::string_view name) {
    struct stat info {};
    if (::stat(current_path(name).c_str(), &info) != 0) return std::nullopt;
    return unit_holding(info);
}

// A reference to the shared text, which the next call can change; copy it to keep it.
const std::string& message() { return st().message; }

// Holds only until the next ok() or fail(): if a write ended in ENOSPC and another unit was then
// flushed successfully, the same number gives false.
bool write_failed(int32_t iostat) { return iostat != 0 && iostat == st().write_failure; }

void inject_failures(fault_point where, int32_t count) {
    // Sets the count instead of adding to it, so 0 disarms the fault point.
    st().faults[static_cast<std::size_t>(where)] = count;
}

void reset() { st().reset(); }

}  // namespace units
