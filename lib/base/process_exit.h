// The one place where the process ends. Tests may replace the ending by an exception.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace process_exit {

// Thrown by the test handler instead of ending the process.
struct exit_called : std::runtime_error {
    int status;
    explicit exit_called(int s) : std::runtime_error("exit " + std::to_string(s)), status(s) {}
};

// Flushes standard output and error, undoes a run that did not succeed (status not 0:
// run_cleanup::undo_run), removes the run's lock file, then ends the process with `status`
// (or calls the installed handler, which must not return).
[[noreturn]] void exit_process(int status);

// Installs a handler; an empty function restores the real exit.
void set_handler(std::function<void(int)> handler);

// Handler for tests: throws exit_called.
void throw_on_exit();

}  // namespace process_exit
