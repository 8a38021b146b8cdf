// What ormasim's process entry sets up before the driver runs: the fatal exit for an exception
// that escapes (memory running out as the storage is built), a backtrace of the calls on a
// fatal signal, and at a plain stop (the library's stop with a text) a note of the
// floating-point exceptions signalling at that moment.
#pragma once

#include <string>

namespace ormasim {

// Installs the terminate handler, the fatal-signal backtrace and the note at a plain stop.
// Idempotent.
void prepare_process();

// The note's text for the exceptions signalling now ("" when none): invalid operation,
// denormal, division by zero, overflow, underflow; never inexact.
std::string signalling_exceptions_note();

}  // namespace ormasim
