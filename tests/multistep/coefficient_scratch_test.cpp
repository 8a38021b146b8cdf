// The scratch copies of the minimum-memory mode: a coefficient written to its own file in
// the scratch directory and read back into it, on the small model of the READ/WRITE tests;
// the files are read with the independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "multistep/coefficient_scratch.h"
#include "runfiles/run_files.h"
#include "tables/program_hooks.h"
#include "rwd/rwd_data_fixture.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_model::data;

class coefficient_scratch_test : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        std::filesystem::create_directory("scr");
        fixed::assign(run_files::vars().progscratchdir, "scr");
        auto& s = data();
        for (std::size_t i = 0; i < 6; ++i) s.v[i] = 1.5f + static_cast<float>(i);
        s.n = {7, 8};
        s.sc[0] = 3.5f;
        s.s = "abcdefghijkl";
    }
    void scramble() {
        auto& s = data();
        std::fill(s.v.begin(), s.v.end(), -1.0f);
        s.n = {0, 0};
        s.sc[0] = 0.0f;
        s.s = std::string(12, '?');
    }
    // Through the program hook, as the memory bookkeeping of the statements calls it.
    run_state::outcome scratch(const std::string& action, int32_t csno) {
        return run_state::run([&] { ::mgrwcsscr(action, csno, errmes); });
    }
};

// Each kind of coefficient (real over two sets, integer, strings, scalar) comes back as it
// was written, from a file of its own named after it, under its number.
TEST_F(coefficient_scratch_test, each_coefficient_comes_back_from_its_own_file) {
    const struct {
        int32_t csno;
        const char* file;
    } cases[] = {{1, "scr/V.har"}, {2, "scr/N.har"}, {3, "scr/S.har"}, {4, "scr/SC.har"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto o = scratch("w", c.csno);
        ASSERT_EQ(o.status, -1) << o.out;
        ASSERT_TRUE(std::filesystem::exists(c.file));
        const std::vector<std::string> lines = dump(c.file);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind("header " + std::to_string(c.csno) + " ", 0), 0u) << lines[0];
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("header ", 0) == 0; }),
                  1);
    }
    EXPECT_EQ(coefficient_scratch::file_name(1, errmes), "scr/V.har");
    scramble();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto o = scratch("r", c.csno);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(std::filesystem::exists(c.file));  // kept for another read
    }
    EXPECT_EQ(data().v, (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}));
    EXPECT_EQ(data().n, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(data().sc[0], 3.5f);
    EXPECT_EQ(data().s, "abcdefghijkl");
}

// A second write replaces the copy; every read returns the values of the latest write.
TEST_F(coefficient_scratch_test, a_second_write_replaces_the_copy) {
    ASSERT_EQ(scratch("w", 1).status, -1);
    scramble();
    ASSERT_EQ(scratch("r", 1).status, -1);
    EXPECT_EQ(data().v[0], 1.5f);
    data().v[0] = 42.0f;
    data().v[5] = -7.25f;
    ASSERT_EQ(scratch("w", 1).status, -1);
    for (int round = 0; round < 2; ++round) {
        scramble();
        ASSERT_EQ(scratch("r", 1).status, -1);
        EXPECT_EQ(data().v, (std::vector<float>{42.0f, 2.5f, 3.5f, 4.5f, 5.5f, -7.25f}));
    }
}

TEST_F(coefficient_scratch_test, a_copy_never_written_or_an_unknown_action_stops_the_run) {
    auto o = run_state::must_stop([&] { coefficient_scratch::mgrwcsscr("r", 2, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Did not open scratch file")) << o.out;
    EXPECT_EQ(data().n, (std::vector<int32_t>{7, 8}));
    o = run_state::must_stop([&] { coefficient_scratch::mgrwcsscr("x", 1, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION: x")) << o.out;
    EXPECT_FALSE(std::filesystem::exists("scr/V.har"));
}

}  // namespace
