// What must be settled before the shared libraries start, and undone once they have: this
// file is linked into every program (lib/CMakeLists.txt). Its first entry runs before any
// library's initialisation, its second after every library's.
#include "base/interrupts.h"
#include "base/thread_settings.h"

namespace {

void before_libraries(int /*argc*/, char** argv, char** envp) {
    thread_settings::settle_environment(argv, envp);
    interrupts::block_while_libraries_start();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*preinit_entry)(int, char**, char**) = before_libraries;

[[gnu::constructor]] void after_libraries() { interrupts::unblock_after_libraries_start(); }

}  // namespace
