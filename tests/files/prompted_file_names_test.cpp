/*
 * Feeds prepared answers to the prompts of opsfl and checks which name is opened, what the user is
 * told and how a failure ends. The answers have to be in place before the call, and their second
 * argument switches recovery mode on. The helper open() passes the unit and errmes of the fixture
 * and leaves the result in openok. The last test covers the shorter routines opfile, opapps and
 * opflps.
 */
#include "terminal/prompted_file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "startup/input_support.h"

namespace {

using run_state::contains;
using run_state::run;

class PromptedNames : public input_support::prompted_test {
protected:
    void SetUp() override {
        prompted_test::SetUp();
        // The unit belongs to the current pool, so each test that calls fresh() must take a new
        // one before it opens anything.
        kvunit("new", unit, errmes);
    }
    // opsfl with a 512-character usnam; returns the name opened or tried last.
    std::string open(bool knownm, std::string_view name, std::string_view status, bool appsuf,
                     std::string_view suffix, bool offdef = false, std::string_view defnm = "", bool ftfail = false,
                     std::size_t usnam_length = 512) {
        // The '?' filler makes a name that was never filled in differ from a blank one.
        std::string usnam(usnam_length, '?');
        int32_t lusnam = 0;
        int32_t acrecl = 0;
        opsfl(unit, knownm, name, status, "formatted", appsuf, suffix, offdef, defnm, 0, acrecl, usnam, lusnam,
              ftfail, openok, errmes);
        // The returned length is compared only when there is a name to measure.
        if (!fixed::is_blank(usnam)) {
            EXPECT_EQ(fixed::trimmed_length(usnam), static_cast<std::size_t>(lusnam));
        }
        return std::string(fixed::trim(usnam));
    }
    int32_t unit = 0;
    bool openok = false;
};

TEST_F(PromptedNames, TheSuffixIsAppendedUnlessTheNameEndsWithIt) {
    struct row {
        std::string answer;
        std::string opened;
    };
    // "RUN2.SL4" already ends with the suffix in capitals, so nothing is added and the user's
    // spelling is kept. The dots in "sub/.." belong to the directory part and do not count as a
    // suffix.
    for (const auto& r : std::vector<row>{{"run1", "run1.sl4"}, {"RUN2.SL4", "RUN2.SL4"}, {"sub/../run3", "sub/../run3.sl4"}}) {
        SCOPED_TRACE(r.answer);
        fresh();
        // The system resolves "sub/.." through the directory itself, so it must exist. Creating it
        // when it is already there is not an error.
        std::filesystem::create_directory("sub");
        kvunit("new", unit, errmes);
        answers(r.answer + "\n");
        std::string name;
        const auto o = run([&] { name = open(false, "", "new", true, ".sl4"); });
        EXPECT_TRUE(openok) << o.out;
        EXPECT_EQ(name, r.opened);
        EXPECT_TRUE(std::filesystem::exists(r.opened));
        EXPECT_TRUE(contains(o.out, "(The suffix '.sl4' will be appended automatically to your input.)")) << o.out;
    }
}

TEST_F(PromptedNames, TheDefaultIsOfferedUntilItFails) {
    // The default names a file in a missing directory; the second answer works.
    answers("\ny\ngood\n", true);
    std::string name;
    // The empty line takes the default, which fails as nodir/default.har; "y" agrees to another
    // name, and "good" becomes good.har.
    const auto o = run([&] { name = open(false, "", "new", true, ".har", true, "nodir/default"); });
    EXPECT_TRUE(openok) << o.out;
    EXPECT_EQ(name, "good.har");
    EXPECT_TRUE(contains(o.out, "   Enter a CARRIAGE-RETURN to use the name 'nodir/default'.")) << o.out;
    EXPECT_TRUE(contains(o.out, "UNABLE TO CREATE NEW FILE 'nodir/default.har'")) << o.out;
    EXPECT_TRUE(contains(o.out, "Do you wish to enter a different file name?    [Y/n]")) << o.out;
    // The second search starts just behind the first hit, so finding nothing proves a single
    // offer.
    const auto offers = o.out.find("CARRIAGE-RETURN");
    EXPECT_EQ(o.out.find("CARRIAGE-RETURN", offers + 1), std::string::npos) << "offered once only";
}

TEST_F(PromptedNames, FailedOpeningsAskEndOrGiveUp) {
    // An empty answer without a default is refused; in recovery mode the user may give up.
    answers("\nn\n", true);
    // The empty line is refused because no default is offered, and "n" then declines another try.
    // The call comes back with openok false instead of ending the run.
    auto o = run([&] { open(false, "", "old", false, ""); });
    EXPECT_EQ(o.status, -1);
    EXPECT_FALSE(openok);
    EXPECT_TRUE(contains(o.out, " Filenames should not begin with a blank character.")) << o.out;
    EXPECT_TRUE(contains(o.out, "  (Not attempting again to open the file.)")) << o.out;

    // A known name is tried once: no question in recovery mode.
    fresh();
    kvunit("new", unit, errmes);
    answers("", true);
    // No answers are prepared, since a known name must not lead to a question.
    o = run([&] { open(true, "missing", "old", true, ".txt"); });
    EXPECT_EQ(o.status, -1);
    EXPECT_FALSE(openok);
    EXPECT_FALSE(contains(o.out, "Do you wish")) << o.out;

    // Outside recovery mode, and for an essential file, a failure ends the run.
    struct row {
        bool recovery;
        bool ftfail;
        int status;
        const char* errmes;
    };
    // The first row fails because recovery is off. The second has recovery on, but ftfail
    // outweighs it and brings its own message. An empty errmes means that the text is not
    // compared.
    for (const auto& r : std::vector<row>{{false, false, 1, ""}, {true, true, 1, "E-Unable to open an essential file"}}) {
        SCOPED_TRACE(r.ftfail);
        fresh();
        kvunit("new", unit, errmes);
        answers("", r.recovery);
        o = run([&] { open(true, "missing", "old", true, ".txt", false, "", r.ftfail); });
        EXPECT_EQ(o.status, r.status);
        if (*r.errmes != '\0') {
            EXPECT_EQ(fixed::trim(errmes), r.errmes);
        }
    }
}

TEST_F(PromptedNames, NamesAreFittedToTheCallersText) {
    // An asked name is cut to leave room for the suffix.
    answers(std::string(30, 'a') + "\n");
    std::string name;
    // A text of 20 less the 4 characters of ".sfx" leaves 16 for the name, so the 30 typed are cut
    // to 16 and the result fills the text exactly.
    run([&] { name = open(false, "", "new", true, ".sfx", false, "", false, 20); });
    EXPECT_EQ(name, std::string(16, 'a') + ".sfx");

    // A known name that does not fit is the user's error (a name the Command file gave).
    fresh();
    kvunit("new", unit, errmes);
    // 18 + 4 = 22 does not fit in 20. Unlike a typed name, a known one is not cut, which would
    // open a different file from the one named.
    const auto o = run([&] { open(true, std::string(18, 'k'), "new", true, ".sfx", false, "", false, 20); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(fixed::trim(errmes), "E-NAME plus SUFFIX too long");
}

TEST_F(PromptedNames, TheThinFormsFixTheirOptions) {
    // One answer each for opfile and opapps; opflps is given its name and uses none.
    answers("plain.txt\nbase\n");
    std::string fname(40, ' ');
    bool ok = false;
    run([&] { opfile(unit, "new", "formatted", fname, ok, errmes); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fixed::trim(fname), "plain.txt");
    int32_t second = 0;
    // The previous unit is still connected to its file, so each form gets its own.
    kvunit("new", second, errmes);
    run([&] { opapps(second, "new", "formatted", ".log", fname, ok, errmes); });
    EXPECT_EQ(fixed::trim(fname), "base.log");
    int32_t third = 0;
    kvunit("new", third, errmes);
    run([&] { opflps(third, "new", "formatted", "known", ".log  ", fname, ok, errmes); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fixed::trim(fname), "known.log");
}

}  // namespace
