// The thread count a program's start-up reports: with no OMP_NUM_THREADS it is the CPUs the
// program may use, at most 8 (so without the warning above 8); a count the user set is kept,
// with the warning when it is above 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/thread_environment.h"

namespace {

namespace fs = std::filesystem;

// The start-up's line of the thread count and the line after it.
std::vector<std::string> thread_report(const std::vector<std::string>& env) {
    const test_support::scratch_dir dir;
    for (const char* file : {"sets.har", "data.har", "example.cmf"}) {
        fs::copy_file(fs::path(ORMAVIEW_EXAMPLE_DIR) / file, dir.file(file));
    }
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "example.cmf"}, dir.str(), "", env);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::vector<std::string> lines = test_support::lines_of(r.out);
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return line.starts_with("  OPENMP number"); });
    if (at == lines.end() || at + 1 == lines.end()) return {};
    return {*at, *(at + 1)};
}

const std::string warning = "         %%KORVINE will only use a maximum of 8 active threads";

TEST(ormaview_threads, the_default_count_is_the_usable_cpus_at_most_eight) {
    const test_support::without_thread_variables unset;
    const std::string count = std::to_string(std::min(test_support::usable_cpus(), 8));
    const auto report = thread_report({});
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0], "  OPENMP number of threads set to: " + count);
    EXPECT_NE(report[1], warning);
    {
        const test_support::cpus_limited two(2);
        if (!two.held()) GTEST_SKIP() << "fewer than two CPUs";
        EXPECT_EQ(thread_report({}).at(0), "  OPENMP number of threads set to: 2");
    }
}

TEST(ormaview_threads, the_users_count_is_kept) {
    const test_support::without_thread_variables unset;
    EXPECT_EQ(thread_report({"OMP_NUM_THREADS=3"}).at(0), "  OPENMP number of threads set to: 3");
    EXPECT_EQ(thread_report({"OMP_NUM_THREADS=11"}),
              (std::vector<std::string>{"  OPENMP number of threads set to: 11", warning}));
}

}  // namespace
