// Lines written straight to standard output; the expected lines are what list-directed
// output of the same items gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/direct_line.h"

namespace {

// A rendered line begins with a blank. A 32-bit integer takes 12 columns and a 64-bit one 21, so
// even the smallest value of either type keeps a blank before it. Neighbouring texts run together
// ("x", "y" gives xy), while a text after a number is set off by one blank.
TEST(direct_line, renders_items) {
    const m_str::str name("names ");
    const std::string word = "text";
    struct row {
        std::string got;
        std::string want;
    };
    const row rows[] = {
        {direct_line::render({"abc"}), " abc"},
        {direct_line::render({"a", 5}), " a           5"},
        {direct_line::render({5}), "           5"},
        {direct_line::render({int64_t{5}, "x", "y", -3}), "                    5 xy          -3"},
        {direct_line::render({"List '", name, "' at ", word}), " List 'names ' at text"},
        {direct_line::render({std::numeric_limits<int32_t>::min(), std::numeric_limits<int64_t>::min()}),
         " -2147483648 -9223372036854775808"},
        {direct_line::render({"n=", 1, 2, "end"}), " n=           1           2 end"},
        {direct_line::render({"trailing blank kept "}), " trailing blank kept "},
    };
    for (const row& r : rows) EXPECT_EQ(r.got, r.want);
}

// write renders its items and ends the line; write_rendered takes a finished line, so the caller
// supplies the leading blank and only the new line is added.
TEST(direct_line, writes_one_line_to_standard_output) {
    testing::internal::CaptureStdout();
    direct_line::write({"WARNING: x", 12});
    direct_line::write_rendered(" done");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " WARNING: x          12\n done\n");
}

}  // namespace
