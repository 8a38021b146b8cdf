// Exceptions that nothing in the library catches end the run through the fatal-error exit as
// an internal error (report, banner, new files removed, exit status 4), never through
// std::terminate. An allocation that fails (std::bad_alloc from a container anywhere) ends
// it with the allocation error instead: its memory report, exit status 1.
#pragma once

#include <string_view>

namespace escaping_exceptions {

// Ends the run for the exception being handled: call it inside a catch block. `caller` names
// the place that caught it.
[[noreturn]] void stop_for_current_exception(std::string_view caller);

// Sends std::terminate (an exception thrown out of a function that may not throw, or terminate
// called directly) the same way. The call stack is not unwound there, so the report names the
// routine that was running. Also holds back a little memory that an allocation failure gives
// back for the exit's report.
void install_terminate_handler();

}  // namespace escaping_exceptions
