#include "base/compiler_stubs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::fresh_run;

class CompilerStubs : public run_state::dir_test {};

TEST_F(CompilerStubs, CommentsAreCutAndDoubledMarksKept) {
    struct row {
        std::string line;
        std::string kept;
        int32_t newlen;
    };
    const std::vector<row> rows = {
        {"abc       ", "abc       ", 10},  // trailing blanks still count
        {"abc ! note", "abc", 4},
        {"a!!b", "a!b", 3},
        {"x = 1 !! not a comment ! comment", "x = 1 ! not a comment", 22},
        {"abc!", "abc", 3},
        {"ab!!", "ab!", 3},
        {"!", "", 0},
        {"!!!", "!", 1},
        {"a!!b!!c", "a!b!c", 5},
        {"", "", 0},
    };
    for (const row& r : rows) {
        std::string line = r.line;
        int32_t newlen = -1;
        std::string errmes = fixed::blanks(20);
        kvisex(line, newlen, errmes);
        EXPECT_EQ(line, fixed::make(r.kept, r.line.size())) << r.line;
        EXPECT_EQ(newlen, r.newlen) << r.line;
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
}

TEST_F(CompilerStubs, StubsRefuseAndReturnTheError) {
    struct row {
        std::function<void(std::string&)> call;
        std::string label;
    };
    int32_t number = 0;
    bool flag = false;
    std::string text = "abc";
    std::vector<float> values(3);
    const std::vector<row> rows = {
        {[&](std::string& e) { mrcdsc(e); }, "MRCDSC"},
        {[&](std::string& e) { mrsel(number, text, e); }, "MRSEL "},
        {[&](std::string& e) { mrsgnl(number, flag, flag, text, number, e); }, "MRSGNL"},
        {[&](std::string& e) {
             mrttk9(number, number, text, values, number, number, number, text, number, e);
         },
         "MRTTK9"},
        {[&](std::string& e) { mrtmo(number, number, text, values, number, number, number, number, e); },
         "MRTMO "},
    };
    for (const row& r : rows) {
        std::string errmes = fixed::blanks(40);
        const auto o = fresh_run([&] { r.call(errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(fixed::trim(errmes), "E-Routine should not be called");
        EXPECT_TRUE(contains(o.out, "Subroutine '" + std::string(fixed::trim(r.label)) +
                                        "' should not be called in this setting."))
            << o.out;
        // The stub's own trail line comes last, with its name as passed.
        EXPECT_TRUE(o.out.ends_with("(ERROR RETURN FROM ROUTINE: " + r.label + ")\n")) << o.out;
    }
}

TEST_F(CompilerStubs, TransferCheckDoesNothing) {
    std::string errmes = fixed::make("W-kept", 20);
    const auto o = fresh_run([&] { mrincp(1, 2, "NAME", errmes); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(errmes, fixed::make("W-kept", 20));
}

}  // namespace
