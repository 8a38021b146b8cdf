// The unit I/O layer: every file of the system is reached through a unit number. A unit
// is connected to one file by open() and stays connected until close(), as formatted
// lines, unformatted records, direct-access records or a byte stream. Input and output
// are buffered in large blocks; output reaches the file at the latest when the process
// ends. Status numbers follow the usual rule: 0 success, -1 end of file, a positive number
// an error (an errno value, or one of the layer's own codes below); message() holds the
// text of the last failure, naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace units {

// Status numbers of the layer itself (errno values are all below these). A read of a
// formatted unit as unformatted or the reverse gives 5001, the number that the status
// explanations know.
constexpr int32_t iostat_end_of_file = -1;
constexpr int32_t iostat_wrong_kind = 5001;        // operation does not fit the form or access
constexpr int32_t iostat_not_connected = 6001;     // no file connected to the unit
constexpr int32_t iostat_unit_in_use = 6002;       // open() on a unit already connected
constexpr int32_t iostat_file_in_use = 6003;       // the file is connected to another unit
constexpr int32_t iostat_wrong_action = 6004;      // write on a read-only unit, read on write-only
constexpr int32_t iostat_bad_unit = 6006;          // unit number below 0
constexpr int32_t iostat_bad_record = 6007;        // a length word or record that does not fit the file
constexpr int32_t iostat_record_too_long = 6008;   // record longer than the layer can frame
constexpr int32_t iostat_not_regular = 6009;       // a pipe, device, socket or directory, as an old file
                                                   // or at a name to be written
constexpr int32_t iostat_name_conflict = 6010;     // a result would replace a file the run reads
constexpr int32_t iostat_injected = 6099;          // a failure injected by a test

// The status word of an opening.
enum class file_status {
    old_file,   // must exist
    new_file,   // must not exist; created exclusively
    replace,    // created exclusively after an existing file of the name (a link itself, not its
                // target) is removed: nothing is ever written through the old name
    staged,     // a result: created exclusively under a fresh name in the directory of `name`,
                // registered with run_cleanup, and renamed to `name` when the run completes
    unknown,    // opened when it exists, else created
    append,     // as unknown, positioned after the last record (logs)
    scratch,    // a fresh file in the temporary directory, removed when closed
};

enum class file_access { sequential, direct, stream };
enum class file_form { formatted, unformatted };
enum class file_action { read, write, readwrite };

struct open_options {
    file_status status = file_status::old_file;
    file_action action = file_action::readwrite;
    file_form form = file_form::formatted;
    file_access access = file_access::sequential;
    int32_t recl = 0;  // record length (direct access); 0 for none
    bool owner_only = false;  // a created file is readable by its owner only (temporary copies)
};

enum class close_mode { keep, remove };

// Connects `name` to `unit`. For a scratch file `name` gives the directory (blank for
// TEMP, else the current directory). Returns 0 or the status number of the failure; a name to
// be written at (replace, staged, unknown, append) that a device, FIFO, socket or folder holds
// is refused with iostat_not_regular.
int32_t open(int32_t unit, std::string_view name, const open_options& options);

bool is_open(int32_t unit);

// The system's descriptor of the unit's file (-1 when it is not connected), for a writer that
// must share the unit's position in the file.
int descriptor(int32_t unit);

// How the unit was opened (absent when it is not connected).
std::optional<open_options> options(int32_t unit);

// Formatted sequential records. A record is one line; the line end is not part of it and
// a CR before the LF is dropped on reading.
int32_t write_line(int32_t unit, std::string_view text);
int32_t read_line(int32_t unit, std::string& line);

// Unformatted sequential records. Each record is framed by its length in bytes as a
// 4-byte little-endian word before and after it; a record is at most max_record_length
// bytes long (longer ones would need sub-records, which the layer neither writes nor
// reads: iostat_record_too_long / iostat_bad_record). I/O is buffered in large blocks.
//
// A write after a read, rewind, backspace or seek makes the written record the last one
// of the file: the rest of the file is cut off, as in Fortran.
constexpr std::size_t max_record_length = 2147483639;
int32_t write_record(int32_t unit, std::span<const std::byte> bytes);
// One record made of several pieces, written without joining them first.
int32_t write_record(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces);

// Reads the next record. `length` receives the record's full length; the first
// min(length, buffer.size()) bytes are stored and the rest of the record is skipped (as a
// Fortran read of fewer items than the record holds). iostat_end_of_file at the end of the
// file; iostat_bad_record, with message() naming the file, when the framing is damaged
// (length words that disagree or that point past the end of the file).
int32_t read_record(int32_t unit, std::span<std::byte> buffer, std::size_t& length);
// Reads the next record whole; `bytes` is resized to its length.
int32_t read_record(int32_t unit, std::vector<std::byte>& bytes);
// Passes over the next record without storing it.
int32_t skip_record(int32_t unit);

// Moves back over the previous record (formatted: line; unformatted: framed record).
// At the start of the file it does nothing.
int32_t backspace(int32_t unit);

// Truncates the file at the current position (Fortran ENDFILE): later reads meet the end
// of the file there.
int32_t end_file(int32_t unit);

// Byte offset of the next record of a sequential unit, and a move back to an offset
// obtained that way (a header-array index keeps these to reach a header again).
int32_t position(int32_t unit, int64_t& offset);
int32_t seek(int32_t unit, int64_t offset);

// Stream files (form unformatted, access stream): bytes at 1-based positions, as Fortran's
// POS= counts them; the forms without a position go on from where the last transfer
// ended. Reads and writes are buffered, so many small transfers in order are cheap. A
// read that meets the end of the file stores the bytes before it, sets `got` and returns
// iostat_end_of_file. Writes never cut the file.
int32_t read_stream(int32_t unit, int64_t pos, std::span<std::byte> bytes, std::size_t& got);
int32_t read_stream(int32_t unit, std::span<std::byte> bytes, std::size_t& got);
// As read_stream at a position, but the bytes come straight from the file with one
// positioned read (or from the read-ahead when it holds them all) and no read-ahead is
// filled: a walk over large records by their length words reads only the words.
int32_t read_stream_direct(int32_t unit, int64_t pos, std::span<std::byte> bytes, std::size_t& got);
// Reads the bytes at `pos` onwards into `parts` in order, as few positioned reads as the
// system allows for many parts: the records of a large array go to their places at once.
// `got` receives how many bytes were read (fewer only at the end of the file, which is no
// failure here). The read-ahead is dropped; the unit is left after the bytes read.
int32_t read_stream_scatter(int32_t unit, int64_t pos, std::span<const std::span<std::byte>> parts, std::size_t& got);
int32_t write_stream(int32_t unit, int64_t pos, std::span<const std::byte> bytes);
int32_t write_stream(int32_t unit, std::span<const std::byte> bytes);
// The 1-based position of the next byte (stream), or of the next record's first byte.
int32_t stream_position(int32_t unit, int64_t& pos);

// Direct-access files: records of the unit's record length (open_options::recl bytes),
// numbered from 1, with nothing between them. A shorter record is padded on writing with
// zero bytes (unformatted) or blanks (formatted); a longer one is refused
// (iostat_record_too_long), as is a read of more than recl bytes. Reading a record that
// lies past the end of the file gives iostat_end_of_file.
int32_t write_direct(int32_t unit, int64_t record, std::span<const std::byte> bytes);
int32_t read_direct(int32_t unit, int64_t record, std::span<std::byte> bytes);

// Size in bytes of the file on the unit, pending output included.
int32_t size(int32_t unit, int64_t& bytes);

// Positions a sequential unit before its first record; pending writes go out first.
// Like flush(), no effect on a unit that is not connected.
int32_t rewind(int32_t unit);

// Writes the unit's pending output to the file (every unit when absent).
int32_t flush(std::optional<int32_t> unit = std::nullopt);
// True when output written to the unit has not all reached its file: a write that failed,
// or pending output that cannot be written now (the unit is flushed to learn it).
bool output_lost(int32_t unit);

// Disconnects the unit, keeping or removing its file. Closing a unit that is not
// connected is not an error (returns 0). A scratch file is always removed.
int32_t close(int32_t unit, close_mode mode);

// The name the file was opened with ("" when the unit is not connected); a staged result
// keeps its final name.
std::string file_name(int32_t unit);

// Inquiries by name. Every inquiry, opening and removal by name reaches the temporary of a
// staged result: inside the run the file has its final name.
bool file_exists(std::string_view name);
// The unit a file is connected to, if any (compared by the file's identity, not by text).
std::optional<int32_t> unit_of_file(std::string_view name);
// Where the file of this name is now: the temporary of a staged result, else the name.
std::string current_path(std::string_view name);
bool is_staged(std::string_view name);
// A staged result of this name was removed by closing its unit (a run that failed closes its
// results so) and has not been created again: the run did not keep it.
bool was_withdrawn(std::string_view name);
// Removes the file of this name as the run sees it (a staged result's temporary, never the
// earlier file of its final name) and forgets it. 0, or the errno value of the failure.
int32_t remove_file(std::string_view name);
// Renames the staged result of this name (or every staged result) to its name now, after
// writing out pending output; units connected to it stay connected. 0, or the failure with
// message() naming the file and the system's reason. A result that would replace a file the
// run has read (a file named in a statement read after the result was opened, say), or a name
// that is not a regular file (publish_all), is not renamed: iostat_name_conflict, and
// publish_all renames none. publish_all renames all or none: when a rename fails, the results
// renamed before it are staged again and every earlier file is back at its name.
int32_t publish(std::string_view name);
int32_t publish_all();
// Results are staged during a program's run only: otherwise (a tool or test writing a file
// through the library, which has no completion to wait for) `staged` opens as `replace`.
void stage_results(bool on);

// Text of the last failure of the layer ("" after a success).
const std::string& message();
// True when `iostat` is the status of that failure and it was output that could not reach
// its file (a full disk, say), whatever operation met it: a read, seek, rewind or close
// first writes what is pending.
bool write_failed(int32_t iostat);

// Test hook: the next `count` operations of the given kind on any unit fail with
// iostat_injected, so retries and failure reports can be exercised.
enum class fault_point { open, write, close, rewind };
void inject_failures(fault_point where, int32_t count);

// Closes every unit (keeping files; scratch files are removed) and forgets all state.
void reset();

}  // namespace units
