// How many threads the BLAS and OpenMP libraries run, and how their idle threads wait. A
// variable the user set keeps its meaning; what the user left unset the program settles.
#pragma once

#include <cstdint>

namespace thread_settings {

// The most threads a parallel loop or a BLAS call of the program's own choice runs on.
constexpr int32_t most_active_threads = 8;

// The CPUs the process may run on (its affinity mask), at least 1.
int32_t usable_cpus();
// The threads of the program's own choice: the usable CPUs, at most most_active_threads.
int32_t team_size();

// True when the environment gives the BLAS library its thread count for every call: it
// reads OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS and OMP_NUM_THREADS for that.
bool blas_count_given();

// The environment the libraries must start with; they read it as they start, before any
// code of the program runs, so the program starts itself again with it (from
// base/registrations.cpp, before the libraries start), once, when a variable is missing:
// - OPENBLAS_THREAD_TIMEOUT=4 and OMP_WAIT_POLICY=PASSIVE (unless GOMP_SPINCOUNT is set):
//   an idle thread sleeps at once instead of spinning on a CPU that other work could use;
// - under an address-space or data-size limit, OPENBLAS_NUM_THREADS=1 and OMP_NUM_THREADS=1:
//   each of their threads reserves its own stack, heap arena and BLAS buffers as it starts,
//   and a thread that cannot have them waits for ever or ends the run from inside the library.
// A variable already set stays as it is. Where the program cannot be started again, it goes
// on with the environment it has.
void settle_environment(char** argv, char** envp);

// OpenMP's default number of threads is team_size() unless OMP_NUM_THREADS gives it.
void settle_openmp();

}  // namespace thread_settings
