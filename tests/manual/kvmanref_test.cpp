#include "manual/kvmanref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal_capture.h"
#include "base/fixed_text.h"

namespace {

using fatal_capture::contains;
using fatal_capture::run;

class ManualReference : public fatal_capture::fatal_test {
protected:
    std::string errmes = fixed::blanks(80);
};

TEST_F(ManualReference, OldStyleTextPrintedAfterTwoBlanks) {
    const auto o = run([&] { kvmanref::manreftt("kvd9.7.4", "[See section 7.4 of KVD-9.]", errmes); });
    EXPECT_EQ(o.out, "   [See section 7.4 of KVD-9.]\n");  // the terminal adds one blank
}

TEST_F(ManualReference, LaidOutInUpToTwoLines) {
    const std::string words = "[See section 14.4 of REZ-3 about the options of the program and their effects.]";
    struct layout_case {
        std::string name;
        std::string text;
        int32_t maxll, margin1, margin2;
        std::string line1, line2;
    };
    const std::vector<layout_case> cases{
        {"fits", "[See section 7.4 of KVD-9.]", 0, 2, 3, "  [See section 7.4 of KVD-9.]", ""},
        {"broken after the last word that fits", words, 67, 11, 12,
         std::string(11, ' ') + "[See section 14.4 of REZ-3 about the options of the",
         std::string(12, ' ') + "program and their effects.]"},
        {"exactly full", std::string(56, 'x'), 67, 11, 12, std::string(11, ' ') + std::string(56, 'x'), ""},
        {"no blank: broken inside the word", std::string(60, 'y'), 48, 0, 2, std::string(48, 'y'),
         "  " + std::string(12, 'y')},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line1 = fixed::blanks(79);
        std::string line2 = fixed::blanks(79);
        int32_t len1 = -1;
        int32_t len2 = -1;
        kvmanref::manrefr2l("id", c.text, c.maxll, c.margin1, line1, len1, c.margin2, line2, len2, errmes);
        EXPECT_EQ(fixed::trim(line1), c.line1);
        EXPECT_EQ(fixed::trim(line2), c.line2);
        EXPECT_EQ(len1, static_cast<int32_t>(c.line1.size()));
        EXPECT_EQ(len2, std::max<int32_t>(1, static_cast<int32_t>(c.line2.size())));
        EXPECT_LE(len1, c.maxll == 0 ? 79 : c.maxll);
        EXPECT_LE(len2, c.maxll == 0 ? 79 : c.maxll);
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ManualReference, BadLayoutsAreInternalErrors) {
    struct bad_case {
        int32_t maxll;
        std::size_t buffer;
        std::string text;
        std::string message;
    };
    const std::vector<bad_case> cases{
        {47, 79, "[x]", "E-ReqMaxLL out of allowed range"},
        {80, 80, "[x]", "E-ReqMaxLL out of allowed range"},
        {79, 60, "[x]", "E-length of ManRefMess1/2 too small"},
        {48, 48, std::string(100, 'z'), "E-Old-style manual reference too long"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string line1 = fixed::blanks(c.buffer);
        std::string line2 = fixed::blanks(c.buffer);
        int32_t len1 = 0;
        int32_t len2 = 0;
        const auto o = run([&] {
            kvmanref::manrefr2l("id", c.text, c.maxll, 0, line1, len1, 0, line2, len2, errmes);
        });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
    }
}

}  // namespace
