// Inside of the unit layer: the table of connections and the buffered byte access that
// the formatted, unformatted, direct and stream forms share. Not for use outside units*.cpp.
#pragma once

#include "base/units.h"

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace units::detail {

constexpr std::size_t buffer_size = 1 << 16;
// Output of a stream file (a header-array file) goes out in larger pieces: the system then
// keeps the file in large pages, and reading it back costs less.
constexpr std::size_t stream_output_size = 1 << 21;

enum class direction { none, reading, writing };

struct connection {
    int fd = -1;
    std::string name;  // as opened (the created path for a scratch file)
    std::string path;  // the file itself: a staged result's temporary, else name
    open_options options;
    dev_t device = 0;
    ino_t inode = 0;
    off_t pos = 0;           // file offset of the next record (or byte)
    direction last = direction::none;
    std::string out;         // pending output, belongs at pos - out.size()
    std::string in;          // read-ahead, in[in_pos] lies at pos
    std::size_t in_pos = 0;
    bool in_eof = false;     // the read-ahead reached the end of the file
    bool line_open = false;  // the last line read had no line end: a write ends it first
    // A write whose bytes never reached the file (the move to its place failed, or its own
    // write did) and whose caller may not look at statuses: the close reports it.
    int32_t lost = 0;
    std::string lost_message;
};

struct state {
    std::map<int32_t, connection> units;
    std::string message;
    int32_t write_failure = 0;  // status of the last failure when it was a write, else 0
    std::array<int32_t, 4> faults{};
    bool staging = false;  // results are staged (a program's run), see stage_results
    std::vector<std::string> files_read;  // every old file the run opened, which no result may replace
    std::vector<std::string> withdrawn;   // keys of staged results removed before taking their names
    void reset();  // closes every unit (keeping files; scratch files are removed)
};

state& st();

int32_t fail(int32_t iostat, std::string text);
// A failure described by errno: "<what> '<name>': <system text>".
int32_t fail_errno(std::string_view what, std::string_view name);
// A damaged file: iostat_bad_record with a message naming the file and the offset.
int32_t fail_damaged(const connection& c, off_t offset, std::string_view what);
int32_t ok();
bool injected(fault_point where);
int32_t injected_failure();

connection* find(int32_t unit);
int32_t not_connected(int32_t unit);

// The connected unit when it exists and allows the transfer, else the failure in `status`.
connection* for_reading(int32_t unit, int32_t& status);
connection* for_writing(int32_t unit, int32_t& status);
int32_t wrong_kind(std::string_view what);

bool is_sequential(const connection& c, file_form form);

// Moves the file offset to c.pos for the given direction. A sequential write makes its
// record the last one of the file, as record files behave.
int32_t switch_to(connection& c, direction d);
// Forgets the read-ahead and the direction after a move of c.pos (pending output first).
int32_t reposition(connection& c, off_t offset);
int32_t flush_connection(connection& c);

// Staged results (units_staging.cpp): the registry's key of a name, and the creation of a
// result's temporary beside its final name (replacing an earlier temporary of the run).
std::string staging_key(std::string_view name);
int create_staged(const std::string& name, int flags, std::string& path);
// An old file the run opened: no staged result may take its name.
void note_read(const std::string& name);
// A file about to be removed at `path`: when it is a staged result's temporary, the result is
// remembered as withdrawn (see units::was_withdrawn).
void note_withdrawn(const std::string& path);

inline std::string_view as_text(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Output: appended to the pending buffer, large pieces written straight through.
int32_t put(connection& c, std::string_view bytes);

// Input: makes `need` unread bytes available unless the file ends first; returns 0 or
// the failure. available() is what the read-ahead holds.
int32_t fill(connection& c, std::size_t need);
inline std::size_t available(const connection& c) { return c.in.size() - c.in_pos; }
// Takes `n` bytes into `dest` (nullptr: skips them); `got` receives how many there were.
int32_t take(connection& c, std::byte* dest, std::size_t n, std::size_t& got);
// Current size of the file, pending output included.
int32_t file_size(connection& c, off_t& size);
// Reads exactly `n` bytes at `offset` without touching the position; a short read is
// reported as damage at `offset`.
int32_t read_at(const connection& c, off_t offset, void* dest, std::size_t n);
// Reads up to `n` bytes at `offset` without touching the position; fewer only at the end
// of the file.
int32_t read_some_at(const connection& c, off_t offset, void* dest, std::size_t n, std::size_t& got);

// Where the record before c.pos starts (backspace), for each form.
int32_t previous_line_start(const connection& c, off_t& start);
int32_t previous_record_start(const connection& c, off_t& start);

}  // namespace units::detail
