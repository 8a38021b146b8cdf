/*
 * Checks the lookup of installation constants by key: kvbnf1 returns integers and kvbnfc returns
 * texts with their lengths. Known keys are compared with tables, while unknown keys run under
 * run_state's run, which captures the exit status and output. The two lookups differ on an unknown
 * key: the integer one ends as an internal error, the text one as an ordinary error.
 */
#include "base/installation_constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;

class InstallationConstants : public run_state::dir_test {
protected:
    std::string errmes = fixed::blanks(40);
};

TEST_F(InstallationConstants, IntegersByKey) {
    struct row {
        std::string key;
        int32_t value;
    };
    const std::vector<row> rows = {
        {"ff", 12},
        {"mmrli", 8000},
        {"mmrlr", 8000},
        {"mmrlch", 30000},
        {"mmrdr", 200},
        {"tab   ", 9},
        {"page width", 132},
        {"page length", 58},
        {"chprl", 4},
        {"chpi", 4},
        {"machf", 6},
        {"mxrecl", 32000},
        {"max read length", 512},
        {"ctrlz", 26},
        // This platform's system name is "unix".
        {"case-sensitive file names", 1},
        {"dirsep", 47},
    };
    for (const row& r : rows) {
        // No expected value is -1, so a lookup that leaves its result untouched is noticed.
        int32_t value = -1;
        kvbnf1(r.key, value, errmes);
        EXPECT_EQ(value, r.value) << r.key;
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(InstallationConstants, UnknownIntegerKeyIsAnInternalError) {
    int32_t value = -1;
    // Keys are case-sensitive: the lower-case "page width" is known.
    const auto o = run([&] { kvbnf1("PAGE WIDTH", value, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(fixed::is_blank(errmes));
    EXPECT_TRUE(contains(o.out, "KVBNF1")) << o.out;
    EXPECT_TRUE(contains(o.out, "(E-Unexpected key)")) << o.out;
}

TEST_F(InstallationConstants, TextsByKey) {
    struct row {
        std::string key;
        std::size_t size;
        std::string text;
        int32_t length;
    };
    // The length reported is that of the full text, even when the target cuts it: "max int" in 5
    // characters gives "21474" but length 10.
    const std::vector<row> rows = {
        {"max int", 5, "21474", 10},        {"max int", 20, "2147483647          ", 10},
        {"min int", 11, "-2147483647", 11}, {"max real", 8, "3.39E38 ", 7},
        {"min real", 8, "-3.39E38", 8},     {"npch ", 3, "\x01  ", 1},
    };
    for (const row& r : rows) {
        std::string chst(r.size, '#');
        int32_t length = -1;
        kvbnfc(r.key, chst, length, errmes);
        EXPECT_EQ(chst, r.text) << r.key;
        EXPECT_EQ(length, r.length) << r.key;
    }
}

TEST_F(InstallationConstants, UnknownTextKeyIsAnOrdinaryError) {
    std::string chst(5, '#');
    int32_t length = -1;
    const auto o = run([&] { kvbnfc("xyz  ", chst, length, errmes); });
    EXPECT_EQ(o.status, 1);
    const std::string message = " \n  Unexpected KEY 'xyz'.\n";
    // Only the beginning of the output is compared, so further lines may follow the message.
    EXPECT_EQ(o.out.substr(0, message.size()), message);
    // Unlike kvbnf1, this lookup also hands the error back in errmes.
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected key");
    EXPECT_EQ(chst, "#####");
    EXPECT_EQ(length, -1);
}

}  // namespace
