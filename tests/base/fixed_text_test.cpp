// Fixed-length texts: assignment cuts or blank-fills to the target's length, also when the
// value is a view of the target itself.
#include "base/fixed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(fixed_text, assign_cuts_or_fills_to_the_target_length) {
    struct row {
        std::size_t length;
        std::string value;
        std::string result;
    };
    for (const row& r : {row{5, "abc", "abc  "}, row{3, "abcdef", "abc"}, row{4, "", "    "}, row{0, "abc", ""},
                         row{4, "ab  ", "ab  "}}) {
        std::string target(r.length, '?');
        fixed::assign(target, r.value);
        EXPECT_EQ(target, r.result) << r.value;
    }
}

TEST(fixed_text, assign_from_a_view_of_the_target) {
    std::string s = "abcdef";
    fixed::assign(s, std::string_view(s).substr(2));
    EXPECT_EQ(s, "cdef  ");
    s = "abcdef";
    fixed::assign(s, std::string_view(s).substr(0, 3));
    EXPECT_EQ(s, "abc   ");
    s = "abcdef";
    fixed::assign(s, s);
    EXPECT_EQ(s, "abcdef");
}

}  // namespace
