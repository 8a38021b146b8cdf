// The closure tests' model run end to end (programs/closure_test_model.cpp, description source
// models/test_closure): its Command file's closure, shocks in every value form and subtotals
// give the shock list and subtotals file worked out by hand, a saved closure is taken back in
// both file styles, a bad closure or shock statement ends the run with its message and
// without the files the run would have written, and the closure is typed at the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Columns: qout(GOOD,SITE) 1-6 (corn hill, salt hill, wool hill, corn vale, ...; levels LEVQ =
// 100 x ORD(good) + 10 x ORD(site)), pgood 7-9, tdry(DRY) 10-11, levy 12 (levels LEVR 1.25, the
// power of a levy of 25 %).
constexpr const char* closure = "exogenous pgood tdry levy qout(\"corn\",SITE) ;\nrest endogenous ;\n";

class ClosureTestModel : public ::testing::Test {
protected:
    test_support::child_result run(const std::string& cmf) {
        std::ofstream(dir.file("sim.cmf")) << cmf;
        return test_support::run_child(test_support::test_program("closure_test_model"), {"-cmf", "sim.cmf"},
                                       dir.str());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

    test_support::scratch_dir dir;
};

// The bodies of the length-framed records of a file.
using test_support::int_at;

std::vector<std::string> records_of(const std::string& path) { return test_support::framed_records(path); }

// One subtotal of the .sbt file as text: "number description | counts | list"; the count and
// list records are blocks whose values start after 16 bytes, their number at byte 12.
std::vector<std::string> subtotals_of(const std::string& path) {
    const std::vector<std::string> r = records_of(path);
    std::vector<std::string> out;
    for (std::size_t k = 0; k + 5 <= r.size(); k += 5) {
        std::string s = std::to_string(int_at(r[k], 4)) + " " + r[k + 1].substr(4, r[k + 1].find_last_not_of(' ') - 3);
        for (const std::size_t block : {k + 3, k + 4}) {
            s += " |";
            for (int32_t v = 0; v < int_at(r[block], 12); ++v) s += " " + std::to_string(int_at(r[block], 16 + 4 * v));
        }
        out.push_back(s);
    }
    return out;
}

TEST_F(ClosureTestModel, ShocksInEveryFormAndSubtotalsGiveTheListWorkedOutByHand) {
    std::ofstream(dir.file("dry.txt")) << "2 real ;\n0.5 -0.25\n";
    const auto result = run(std::string(closure) +
                            "save environment file keep ;\n"
                            "final_level qout(\"corn\",\"vale\") = 140 ;\n"
                            "percent_change qout(\"corn\",\"hill\") = 50 ;\n"
                            "shock pgood = uniform 2 ;\n"
                            "shock levy = rate% -20 ;\n"
                            "shock tdry = file dry.txt ;\n"
                            "ashock pgood(\"salt\") = 3 ;\n"
                            "subtotal pgood = price shocks ;\n"
                            "subtotal tdry levy = dry and levy ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_TRUE(contains(result.out, "there are 8 exogenous and 4 endogenous.]")) << result.out;
    // corn vale from 120 to 140: 16.6667 %; corn hill +50 %; pgood 2 %, salt then 3 % more:
    // 1.02 x 1.03 = 5.06 %; the levy from 25 % to 20 % moves its power from 1.25 to 1.20: -4 %.
    EXPECT_EQ(test_support::read_file(dir.file("sim.shk")),
              "exogenous 2 3 2 1\nshocked 2 3 2 1\n1 50\n4 16.6667\n7 2\n8 5.06\n9 2\n10 0.5\n11 -0.25\n12 -4\n");
    const std::vector<std::string> expected = {"1 price shocks | 0 3 0 0 |", "2 dry and levy | 0 0 2 1 |"};
    EXPECT_EQ(subtotals_of(dir.file("sim.sbt")), expected);
    // The Environment file: qout partly exogenous (components 1 and 4), the rest whole.
    const std::string dump = har_test::oracle_dump(dir.str(), "keep.en4");
    EXPECT_TRUE(contains(dump, "values \"qout\" \"pgood\" \"tdry\" \"levy\"\n")) << dump;
    EXPECT_TRUE(contains(dump, "values 2 3 2 1\n")) << dump;
}

// tdry has no levels coefficient but the ORIG_LEVEL constant 40 for both components (columns
// 10 and 11): the levels forms of a change variable are taken from it.
TEST_F(ClosureTestModel, LevelsShocksOfAVariableWithAConstantLevel) {
    const auto result = run(std::string(closure) + "final_level tdry(\"salt\") = 45 ;\n"
                                                   "percent_change tdry(\"wool\") = 10 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_TRUE(contains(result.out, "Shock values (changes):\n  Component 1,  value 5.000000\n")) << result.out;
    EXPECT_EQ(test_support::read_file(dir.file("sim.shk")), "exogenous 2 3 2 1\nshocked 0 0 2 0\n10 5\n11 4\n");
}

// Statements that shock nearly every column and then add to the same columns need more room
// than the model has columns; the room grows and every shock is listed.
TEST_F(ClosureTestModel, AddedShocksOnMostColumnsAreAllListed) {
    const auto result = run("exogenous qout 1-5 pgood ;\nrest endogenous ;\n"
                            "shock qout 1-5 = uniform 1 ;\nashock qout 1-5 = uniform 1 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_FALSE(contains(result.out, "Need room in SHOCK array")) << result.out;
    // qout is a percentage change: 1 % and 1 % more, 1.01 x 1.01 = 2.01 %.
    EXPECT_EQ(test_support::read_file(dir.file("sim.shk")),
              "exogenous 5 3 0 0\nshocked 5 0 0 0\n1 2.01\n2 2.01\n3 2.01\n4 2.01\n5 2.01\n");
}

TEST_F(ClosureTestModel, ASavedClosureIsTakenBackInBothFileStyles) {
    for (const char* debug : {"", "debug options = 184 ;\n"}) {
        SCOPED_TRACE(debug);
        std::filesystem::remove(dir.file("keep.en4"));
        auto result = run(std::string(debug) + closure + "save environment file keep ;\nshock levy = 1 ;\n");
        ASSERT_EQ(result.exit_status, 0) << result.out;
        result = run(std::string(debug) + "take closure from environment file keep ;\nshock tdry = uniform 1 ;\n");
        ASSERT_EQ(result.exit_status, 0) << result.out;
        EXPECT_TRUE(contains(result.out, "\n  THE UNDERLYING MODEL IS 'TESTCLOS'.\n")) << result.out;
        EXPECT_EQ(test_support::read_file(dir.file("sim.shk")), "exogenous 2 3 2 1\nshocked 0 0 2 0\n10 1\n11 1\n");
        EXPECT_FALSE(exists("sim.sbt"));
    }
}

// DRY (salt, wool) is a subset of GOOD: qout(DRY,SITE) is salt and wool at both sites,
// columns 2, 3, 5 and 6, and qout(DRY,"vale") the last two of them.
TEST_F(ClosureTestModel, ASubsetArgumentChoosesTheSubsetsComponents) {
    const auto result = run("exogenous qout(DRY,SITE) pgood levy ;\nrest endogenous ;\n"
                            "save environment file keep ;\nshock qout(DRY,\"vale\") = uniform 1 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_TRUE(contains(result.out, "(The following components of 'qout' have been chosen to be exogenous :\n"
                                     "  2-3, 5-6\n"))
        << result.out;
    EXPECT_EQ(test_support::read_file(dir.file("sim.shk")), "exogenous 4 3 0 1\nshocked 2 0 0 0\n5 1\n6 1\n");
    const std::string dump = har_test::oracle_dump(dir.str(), "keep.en4");
    EXPECT_TRUE(contains(dump, "header OREL layout=2I type=i storage=FULL dims=4,1\n"
                               "longname LIST for Exogenous components\nvalues 2 3 5 6\n"))
        << dump;
}

// The closure typed at the terminal, without a Command file: names with set, subset and
// element arguments, the listing, help and swap commands and the refusals of a line, each
// seen after the command that gives it. The run then stops at the shocks, which only a
// Command file gives.
TEST(ClosureAtTheTerminal, TheModificationDialogueTakesEveryKindOfName) {
    struct row {
        std::string program, command, said, answer = "";  // answer: the line typed when asked
    };
    const std::vector<row> rows = {
        {"closure_test_model", "?", " sw <v1> <v2>      SWap v1 and v2 (two variables).\n"},
        {"closure_test_model", "sx (GOOD", " Expecting ')' to end arguments\n \n  Ignoring the rest of this input line.\n"},
        {"closure_test_model", "sx LEVR", "  'LEVR' is not one of the variables.\n"},
        {"closure_test_model", "sx qout(\"corn\",SITE)",
         "  (The following components of 'qout' have been chosen to be exogenous :\n  1, 4\n"},
        {"closure_test_model", "sx pgood(DRY)",
         "  (The following components of 'pgood' have been chosen to be exogenous :\n  2-3\n"},
        {"closure_test_model", "sx qout(DRY,\"vale\")",
         "  (The following components of 'qout' have been chosen to be exogenous :\n  5-6\n"},
        {"closure_test_model", "sx tdry", "  [ Current closure is valid, namely,\n    there are 8 exogenous and 4 endogenous.]\n"},
        {"closure_test_model", "wx",
         " The following component(s) of 'qout' are exogenous.\n  1, 4 - 6\n"
         " The following component(s) of 'pgood' are exogenous.\n  2, 3\n"
         "  All of the 2 component(s) of 'tdry' are exogenous.\n"
         "  None of the 1 component(s) of 'levy' are exogenous.\n"},
        {"closure_test_model", "wn qout", " The following component(s) of 'qout' are endogenous.\n  2, 3\n"},
        {"closure_test_model", "save", " (Opened new header file 'mine.en4'.)\n (Environment saved.)\n", "mine"},
        {"closure_test_model", "f", " (Finished specifying closure.)\n"},
        {"step_test_model", "sn xout", "  (All components of 'xout' chosen to be endogenous.)\n"},
        {"step_test_model", "sw fshift xout",
         "  All 3 component(s) of variable 'fshift' set endogenous.\n \n"
         "  All 3 component(s) of variable 'xout' set exogenous.\n"},
    };
    for (const std::string program : {"closure_test_model", "step_test_model"}) {
        SCOPED_TRACE(program);
        // Start from all endogenous (closure_test_model) or all exogenous, then modify.
        std::string input = program == "closure_test_model" ? "\nn\nm\n" : "\nx\nm\n";
        for (const row& r : rows)
            if (r.program == program) input += r.command + "\n" + (r.answer.empty() ? "" : r.answer + "\n");
        if (program == "closure_test_model") input += "u\nn\n0.1\n";
        test_support::scratch_dir dir;
        const auto result = test_support::run_child(test_support::test_program(program), {}, dir.str(), input);
        EXPECT_EQ(result.exit_status, 1) << result.out;
        std::size_t at = 0;
        for (const row& r : rows) {
            if (r.program != program) continue;
            at = result.out.find("\n " + r.command + "\n", at);
            ASSERT_NE(at, std::string::npos) << r.command << "\n" << result.out;
            const std::size_t next = result.out.find("> Next command", at);
            const std::size_t said = result.out.find(r.said, at);
            EXPECT_TRUE(said != std::string::npos && said < next) << r.command << "\n" << r.said << "\n" << result.out;
            ++at;
        }
        EXPECT_FALSE(contains(result.out, "argument info is not available")) << result.out;
        if (program == "closure_test_model") {
            EXPECT_TRUE(contains(result.out, "(E-No shock statements)")) << result.out;
            // The closure saved in the dialogue: qout's exogenous components 1, 4, 5 and 6 (its
            // list) and pgood's 2 and 3.
            const std::string dump = har_test::oracle_dump(dir.str(), "mine.en4");
            EXPECT_TRUE(contains(dump, "longname Exogenous components\nvalues 4 2 2 0\n")) << dump;
            EXPECT_TRUE(contains(dump, "longname LIST for Exogenous components\nvalues 1 4 5 6 2 3\n")) << dump;
        }
    }
}

TEST_F(ClosureTestModel, ABadClosureOrShockStatementEndsTheRunWithoutItsFiles) {
    struct row {
        std::string cmf;
        std::vector<std::string> said;
    };
    const std::vector<row> rows = {
        {"exogenous pgood tdry levy qout(\"corn\",SITE) wages ;\nrest endogenous ;\n",
         {"  'wages' is not one of the variables (linear or levels).\n", "(E-Unknown variable)"}},
        {std::string(closure) + "shock qout(\"salt\",\"hill\") = 1 ;\n",
         {"  qout(\"salt\",\"hill\") [this is component number 2] is not exogenous",
          "(E-Unexpected input in non-recovery mode)"}},
        {std::string(closure) + "shock qout(\"corn\",\"hill\") = -150 ;\n",
         {"  %% The shock to component 1 of the percentage-change variable 'qout' is -150.0000%.\n",
          "(E-Percentage shock below -100%)"}},
        // The subtotals work file is open when its statement fails.
        {std::string(closure) + "shock pgood = 1 ;\nsubtotal wages = nothing ;\n", {"wages"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.cmf);
        for (const char* name : {"keep.en4", "sim.shk", "sim.sbt"}) std::filesystem::remove(dir.file(name));
        const auto result = run(r.cmf + "save environment file keep ;\nsubtotal pgood = prices ;\n");
        EXPECT_EQ(result.exit_status, 1) << result.out;
        for (const std::string& s : r.said) EXPECT_TRUE(contains(result.out, s)) << s << "\n" << result.out;
        // The Environment file was saved and closed before a bad shock or subtotal statement.
        EXPECT_FALSE(exists("keep.en4"));
        EXPECT_FALSE(exists("sim.shk"));
        EXPECT_FALSE(exists("sim.sbt"));
    }
}

// A closure saved by a model of other variables: one with more condensed variables than this
// model is refused at once, one with fewer is read and found incompatible. Either way the
// run ends with status 1 and without its Solution file.
TEST_F(ClosureTestModel, AClosureFileOfAnotherModelIsRefused) {
    std::ofstream(dir.file("steps.cmf")) << "exogenous dstk fshift ;\nrest endogenous ;\nsave environment file steps ;\n"
                                            "shock dstk = uniform 3 ;\n";
    const auto steps = test_support::run_child(test_support::test_program("step_test_model"), {"-cmf", "steps.cmf"},
                                               dir.str());
    ASSERT_EQ(steps.exit_status, 0) << steps.out;
    auto result = run(std::string(closure) + "save environment file keep ;\nshock levy = 1 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    std::filesystem::remove(dir.file("sim.sl4"));

    struct row {
        std::string program, file;
        std::vector<std::string> said;
    };
    const std::vector<row> rows = {
        {"closure_test_model", "steps",
         {"\n  The closure specified to use or modify is not\n  suitable since it relates to a model with\n"
          "  6 variables but the current model only has 4 variables\n   in the condensed system.\n",
          "(E-Inappropriate closure)"}},
        {"step_test_model", "keep",
         {"\n   %% ERROR reading old economic environment.\n",
          "  Some information on the old file 'keep' is incompatible with\n"
          "  the corresponding information in the current model.\n"
          "  The environment read from the file indicates there are\n    4 vector variables\n"
          "  but the current model has\n    6 vector variables\n",
          "  (The environment on file 'keep' is not compatible with your model.)\n"
          "  (Giving up attempt to specify a closure.)\n",
          "(E-Unexpected input in non-recovery mode)"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.program);
        std::ofstream(dir.file("sim.cmf")) << "take closure from environment file " << r.file
                                           << " ;\nshock dstk = 1 ;\nshock levy = 1 ;\n";
        result = test_support::run_child(test_support::test_program(r.program), {"-cmf", "sim.cmf"}, dir.str());
        EXPECT_EQ(result.exit_status, 1) << result.out;
        for (const std::string& s : r.said) EXPECT_TRUE(contains(result.out, s)) << s << "\n" << result.out;
        EXPECT_FALSE(exists("sim.sl4"));
    }
}

}  // namespace

namespace {

// tdry's ORIG_LEVEL text (VCLC) that is no number, in a copy of the description files beside
// a copy of the program: the table file is refused as it is read, an ordinary error naming
// the file and the header, before any levels value is wanted.
TEST(ClosureTestModelDamaged, AnOrigLevelTextThatIsNoNumberIsADamagedTableFile) {
    namespace fs = std::filesystem;
    test_support::scratch_dir dir;
    const fs::path program = test_support::test_program("closure_test_model");
    fs::copy_file(program, dir.file("closure_test_model"));
    fs::copy_file(program.string() + ".axs", dir.file("closure_test_model.axs"));
    std::string bytes = test_support::read_file(program.string() + ".axt");
    const std::size_t texts = test_support::body_after_record(bytes, "VCLC", 2);
    const std::size_t at = bytes.find("40", texts);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 2, "4a");
    std::ofstream(dir.file("closure_test_model.axt"), std::ios::binary) << bytes;
    std::ofstream(dir.file("sim.cmf")) << closure << "final_level tdry(\"salt\") = 45 ;\n";
    const auto r = test_support::run_child(dir.file("closure_test_model"), {"-cmf", "sim.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, " %% Header 'VCLC' of auxiliary table file '" + dir.file("closure_test_model.axt") +
                                    "': the ORIG_LEVEL text \"4a\" of variable tdry, which is not a number."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("sim.sl4")));
}

}  // namespace
