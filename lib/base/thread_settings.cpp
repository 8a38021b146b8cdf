/*
 * Chooses thread counts from the CPUs the process may use, and completes the environment that the
 * BLAS and OpenMP libraries read as they start. settle_environment replaces the running process
 * when a variable is missing, so work done before it is lost; settle_openmp acts within the
 * process that stays.
 */
#include "base/thread_settings.h"

#include <omp.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/memory_checks.h"

namespace {

bool has_entry(char** envp, std::string_view name) {
    for (char** e = envp; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // The "=" must follow at once, so a longer name with the same beginning does not match; an
        // empty value counts as set.
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') return true;
    }
    return false;
}

}  // namespace

int32_t thread_settings::usable_cpus() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) return std::max(1, CPU_COUNT(&mask));
    // Reached when the affinity mask cannot be read; sysconf may return -1, which becomes 1.
    return static_cast<int32_t>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

int32_t thread_settings::team_size() { return std::min(usable_cpus(), most_active_threads); }

bool thread_settings::blas_count_given() {
    return std::getenv("OPENBLAS_NUM_THREADS") != nullptr || std::getenv("GOTO_NUM_THREADS") != nullptr ||
           std::getenv("OMP_NUM_THREADS") != nullptr;
}

void thread_settings::settle_environment(char** argv, char** envp) {
    if (argv == nullptr || envp == nullptr) return;
    static char blas_timeout[] = "OPENBLAS_THREAD_TIMEOUT=4";
    static char omp_passive[] = "OMP_WAIT_POLICY=PASSIVE";
    static char blas_one[] = "OPENBLAS_NUM_THREADS=1";
    static char omp_one[] = "OMP_NUM_THREADS=1";
    char* missing[4];
    std::size_t added = 0;
    if (!has_entry(envp, "OPENBLAS_THREAD_TIMEOUT")) missing[added++] = blas_timeout;
    if (!has_entry(envp, "OMP_WAIT_POLICY") && !has_entry(envp, "GOMP_SPINCOUNT")) missing[added++] = omp_passive;
    if (memory_checks::address_space_limited()) {
        if (!has_entry(envp, "OPENBLAS_NUM_THREADS")) missing[added++] = blas_one;
        if (!has_entry(envp, "OMP_NUM_THREADS")) missing[added++] = omp_one;
    }
    // This ends the restarts: the new process finds the entries added before it and has nothing
    // left to add.
    if (added == 0) return;
    // Nothing here may throw: the libraries have not started, and an exception could not even
    // be made. Without the memory for the list the program goes on with what it has.
    std::size_t given = 0;
    while (envp[given] != nullptr) ++given;
    // One slot more than the entries, for the null pointer that ends the list.
    char** environment = static_cast<char**>(std::malloc((given + added + 1) * sizeof(char*)));
    if (environment == nullptr) return;
    std::copy(envp, envp + given, environment);
    std::copy(missing, missing + added, environment + given);
    environment[given + added] = nullptr;
    // Returns only on failure; the program then goes on unchanged.
    execve("/proc/self/exe", argv, environment);
    std::free(environment);
}

void thread_settings::settle_openmp() {
    if (std::getenv("OMP_NUM_THREADS") == nullptr) omp_set_num_threads(team_size());
}
