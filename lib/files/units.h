// The unit I/O layer: every file of the system is reached through a unit number. A unit
// is connected to one file by open() and stays connected until close(); output is
// buffered and reaches the file at the latest when the process ends. Status numbers follow the usual rule:
// 0 success, -1 end of file, a positive number an error (an errno value, or one of the
// layer's own codes below); message() holds the text of the last failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
constexpr int32_t iostat_not_supported = 6005;     // a form or access this build does not provide
constexpr int32_t iostat_bad_unit = 6006;          // unit number below 0
constexpr int32_t iostat_injected = 6099;          // a failure injected by a test

// The status word of an opening.
enum class file_status {
    old_file,   // must exist
    new_file,   // must not exist; created exclusively
    replace,    // created, or emptied when it exists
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
};

enum class close_mode { keep, remove };

// Connects `name` to `unit`. For a scratch file `name` gives the directory (blank for
// TEMP, else the current directory). Returns 0 or the status number of the failure.
int32_t open(int32_t unit, std::string_view name, const open_options& options);

bool is_open(int32_t unit);

// How the unit was opened (absent when it is not connected).
std::optional<open_options> options(int32_t unit);

// Formatted sequential records. A record is one line; the line end is not part of it and
// a CR before the LF is dropped on reading.
int32_t write_line(int32_t unit, std::string_view text);
int32_t read_line(int32_t unit, std::string& line);

// Positions a sequential unit before its first record; pending writes go out first.
// Like flush(), no effect on a unit that is not connected.
int32_t rewind(int32_t unit);

// Writes the unit's pending output to the file (every unit when absent).
int32_t flush(std::optional<int32_t> unit = std::nullopt);

// Disconnects the unit, keeping or removing its file. Closing a unit that is not
// connected is not an error (returns 0). A scratch file is always removed.
int32_t close(int32_t unit, close_mode mode);

// The name the file was opened with ("" when the unit is not connected).
std::string file_name(int32_t unit);

// Inquiries by name.
bool file_exists(std::string_view name);
// The unit a file is connected to, if any (compared by the file's identity, not by text).
std::optional<int32_t> unit_of_file(std::string_view name);

// Text of the last failure of the layer ("" after a success).
const std::string& message();

// Test hook: the next `count` operations of the given kind on any unit fail with
// iostat_injected, so retries and failure reports can be exercised.
enum class fault_point { open, write, close, rewind };
void inject_failures(fault_point where, int32_t count);

// Closes every unit (keeping files; scratch files are removed) and forgets all state.
void reset();

}  // namespace units
