// For the tests of the thread counts a program settles: the variables by which a user sets
// them taken out of this process's environment, and the CPUs a child may run on cut down, for
// the children started meanwhile (both given back afterwards).
#pragma once

#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class without_thread_variables {
public:
    without_thread_variables() {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~without_thread_variables() {
        for (std::size_t i = 0; i < saved_.size(); ++i)
            if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
    }
    without_thread_variables(const without_thread_variables&) = delete;
    without_thread_variables& operator=(const without_thread_variables&) = delete;

private:
    static constexpr const char* names[] = {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS",
                                            "OPENBLAS_THREAD_TIMEOUT", "OMP_WAIT_POLICY", "GOMP_SPINCOUNT"};
    std::vector<std::optional<std::string>> saved_;
};

// The CPUs this thread may run on, counted.
inline int usable_cpus() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    return sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : 1;
}

// While it lives, this thread (and every child it starts) runs on the first `count` of its
// CPUs; `held()` is false when it has fewer.
class cpus_limited {
public:
    explicit cpus_limited(int count) {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0 || CPU_COUNT(&saved_) < count) return;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) CPU_SET(cpu, &fewer), ++taken;
        }
        held_ = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
    }
    ~cpus_limited() {
        if (held_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    cpus_limited(const cpus_limited&) = delete;
    cpus_limited& operator=(const cpus_limited&) = delete;
    bool held() const { return held_; }

private:
    cpu_set_t saved_;
    bool held_ = false;
};

}  // namespace test_support
