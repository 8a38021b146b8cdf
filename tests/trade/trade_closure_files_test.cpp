// A closure saved to an Environment file and an LU file, in either file style, gives the
// closure of later runs: taken as it is (the same results bit for bit) or modified by the
// Command file's statements.
#include <gtest/gtest.h>

#include "trade_fixture.h"

namespace {

using namespace trade_test;

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";

TEST_F(trade_run, a_saved_closure_is_taken_back_from_either_file_in_either_style) {
    for (const std::string style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        const std::vector<std::string> words = style == "4b" ? std::vector<std::string>{"-deb=184"}
                                                             : std::vector<std::string>{};
        const std::string saved = "saved" + style;
        const auto base = run(saved, command_file(saved, "euler", "1", shocks,
                                                  "save Environment file " + saved + " ;\nsave LU file " + saved +
                                                      " ;\n"),
                              words);
        ASSERT_EQ(base.exit_status, 0) << base.out;
        ASSERT_TRUE(fs::exists(dir.file(saved + ".en4")) && fs::exists(dir.file(saved + ".lu4")));
        for (const std::string kind : {"environment", "lu"}) {
            SCOPED_TRACE(kind);
            const std::string name = "take" + kind + style;
            const auto r = run(name,
                               command_file(name, "euler", "1", shocks, "",
                                            "take closure from " + kind + " file " + saved + " ;\n"),
                               words);
            ASSERT_EQ(r.exit_status, 0) << r.out;
            EXPECT_TRUE(contains(r.out, "  [ Current closure is valid, namely,\n    there are 5 exogenous and 47 "
                                        "endogenous.]\n"))
                << r.out;
            // The header-array reader of the tests reads the Solution files of that style.
            if (style == "ha") {
                EXPECT_EQ(headers(name + ".sl4").at("CUMS").reals(), headers(saved + ".sl4").at("CUMS").reals());
            }
        }
        const std::string name = "modify" + style;
        const auto r = run(name,
                           command_file(name, "euler", "1", shocks, "",
                                        "modify closure from lu file " + saved +
                                            " ;\nswap pnum = wfac(\"toil\",\"dale\") ;\n"),
                           words);
        ASSERT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, " (Swapped 1 component(s) of 'pnum' and 'wfac'.)\n")) << r.out;
    }
}

// A run from the Equations, SLC and LU files that an earlier run saved reads the old
// factorisation instead of making one, in either file style, and repeats the earlier run's
// updated data bit for bit.
TEST_F(trade_run, a_run_from_saved_equations_and_lu_files_repeats_it_in_either_style) {
    for (const std::string style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        const std::vector<std::string> words = style == "4b" ? std::vector<std::string>{"-deb=184"}
                                                             : std::vector<std::string>{};
        const std::string saved = "factors" + style, again = "again" + style;
        const std::string scaled = "scale equations = yes ;\n";
        const auto base = run(saved,
                              command_file(saved, "euler", "1", shocks,
                                           scaled + "equations file = " + saved + " ;\nsave LU file " + saved + " ;\n"),
                              words);
        ASSERT_EQ(base.exit_status, 0) << base.out;
        const auto r = run(again,
                           command_file(again, "euler", "1", shocks,
                                        scaled + "use equations file " + saved + " ;\nuse slc file " + saved + " ;\n",
                                        "use LU file " + saved + " ;\n"),
                           words);
        ASSERT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, "\n   (Old LU decomposition read.)\n   (Equations are scaled.)\n")) << r.out;
        const auto ub = headers(saved + "-upd.har"), ua = headers(again + "-upd.har");
        for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV"}) {
            EXPECT_EQ(ua.at(header).reals(), ub.at(header).reals()) << header;
        }
    }
}

}  // namespace
