// DISPLAY headings and page layout on the Display file: an empty display shows the headings
// and its message, one with values hands them to the printer of tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/units.h"
#include "rwd/displays.h"
#include "rwd_text_fixture.h"

namespace {

using rwd_text_fixture::contains;
using rwd_text_fixture::must_stop;
using rwd_text_fixture::run;

constexpr int32_t display_unit = 42;
constexpr int32_t REG = 1, COM = 2, NONE = 3;

class Displays : public rwd_text_fixture::file_test {
protected:
    void SetUp() override {
        rwd_text_fixture::file_test::SetUp();
        rwd_text_fixture::add_sets({{"REG", {"usa", "eu", "row"}}, {"COM", {"food", "mfg"}}, {"NONE", {}, 0}});
        rwd_text_fixture::complete_sets();
        units::open_options o;
        o.status = units::file_status::new_file;
        EXPECT_EQ(units::open(display_unit, scratch.file("display.txt"), o), 0);
        settings.dspwid = 70;
        settings.dsplpg = 20;
    }
    // C(REG,COM) shown over (first, second) with the elements fixed; extent 0 where the set is NONE.
    display_item item(int32_t first, int32_t second, int64_t elt1 = 0) {
        display_item it;
        it.dspun = display_unit;
        it.cname = "C";
        it.cdim = 2;
        it.dimarray = {3, mrmgcom1::vars().ssz(COM)};
        it.stposarray = {elt1 > 0 ? elt1 : 1, 1};
        it.hmtowritearray = {elt1 > 0 ? 1 : mrmgcom1::vars().ssz(first), mrmgcom1::vars().ssz(second)};
        it.bigsetnoarray = {REG, COM};
        it.smallsetnoarray = {first, second};
        it.eltnoarray = {elt1, 0};
        it.usesinglearray = true;
        it.singlearray = values;
        return it;
    }
    std::vector<std::string> shown() {
        units::close(display_unit, units::close_mode::keep);
        return test_support::lines_of(test_support::read_file(scratch.file("display.txt")));
    }
    std::vector<float> values = std::vector<float>(6, 1.0f);
    display_settings settings;
};

TEST_F(Displays, EmptyPartInNewPageModeFillsThePage) {
    settings.dspanp = true;
    settings.ndec = 12;
    auto it = item(REG, NONE, 1);
    it.label = {"  a label", " "};
    mgdsp(it, settings, errmes);
    const std::string dashes(66, '-');
    const auto lines = shown();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "\f");
    EXPECT_EQ(lines[1], "Page 1 of Display of the C(\"usa\",NONE) part of");
    EXPECT_EQ(lines[2], " 'C(REG,COM)'. This part is of size 1x0. real (single) data.");
    EXPECT_EQ(lines[3], "  a label");
    EXPECT_EQ(lines[4], dashes);
    EXPECT_EQ(lines[7], "  (There is no data to show since one of the sets is empty.)");
    EXPECT_EQ(lines[18], dashes);
    EXPECT_EQ(lines[19], "Page 1 of Display of the C(\"usa\",NONE) part of");
    EXPECT_EQ(settings.ndec, 10);
    EXPECT_EQ(settings.dspcpn, 1);
    EXPECT_EQ(settings.dspcln, 9);
}

TEST_F(Displays, EmptyWholeDisplayInContinuousMode) {
    rwd_text_fixture::add_sets({{"REG", {"usa", "eu", "row"}}, {"COM", {}, 0}});
    settings.dspcpn = 4;
    settings.dspcln = 7;
    auto it = item(REG, COM);
    mgdsp(it, settings, errmes);
    const auto lines = shown();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[4], std::string(69, '+'));  // the heading line cut to the page width - 1
    EXPECT_EQ(lines[5], "Display of (all of) 'C(REG,COM)'.");
    EXPECT_EQ(lines[6], " This coefficient is of size 3x0. real (single) data.");
    EXPECT_EQ(lines[10], "  (There is no data to show since one of the sets is empty.)");
    EXPECT_EQ(settings.dspcpn, 4);
    EXPECT_EQ(settings.dspcln, 7 + 4 + 3 + 5);
}

TEST_F(Displays, RefusedSettingsAndValuesPrinted) {
    settings.dspwid = 69;
    auto o = must_stop([&] { mgdsp(item(REG, COM), settings, errmes); });
    EXPECT_TRUE(contains(o.out, "E-DSPWID or DSPLPG not as expected"));
    settings.dspwid = 70;
    settings.dsplpg = 19;
    o = must_stop([&] { mgdsp(item(REG, COM), settings, errmes); });
    EXPECT_TRUE(contains(o.out, "E-DSPWID or DSPLPG not as expected"));
    settings.dsplpg = 20;
    run_state::reset_exit_settings();
    EXPECT_EQ(run([&] { mgdsp(item(REG, COM), settings, errmes); }).status, -1);
    auto none = item(REG, COM);
    none.usesinglearray = false;
    o = must_stop([&] { mgdsp(none, settings, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Should not get here"));
    const auto lines = shown();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   1 usa" + std::string(13, ' ') + "1.000000     1.000000     2.000000"),
              lines.end());
    EXPECT_EQ(lines[15], std::string(22, ' ') + "NEXT 2 ROWS ARE IDENTICAL WITH ROW 1.");
}

}  // namespace
