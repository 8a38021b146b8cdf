#include "base/escaping_exceptions.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
// that the fatal exit can still write its report and close the run's files: 4 MB, or under a
// limit that leaves less the most of it that can be had, down to 64 KB.
constexpr std::size_t reserve_bytes = std::size_t{4} << 20;
constexpr std::size_t least_reserve_bytes = std::size_t{64} << 10;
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

// The end of a run whose fatal exit itself found no memory: the memory report written with
// nothing allocated, and the allocation error's status.
[[noreturn]] void end_without_memory() {
    static constexpr char report[] = "\n %% Unable to allocate sufficient memory.\n (E-Insufficient memory)\n";
    std::fflush(stdout);
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, report, sizeof report - 1);
    ::_exit(1);
}

[[noreturn]] void on_terminate() {
    // A second terminate comes from the fatal exit itself. Out of memory, the run still ends as
    // an allocation failure; otherwise nothing safe is left to do.
    static bool entered = false;
    if (entered) {
        const std::exception_ptr current = std::current_exception();
        if (current && out_of_memory(current)) end_without_memory();
        std::abort();
    }
    entered = true;
    // An exception out of a terminate handler would abort the process.
    try {
        const std::string caller = running_routine("TERMINATE");
        if (std::current_exception()) stop_for_current_exception(caller);
        termination::error_stop(caller, "E-The program was terminated", termination::internal_error);
    } catch (const std::bad_alloc&) {
        end_without_memory();
    } catch (...) {
        std::abort();
    }
}

}  // namespace

void stop_for_current_exception(std::string_view caller) {
    const std::exception_ptr current = std::current_exception();
    if (current && out_of_memory(current)) {
        reserve().reset();
        termination::error_stop(caller, fixed::make("E-Insufficient memory", 80), termination::allocation_error,
                                memory_checks::no_memory_status);
    }
    const std::string text = current ? "E-Uncaught exception: " + description(current) : "E-Uncaught exception";
    termination::error_stop(caller, text, termination::internal_error);
}

void install_terminate_handler() {
    std::set_terminate(on_terminate);
    for (std::size_t bytes = reserve_bytes; !reserve() && bytes >= least_reserve_bytes; bytes /= 2) {
        reserve().reset(new (std::nothrow) char[bytes]);
        // Touched, so that it is really held and its release really frees memory.
        if (reserve()) std::fill_n(reserve().get(), bytes, '\0');
    }
}

}  // namespace escaping_exceptions
