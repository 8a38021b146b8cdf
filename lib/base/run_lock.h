// One run at a time of a Command file. From start-up on, before it opens its log or any work
// file, a run holds an advisory lock (flock) on a lock file beside its Command file, so that a
// second run of the same Command file is refused before it can touch the first run's files.
#pragma once

#include <string>
#include <string_view>

namespace run_lock {

// "<root>.lock" for a Command file "<root>.cmf" (the suffix in any case), else the Command
// file's name followed by ".lock".
std::string lock_file_name(std::string_view cmdfil);

// Takes the lock of the Command file `cmdfil` and writes this process's id into the lock file.
// When another run holds it, the run ends (status 1) with a message that names that run's
// process. Where no lock file can be made (a folder the run may not write), or the name is
// taken by something that is not a lock file, the run goes on without a lock and leaves that
// name as it is.
void take(std::string_view cmdfil, std::string& errmes);

// Removes the lock file while the lock is still held, at the end of the run; the end of the
// process releases the lock itself.
void release();
// release for a process that a fatal signal is ending, from the signal's handler: nothing is
// waited for (the file stays when the lock's guard is held at that moment).
void release_after_crash();

}  // namespace run_lock
