// The verbal description: the user's lines from the Command file or the terminal, then the
// automatic lines, each only when it fits in the room left.
#include "closure/verbal_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "cmdfile/cmdfile_fixture.h"
#include "startup/input_support.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;

const std::vector<int32_t> steps{2, 4, 6};

std::vector<std::string> description() {
    const auto& v = verbal_description::vars();
    std::vector<std::string> lines;
    for (int32_t i = 0; i < v.numdes; ++i) lines.emplace_back(fixed::trim(v.desc[static_cast<std::size_t>(i)]));
    return lines;
}

class CommandFileDescription : public cmdfile_test::fixture {
protected:
    run_state::outcome describe(const std::string& cmf, const solution_method& run) {
        load(cmf);
        const auto reading = read_passes();
        EXPECT_EQ(reading.status, -1) << reading.out;
        kvscmf(true, errmes);
        return run_state::run([&] { nvvdcf(run, kvcm::vars().store, errmes); });
    }
    static void command_file_named(const std::string& name) { fixed::assign(kvbas1_variables::vars().cmdfil, name); }
};

TEST_F(CommandFileDescription, UserLinesThenMethodAndCommandFileLines) {
    command_file_named("sim.cmf");
    const auto o =
        describe("verbal description =\nFirst line of text\n  second, indented ;", {"gragg", 3, steps, 1, false});
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(verbal_description::vars().mmdesc, 5);
    EXPECT_EQ(description(),
              (std::vector<std::string>{"First line of text", "  second, indented",
                                        "[Solution method is gragg. Steps = 2,4,6.]", "[CMF file: sim.cmf]"}));
    EXPECT_TRUE(contains(o.out, "VERBAL DESCRIPTION IS AS FOLLOWS:")) << o.out;
    EXPECT_TRUE(contains(o.out, "[CMF file: sim.cmf]")) << o.out;
}

TEST_F(CommandFileDescription, MethodLineByMethodSubintervalsAndAccuracy) {
    struct Case {
        solution_method run;
        const char* line;
    };
    const Case cases[] = {
        {{"gragg", 3, steps, 3, false}, "[Solution method is gragg. Steps = 2,4,6. 3 subintervals.]"},
        {{"euler", 2, steps, 4, true}, "[Solution method is euler. Steps = 2,4. Automatic accuracy.]"},
        {{"JOHANSEN", 3, steps, 5, true}, "[Solution method is JOHANSEN.]"},
        {{"  ", 1, steps, 1, false}, "[Solution method is  . Steps = 2.]"},
    };
    for (const auto& c : cases) {
        fresh();
        ASSERT_EQ(describe("verbal description = one ;", c.run).status, -1);
        EXPECT_EQ(description().at(1), c.line);
    }
}

// A one-line description leaves two lines after the method line: the Command file's name
// takes one line up to 67 characters, two up to 146, and is left out when longer; after a
// homogeneity line only a one-line name fits.
TEST_F(CommandFileDescription, CommandFileNameWrapsOrIsLeftOut) {
    struct Case {
        std::size_t length;
        const char* homogeneity;
        int lines;  // lines of the name's group
    };
    const Case cases[] = {{67, " ", 1}, {68, " ", 2}, {146, " ", 2}, {147, " ", 0}, {67, "r", 1}, {68, "n", 0}};
    for (const auto& c : cases) {
        fresh();
        std::string name(c.length, 'd');
        name.replace(name.size() - 4, 4, ".cmf");
        command_file_named(name);
        mgbas1::vars().autohomosimtodo = c.homogeneity;
        ASSERT_EQ(describe("verbal description = one ;", {"johansen", 1, steps, 1, false}).status, -1);
        const auto lines = description();
        const std::size_t first = c.homogeneity[0] == ' ' ? 2 : 3;
        ASSERT_EQ(lines.size(), first + static_cast<std::size_t>(c.lines)) << c.length;
        if (c.homogeneity[0] != ' ') {
            EXPECT_EQ(lines[2], c.homogeneity[0] == 'r' ? "[Automated real homogeneity simulation.]"
                                                        : "[Automated nominal homogeneity simulation.]");
        }
        std::string group;
        for (std::size_t i = first; i < lines.size(); ++i) group += fixed::make(lines[i], 79);
        if (c.lines > 0) {
            EXPECT_EQ(fixed::trim(group), "[CMF file: " + name + "]") << c.length;
        }
    }
}

TEST_F(CommandFileDescription, LongLinesLoseTheirTail) {
    const std::string long_line(100, 'w');
    ASSERT_EQ(describe("verbal description = " + long_line + " ;", {"johansen", 1, steps, 1, false}).status, -1);
    EXPECT_EQ(description().at(0), " " + std::string(78, 'w'));
}

TEST_F(CommandFileDescription, MissingOrRepeatedStatementEndsTheRun) {
    auto o = describe("! nothing to describe", {"johansen", 1, steps, 1, false});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Verbal description missing.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-no verbal description")) << o.out;

    fresh();
    o = describe("verbal description = ;\nverbal description = again ;", {"johansen", 1, steps, 1, false});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Found at least two lots of verbal description.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Repeated verbal description")) << o.out;
}

class TerminalDescription : public input_support::prompted_test {};

TEST_F(TerminalDescription, TypedLinesUpToEndMarker) {
    answers("A first typed line\nand a second\n**End   \nnot read\n");
    const auto o = run_state::run([&] { vbdsc({"euler", 1, steps, 1, false}, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(description(), (std::vector<std::string>{"A first typed line", "and a second",
                                                       "[Solution method is euler. Steps = 2.]"}));
    EXPECT_TRUE(contains(o.out, "VERBAL DESCRIPTION")) << o.out;
}

TEST_F(TerminalDescription, EndAtOnceGivesOnlyTheMethodLine) {
    answers("**END\n");
    ASSERT_EQ(run_state::run([&] { vbdsc({"johansen", 1, steps, 1, false}, errmes); }).status, -1);
    EXPECT_EQ(description(), (std::vector<std::string>{"[Solution method is johansen.]"}));
}

}  // namespace
