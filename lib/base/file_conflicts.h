// The files a run reads, so that no file it writes is one of them, and the files it writes,
// so that no two are one. A file to be written is refused, before it is opened, when it is the
// same file as one the run reads or as another the run writes: the same name once "./", ".."
// and symbolic links are resolved, or the same file on the device (a hard link). It is refused
// too when its name is taken by something other than a regular file (a device, FIFO, socket or
// folder), which a result renamed to the name, or a file created after the name is removed,
// would destroy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace file_conflicts {

struct use {
    std::string name;  // as the run was given it
    std::string what;  // "Command file", "data file with logical name 'SETS'", with the statement naming it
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

// Every name a run will write (`written`: its results, updated files, log, information and
// work files, those made from a root included), before the first is written: ends the run with
// "E-File name conflict", naming both files, when one is not a regular file (not_regular), is a
// file the run reads (one noted, or one of `also_read`) or is the same file as another of them.
void refuse_conflicts(const std::vector<use>& written, const std::vector<use>& also_read);

// A work file (`what`) is the run's own: a file or link at its name that the run did not
// create ends the run ("E-Work file already exists") before anything is opened, so that it is
// neither replaced nor deleted at the end.
void refuse_existing_work_file(std::string_view name, std::string_view what);

// A file to be read as `what` that the run has already opened as one of its results (which
// would read the unfinished result): ends the run with "E-File name conflict". Otherwise the
// file is noted as read, so that no result opened later takes its name.
void read_unless_written(std::string_view name, std::string_view what);

}  // namespace file_conflicts
