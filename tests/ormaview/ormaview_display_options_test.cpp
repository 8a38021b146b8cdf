// The codes of the display, terminal and text-file options screen chosen at the terminal, and
// then a Command file chosen on the options screen: each changes what the view program's
// extra WRITEs and DISPLAYs give (the Display file, a text file in row order, a write to the
// terminal) from what the same run gives without it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "view_database.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string command_file =
    "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\nlog file = run.log ;\n"
    "xfile (new,text) XTXT ;\nfile XTXT = part.txt ;\n"
    "xwrite (all,c,GOODS) (all,l,LANDS) IMPHOME(c,l) to file XTXT ;\n"
    "xwrite (all,c,GOODS) (all,l,LANDS) IMPHOME(c,l) to terminal ;\n"
    "xdisplay (all,r,LANDS) SAVING(r) ;\n"
    "xdisplay (all,c,GOODS) (all,l,LANDS) IMPHOME(c,l) ;\n";

// A value as a display with this many decimals shows it.
std::string shown(float v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
    return text;
}

struct outputs {
    test_support::child_result run;
    std::string display;  // run.dis
    std::string text;     // part.txt
};

class ormaview_display_options : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    // The run in its own folder `name`: the codes typed on the display options screen (none:
    // the screen is not visited), then the Command file chosen on the options screen.
    outputs run(const view_test::database& d, const std::string& name, const std::vector<std::string>& codes) {
        const std::string folder = dir.file(name);
        fs::create_directories(folder);
        view_test::write_files(d, folder);
        std::ofstream(folder + "/run.cmf") << command_file;
        std::string typed = codes.empty() ? "" : "dto\n";
        for (const std::string& c : codes) typed += c + "\n";
        if (!codes.empty()) typed += "\n";
        typed += "cmf\nrun.cmf\n";
        outputs o{test_support::run_child(ORMAVIEW_PROGRAM, {}, folder, typed), "", ""};
        o.display = test_support::read_file(folder + "/run.dis");
        o.text = test_support::read_file(folder + "/part.txt");
        return o;
    }
};

// Each code against the run without it (DPL against a run with a page for each coefficient,
// where the page length counts): what the plain run shows and the coded run does not, and
// what the coded run shows instead.
TEST_F(ormaview_display_options, each_code_changes_the_displays_and_writes_of_the_run) {
    view_test::database d = view_test::small_database();
    const float saving = d.data.at("NSAV")[0];
    // Two goods with the same values in every land: equal rows of IMPHOME.
    std::vector<float>& imphome = d.data.at("IHBY");
    const std::size_t goods = d.n("GOOD");
    for (std::size_t l = 0; l < d.n("LNDS"); ++l) imphome[1 + goods * l] = imphome[goods * l];

    struct code_case {
        const char* name;
        std::vector<std::string> codes, plain_codes;
        std::string outputs::*file;  // where the difference shows (nullptr: the terminal)
        std::string plain, coded;  // shown only without the code, only with it ("": nothing)
    };
    const std::string rule(131, '+');
    const std::vector<code_case> cases = {
        {"twc", {"twc"}, {}, nullptr, "  real row_order;\n", "  real col_order;\n"},
        {"nel", {"nel"}, {}, &outputs::text, "! %1=wheat\n", ""},
        {"dpw", {"dpw", "80"}, {}, &outputs::display, "\n" + rule + "\n", "\n" + std::string(79, '+') + "\n"},
        {"ddc", {"ddc", "3"}, {}, &outputs::display, shown(saving, 6), shown(saving, 3) + " "},
        {"dpn", {"-dpn"}, {}, &outputs::display, "\nDisplay of (all of) 'SAVING(LANDS)'.",
         "\nPage 1 of Display of (all of) 'SAVING(LANDS)'."},
        {"dpl", {"-dpn", "dpl", "20"}, {"-dpn"}, &outputs::display, "",
         "\nPage 2 of Display of (all of) 'IMPHOME(GOODS,LANDS)'."},
        {"d1c", {"d1c"}, {}, &outputs::display, "\n No.                 east",
         "\n  COLUMN                1\n  ROW\n   1 east "},
        {"doi", {"doi"}, {}, &outputs::display, "NEXT 1 ROWS ARE IDENTICAL WITH ROW 1", "\n   2 ships "},
    };
    std::map<std::vector<std::string>, outputs> plain_runs;
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!plain_runs.contains(c.plain_codes)) {
            plain_runs.emplace(c.plain_codes, run(d, "plain" + std::to_string(plain_runs.size()), c.plain_codes));
        }
        const outputs& plain = plain_runs.at(c.plain_codes);
        const outputs coded = run(d, c.name, c.codes);
        ASSERT_EQ(plain.run.exit_status, 0) << plain.run.out;
        ASSERT_EQ(coded.run.exit_status, 0) << coded.run.out;
        const std::string& before = c.file ? plain.*c.file : plain.run.out;
        const std::string& after = c.file ? coded.*c.file : coded.run.out;
        if (!c.plain.empty()) {
            EXPECT_TRUE(contains(before, c.plain)) << before;
            EXPECT_FALSE(contains(after, c.plain)) << after;
        }
        if (!c.coded.empty()) {
            EXPECT_TRUE(contains(after, c.coded)) << after;
            EXPECT_FALSE(contains(before, c.coded)) << before;
        }
    }
}

}  // namespace
