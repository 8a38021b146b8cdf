#include "base/process_exit.h"

#include <cstdio>
#include <cstdlib>

#include "base/interrupts.h"
#include "base/run_cleanup.h"
#include "base/run_lock.h"

namespace process_exit {
namespace {
std::function<void(int)>& handler() {
    static std::function<void(int)> h;
    return h;
}
}  // namespace

void exit_process(int status) {
    // An interrupt that came first ends the process with its own status.
    interrupts::ending_by_itself();
    std::fflush(stdout);
    std::fflush(stderr);
    // A run that does not succeed leaves no staged result, own file or servant behind.
    if (status != 0) run_cleanup::undo_run();
    // Last, so that no run of the same Command file starts while this one still undoes itself.
    run_lock::release();
    if (handler()) {
        handler()(status);
    }
    std::exit(status);
}

void set_handler(std::function<void(int)> h) { handler() = std::move(h); }

void throw_on_exit() {
    set_handler([](int status) { throw exit_called(status); });
}

}  // namespace process_exit
