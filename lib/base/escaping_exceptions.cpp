#include "base/escaping_exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/termination.h"

namespace escaping_exceptions {
namespace {

// Memory held back from the start of the run and given back when an allocation fails, so
// that the fatal exit can still write its report and close the run's files.
constexpr std::size_t reserve_bytes = std::size_t{4} << 20;
std::unique_ptr<char[]>& reserve() {
    static std::unique_ptr<char[]> held;
    return held;
}

bool out_of_memory(const std::exception_ptr& current) {
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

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
}

}  // namespace

void stop_for_current_exception(std::string_view caller) {
    const std::exception_ptr current = std::current_exception();
    if (current && out_of_memory(current)) {
        reserve().reset();
        termination::error_stop(caller, fixed::make("E-Insufficient memory", 80), termination::allocation_error,
                                memory_checks::failed_allocation_status);
    }
    const std::string text = current ? "E-Uncaught exception: " + description(current) : "E-Uncaught exception";
    termination::error_stop(caller, text, termination::internal_error);
}

void install_terminate_handler() {
    std::set_terminate(on_terminate);
    if (!reserve()) {
        reserve().reset(new (std::nothrow) char[reserve_bytes]);
        // Touched, so that it is really held and its release really frees memory.
        if (reserve()) std::fill_n(reserve().get(), reserve_bytes, '\0');
    }
}

}  // namespace escaping_exceptions
