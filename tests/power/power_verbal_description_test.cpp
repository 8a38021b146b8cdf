// The verbal description as a run shows it and keeps it in the Solution file: the lines of the
// Command file's statement, then the lines the run adds (the method with its steps and
// subintervals, the Command file's name, wrapped at 79 characters, or left out when it does
// not fit).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_verbal_description : public power_fixture {};

// The description lines as the run prints them after its heading.
std::vector<std::string> shown(const std::string& out) {
    const std::string heading = "VERBAL DESCRIPTION IS AS FOLLOWS:";
    std::vector<std::string> lines;
    const std::size_t at = out.find(heading);
    if (at == std::string::npos) return lines;
    std::size_t from = out.find('\n', at) + 1;
    from = out.find('\n', from) + 1;  // the blank first line of the statement's text
    while (from < out.size()) {
        const std::size_t end = out.find('\n', from);
        std::string line = out.substr(from, end - from);
        // The description ends at the blank line after it, or where a file is opened.
        if (line.find_first_not_of(' ') == std::string::npos || line.find("(Opened") != std::string::npos) break;
        lines.push_back(line.substr(line.find_first_not_of(' ') == std::string::npos ? 0 : 1));
        from = end + 1;
    }
    return lines;
}

TEST_F(power_verbal_description, the_command_file_name_is_wrapped_or_left_out) {
    struct row {
        const char* what;
        std::size_t length;  // of the Command file's name, ".cmf" included
        std::vector<std::string> tail;  // the lines after the method line
    };
    const std::string a68(68, 'a');
    const std::vector<row> rows = {
        {"one line", 67, {"[CMF file: " + std::string(63, 'a') + ".cmf]"}},
        {"two lines", 100, {"[CMF file: " + a68, std::string(28, 'a') + ".cmf]"}},
        {"too long", 150, {}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string(c.length - 4, 'a');
        const auto r = run(name, command_file(name, "gragg", "2 4 6", "", {.description = "first line"}));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        // The statement's text keeps the blank after its "=".
        std::vector<std::string> expected = {" first line", "[Solution method is gragg. Steps = 2,4,6.]"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(shown(r.out), expected) << r.out;
        // The Solution file keeps the same lines, each blank-padded to 79 characters.
        ASSERT_TRUE(headers(name + ".sl4").contains("VDSC"));
        const std::string solution = test_support::read_file(dir.file(name + ".sl4"));
        for (const std::string& line : expected) {
            EXPECT_TRUE(contains(solution, line + std::string(79 - line.size(), ' '))) << line;
        }
        EXPECT_EQ(contains(solution, "[CMF file: "), !c.tail.empty());
    }
}

// Words after the "=" and the lines that follow: the next line goes on after a blank, each
// later line is a line of its own.
TEST_F(power_verbal_description, a_line_after_words_on_the_first_keeps_a_blank_between) {
    struct row {
        std::string description;            // after "verbal description = "
        std::vector<std::string> lines;     // as shown, before the method line
    };
    const std::vector<row> rows = {
        {"first\nsecond", {" first second"}},
        {"first words\nsecond\nthird", {" first words second", "third"}},
        {"\nfirst\nsecond", {"first", "second"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.description);
        const auto r = run("lines", command_file("lines", "johansen", "1", "", {.description = c.description}));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        std::vector<std::string> expected = c.lines;
        expected.push_back("[Solution method is johansen.]");
        expected.push_back("[CMF file: lines.cmf]");
        EXPECT_EQ(shown(r.out), expected) << r.out;
        const std::string solution = test_support::read_file(dir.file("lines.sl4"));
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(contains(solution, line + std::string(79 - line.size(), ' '))) << line;
        }
    }
}

}  // namespace
