// The files a run reads, so that no file it writes is one of them. A file to be written is
// refused, before it is opened, when it is the same file as one the run reads: the same name
// once "./", ".." and symbolic links are resolved, or the same file on the device (a hard
// link). It is refused too when its name is taken by something other than a regular file (a
// device, FIFO, socket or folder), which a result renamed to the name, or a file created after
// the name is removed, would destroy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace file_conflicts {

struct use {
    std::string name;  // as the run was given it
    std::string what;  // "Command file", "data file with logical name 'SETS'"
};

struct registry {
    std::vector<use> read;
    void reset() { *this = registry{}; }
};
registry& vars();

// Notes a file the run reads; a blank name is no file.
void reads(std::string_view name, std::string_view what);

bool same_file(std::string_view a, std::string_view b);

// The first of `among` that `name` is the same file as, or none.
const use* same_as(std::string_view name, const std::vector<use>& among);

// What the name (its link followed) is when it exists and is not a regular file: "a folder",
// "a device", "a FIFO", "a socket"; nothing for a regular file or a name not in use. The one
// check of every name the run writes: no file is created or renamed where it answers.
std::optional<std::string> not_regular(std::string_view name);

// Ends the run with "E-File name conflict" when `name`, to be written as `what`, is not a
// regular file (not_regular) or is a file the run reads: one noted, or one of `also`.
void refuse_if_read(std::string_view name, std::string_view what, const std::vector<use>& also = {});

// A file to be read as `what` that the run has already opened as one of its results (which
// would read the unfinished result): ends the run with "E-File name conflict". Otherwise the
// file is noted as read, so that no result opened later takes its name.
void read_unless_written(std::string_view name, std::string_view what);

}  // namespace file_conflicts
