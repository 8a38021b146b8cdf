#include "cmdfile/cmf_parameters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cmdfile_fixture.h"
#include "support/child.h"

namespace {

using cmdfile_test::contains;

class Parameters : public cmdfile_test::fixture {
protected:
    void parameter(int digit, const std::string& value) {
        auto& p = mgbas1::cmf();
        fixed::assign(p.cmfparam[static_cast<std::size_t>(digit)], value);
        p.cmfparamset[static_cast<std::size_t>(digit)] = true;
        p.lencmfparam[static_cast<std::size_t>(digit)] = static_cast<int32_t>(value.size());
    }
    static void write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
    run_state::outcome load_file(const std::string& name) {
        return run_state::run([&] { mgrwcmf(name, newname, errmes); });
    }
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        const auto& m = kvcm::vars();
        for (int32_t i = 0; i < m.numcmflines; ++i) out.emplace_back(fixed::trim(m.cmflines[static_cast<std::size_t>(i)]));
        return out;
    }
    std::string newname = fixed::blanks(512);
};

struct substitution_case {
    std::string line;
    std::string result;
    bool found_message;      // "[Have translated ..."
    bool comment_only;       // "[No such parameters were found in non-comment parts ..."
};

TEST_F(Parameters, MarksAreReplacedByTheirValues) {
    const std::vector<substitution_case> cases = {
        {"file base = <p1>.har ;", "file base = base.har ;", true, false},
        {"file x = <p2>dir/<p1>.har ;", "file x = dir/base.har ;", true, false},   // p2 not given
        {"file x = <P1><p1> ;", "file x = <P1>base ;", true, false},
        {"a <p1> <px> <p1> ;", "a <p1> <px> base ;", true, false},                // "<px" ends the search
        {"solution file = a ; ! was <p1>", "solution file = a ; ! was base", true, true},
        {"no marks here ;", "no marks here ;", false, false},
        {"x = <p4> ;", "x =  ;", true, false},                                    // empty value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fresh();
        parameter(1, "base");
        parameter(4, "");
        write("run.cmf", c.line + "\n");
        const auto o = load_file("run.cmf");
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(lines(), std::vector<std::string>{c.result});
        EXPECT_EQ(contains(o.out, "[Have translated parameters <px> occurring in the original Command file"),
                  c.found_message);
        EXPECT_EQ(contains(o.out, "[No such parameters were found in non-comment parts of the file.]"),
                  c.comment_only);
        EXPECT_FALSE(mgbas1::cmf().newcmffilewritten);
        EXPECT_EQ(newname, fixed::blanks(512));
    }
}

// Replacing a mark by a value that holds a mark again would never end.
TEST_F(Parameters, AValueHoldingAMarkEndsTheRun) {
    parameter(3, "x<p3>.h");
    write("self.cmf", "file x = <p3> ;\n");
    const auto o = load_file("self.cmf");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "It holds the parameter mark <p3>")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Command-line parameter value holds a parameter mark"));
}

TEST_F(Parameters, CrlfLinesReadLikeLfLines) {
    write("crlf.cmf", "solution file = a.sl4 ;\r\nmethod = euler ;\r\n");
    ASSERT_EQ(load_file("crlf.cmf").status, -1);
    EXPECT_EQ(read_passes().status, -1);
    EXPECT_EQ(statements(), (std::vector<std::string>{"solution file = a.sl4 ;", "method = euler ;"}));
}

// A first line that begins like creation information is read as a line of the file in both
// the count and the copy (the copy once overflowed the lines the count had made room for).
TEST_F(Parameters, FirstLineLikeCreationInformationIsALine) {
    write("crei.cmf", "CREI method = euler ;\nsteps = 2 ;\nsolution file = a ;\n");
    ASSERT_EQ(load_file("crei.cmf").status, -1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"CREI method = euler ;", "steps = 2 ;", "solution file = a ;"}));
}

TEST_F(Parameters, LinesLongerThan500BeforeTheCommentAreRefused) {
    write("ok.cmf", std::string(500, 'a') + "!" + std::string(11, 'c') + "\n");
    EXPECT_EQ(load_file("ok.cmf").status, -1);

    fresh();
    write("long.cmf", std::string(501, 'a') + "\n");
    auto o = load_file("long.cmf");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "%% This line of the new Command file is too long."));
    EXPECT_TRUE(contains(o.out, "E-Line too long"));

    fresh();
    parameter(1, "12345");
    write("grows.cmf", std::string(496, 'a') + "<p1>\n");
    o = load_file("grows.cmf");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "It is your responsibilty to modify the original"));
    EXPECT_TRUE(contains(o.out, "E-New Line too long after command-line parameter substitution"));
}

TEST_F(Parameters, NewCommandFileHoldsTheSubstitutedLines) {
    struct row {
        std::string asked, written;
    };
    for (const row& r : {row{"second", "second.cmf"}, row{"third.CMF", "third.CMF"}}) {
        SCOPED_TRACE(r.asked);
        fresh();
        parameter(1, "base");
        auto& p = mgbas1::cmf();
        p.newcmfsetcommandline = true;
        fixed::assign(p.newcmfnamecommandline, r.asked);
        write("orig.cmf", "file input = <p1>.har ;\n\n! note\n");
        const auto o = load_file("orig.cmf");
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(p.newcmffilewritten);
        EXPECT_EQ(std::string(fixed::trim(newname)), r.written);
        EXPECT_EQ(test_support::read_file(r.written), "file input = base.har ;\n \n! note\n");
        EXPECT_EQ(test_support::read_file("orig.cmf"), "file input = <p1>.har ;\n\n! note\n");
        EXPECT_TRUE(contains(o.out, "New Command file (contains translated parameters passed in) is:"));
    }
}

TEST_F(Parameters, NewCommandFileNeverReplacesTheGivenOne) {
    parameter(1, "base");
    auto& p = mgbas1::cmf();
    p.newcmfsetcommandline = true;
    fixed::assign(p.newcmfnamecommandline, "orig.cmf");
    write("orig.cmf", "file input = <p1>.har ;\n");
    const auto o = load_file("orig.cmf");
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(p.newcmffilewritten);
    EXPECT_EQ(test_support::read_file("orig.cmf"), "file input = <p1>.har ;\n");
}

TEST_F(Parameters, MissingCommandFileEndsTheRun) {
    const auto o = load_file("absent.cmf");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Could not open original Command file"));
}

TEST_F(Parameters, CmfKeyInFileNames) {
    struct row {
        std::string before;
        bool repok;
        std::string after;  // empty: the run ends
    };
    const std::vector<row> rows = {
        {"<cmf>.sl4", true, "sim1.sl4"},
        {"\"out/<CMF>-x.har\"", true, "out/sim1-x.har"},
        {"<cmf>/<cmf>.log", true, "sim1/sim1.log"},
        {"<cmfx>.sl4", true, "<cmfx>.sl4"},
        {"plain.sl4", false, "plain.sl4"},
        {"<cmf>.sl4", false, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.before);
        fresh();
        std::string name = fixed::make(r.before, 40);
        const auto o = run_state::run([&] { kvreps("cmf", r.repok, "sim1", name, errmes); });
        if (r.after.empty()) {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(contains(o.out, "as a replacement string in your"));
            EXPECT_TRUE(contains(o.out, "E-<cmf> replacement not allowed here"));
        } else {
            EXPECT_EQ(o.status, -1);
            EXPECT_EQ(name, fixed::make(r.after, 40));
        }
    }
}

}  // namespace
