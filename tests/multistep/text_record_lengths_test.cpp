// The record lengths of updated text files: raised by the READs in spreadsheet order, then
// 16 characters a value and one more, once per run.
#include "multistep/text_record_lengths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state.h"

namespace {

using run_state::contains;

class TextRecordLengths : public run_state::test {};

// Files: 1 with the figure 25, 2 with none, 3 with none but read in spreadsheet order with
// 7 values a line; a READ by rows of file 2 asks for nothing.
struct tables {
    std::vector<std::string> rdtxor{"s", "r", "s"};
    std::vector<int32_t> rdfln{3, 2, 1};
    std::vector<int32_t> rddrls{7, 9, 3};
    std::vector<int32_t> flrls{25, 0, 0};
    std::string errmes = std::string(80, ' ');
    void convert() { mgrlut(3, 3, rdtxor, rdfln, rddrls, 3, 3, flrls, errmes); }
};

TEST_F(TextRecordLengths, FiguresBecomeCharactersOncePerRun) {
    tables t;
    const auto o = run_state::run([&] { t.convert(); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(t.flrls, (std::vector<int32_t>{401, 0, 113}));
    // The first subinterval redone meets the first pass again: nothing more is converted.
    const auto again = run_state::run([&] { t.convert(); });
    ASSERT_EQ(again.status, -1) << again.out;
    EXPECT_EQ(t.flrls, (std::vector<int32_t>{401, 0, 113}));
}

TEST_F(TextRecordLengths, ASpreadsheetReadFromTheTerminalStops) {
    tables t;
    t.rdfln[0] = -1;
    const auto o = run_state::must_stop([&] { t.convert(); });
    EXPECT_TRUE(contains(o.out, "E-FLNO out of range")) << o.out;
}

}  // namespace
