// Output routing, checked byte for byte on the terminal, the log file and a file unit
// written by a child program.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using test_support::read_file;

struct routed {
    int status = -1;
    std::string out, err, log, unit;
};

routed route(const std::string& mode, int unit, char log_state, const std::string& message) {
    test_support::scratch_dir dir;
    const auto r =
        test_support::run_child_program("output_routing", {mode, std::to_string(unit), std::string(1, log_state)},
                                        dir.str(), message);
    return {r.exit_status, r.out, r.err, read_file(dir.file("log.txt")), read_file(dir.file("unit.txt"))};
}

struct routing_case {
    std::string what;
    std::string mode;
    int unit;
    char log_state;
    std::string message;
    std::string out, log, unit_text;
};

std::string letters(char c, std::size_t n) { return std::string(n, c); }

std::string join(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

const std::string notice = "Found control character NULL in the following line. Replaced them with \xA4";

std::vector<routing_case> routing_cases() {
    const std::string a = letters('a', 85);
    return {
        {"empty message", "t", 0, 'n', "", " \n", "", ""},
        {"blank message", "t", 0, 'n', "    ", " \n", "", ""},
        {"trailing blanks are dropped", "t", 0, 'n', "abc   ", " abc\n", "", ""},
        {"trailing new line adds a blank line", "t", 0, 'n', R"(abc\\n)", " abc\n  \n", "", ""},
        {"a new line alone", "t", 0, 'n', R"(\\n)", " \n  \n", "", ""},
        {"short message has no escapes", "t", 0, 'n', R"(\\)", " \\\\\n", "", ""},
        {"log b: terminal and log", "t", 0, 'b', R"(one\\ntwo)", " one\n two\n", " one\n two\n", ""},
        {"log l: log only", "t", 0, 'l', "hello", "", " hello\n", ""},
        {"mode f: unit only, as it stands", "f", 91, 'b', " hello", "", "", " hello\n"},
        {"mode b: terminal, log and unit", "b", 91, 'b', R"(x\\ny)", " x\n y\n", " x\n y\n", "x\ny\n"},
        {"mode b with log l", "b", 91, 'l', "x", "", " x\n", "x\n"},
        {"mode u with unit 0 acts as t", "u", 0, 'n', "hi", " hi\n", "", ""},
        {"mode u with a unit acts as f", "u", 91, 'n', "hi", "", "", "hi\n"},
        {"debug line", "debug", 0, 'b', "hello", " >>>DEBUG: hello<end\n", " >>>DEBUG: hello<end\n", ""},

        {"soft break after 85 letters is due", "t", 0, 'n', join({a, R"( \\byyy)"}),
         join({" ", a, " \n yyy\n"}), "", ""},
        {"soft break after 78 letters vanishes", "t", 0, 'n', join({letters('a', 78), R"( \\byyy)"}),
         join({" ", letters('a', 78), " yyy\n"}), "", ""},
        {"soft break after 79 letters is due", "t", 0, 'n', join({letters('a', 79), R"( \\byyy)"}),
         join({" ", letters('a', 79), " \n yyy\n"}), "", ""},
        {"second soft break 60 after a due one vanishes", "t", 0, 'n',
         join({a, R"( \\b)", letters('b', 60), R"(\\bccc)"}),
         join({" ", a, " \n ", letters('b', 60), "ccc\n"}), "", ""},
        {"second soft break 80 after a due one vanishes", "t", 0, 'n',
         join({a, R"( \\b)", letters('b', 77), R"(\\bccc)"}),
         join({" ", a, " \n ", letters('b', 77), "ccc\n"}), "", ""},
        {"second soft break 81 after a due one is due", "t", 0, 'n',
         join({a, R"( \\b)", letters('b', 78), R"(\\bccc)"}),
         join({" ", a, " \n ", letters('b', 78), "\n ccc\n"}), "", ""},
        {"a hard new line does not restart the count", "t", 0, 'n',
         join({letters('a', 50), R"(\\n)", letters('b', 40), R"(\\bccc)"}),
         join({" ", letters('a', 50), "\n ", letters('b', 40), "\n ccc\n"}), "", ""},

        {"comment message continues as comment", "t", 0, 'n', R"(!\\nx)", " !\n  !x\n", "", ""},
        {"comment after blank continues as comment", "f", 91, 'n', R"( !a\\nx\\ny)", "", "",
         " !a\n !x\n !y\n"},
        {"continuation already a comment", "t", 0, 'n', R"(!\\n!x\\n !y)", " !\n !x\n  !y\n", "", ""},
        {"nothing after the new line, no prefix", "t", 0, 'n', R"(!\\n   )", " !\n  \n", "", ""},
        {"other messages get no prefix", "t", 0, 'n', R"(a\\nx)", " a\n x\n", "", ""},
        {"due soft break in a comment", "t", 0, 'n', join({"!", letters('a', 84), R"( \\byyy)"}),
         join({" !", letters('a', 84), " \n  !yyy\n"}), "", ""},

        {"single-character escapes", "t", 0, 'n', R"(a\\%b\\tc\\fd\\\e\\qf)",
         " a%b\tc\fd"
         R"(\e\\qf)"
         "\n",
         "", ""},
        {"NUL replaced after a notice", "b", 91, 'b', std::string("ab\0cd", 5),
         join({" ", notice,
               "\n ab\xA4"
               "cd\n"}),
         join({" ", notice,
               "\n ab\xA4"
               "cd\n"}),
         join({notice,
               "\nab\xA4"
               "cd\n"})},
        {"NUL only in the second line", "t", 0, 'n', std::string("x\\\\nab\0c", 8),
         join({" x\n ", notice,
               "\n ab\xA4"
               "c\n"}),
         "", ""},
    };
}

TEST(KvOutput, RoutesMessagesExactly) {
    for (const auto& c : routing_cases()) {
        SCOPED_TRACE(c.what);
        const routed r = route(c.mode, c.unit, c.log_state, c.message);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.log, c.log);
        EXPECT_EQ(r.unit, c.unit_text);
    }
}

TEST(KvOutput, BadModesStopWithNonZeroStatus) {
    struct stop_case {
        std::string mode;
        std::string text;
    };
    const std::vector<stop_case> cases = {
        {"b", "unit 0 and output type b causes fatal error"},
        {"f", "unit 0 and output type f causes fatal error"},
        {"x", "ERROR: unknown output mode in kv_output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const routed r = route(c.mode, 0, 'n', "never written");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("STOP " + c.text), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("never written"), std::string::npos);
    }
}

TEST(KvOutput, CorruptLogStateEndsRunAsInternalError) {
    const routed r = route("t", 0, 'x', "message");
    EXPECT_EQ(r.status, 4);
    // The error text is cut to the 20 characters that the routing passes.
    EXPECT_NE(r.out.find("(E-Unexpected LOG inf)"), std::string::npos) << r.out;
}

}  // namespace
