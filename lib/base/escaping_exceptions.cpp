#include "base/escaping_exceptions.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/process_exit.h"
#include "base/termination.h"

namespace escaping_exceptions {
namespace {

std::string description(const std::exception_ptr& current) {
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "of a type the library does not know";
    }
}

// The routine on top of the call stack, or `fallback` when none is.
std::string running_routine(std::string_view fallback) {
    const auto& c = kv_callinfo::cinfo();
    if (c.stack_ptr < 1) return std::string(fallback);
    const auto& name = c.stack_name[static_cast<std::size_t>(c.stack_ptr - 1)];
    return std::string(fixed::trim(std::string_view(name.data(), name.size())));
}

[[noreturn]] void on_terminate() {
    // A second terminate comes from the fatal exit itself: nothing safe is left to do.
    static bool entered = false;
    if (entered) std::abort();
    entered = true;
    const std::string caller = running_routine("TERMINATE");
    if (std::current_exception()) stop_for_current_exception(caller);
    termination::error_stop(caller, "E-The program was terminated", termination::internal_error);
    process_exit::exit_process(4);
}

}  // namespace

void stop_for_current_exception(std::string_view caller) {
    const std::exception_ptr current = std::current_exception();
    const std::string text = current ? "E-Uncaught exception: " + description(current) : "E-Uncaught exception";
    termination::error_stop(caller, text, termination::internal_error);
    // The error hooks may hand a run back to its caller; a run left by an exception cannot go on.
    process_exit::exit_process(4);
}

void install_terminate_handler() { std::set_terminate(on_terminate); }

}  // namespace escaping_exceptions
