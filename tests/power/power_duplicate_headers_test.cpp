// A new data file that ends up with two arrays under one header: two logical files of the
// Command file name the same new file, and each gets a WRITE under the same header. Under a
// fatal policy the run must end as failed; under the warning policy it completes.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "power_fixture.h"

namespace power_test {
namespace {

struct duplicate_case {
    const char* label;
    const char* policy;      // the "duplicate headers = ..." statement's word
    const char* second;      // what writes the header a second time, to POWGAP
    int exit_status;
    const char* close_line;  // what the close says of the file ("" for none)
    bool file_left;          // the new file is still there after the run
};

// XPOW names POWGAP's file; its WRITE comes in the first pass. The second write is either
// the model's post-simulation WRITE of GAPV or an extra WRITE in the first pass.
std::string extra_statements(const std::string& name, const duplicate_case& c) {
    const std::string header = std::string(c.second) == "model" ? "GAPV" : "QDUP";
    std::string s = std::string("duplicate headers = ") + c.policy + " ;\nxfile (new) XPOW ;\nfile XPOW = " + name +
                    "-gap.har ;\nxwrite V to file XPOW header \"" + header + "\" ;\n";
    if (std::string(c.second) != "model") s += "xwrite U to file POWGAP header \"" + header + "\" ;\n";
    return s;
}

class DuplicateHeadersOnNewFile : public power_fixture, public ::testing::WithParamInterface<duplicate_case> {};

TEST_P(DuplicateHeadersOnNewFile, FatalPolicyFailsTheRun) {
    const duplicate_case& c = GetParam();
    const std::string name = std::string("dup") + c.label;
    const auto r = run(name, command_file(name, "johansen", "1", extra_statements(name, c)));
    const std::string out = r.out + r.err;
    EXPECT_EQ(r.exit_status, c.exit_status) << out;
    EXPECT_EQ(fs::exists(dir.file(name + "-gap.har")), c.file_left) << out;
    // The close finds the duplicates under every one of these policies.
    EXPECT_TRUE(contains(out, "This Header Array file contains two or more")) << out;
    if (*c.close_line != '\0') {
        EXPECT_TRUE(contains(out, c.close_line)) << out;
    }
    if (c.exit_status == 1) {
        EXPECT_TRUE(contains(out, "(ERROR RETURN FROM ROUTINE: CLNW4BH4)")) << out;
        EXPECT_TRUE(contains(out, "(E-Duplicate headers)")) << out;
        EXPECT_TRUE(contains(out, " (The program terminated with an error.)")) << out;
        EXPECT_FALSE(contains(out, "(The program has completed without error.)")) << out;
        // The run stops where the file is closed: no later phase reports.
        EXPECT_FALSE(contains(out, "Maximum residual ratio across whole simulation")) << out;
        if (c.file_left) EXPECT_FALSE(contains(out, "new file " + name + "-gap.har is not kept")) << out;
        EXPECT_LE(count_of(out, "kept despite the above errors"), 1u) << out;
    }
    if (c.file_left) {
        // The file as the policy leaves it: both arrays under the one header, read back by
        // the independent reader.
        const std::vector<std::string> headers = order(name + "-gap.har");
        const std::string header = std::string(c.second) == "model" ? "GAPV" : "QDUP";
        EXPECT_EQ(std::count(headers.begin(), headers.end(), header), 2) << out;
    }
    if (c.exit_status == 0) {
        EXPECT_TRUE(contains(out, " (The program has completed without error.)")) << out;
        EXPECT_FALSE(contains(out, "E-Duplicate headers")) << out;
        EXPECT_TRUE(contains(out, "%%WARNING. There have been duplicate headers on at least one file.")) << out;
    }
}

// A file the fatal "keep" policy keeps is there at the end of the failed run, under its name,
// and the run says so once: its end does not call it removed.
INSTANTIATE_TEST_SUITE_P(
    Policies, DuplicateHeadersOnNewFile,
    ::testing::Values(
        duplicate_case{"postsimdelete", "delete", "model", 1, "This new Header Array file deleted because of the above errors.", false},
        duplicate_case{"postsimkeep", "keep", "model", 1, "This new Header Array file kept despite the above errors.", true},
        duplicate_case{"postsimwarn", "warn", "model", 0, "", true},
        duplicate_case{"firstdelete", "delete", "extra", 1, "This new Header Array file deleted because of the above errors.", false},
        duplicate_case{"firstkeep", "keep", "extra", 1, "This new Header Array file kept despite the above errors.", true},
        duplicate_case{"firstwarn", "warn", "extra", 0, "", true}),
    [](const ::testing::TestParamInfo<duplicate_case>& info) { return std::string(info.param.label); });

// Under "duplicate headers = ignore ;" the duplicate is left on the file and nothing is said of
// it: no report at the close and no warning at the end.
TEST_F(power_fixture, ignored_duplicate_headers_are_not_reported) {
    const duplicate_case c{"ignore", "ignore", "extra", 0, "", true};
    const auto r = run("dupignore", command_file("dupignore", "johansen", "1", extra_statements("dupignore", c)));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " (Duplicate headers on any file are not a fatal error.\n"
                                "  They will be ignored - not even a warning  will be issued.)\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "This Header Array file contains two or more")) << r.out;
    EXPECT_FALSE(contains(r.out, "There have been duplicate headers")) << r.out;
    EXPECT_TRUE(contains(r.out, "(The program has completed without warnings.)")) << r.out;
    const std::vector<std::string> headers = order("dupignore-gap.har");
    EXPECT_EQ(std::count(headers.begin(), headers.end(), "QDUP"), 2);
}

// A Newton correction of the first step repeats the first pass; the SLC file written in that
// pass gets its tables and values once, so the run keeps it (a second copy would fail its
// close under the default fatal policy).
TEST_F(power_fixture, newton_correction_of_the_first_step_writes_the_slc_file_once) {
    command_options o;
    o.closure = "exogenous c_u p_x $del_Newton ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";
    o.gap_file = false;
    const std::string extra =
        "newton steps-per-euler = 1 ;\nnewton extra-steps-at-end = 1 ;\nreport newton errors = all ;\n";
    const auto r = run("newtslc", command_file("newtslc", "newton", "2", extra, o), {},
                       test_support::test_program("newton_test_model"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "This Header Array file contains two or more")) << r.out;
    ASSERT_TRUE(fs::exists(dir.file("newtslc.slc"))) << r.out;
    std::vector<std::string> headers = order("newtslc.slc");
    ASSERT_FALSE(headers.empty());
    for (const char* h : {"VRNO", "CSNM", "0001", "0004"})
        EXPECT_EQ(std::count(headers.begin(), headers.end(), h), 1) << h;
    std::sort(headers.begin(), headers.end());
    EXPECT_EQ(std::adjacent_find(headers.begin(), headers.end()), headers.end());
}

}  // namespace
}  // namespace power_test
