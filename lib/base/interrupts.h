// Interrupting signals (SIGINT, SIGTERM, SIGHUP) end a program run through the run's
// clean-up: its servants stopped and waited for, the files and folders it had begun removed
// (run_cleanup), a message on standard error and in the run's log, and the exit status 128 +
// the signal number, as a shell reports a run that a signal ended. A signal handler does
// nothing but pass the signal on: the work is done by a thread of its own that waits for it.
#pragma once

#include <spawn.h>

#include <string>

namespace interrupts {

// The program's entry before the shared libraries start (base/registrations.cpp): blocks the
// interrupting signals, so that every thread a library starts as it is loaded (a BLAS
// library's pool) blocks them for good and never takes one from the process's queue.
void block_while_libraries_start();
// The program's entry after the libraries have started: its own thread gets back the mask it
// started with.
void unblock_after_libraries_start();

// Makes the interrupting signals end the run. Blocks them in the calling thread, so that
// every thread it starts later inherits the mask, and starts the watcher thread that waits
// for them; a thread started before that does not block them passes them to the watcher
// from a handler. A signal that the program was started with ignored stays
// ignored. SIGXFSZ is ignored, so that a write past the file-size limit fails as a write, and
// SIGPIPE, so that a run whose screen is a closed pipe goes on with its screen output dropped.
// A fatal signal with its default action undoes the run first (undo_after_crash).
// Call once from the program's entry; a second call does nothing.
void install();

// The clean-up of a run that a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT: a
// crash) is ending, for the signal's handler: the run's files and folders removed and its
// servants stopped as for an interrupt, and its lock file removed, so that the next run of the
// same Command file starts. install() makes it the handler of each of these signals that has
// its default action (a program's own handler calls it itself); the signal then ends the
// process as usual.
void undo_after_crash();

// The process is ending by its own exit, or its run is complete and its results are taking
// their names: an interrupt that arrives from now on leaves it alone. When an interrupt is ending the process already, waits for that and never returns;
// one that has come and is still pending ends the process here, as the watcher would.
// Does nothing unless install() was called.
void ending_by_itself();

// A child process starts with the signal mask this program started with, not with the
// interrupting signals blocked (a mask survives exec), and with SIGPIPE as the program found
// it. Does nothing unless install() was called.
void give_start_mask(posix_spawnattr_t& attributes);

// The run's log, where the interrupt's message goes too: the system's descriptor of the
// log's unit (-1: no log). Called by the thread that runs the program.
void follow_log(int descriptor);

}  // namespace interrupts
