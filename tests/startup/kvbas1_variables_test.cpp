/*
 * Checks two blocks of process-wide state: reset() must undo every change made here, including
 * those in the last slots of arrays, and the debug switches must be reached through a numbering
 * that is checked at both ends.
 */
#include "base/kvbas1_variables.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/mgdebg.h"

namespace {

TEST(Kvbas1Variables, ResetRestoresTheLoadTimeValues) {
    auto& v = kvbas1_variables::vars();
    v.cmfcml = true;
    v.cmdfil.assign(512, 'x');
    v.arithmeticproblemfatal = false;
    v.kvunitnumber[0] = 7;
    v.istempcopyopen[1023] = 'y';
    v.undsc[5] = "LOGUN";
    v.pgotherwordscommandline[19] = "word";
    v.reset();

    EXPECT_FALSE(v.cmfcml);
    EXPECT_EQ(v.cmdfil, std::string(512, ' '));
    EXPECT_TRUE(v.arithmeticproblemfatal);
    EXPECT_EQ(v.mgmnzworkfile.substr(0, 10), "kvxxx.w5k ");
    EXPECT_EQ(v.mgmnzworkfile.size(), 512u);
    // Slot i starts as 51 + i at both ends of the array, so the last one holds 51 + 1023 = 1074.
    EXPECT_EQ(v.kvunitnumber[0], 51);
    EXPECT_EQ(v.kvunitnumber[1023], 1074);
    EXPECT_EQ(v.istempcopyopen[1023], '?');
    EXPECT_EQ(v.undsc[5], "      ");
    EXPECT_EQ(v.pgotherwordscommandline[19], std::string(512, ' '));
    EXPECT_EQ(v.increasemmnzratelu48, "veryfast");
    EXPECT_EQ(v.iomsgstring.size(), 1024u);
}

TEST(Mgdebg, SwitchesAreNumberedFromOne) {
    mgdebg::vars().reset();
    mgdebg::debg(1) = 1;
    mgdebg::debg(400) = 2;
    EXPECT_TRUE(mgdebg::is_on(1));
    // Switch n sits at index n - 1; 0 and 401 therefore throw instead of reaching outside the 400
    // switches.
    EXPECT_EQ(mgdebg::vars().debg[399], 2);
    EXPECT_FALSE(mgdebg::is_on(185));
    EXPECT_THROW(mgdebg::debg(401), std::out_of_range);
    EXPECT_THROW(mgdebg::debg(0), std::out_of_range);
    mgdebg::vars().reset();
    EXPECT_FALSE(mgdebg::is_on(400));
}

}  // namespace
