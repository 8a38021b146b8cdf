// What a run must undo when it does not complete: the result files it is writing under
// temporary names (renamed to their names only when the run completes), the files and
// directories it made for its own use, and the servant processes it started. The registry
// is guarded by a lock, so that an interrupt can undo the run from a thread of its own
// while the run's own thread goes on.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace run_cleanup {

struct staged_file {
    std::string temporary;   // where the file is being written
    std::string final_name;  // the name it takes when the run completes
};

// A result file written under `temporary` that becomes `final_name` when the run completes.
void add_staged(const std::string& temporary, const std::string& final_name);
// The run has removed or renamed the temporary itself.
void forget_staged(const std::string& temporary);
// The temporary under which `final_name` is being written, when it is. After undo_run_at_exit
// the removed temporary of a result undone, so that the run's thread, which may go on until
// the process ends, never reaches the earlier file of that name.
std::optional<std::string> staged_name_of(const std::string& final_name);
std::vector<staged_file> staged_files();

// While the results take their names one by one, the earlier file of each name is set aside
// under `backup` (a fresh file of the run's own, registered with create_file, that the earlier
// file replaces; blank when the name is free), and the pair registered, both under the lock. A
// run that does not complete gets each earlier file back, and a free name loses its new file.
// 0, or the errno value of the failed rename.
int set_aside(const std::string& final_name, const std::string& backup);
// The pairs set aside (`temporary` the backup), and their end when the set is complete or
// undone by the run itself.
std::vector<staged_file> set_aside_files();
void forget_set_aside();

// Files and directories the run made for itself (work files, servant folders), removed when
// the run does not complete.
void add_file(const std::string& path);
void forget_file(const std::string& path);
void add_directory(const std::string& path);
void forget_directory(const std::string& path);

// Processes the run started (servants), stopped and waited for when the run does not complete.
void forget_process(pid_t pid);
// Starts a process with `start` (its pid, or a negative value when it could not be started)
// and registers it, both under the registry's lock, so that an undo from another thread never
// falls between the two. After undo_run_at_exit nothing is started: -1.
pid_t start_process(const std::function<pid_t()>& start);

// Creates a file with `create` (a descriptor, or a negative value, with the file's path in
// `path`) and registers the path, both under the registry's lock, so that an undo from another
// thread never falls between the two and leaves the file behind. After undo_run_at_exit
// nothing is created: -1 with errno ECANCELED.
int create_file(const std::function<int(std::string&)>& create, std::string& path);
// As create_file, for a result written under the temporary `path` that becomes `final_name`
// when the run completes (add_staged).
int create_staged(const std::function<int(std::string&)>& create, std::string& path, const std::string& final_name);

// Marks a stretch in which the run's own thread creates a file and then registers it (through
// a layer that cannot create and register in one step): while one lives, an undo from another
// thread (an interrupt's) waits for its end before it undoes the run, a second at the most,
// so that the file is registered, or removed as it is registered, before the process ends.
// A stretch begun after undo_run_at_exit (not inside another) never returns: the process is
// ending, and a file made then could outlive the undo.
class creating {
public:
    creating();
    ~creating();
    creating(const creating&) = delete;
    creating& operator=(const creating&) = delete;
};

// Undoes the run: stops and waits for its processes, removes the staged temporaries, its own
// files and directories, puts back the earlier files set aside, and forgets them all. Safe to call more than once.
void undo_run();
// undo_run for a process that is about to end (an interrupt's thread): whatever the run's own
// thread registers afterwards is undone at once, and start_process starts nothing.
void undo_run_at_exit();

// undo_run_at_exit for a process that a fatal signal is ending, called from the signal's
// handler: nothing is waited for, and when the registry's lock is held (the signal came
// inside the registry itself) the run is left as it is rather than the process hung.
void undo_run_after_crash();

// Forgets everything without touching the disk (tests that start a new run in process).
void reset();

}  // namespace run_cleanup
