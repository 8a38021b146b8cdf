/*
 * Drives kvdphs through its three modes and checks the policy, the message in errmes, the printed
 * text and the count of general warnings. A policy is first stored with mode "s", mode "o" then
 * reports it for a unit whose file has duplicates, and mode "m" gives the closing summary. That
 * state lives in module variables rather than in an object, so the fixture resets the modules
 * before each test. Calls that print or stop go through run, which captures the output and the
 * exit status.
 */
#include "har/duplicate_headers.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fatal_capture.h"
#include "base/fixed_text.h"
#include "base/kv_dict_str_int.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"

namespace {

using fatal_capture::run;

class DuplicateHeaders : public fatal_capture::fatal_test {
protected:
    void SetUp() override {
        fatal_test::SetUp();
        fresh();
    }
    // Also called halfway through a test, to start a second scenario without leftovers from the
    // first.
    void fresh() {
        run_control::flags().reset();
        termination::module_state().reset();
        duplicate_headers::vars().reset();
        termination::kvwrn("st", 0);
        errmes = fixed::blanks(70);
    }
    void set(char policy, char occurrence = 'n') { kvdphs("s", policy, occurrence, 0, errmes); }
    int32_t general_warnings() {
        return kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("general"));
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(DuplicateHeaders, WarnPolicyNamesTheFirstFileAtTheEnd) {
    set('w');
    units::open_options o;
    o.status = units::file_status::replace;
    ASSERT_EQ(units::open(51, "first.har", o), 0);
    ASSERT_EQ(units::open(52, "second.har", o), 0);
    // Neither starting value is the expected answer: a policy of 'w' afterwards can only have come
    // from the "o" calls.
    char policy = ' ';
    char occurrence = 'y';
    kvdphs("o", policy, occurrence, 51, errmes);
    kvdphs("o", policy, occurrence, 52, errmes);
    EXPECT_EQ(policy, 'w');
    EXPECT_TRUE(fixed::is_blank(errmes));

    // Units 51 and 52 were both reported, yet the summary names only first.har, and the two
    // reports together add a single general warning.
    const auto out = run([&] { kvdphs("m", policy, occurrence, 0, errmes); }).out;
    EXPECT_EQ(out, " \n %%WARNING. There have been duplicate headers on at least one file.\n First such file is\n"
                   " first.har\n See the LOG file (if is one) for details.\n \n");
    EXPECT_EQ(fixed::trim(errmes), "W-Have been duplicate headers");
    EXPECT_EQ(general_warnings(), 1);
}

TEST_F(DuplicateHeaders, FatalPoliciesMakeTheCloseAnErrorAndStayQuietAtTheEnd) {
    for (const char policy : {'d', 'k'}) {
        set(policy);
        // The message has to be blanked by hand here, as the previous pass left its text in it and
        // fresh() runs only once per test.
        errmes = fixed::blanks(70);
        char got = ' ';
        char occurrence = 'y';
        kvdphs("o", got, occurrence, 0, errmes);
        EXPECT_EQ(fixed::trim(errmes), "E-Duplicate headers");
        errmes = fixed::blanks(70);
        // The error was already given by the "o" call, so the closing call prints nothing and
        // counts no warning.
        EXPECT_EQ(run([&] { kvdphs("m", got, occurrence, 0, errmes); }).out, "");
        EXPECT_EQ(general_warnings(), 0);
    }
}

TEST_F(DuplicateHeaders, BadValuesAreInternalErrorsUnlessAnErrorIsBeingHandled) {
    // The stop is caught by run, and errmes still holds the message because it was filled before
    // the stop.
    const auto o = run([&] { set('x'); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected DUPFAT value to set");

    fresh();
    // With an error already in errmes, a bad policy neither stops the run nor replaces that
    // message; the values read back are the fallbacks 'd' and 'n'.
    fixed::assign(errmes, "E-earlier");
    set('x', 'q');
    char policy = ' ';
    char occurrence = ' ';
    kvdphs("?", policy, occurrence, 0, errmes);
    EXPECT_EQ(policy, 'd') << "corrected quietly";
    EXPECT_EQ(occurrence, 'n');
    EXPECT_EQ(fixed::trim(errmes), "E-earlier");
}

}  // namespace
