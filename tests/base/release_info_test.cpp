/*
 * Checks the compiler code, the release texts and the start-up echoes against exact expected
 * values. The compiler code is two characters in the run control flags: kvscmp stores that of the
 * build, set_code puts another in its place, and the compiler name and the allocation limit follow
 * from it. Texts are returned in fixed-length strings that the caller sizes, so the tests vary
 * those lengths to see padding, cutting and stops. The echo tests capture standard output and
 * compare it line by line. Run state is shared, so a test that stops a routine resets it before
 * the next case.
 */
#include "base/release_info.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <regex>
#include <string>
#include <vector>

#include "base/kv_callinfo.h"
#include "base/run_control.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

using test_support::lines_of;

class ReleaseInfo : public run_state::test {
protected:
    static void set_code(std::string_view code) {
        // Positions count from 1, so 27 and 28 are the characters that substr(26, 2) reads. The
        // code must have at least two characters.
        run_control::flags().position(27) = code[0];
        run_control::flags().position(28) = code[1];
    }
    std::string errmes = std::string(80, ' ');
};

TEST_F(ReleaseInfo, CompilerCodeIsStoredAndNamed) {
    // The code must be stored first, as kvccmp derives the name from it.
    kvscmp(errmes);
    EXPECT_EQ(run_control::flags().kvrcon.substr(26, 2), "G6");
    std::string name(8, ' ');
    kvccmp(name, errmes);
    EXPECT_EQ(name, "GF64    ");

    // Too short an argument while an error is pending: cut, no stop.
    std::string five(5, ' ');
    // The pending text is padded to the full 80 characters (9 + 71). With a blank errmes the same
    // short argument stops the run, as the next test shows.
    errmes = "E-pending" + std::string(71, ' ');
    kvccmp(five, errmes);
    EXPECT_EQ(five, "GF64 ");

    std::string version(30, ' ');
    kvccver(version, errmes);
    EXPECT_EQ(version, " version 6.4.0 64 bit" + std::string(9, ' '));
}

TEST_F(ReleaseInfo, CompilerNameFailuresAreInternalErrors) {
    const std::pair<std::string, std::string> cases[] = {
        {"G6", "E-CMPILE not long enough"},  // with a 5-character argument
        {"XY", "E-Unknown compiler:XY"},
    };
    for (const auto& [code, text] : cases) {
        set_code(code);
        // Five characters are too few for the name. The unknown code gets six, so that the length
        // is accepted and the code itself is what fails.
        std::string name(code == "G6" ? 5 : 6, ' ');
        errmes = std::string(80, ' ');
        EXPECT_EQ(run_state::must_stop([&] { kvccmp(name, errmes); }).status, 4) << text;
        EXPECT_EQ(errmes.substr(0, text.size()), text);
        // The stop leaves its mark on the shared state, so it is cleared here; the code and errmes
        // are set again at the top of the loop.
        run_state::reset_all();
    }
}

TEST_F(ReleaseInfo, AllocationLimitHoldsOnlyFor32BitBuilds) {
    struct Case {
        std::string code;
        int64_t bytes;
        bool too_big;
        int64_t limit;
    };
    // The limit itself is still allowed: 1800000000 bytes pass and one more is too big. Where no
    // limit holds, it is reported as 0.
    const Case cases[] = {
        {"G6", 9000000000000LL, false, 0},
        {"G3", 1800000000LL, false, 1800000000LL},
        {"G3", 1800000001LL, true, 1800000000LL},
        {"L5", 1800000001LL, true, 1800000000LL},
        {"I6", 1800000001LL, false, 0},
    };
    for (const Case& c : cases) {
        set_code(c.code);
        // Both results start out wrong, the flag reversed and the limit at -1, so a call that left
        // them untouched would fail.
        bool too_big = !c.too_big;
        int64_t limit = -1;
        kvtoobigtoa(c.bytes, "REAL", too_big, limit, errmes);
        EXPECT_EQ(too_big, c.too_big) << c.code << " " << c.bytes;
        EXPECT_EQ(limit, c.limit) << c.code << " " << c.bytes;
    }
}

TEST_F(ReleaseInfo, ReleaseTextAndNumber) {
    std::string release(70, ' ');
    relinf(release, errmes);
    const std::string text = "<KORVINE Release 12.2.001   April 2025>";
    EXPECT_EQ(release, text + std::string(70 - text.size(), ' '));
    // The number is the release without its points: 12.2.001 gives 122001.
    EXPECT_EQ(run_control::flags().element(14), 122001);
    // A release argument that is too short is cut to its length, without a stop.
    std::string short_release(10, ' ');
    relinf(short_release, errmes);
    EXPECT_EQ(short_release, "<KORVINE R");
}

TEST_F(ReleaseInfo, StartUpEchoes) {
    const std::string program = "ORMASIM  Version 3 " + std::string(60, 'v');  // 79 characters
    // Of the 79 characters 70 are shown, after one leading blank.
    const std::string shown = program.substr(0, 70);
    ::testing::internal::CaptureStdout();
    echprv(program, errmes);
    kv_echo_svn_rev();
    const std::vector<std::string> expected = {
        " ",
        " " + shown,
        "   This program accesses some of the routines in the KORVINE software release",
        " <KORVINE Release 12.2.001   April 2025>",
        "  ",
        "  Korvine source corresponds to revision 1444.",
    };
    EXPECT_EQ(lines_of(::testing::internal::GetCapturedStdout()), expected);
}

TEST_F(ReleaseInfo, LibraryReportWarnsOfFallbackCoresAndManyThreads) {
    const std::string page(release_info::fallback_core_page);
    struct Case {
        std::string config;
        std::string core;
        int32_t threads;
        std::vector<std::string> lines;
    };
    // The cases sit at the edges: 8 threads give no warning and 9 do, a third word of the
    // configuration is dropped, a single word is enough, and a core name is cut to 16 characters.
    const Case cases[] = {
        {"LinAlg 1.2.3 EXTRA WORDS", "Haswell", 8,
         {"  BLAS library: LinAlg 1.2.3", "  OpenBlas active architecture: Haswell",
          "  OPENMP number of threads set to: 8"}},
        {"LinAlg 1.2.3", "Nehalem", 9,
         {"  BLAS library: LinAlg 1.2.3", "  OpenBlas active architecture: Nehalem",
          "         %%OpenBlas is using fallback architechture. Please check", "           " + page,
          "           for more information.", "  OPENMP number of threads set to: 9",
          "         %%KORVINE will only use a maximum of 8 active threads"}},
        {"Only", "ACoreNameLongerThanSixteen", 1,
         {"  BLAS library: Only", "  OpenBlas active architecture: ACoreNameLongerT",
          "  OPENMP number of threads set to: 1"}},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        release_info::print_blas_report(c.config, c.core);
        release_info::print_thread_report(c.threads);
        EXPECT_EQ(lines_of(::testing::internal::GetCapturedStdout()), c.lines) << c.core;
    }
}

TEST_F(ReleaseInfo, LibraryReportOfThisBuild) {
    const int saved = omp_get_max_threads();
    omp_set_num_threads(3);
    ::testing::internal::CaptureStdout();
    kv_echo_omp_info(errmes);
    const std::vector<std::string> lines = lines_of(::testing::internal::GetCapturedStdout());
    // The thread count is put back before the checks, because a failing ASSERT leaves the test at
    // once and later tests would run with 3.
    omp_set_num_threads(saved);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("  BLAS library: \\S+ \\S+"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("  OpenBlas active architecture: \\S.{0,15}"))) << lines[1];
    EXPECT_EQ(lines[2], "  OPENMP number of threads set to: 3");
    // The call stack must be empty again once the echo has returned.
    EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, 0);
}

}  // namespace
