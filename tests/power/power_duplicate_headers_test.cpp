// Two logical files of the Command file that name the same new file, each written under the
// same header, are refused before the run writes anything, whatever the policy for duplicate
// headers: at the end one of the two new files would take the other's place, losing its
// writes (or, by the order of the writes, both would land in one file under one header). So
// no program run makes a new file with duplicate headers; the policies on such a file are
// tested on the close of new files (tests/har) and the end of a run (tests/driver). And a
// Newton correction writes the SLC file's headers once.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "power_fixture.h"

namespace power_test {
namespace {

TEST_F(power_fixture, two_logical_files_naming_one_new_file_are_refused_before_any_write) {
    for (const std::string policy : {"delete", "keep", "warn", "ignore"}) {
        SCOPED_TRACE(policy);
        const std::string name = "dup" + policy;
        // XPOW names POWGAP's file; both get a WRITE under "QDUP" in the first pass.
        const std::string extra = "duplicate headers = " + policy + " ;\nxfile (new) XPOW ;\nfile XPOW = " + name +
                                  "-gap.har ;\nxwrite V to file XPOW header \"QDUP\" ;\n"
                                  "xwrite U to file POWGAP header \"QDUP\" ;\n";
        const auto r = run(name, command_file(name, "johansen", "1", extra));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(E-File name conflict)")) << r.out;
        const std::vector<std::string> statements = {"file POWGAP = " + name + "-gap.har ;",
                                                     "file XPOW = " + name + "-gap.har ;"};
        for (const std::string& statement : statements) {
            EXPECT_TRUE(contains(r.out, "(\"" + statement + "\")")) << statement << "\n" << r.out;
        }
        EXPECT_FALSE(contains(r.out, "Beginning the preliminary pass")) << r.out;
        EXPECT_FALSE(contains(r.out, "This Header Array file contains two or more")) << r.out;
        for (const char* suffix : {"-gap.har", "-upd.har", ".sl4", ".slc"}) {
            EXPECT_FALSE(fs::exists(dir.file(name + suffix))) << suffix;
        }
    }
}

// Only the files a run writes are checked for duplicate headers: a data file read with XVAL
// twice is taken as it is, the later XVAL (2) read, under every policy, and the statement's
// confirmation promises nothing for the files read.
TEST_F(power_fixture, a_data_file_read_with_a_header_twice_is_taken_as_it_is) {
    database = database_json({{"UVAL", 1.0f}, {"VVAL", 1.0f}, {"XVAL", 1.0f}, {"YVAL", 1.0f}, {"XVAL", 2.0f}});
    const std::vector<std::pair<std::string, std::string>> policies = {
        {"delete", "(Duplicate headers on any new file are a fatal error.\n  A new file with them will be DELETED.)"},
        {"keep", "(Duplicate headers on any new file are a fatal error.\n  A new file with them will be KEPT.)"},
        {"warn", "(Duplicate headers on any new file are not a fatal error.\n  A warning only will be issued.)"},
        {"ignore", "(Duplicate headers on any new file are not a fatal error.\n  They will be ignored"}};
    for (const auto& [policy, confirmation] : policies) {
        SCOPED_TRACE(policy);
        const std::string name = "read" + policy;
        const auto r = run(name, command_file(name, "johansen", "1", "duplicate headers = " + policy + " ;\n"));
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, confirmation)) << r.out;
        EXPECT_FALSE(contains(r.out, "on any file")) << r.out;
        EXPECT_TRUE(contains(r.out, "(The program has completed without warnings.)")) << r.out;
        // X = 2 moved by p_x = 100 %.
        const auto updated = har_test::headers_of(dir.str(), name + "-upd.har");
        ASSERT_TRUE(updated.contains("XVAL")) << r.out;
        EXPECT_EQ(updated.at("XVAL").reals(), std::vector<float>{4.0f});
    }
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
