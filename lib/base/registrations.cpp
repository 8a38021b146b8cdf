// What must be settled before the shared libraries start: this file is linked into every
// program (lib/CMakeLists.txt), and its entry runs before any library's initialisation.
#include "base/thread_settings.h"

namespace {

void before_libraries(int /*argc*/, char** argv, char** envp) { thread_settings::settle_environment(argv, envp); }

[[gnu::used, gnu::section(".preinit_array")]] void (*preinit_entry)(int, char**, char**) = before_libraries;

}  // namespace
