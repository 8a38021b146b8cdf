#include "base/thread_settings.h"

#include <omp.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/memory_checks.h"

namespace {

bool has_entry(char** envp, std::string_view name) {
    for (char** e = envp; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') return true;
    }
    return false;
}

}  // namespace

int32_t thread_settings::usable_cpus() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) return std::max(1, CPU_COUNT(&mask));
    return static_cast<int32_t>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

int32_t thread_settings::team_size() { return std::min(usable_cpus(), most_active_threads); }

bool thread_settings::blas_count_given() {
    return std::getenv("OPENBLAS_NUM_THREADS") != nullptr || std::getenv("GOTO_NUM_THREADS") != nullptr ||
           std::getenv("OMP_NUM_THREADS") != nullptr;
}

void thread_settings::settle_environment(char** argv, char** envp) {
    if (argv == nullptr || envp == nullptr) return;
    std::vector<char*> environment;
    for (char** e = envp; *e != nullptr; ++e) environment.push_back(*e);
    const std::size_t given = environment.size();
    static char blas_timeout[] = "OPENBLAS_THREAD_TIMEOUT=4";
    static char omp_passive[] = "OMP_WAIT_POLICY=PASSIVE";
    static char blas_one[] = "OPENBLAS_NUM_THREADS=1";
    static char omp_one[] = "OMP_NUM_THREADS=1";
    if (!has_entry(envp, "OPENBLAS_THREAD_TIMEOUT")) environment.push_back(blas_timeout);
    if (!has_entry(envp, "OMP_WAIT_POLICY") && !has_entry(envp, "GOMP_SPINCOUNT")) environment.push_back(omp_passive);
    if (memory_checks::address_space_limited()) {
        if (!has_entry(envp, "OPENBLAS_NUM_THREADS")) environment.push_back(blas_one);
        if (!has_entry(envp, "OMP_NUM_THREADS")) environment.push_back(omp_one);
    }
    if (environment.size() == given) return;
    environment.push_back(nullptr);
    execve("/proc/self/exe", argv, environment.data());
}

void thread_settings::settle_openmp() {
    if (std::getenv("OMP_NUM_THREADS") == nullptr) omp_set_num_threads(team_size());
}
