// The threads a program runs the BLAS on, as a user meets them: with no thread variables the
// program chooses (one thread, and up to 8 of the CPUs it may use for a product of 2^30 and
// more) and the idle threads of both libraries sleep; a count or a waiting policy the user
// set is kept; under an address-space limit both libraries start with one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/thread_environment.h"

namespace {

using test_support::lines_of;

struct outcome {
    std::string timeout, wait;
    int small, large, below;  // threads of the three products
};

std::vector<std::string> expected_lines(const outcome& o) {
    return {"timeout " + o.timeout,
            "wait " + o.wait,
            "product 2 x 2 x 2: 0.25 on " + std::to_string(o.small),
            "product 2048 x 2048 x 256: 32 on " + std::to_string(o.large),
            "product 2048 x 2047 x 256: 32 on " + std::to_string(o.below)};
}

// The child's lines but the OpenMP count, which the cases below check apart.
std::vector<std::string> blas_lines(const test_support::child_result& r) {
    std::vector<std::string> lines = lines_of(r.out);
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("omp "); });
    return lines;
}

test_support::child_result run(const std::vector<std::string>& env, const test_support::child_limits& limits = {}) {
    const test_support::scratch_dir dir;
    return test_support::run_child(test_support::test_child(),
                                   test_support::child_program_args("blas_threads_run", {}), dir.str(), "", env,
                                   limits);
}

TEST(BlasThreads, ChosenByTheProgramUnlessTheUserSetThem) {
    const test_support::without_thread_variables unset;
    const int team = std::min(test_support::usable_cpus(), 8);
    struct thread_case {
        std::vector<std::string> env;
        outcome expected;
    };
    const thread_case cases[] = {
        {{}, {"4", "PASSIVE", 1, team, 1}},
        {{"OPENBLAS_NUM_THREADS=3"}, {"4", "PASSIVE", 3, 3, 3}},
        {{"OMP_NUM_THREADS=2"}, {"4", "PASSIVE", 2, 2, 2}},  // the library takes its count from it too
        {{"OPENBLAS_THREAD_TIMEOUT=20", "OMP_WAIT_POLICY=ACTIVE"}, {"20", "ACTIVE", 1, team, 1}},
        {{"GOMP_SPINCOUNT=1000"}, {"4", "unset", 1, team, 1}},
    };
    for (const thread_case& c : cases) {
        SCOPED_TRACE(c.env.empty() ? std::string("no variables") : c.env.front());
        const auto r = run(c.env);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(blas_lines(r), expected_lines(c.expected)) << r.out;
    }
}

TEST(BlasThreads, NoMoreThanTheCpusTheProgramMayUse) {
    const test_support::without_thread_variables unset;
    const test_support::cpus_limited two(2);
    if (!two.held()) GTEST_SKIP() << "fewer than two CPUs";
    const auto r = run({});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(blas_lines(r), expected_lines({"4", "PASSIVE", 1, 2, 1})) << r.out;
}

TEST(BlasThreads, OneThreadEachUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#endif
    const test_support::without_thread_variables unset;
    test_support::child_limits limits;
    limits.address_space = 2UL << 30;
    limits.cpu_seconds = 120;  // a spinning child is killed and fails the test
    const auto r = run({}, limits);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(blas_lines(r), expected_lines({"4", "PASSIVE", 1, 1, 1})) << r.out;
    EXPECT_EQ(lines_of(r.out).at(2), "omp 1");
}

}  // namespace
