// Shock values taken at the terminal from scripted answers: all equal, uniform, typed in,
// read from a text data file, and the refusals of a wrong count and of a percentage shock of
// -100 % or less.
#include "shocks/terminal_shocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/input_support.h"

namespace {

using run_state::contains;

// Five condensed variables: pcrop (3 of 3 shocked), qmill (1 of 2: component 2), xhaul (none),
// zdock (2 of 4: components 2 and 4), tbarn (3 of 3).
const std::vector<std::string> names{"pcrop", "qmill", "xhaul", "zdock", "tbarn"};
// The three columns run side by side with names, one entry per variable, so a new variable needs
// an entry in each of them and in types.
const std::vector<int32_t> sizes{3, 2, 5, 4, 3};
const std::vector<int32_t> shocked{3, 1, 0, 2, 3};
// Holds component numbers for partly shocked variables only: the first 2 belongs to qmill, then 2
// and 4 to zdock. Fully shocked pcrop and tbarn take no entries, and neither does xhaul.
const std::vector<int32_t> list{2, 2, 4};

class TerminalShocks : public input_support::prompted_test {
protected:
    // Nine shocks are expected (3 + 1 + 0 + 2 + 3), so the three spare elements keep -7 and reveal
    // a write past the end.
    std::vector<float> shock = std::vector<float>(12, -7.0f);
    std::string shfile = std::string(512, ' ');

    // types has one letter per variable in the order of names; p marks a percentage change, which
    // has the -100 % limit, and c a change, which has none.
    run_state::outcome take(const std::string& script, std::string_view types = "pcnpc") {
        // The answers must be in place before nvshk runs, since it asks its questions at once.
        answers(script);
        int32_t shkun = 0;
        kvunit("new", shkun, errmes);
        const shocked_variables v{names, sizes, shocked, list, types};
        return run_state::run([&] { nvshk(v, shock, 9, shkun, shfile, errmes); });
    }
};

TEST_F(TerminalShocks, AllEqualToOne) {
    // The single y answers the question about all shocks together, so no variable is named
    // afterwards.
    const auto r = take("y\n");
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 9), std::vector<float>(9, 1.0f));
    EXPECT_EQ(shock[9], -7.0f);
    EXPECT_TRUE(contains(r.out, " All shocks equal 1%.")) << r.out;
    EXPECT_TRUE(contains(r.out, " Total number of components shocked is 9.")) << r.out;
    EXPECT_FALSE(contains(r.out, "pcrop")) << r.out;
}

TEST_F(TerminalShocks, UniformTypedInAndFromAFile) {
    input_support::write_text("shk.txt", "3 ;\n4 5\n! the last one\n6\n");
    // After the first n, pcrop takes y and 2.5, qmill just -1.5, zdock n, t and two values, tbarn
    // n, f and the file name.
    const auto r = take("n\ny\n2.5\n-1.5\nn\nt\n1 -3\nn\nf\nshk.txt\n");
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 10),
              (std::vector<float>{2.5f, 2.5f, 2.5f, -1.5f, 1.0f, -3.0f, 4.0f, 5.0f, 6.0f, -7.0f}));
    EXPECT_TRUE(contains(r.out, " Do you want uniform shocks for 'pcrop'  [y/n]?")) << r.out;
    EXPECT_TRUE(contains(r.out, " Type in numerical shock for 'qmill'.")) << r.out;
    EXPECT_FALSE(contains(r.out, "uniform shocks for 'qmill'")) << "one component is never asked about";
    EXPECT_FALSE(contains(r.out, "xhaul")) << "a variable without shocks is passed over";
    EXPECT_TRUE(contains(r.out, " Type in the 2 numerical shocks for 'zdock'")) << r.out;
    EXPECT_TRUE(contains(r.out, "NAME OF FILE CONTAINING THE SHOCKS")) << r.out;
    // shfile is blank-padded to 512 characters, so only its start is compared.
    EXPECT_EQ(shfile.substr(0, 7), "shk.txt");
}

TEST_F(TerminalShocks, AFileWithTheWrongNumberOfValuesEndsTheRun) {
    // The heading 2 3 announces 2 x 3 = 6 values, while tbarn, the variable read from this file,
    // needs 3.
    input_support::write_text("shk.txt", "2 3 ;\n1 2 3\n4 5 6\n");
    const auto r = take("n\ny\n1\n1\nn\nt\n1 2\nn\nf\nshk.txt\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "Expected 3 values but found 6.")) << r.out;
    EXPECT_TRUE(contains(r.out, "E-Error reading shocks")) << r.out;
}

TEST_F(TerminalShocks, APercentageShockBelowMinus100IsRefused) {
    struct refusal {
        std::string script;
        std::string component;
    };
    // The message counts components within the whole variable: -250 is zdock's second shock, but
    // list places it at component 4.
    const std::vector<refusal> cases{
        {"n\ny\n-100.5\n", "component 1 of the percentage-change variable 'pcrop'"},
        {"n\ny\n1\n1\nn\nt\n1 -250\n", "component 4 of the percentage-change variable 'zdock'"},
    };
    for (const refusal& c : cases) {
        fresh();
        const auto r = take(c.script);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.component)) << r.out;
        EXPECT_TRUE(contains(r.out, "E-Percentage shock below -100%")) << r.out;
    }
    // A change variable may fall by any amount.
    fresh();
    // qmill is a change variable, so -500 is accepted and lands at index 3, just after pcrop's
    // three shocks.
    const auto r = take("n\ny\n1\n-500\nn\nt\n1 2\nn\nt\n1 2 3\n");
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(shock[3], -500.0f);
}

}  // namespace
