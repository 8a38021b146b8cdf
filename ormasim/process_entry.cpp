#include "ormasim/process_entry.h"

#include <execinfo.h>
#include <unistd.h>

#include <cfenv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/escaping_exceptions.h"
#include "base/interrupts.h"
#include "base/termination.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace ormasim {

namespace {

void write_text(const char* text) {
    const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(n);
}

// Only async-signal-safe calls, write and backtrace_symbols_fd (backtrace is loaded beforehand),
// but the run's clean-up, which the process is ending anyway.
void on_fatal_signal(int sig) {
    write_text("\n Program received a fatal signal: ");
    const char* name = sig == SIGSEGV ? "segmentation fault"
                       : sig == SIGFPE ? "floating-point trap"
                       : sig == SIGILL ? "illegal instruction"
                       : sig == SIGBUS ? "bus error"
                       : sig == SIGABRT ? "abort"
                                        : "signal";
    write_text(name);
    write_text("\n Backtrace of the calls:\n");
    void* frames[64];
    const int depth = backtrace(frames, 64);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    // The run's files, folders, servants and lock go as for an interrupt: the next run starts.
    interrupts::undo_after_crash();
    // The handler was installed for one delivery: the signal now ends the process as usual.
    std::raise(sig);
}

void note_at_plain_stop() {
    if (!termination::module_state().stop_with_text_active) return;
    const std::string note = signalling_exceptions_note();
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
}

}  // namespace

std::string signalling_exceptions_note() {
    std::string names;
    auto add = [&](bool on, const char* name) {
        if (!on) return;
        if (!names.empty()) names += ", ";
        names += name;
    };
    add(std::fetestexcept(FE_INVALID) != 0, "invalid operation");
#if defined(__x86_64__) || defined(__i386__)
    add((_mm_getcsr() & 0x0002u) != 0, "denormal");  // the SSE status word's denormal-operand flag
#endif
    add(std::fetestexcept(FE_DIVBYZERO) != 0, "division by zero");
    add(std::fetestexcept(FE_OVERFLOW) != 0, "overflow");
    add(std::fetestexcept(FE_UNDERFLOW) != 0, "underflow");
    if (names.empty()) return "";
    return " Note: floating-point exceptions signalling at the stop: " + names + ".";
}

void prepare_process() {
    static bool done = false;
    if (done) return;
    done = true;
    // The program's storage is built before the driver starts: memory that runs out there ends
    // the run as an allocation failure too, not as an abort.
    escaping_exceptions::install_terminate_handler();
    void* warm[1];
    static_cast<void>(backtrace(warm, 1));  // loads what backtrace needs outside a handler
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS}) sigaction(sig, &sa, nullptr);
    std::atexit(note_at_plain_stop);
}

}  // namespace ormasim
