/*
 * Connects unit numbers to POSIX file descriptors and moves text lines through a buffer per unit.
 * open() puts a connection into the table in st(), the transfer calls look it up with find(), and
 * close() takes it out again. Each connection keeps a logical offset, pos, that runs ahead of the
 * written bytes while output is pending and lags behind the descriptor after read-ahead;
 * switch_to() brings the two together when a unit changes direction. Failures pass through fail(),
 * which stores the text for message(), and ok() clears it. The state is shared without locking, so
 * callers must not use the layer from several threads at once.
 */
#include "files/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace units {
namespace {

constexpr std::size_t buffer_size = 1 << 16;

enum class direction { none, reading, writing };

// Has no destructor that closes fd: the descriptor must be closed by hand wherever a connection is
// dropped. At most one of out and in holds data, as last tells.
struct connection {
    int fd = -1;
    std::string name;  // as opened (the created path for a scratch file)
    open_options options;
    dev_t device = 0;
    ino_t inode = 0;
    off_t pos = 0;           // file offset of the next record
    direction last = direction::none;
    std::string out;         // pending output, belongs at pos - out.size()
    std::string in;          // read-ahead, in[in_pos] lies at pos
    std::size_t in_pos = 0;
    bool in_eof = false;     // the read-ahead reached the end of the file
};

struct state {
    std::map<int32_t, connection> units;
    std::string message;
    std::array<int32_t, 4> faults{};
};

void finish_at_exit();

state& st() {
    static state s;
    // Registered after s is constructed, so at exit the handler runs before s is destroyed and
    // still finds the units. Being a static, it is registered once.
    static const bool finish_registered = std::atexit(finish_at_exit) == 0;
    (void)finish_registered;
    return s;
}

int32_t flush_connection(connection& c);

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

int32_t fail(int32_t iostat, std::string text) {
    st().message = std::move(text);
    return iostat;
}

int32_t fail_errno(std::string_view what, std::string_view name) {
    // Saved first, because building the strings below may change errno.
    const int e = errno;
    return fail(e, std::string(what) + " '" + std::string(name) + "': " + std::strerror(e));
}

int32_t ok() {
    st().message.clear();
    return 0;
}

// Uses up one of the failures still due for this kind of operation. With a count of 2, two calls
// return true and the third returns false.
bool injected(fault_point where) {
    int32_t& n = st().faults[static_cast<std::size_t>(where)];
    if (n <= 0) return false;
    --n;
    return true;
}

int32_t injected_failure() { return fail(iostat_injected, "Injected failure"); }

// The pointer stays valid while other units are opened or closed, since map nodes do not move; it
// ends with the unit's own erase.
connection* find(int32_t unit) {
    auto it = st().units.find(unit);
    return it == st().units.end() ? nullptr : &it->second;
}

int32_t not_connected(int32_t unit) {
    return fail(iostat_not_connected, "No file connected to unit " + std::to_string(unit));
}

// write() may take fewer bytes than offered, so the rest is offered again until nothing is left. A
// call interrupted by a signal is repeated. Returns 0 or the errno value.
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

int32_t flush_connection(connection& c) {
    if (c.out.empty()) return 0;
    if (const int32_t e = write_all(c.fd, c.out); e != 0) {
        // fail_errno reads the error from errno, so the value returned by write_all is put back
        // there.
        errno = e;
        return fail_errno("Write error on file", c.name);
    }
    c.out.clear();
    return 0;
}

// Moves the file offset to c.pos for the given direction. A sequential write makes its
// record the last one of the file, as record files behave.
int32_t switch_to(connection& c, direction d) {
    if (c.last == d) return 0;
    if (c.last == direction::writing) {
        // Pending output belongs at the descriptor's present offset, so it must go out before the
        // seek below moves that offset.
        if (const int32_t e = flush_connection(c); e != 0) return e;
    }
    c.in.clear();
    c.in_pos = 0;
    c.in_eof = false;
    // After read-ahead the descriptor stands beyond the last record delivered. With 10-byte lines,
    // one line read gives pos 10 although the whole file may be in the buffer; a write now starts
    // at 10 and cuts off what followed.
    if (::lseek(c.fd, c.pos, SEEK_SET) < 0) return fail_errno("Cannot position file", c.name);
    if (d == direction::writing && c.options.access == file_access::sequential &&
        ::ftruncate(c.fd, c.pos) != 0) {
        return fail_errno("Cannot truncate file", c.name);
    }
    c.last = d;
    return 0;
}

bool can_read(const connection& c) { return c.options.action != file_action::write; }
bool can_write(const connection& c) { return c.options.action != file_action::read; }

bool is_formatted_sequential(const connection& c) {
    return c.options.form == file_form::formatted && c.options.access == file_access::sequential;
}

// A scratch file does not come this way, as open_scratch creates it. Without O_CREAT an old_file
// that is missing makes the open fail; O_EXCL makes new_file fail when the name exists.
int open_flags(const open_options& o) {
    int flags = O_CLOEXEC;
    switch (o.action) {
        case file_action::read: flags |= O_RDONLY; break;
        case file_action::write: flags |= O_WRONLY; break;
        case file_action::readwrite: flags |= O_RDWR; break;
    }
    switch (o.status) {
        case file_status::old_file: break;
        case file_status::new_file: flags |= O_CREAT | O_EXCL; break;
        case file_status::replace: flags |= O_CREAT | O_TRUNC; break;
        // No O_APPEND for append: open() sets pos to the file size instead, and the first transfer
        // seeks there.
        case file_status::unknown:
        case file_status::append: flags |= O_CREAT; break;
        case file_status::scratch: break;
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
    // mkostemp replaces the six X in place, so path ends up holding the created name that is later
    // needed to unlink the file.
    return ::mkostemp(path.data(), O_CLOEXEC);
}

// Device and inode together identify a file, so two paths that lead to it through links or
// relative names still match.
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

int32_t open(int32_t unit, std::string_view name, const open_options& options) {
    if (unit < 0) return fail(iostat_bad_unit, "Bad unit number " + std::to_string(unit));
    if (find(unit) != nullptr) {
        return fail(iostat_unit_in_use, "Unit " + std::to_string(unit) + " is already connected");
    }
    if (options.form != file_form::formatted || options.access != file_access::sequential) {
        return fail(iostat_not_supported, "Only formatted sequential files are provided");
    }
    // Placed after the argument checks but before the file system is touched, so an injected
    // failure creates or empties nothing.
    if (injected(fault_point::open)) return injected_failure();

    connection c;
    c.options = options;
    if (options.status == file_status::scratch) {
        c.fd = open_scratch(name, c.name);
        if (c.fd < 0) return fail_errno("Cannot create scratch file in", name);
    } else {
        c.name = std::string(name);
        struct stat info {};
        // Must precede the real open: with status replace, O_TRUNC would already have emptied a
        // file that another unit is using. When stat fails there is nothing to compare, and the
        // open below reports what is wrong.
        if (::stat(c.name.c_str(), &info) == 0) {
            if (auto other = unit_holding(info)) {
                return fail(iostat_file_in_use, "File '" + c.name + "' is already connected to unit " +
                                                    std::to_string(*other));
            }
        }
        c.fd = ::open(c.name.c_str(), open_flags(options), 0666);
        if (c.fd < 0) return fail_errno("Cannot open file", c.name);
    }
    struct stat info {};
    if (::fstat(c.fd, &info) != 0) {
        // The error is recorded before the descriptor is closed, since close may overwrite errno.
        const int32_t e = fail_errno("Cannot inquire file", c.name);
        ::close(c.fd);
        return e;
    }
    c.device = info.st_dev;
    c.inode = info.st_ino;
    // last is still none here, so the first read or write seeks to pos, whether that is 0 or the
    // end of the file.
    if (options.status == file_status::append) c.pos = info.st_size;
    st().units.emplace(unit, std::move(c));
    return ok();
}

bool is_open(int32_t unit) { return find(unit) != nullptr; }

std::optional<open_options> options(int32_t unit) {
    const connection* c = find(unit);
    if (c == nullptr) return std::nullopt;
    return c->options;
}

int32_t write_line(int32_t unit, std::string_view text) {
    connection* c = find(unit);
    if (c == nullptr) return not_connected(unit);
    if (!can_write(*c)) return fail(iostat_wrong_action, "Unit " + std::to_string(unit) + " is read-only");
    if (!is_formatted_sequential(*c)) return fail(iostat_wrong_kind, "Unit is not a formatted sequential file");
    if (injected(fault_point::write)) return injected_failure();
    if (const int32_t e = switch_to(*c, direction::writing); e != 0) return e;
    c->out.append(text);
    c->out.push_back('\n');
    // pos counts buffered bytes as well: "abc" moves it by 4 with the line end. A write error may
    // therefore surface later, at a flush, rewind or close.
    c->pos += static_cast<off_t>(text.size() + 1);
    if (c->out.size() >= buffer_size) {
        if (const int32_t e = flush_connection(*c); e != 0) return e;
    }
    return ok();
}

int32_t read_line(int32_t unit, std::string& line) {
    connection* c = find(unit);
    if (c == nullptr) return not_connected(unit);
    if (!can_read(*c)) return fail(iostat_wrong_action, "Unit " + std::to_string(unit) + " is write-only");
    if (!is_formatted_sequential(*c)) return fail(iostat_wrong_kind, "Unit is not a formatted sequential file");
    if (const int32_t e = switch_to(*c, direction::reading); e != 0) return e;
    std::size_t end;
    // Reads on until a line end is in the buffer or the file is exhausted, so a line may be longer
    // than buffer_size. Consumed bytes are dropped first, which keeps the buffer from growing with
    // the file.
    while ((end = c->in.find('\n', c->in_pos)) == std::string::npos && !c->in_eof) {
        c->in.erase(0, c->in_pos);
        c->in_pos = 0;
        const std::size_t have = c->in.size();
        c->in.resize(have + buffer_size);
        ssize_t n;
        do {
            n = ::read(c->fd, c->in.data() + have, buffer_size);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            c->in.resize(have);
            return fail_errno("Read error on file", c->name);
        }
        c->in.resize(have + static_cast<std::size_t>(n));
        // A short read does not mean the end; a read of 0 bytes does.
        c->in_eof = n == 0;
    }
    // Nothing is left after the last record. An empty line does not come here, because its line
    // end is still in the buffer.
    if (c->in_pos == c->in.size()) {
        line.clear();
        return fail(iostat_end_of_file, "End of file");
    }
    // A last line without a line end is still a record.
    const std::size_t stop = end == std::string::npos ? c->in.size() : end;
    const std::size_t next = end == std::string::npos ? stop : end + 1;
    std::size_t len = stop - c->in_pos;
    // For "ab\r\n" the length goes from 3 to 2, yet pos moves by all 4 bytes so that it keeps
    // matching the file.
    if (len > 0 && c->in[c->in_pos + len - 1] == '\r') --len;
    line.assign(c->in, c->in_pos, len);
    c->pos += static_cast<off_t>(next - c->in_pos);
    c->in_pos = next;
    return ok();
}

int32_t rewind(int32_t unit) {
    connection* c = find(unit);
    if (c == nullptr) return ok();
    if (injected(fault_point::rewind)) return injected_failure();
    if (c->last == direction::writing) {
        if (const int32_t e = flush_connection(*c); e != 0) return e;
    }
    c->pos = 0;
    // Forces the next transfer through switch_to, which seeks to 0; a write then also truncates
    // the file to nothing.
    c->last = direction::none;
    c->in.clear();
    c->in_pos = 0;
    c->in_eof = false;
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
    // A failing unit does not stop the others from being flushed; the first error is the one
    // returned.
    for (auto& [u, c] : st().units) {
        const int32_t e = flush_connection(c);
        if (first_error == 0) first_error = e;
    }
    return first_error == 0 ? ok() : first_error;
}

int32_t close(int32_t unit, close_mode mode) {
    auto it = st().units.find(unit);
    if (it == st().units.end()) return ok();
    if (injected(fault_point::close)) return injected_failure();
    connection& c = it->second;
    const bool remove = mode == close_mode::remove || c.options.status == file_status::scratch;
    if (remove) {
        // The file is about to be deleted, so its pending output is dropped rather than written.
        c.out.clear();
    } else if (const int32_t e = flush_connection(c); e != 0) {
        return e;  // the unit stays connected so that the close can be tried again
    }
    // Copied out because the erase destroys the connection that c refers to. From then on the unit
    // number is free, even if deleting or closing fails below.
    const std::string name = c.name;
    const int fd = c.fd;
    st().units.erase(it);
    // A file that is already gone counts as deleted.
    if (remove && ::unlink(name.c_str()) != 0 && errno != ENOENT) {
        const int32_t e = fail_errno("Cannot delete file", name);
        ::close(fd);
        return e;
    }
    if (::close(fd) != 0) return fail_errno("Cannot close file", name);
    return ok();
}

std::string file_name(int32_t unit) {
    const connection* c = find(unit);
    return c == nullptr ? std::string() : c->name;
}

bool file_exists(std::string_view name) {
    struct stat info {};
    return ::stat(std::string(name).c_str(), &info) == 0;
}

// The name is resolved now, so a connected file that no longer exists under this name is not
// found.
std::optional<int32_t> unit_of_file(std::string_view name) {
    struct stat info {};
    if (::stat(std::string(name).c_str(), &info) != 0) return std::nullopt;
    return unit_holding(info);
}

const std::string& message() { return st().message; }

// Sets the count rather than adding to it; 0 switches the failures off.
void inject_failures(fault_point where, int32_t count) {
    st().faults[static_cast<std::size_t>(where)] = count;
}

// Flush errors are not reported here. Assigning a fresh state also clears the message and the
// injected failure counts.
void reset() {
    for (auto& [unit, c] : st().units) {
        flush_connection(c);
        ::close(c.fd);
        if (c.options.status == file_status::scratch) ::unlink(c.name.c_str());
    }
    st() = state{};
}

}  // namespace units
