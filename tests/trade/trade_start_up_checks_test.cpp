// The start-up checks of the trade program as a user meets them: the extra statements
// counted for the tables (shown by debug option 81) and automatic accuracy refused without
// the final updates.
#include <gtest/gtest.h>

#include <string>

#include "trade_fixture.h"

namespace trade_test {
namespace {

using start_up_checks = trade_run;

// Counted before the statements are checked: the union's "=" word gives two subsets, the
// hyphen of a range one, a list of elements none; the post-simulation statement is counted
// among the statements.
TEST_F(start_up_checks, debug_option_81_shows_the_extra_statements_counted) {
    const std::string extra =
        "xset XTRA # extra # (e1-e3) ;\nxset PAIR # two # (one, two) ;\nxset MORE = XTRA union PAIR ;\n"
        "xfile (new) xout ;\nxwrite (set) XTRA to file xout ;\nxdisplay (set) PAIR ;\nxpostsim (begin) ;\n";
    const std::string cmf = command_file("counted", "euler", "1", "shock supf(\"toil\",\"dale\") = 20 ;\n", extra);
    const auto r = run("counted", cmf, {"-deb=81"});
    EXPECT_TRUE(contains(r.out, "\n  NEXFL=1, NEXIG=10\n  NEXST=3, NEXSS=3\n  NEXWR=1, NEXDS=1\n  NEXTR=0\n  NEXPS=1\n")) << r.out;
    const auto quiet = run("quiet", cmf);
    EXPECT_FALSE(contains(quiet.out, "NEXFL=")) << quiet.out;
}

TEST_F(start_up_checks, automatic_accuracy_is_refused_without_the_final_updates) {
    const auto r = run("noupd", command_file("noupd", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                             "automatic accuracy = yes ;\nNUD = yes ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "\n  %% Automatic accuracy cannot be used when not doing final updates.\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Aut acc and NUD incompatible)")) << r.out;
    EXPECT_FALSE(contains(r.out, "Beginning pass number")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("noupd.sl4")));
}

}  // namespace
}  // namespace trade_test
