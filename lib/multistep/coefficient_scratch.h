// Scratch copies of coefficient values in the minimum-memory mode of data runs: a
// coefficient freed after the statements that need it keeps its values in a header-array
// file of its own in the program's scratch directory until a later statement needs it again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace coefficient_scratch {

// What the layers above supply: the scratch directory, and the READ of header `header` on
// `unit` into coefficient csno over its full argument sets (allocating it when needed).
struct service_slots {
    std::function<std::string()> directory;
    std::function<void(int32_t unit, std::string_view header, int32_t csno, std::string& errmes)> read_values;
};
service_slots& services();

// The scratch file of coefficient csno: its trimmed name and ".har" in the scratch directory.
std::string file_name(int32_t csno, std::string& errmes);

// action "w" writes the current values of coefficient thiscsno (allocated) to its scratch
// file, replacing an earlier copy of this run; "r" reads them back, the file staying for
// another read. The one header is the coefficient number's digits. Any other action, a file
// that does not open, or a file of that name that this run did not write stops the run.
// Each copy is a work file: removed when the run fails.
void mgrwcsscr(std::string_view action, int32_t thiscsno, std::string& errmes);

// Makes the scratch directory of the run. One that exists already must be empty: what it
// holds is not this run's. Removed with the copies when the run fails, unless debug option
// 124 keeps the run's work files.
void make_directory(std::string_view directory, std::string& errmes);

// At the end of a complete run: removes the copies this run wrote and the directory it made.
void remove_copies();

}  // namespace coefficient_scratch
