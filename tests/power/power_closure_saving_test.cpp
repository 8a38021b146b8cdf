// Saving the settled closure as a user asks for it: an Environment file written, announced
// and closed; an LU file refused where the factorisation is of the transposed matrix, before
// any file of it is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "har/oracle_files.h"
#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_closure_saving : public power_fixture {};

TEST_F(power_closure_saving, an_environment_file_is_saved_and_announced) {
    const auto r = run("envsave", command_file("envsave", "euler", "1", "save environment file kept ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Saved Environment file 'kept.en4'")) << r.out;
    const std::string dump = har_test::oracle_dump(dir.str(), "kept.en4");
    EXPECT_TRUE(contains(dump, "header XXVN")) << dump;
    EXPECT_TRUE(contains(dump, "Environment file Version number")) << dump;
}

TEST_F(power_closure_saving, an_lu_file_of_a_transposed_factorisation_is_refused) {
    const auto r = run("lu", command_file("lu", "euler", "1", "save LU file saved ;\n"), {"-tr"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Cannot save an LU file when are LU decomposing transpose of LHS Matrix.")) << r.out;
    EXPECT_TRUE(contains(r.out, "E-Cannot save LU file when LU decompose transpose")) << r.out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_NE(e.path().filename().string().rfind("saved", 0), 0u) << e.path();
    }
    EXPECT_FALSE(fs::exists(dir.file("lu.sl4")));
}

}  // namespace
