// The start-up sequence, logs and prompted input of a whole program, run as a child process
// in a directory of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using test_support::child_result;
using test_support::read_file;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Cuts a transcript into lines without their trailing blanks, so that terminal and log can be
// compared line by line. A newline at the very end adds no empty last line, and a last line
// without one is still kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // On an empty or blank line the search gives npos, and npos + 1 wraps round to 0, so the
        // whole line is erased as intended.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Sorted because a directory iterator promises no order, and one test compares the list with fixed
// names.
std::vector<std::string> temporary_logs(const test_support::scratch_dir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("kvx")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void write(const test_support::scratch_dir& dir, const std::string& name, const std::string& text) {
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before a child process starts.
    std::ofstream(dir.file(name), std::ios::binary) << text;
}

class StartupRun : public ::testing::Test {
protected:
    // Starts the program in the directory of the test. The scenario, a list of steps separated by
    // commas, travels in the environment so that the command line stays free for the options under
    // test; input becomes what is typed at the terminal.
    child_result run(const std::vector<std::string>& args, const std::string& scenario = "words",
                     const std::string& input = "") {
        return test_support::run_child_program("startup_run", args, dir.str(), input, {"STARTUP_SCENARIO=" + scenario});
    }
    // New for each test, but shared by the runs within one test, which is how a file stored by one
    // run can be replayed by the next.
    test_support::scratch_dir dir;
};

TEST_F(StartupRun, BannerCommandLineAndATidyEnd) {
    const auto r = run({"-CMF", "Sim.CMF", "one", "two words", "--trace=0"});
    EXPECT_EQ(r.exit_status, 0) << r.out;
    // The number after each word is its length: 3 for "one" and 9 for "two words", which also
    // shows that an argument with a blank stays one word.
    for (const std::string& line : std::vector<std::string>{
             "\n <startup_run  1-JAN-2025 (a MIRTA-generated program)>\n"
          "   This program accesses some of the routines in the KORVINE software release\n"
          " <KORVINE Release 12.2.001   April 2025>\n",
          "copyright 2001-2025", "  Current directory is: " + dir.str() + "\n",
          "  Library compiler = GF64   version", "  Korvine source corresponds to revision 1444.",
          "  Operating System is ", " cmf=Sim.CMF sti=- log=- lon=-\n word 1 [one] 3\n word 2 [two words] 9\n",
          "  Total elapsed time is: "}) {  // whole seconds of the clock: may read 1 second
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out, "word 3")) << r.out;  // the call-tracing switch is not a word
    EXPECT_FALSE(contains(r.out, "Processing command line options")) << r.out;  // "-cmf" alone
    EXPECT_TRUE(temporary_logs(dir).empty());
}

// Each refusal prints an explanation on a line of its own and the error text in brackets. In the
// last row both options have their file names, so it is the combination that is refused, not a
// missing name.
TEST_F(StartupRun, RefusedCommandLinesEndWithStatusOne) {
    struct row {
        std::vector<std::string> args;
        std::string message;
        std::string error;
    };
    const std::vector<row> rows = {
        {{"-sti"}, "  %% Expected a file name to follow '-sti' on the command line.",
         "E-File name missing on command line"},
        {{"-in=data.har"}, "  %% Found -in=data.har on the Command line",
         "E-No -in=<filename> allowed on the Command line here"},
        {{"-cmf", "a.cmf", "-sti", "a.sti"}, "  %% Both \"-sti\" and \"-cmf\" appear on the command line.",
         "E-sti and cmf both on command line"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.error);
        const auto c = run(r.args);
        EXPECT_EQ(c.exit_status, 1);
        EXPECT_TRUE(contains(c.out, r.message + "\n")) << c.out;
        EXPECT_TRUE(contains(c.out, "(" + r.error + ")")) << c.out;
    }
}

TEST_F(StartupRun, TheLogFileHoldsTheWholeTranscript) {
    // The first answer carries a remark after "!", and the three numbers are spread over two
    // lines; both must be read as if typed plainly.
    write(dir, "s.sti", "5 ! five\ny\n1 2\n3\nMy Name\n");
    // "%STI" takes the name of the stored-input file without its ending, so s.sti gives the log
    // s.log.
    const auto r = run({"-sti", "s.sti", "-log", "%STI"}, "prompts");
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, " got 5 y 1 2 3 [My Name]\n")) << r.out;
    // The log: its own banner, then every line of the terminal from the first on (the
    // banner ends in an empty line), then the closing stamp. Only the last terminal line,
    // which names the log file, is not in it.
    const auto log = lines_of(read_file(dir.file("s.log")));
    const auto terminal = lines_of(r.out);
    // Guards the indexing below: from index 6 up to the line before the last there must be at
    // least one line to compare.
    ASSERT_GT(log.size(), 7u);
    EXPECT_EQ(log[0], "");
    EXPECT_TRUE(log[1].starts_with(" This KORVINE log file was created at ")) << log[1];
    EXPECT_TRUE(log[1].ends_with(" by the program"));
    EXPECT_EQ(log[2], "  <startup_run  1-JAN-2025 (a MIRTA-generated program)>");
    EXPECT_EQ(log[3], " which accesses some of the routines in the KORVINE software release");
    EXPECT_EQ(log[4], "  <KORVINE Release 12.2.001   April 2025>");
    // Index 5, the line between the log's banner and the transcript, is passed over. The closing
    // stamp is left out on the log side and the line naming the log file on the terminal side.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 6, log.end() - 1),
              std::vector<std::string>(terminal.begin(), terminal.end() - 1));
    EXPECT_EQ(terminal.back(), " (Output has also been written to log file 's.log'.)");
    EXPECT_FALSE(contains(r.out, "is not kept")) << r.out;
    EXPECT_TRUE(log.back().starts_with("  This run ended at "));
    EXPECT_TRUE(temporary_logs(dir).empty());
}

TEST_F(StartupRun, LogOnlyAndSilentRunning) {
    write(dir, "s.sti", "5\ny\n1 2 3\nname\n");
    auto r = run({"-sti", "s.sti", "-lon", "only.log"}, "prompts");
    ASSERT_EQ(r.exit_status, 0) << r.out;
    // The terminal sees the command line being applied and the closing lines, nothing between.
    EXPECT_TRUE(contains(r.out, "  (Opening log file 'only.log')")) << r.out;
    // The announcement belongs to the output that has already been turned away from the terminal,
    // so it is looked for in the log further down.
    EXPECT_FALSE(contains(r.out, "Sending output just to a log file")) << r.out;
    EXPECT_FALSE(contains(r.out, "got 5")) << r.out;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    const std::string only = read_file(dir.file("only.log"));
    EXPECT_TRUE(contains(only, " Sending output just to a log file\n")) << only;
    EXPECT_TRUE(contains(only, " got 5 y 1 2 3 [name]\n")) << only;

    // The silent option differs from the one above in that even the command line messages and the
    // closing lines go to the log, so the terminal must stay completely empty.
    r = run({"-sti", "s.sti", "-los", "quiet.log"}, "prompts");
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    const std::string log = read_file(dir.file("quiet.log"));
    for (const std::string part : {"(Processing command line options.)", " got 5 y 1 2 3 [name]\n",
                                   "(The program has completed without error.)"}) {
        EXPECT_TRUE(contains(log, part)) << part;
    }
}

TEST_F(StartupRun, TwoRunsInOneDirectoryKeepTheirOwnTemporaryLogs) {
    // Each run keeps its temporary log as its log (KLG) and writes its name into it only
    // after both temporary logs exist.
    write(dir, "a.sti", "klg\n\n");
    write(dir, "b.sti", "klg\n\n");
    // The async launch policy puts each child on its own thread so that the two overlap. With
    // deferred launching the first would have to end before the second began, and a clash of names
    // could not show up.
    auto a = std::async(std::launch::async, [&] { return run({"-sti", "a.sti", "A"}, "hold,menu"); });
    auto b = std::async(std::launch::async, [&] { return run({"-sti", "b.sti", "B"}, "hold,menu"); });
    // Both results are collected before the directory is looked at, since a run still going could
    // yet rename or remove its log.
    const auto ra = a.get();
    const auto rb = b.get();
    EXPECT_EQ(ra.exit_status, 0) << ra.out;
    EXPECT_EQ(rb.exit_status, 0) << rb.out;
    const auto logs = temporary_logs(dir);
    ASSERT_EQ(logs, (std::vector<std::string>{"kvxx1.log", "kvxx2.log"}));
    const std::string one = read_file(dir.file(logs[0]));
    const std::string two = read_file(dir.file(logs[1]));
    // Unequal truth values mean exactly one of the two. If A's greeting is in the first log, it is
    // not in the second; the third check then keeps B's out of the first, and the second check
    // puts it in the second. Which run gets which name is left open.
    EXPECT_NE(contains(one, "hello from run A"), contains(two, "hello from run A"));
    EXPECT_NE(contains(one, "hello from run B"), contains(two, "hello from run B"));
    EXPECT_NE(contains(one, "hello from run A"), contains(one, "hello from run B"));
    EXPECT_TRUE(contains(one, "Keeping temporary log file")) << one;
}

TEST_F(StartupRun, TemporaryLogNamesPassOverExistingFilesAndLinks) {
    write(dir, "kvxx1.log", "precious one\n");
    write(dir, "target.txt", "precious target\n");
    // Opening this name for writing would follow the link and overwrite target.txt, so a link has
    // to count as a name already taken, just like the ordinary file before it.
    std::filesystem::create_symlink("target.txt", dir.file("kvxx2.log"));
    write(dir, "k.sti", "klg\n\n");
    const auto r = run({"-sti", "k.sti"}, "temporary,menu");
    EXPECT_EQ(r.exit_status, 0) << r.out;
    // Names 1 and 2 are taken, so the search must arrive at 3, and the contents checked below show
    // that neither was written to on the way.
    EXPECT_TRUE(contains(r.out, " temporary log kvxx3.log\n")) << r.out;
    EXPECT_EQ(read_file(dir.file("kvxx1.log")), "precious one\n");
    EXPECT_EQ(read_file(dir.file("target.txt")), "precious target\n");
    EXPECT_TRUE(contains(read_file(dir.file("kvxx3.log")), " temporary log kvxx3.log\n"));
}

TEST_F(StartupRun, AStoredInputFileThatEndsEarlyEndsTheRun) {
    write(dir, "short.sti", "5\n");
    // The file answers the first question and then ends. Input from a file cannot be asked for
    // again, so the run has to stop with an error.
    const auto r = run({"-sti", "short.sti"}, "prompts");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.out, "(E--END OF FILE DURING READ)")) << r.out;
    EXPECT_TRUE(contains(r.out, "(The program terminated with an error.)")) << r.out;
    // The run failed while its log was still the temporary one: nothing is left behind.
    EXPECT_TRUE(temporary_logs(dir).empty());
}

TEST_F(StartupRun, AFailedRunKeepsTheTemporaryLogOnlyWhenItIsTheRunsLog) {
    // No log option and no menu choice: the temporary log is a mere working file here, and the
    // failure must remove it without announcing a log.
    auto r = run({}, "fail");
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_FALSE(contains(r.out, "Output has also been written to log file")) << r.out;
    EXPECT_TRUE(temporary_logs(dir).empty());

    write(dir, "k.sti", "klg\n\n");
    // The menu step comes before the failure, so that KLG has already made the temporary log the
    // log of the run when the error occurs. That one file must then survive.
    r = run({"-sti", "k.sti"}, "menu,fail");
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_EQ(temporary_logs(dir).size(), 1u);
}

TEST_F(StartupRun, TerminalAnswersAreAskedAgainUntilTheyFit) {
    // Traced in order: 0 is too low and 5 is taken; "maybe" is judged by its first letter and
    // refused, then "n" is taken; "1 x" is not three numbers, so all three are asked for again. In
    // the name the leading blanks stay, while the remark and the blank before it go.
    auto r = run({}, "prompts", "0\n5\nmaybe\nn\n1 x\n1 2 3\n  spaced name ! remark\n");
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "  Your input 0 is lower than expected.")) << r.out;
    EXPECT_TRUE(contains(r.out, "  Your choice 'm' is not one of those expected.")) << r.out;
    EXPECT_TRUE(contains(r.out, "  Please input the 3 numbers again.")) << r.out;
    EXPECT_TRUE(contains(r.out, " got 5 n 1 2 3 [  spaced name]\n")) << r.out;

    // The input ends after the first answer. At the terminal this gives a longer explanation
    // before the same error text as for a stored file.
    r = run({}, "prompts", "5\n");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.out, "   **STOP since end of file reached during\n     a read statement from default input unit *."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E--END OF FILE DURING READ)")) << r.out;
}

TEST_F(StartupRun, StoredInputsReplayARun) {
    // Answers typed at the terminal are stored (SIF), then the stored file replays the run.
    const auto first = run({}, "menu,prompts", "sif\nstored.sti\n\n7\ny\n1 2 3\nname ! a remark\n");
    ASSERT_EQ(first.exit_status, 0) << first.out;
    // Storing begins after the selection itself: "sif" and the file name are absent, a "bat" line
    // stands in front, and the empty line that ended the menu is kept. Remarks are stored as
    // typed, though the value read drops them.
    EXPECT_EQ(read_file(dir.file("stored.sti")),
              "bat  !  This runs the program in \"batch\" mode\n\n7\ny\n1 2 3\nname ! a remark\n");
    const auto replay = run({"-sti", "stored.sti"}, "menu,prompts");
    EXPECT_EQ(replay.exit_status, 0) << replay.out;
    EXPECT_TRUE(contains(replay.out, " Running in batch\n")) << replay.out;
    EXPECT_TRUE(contains(replay.out, " got 7 y 1 2 3 [name]\n")) << replay.out;
}

TEST_F(StartupRun, AnIncompleteStoredInputFileIsCompletedFromTheTerminal) {
    // The file holds the answers after its own selection: the end of the menu, then two.
    write(dir, "part.sti", "\n4\ny\n");
    // After the selection, the empty line, 4 and y come from the file; once that is used up, the
    // numbers and the name are taken from the terminal.
    const auto r = run({}, "menu,prompts", "asi\npart.sti\n1 2 3\nlater\n");
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, " Adding to incomplete Stored-input file\n")) << r.out;
    EXPECT_TRUE(contains(r.out, " (Finished reading incomplete Stored-input file 'part.sti'.)\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "   Your answers will be added to this Stored-input file.")) << r.out;
    EXPECT_TRUE(contains(r.out, " got 4 y 1 2 3 [later]\n")) << r.out;
    // The old lines stay as they were and the two typed answers follow them, so the file could now
    // replay the whole run.
    EXPECT_EQ(read_file(dir.file("part.sti")), "\n4\ny\n1 2 3\nlater\n");
}

TEST_F(StartupRun, FilesToDeleteByOutcome) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        // Both files are written again in each round, because the round before has deleted one of
        // them.
        write(dir, "ok.txt", "delete if ok\n");
        write(dir, "err.txt", "delete if errors\n");
        const auto r = run({}, fails ? "menu,fail" : "menu", "dro\nok.txt\ndre\nerr.txt\n\n");
        EXPECT_EQ(r.exit_status, fails ? 1 : 0) << r.out;
        EXPECT_TRUE(contains(r.out, "  FILE TO DELETE IF RUN OK\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "  FILE TO DELETE IF RUN HAS ERRORS\n")) << r.out;
        // Exactly one file goes in each round: ok.txt after a good run and err.txt after a failed
        // one.
        EXPECT_EQ(std::filesystem::exists(dir.file("ok.txt")), fails);
        EXPECT_EQ(std::filesystem::exists(dir.file("err.txt")), !fails);
    }
}

TEST_F(StartupRun, ReportFile) {
    write(dir, "r.sti", "rpt\nreport.txt\n\n");
    const auto r = run({"-sti", "r.sti"}, "menu");
    EXPECT_EQ(r.exit_status, 0) << r.out;
    const auto lines = lines_of(read_file(dir.file("report.txt")));
    // The copy of the first six lines would run past the end of a shorter report, so the test
    // stops here if there are fewer.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"[Result]", "KVVer Large = 122001", "PRVer Integer = 41000",
                                        "Library compiler = GF64", "Release = 12.2.001   April 2025>",
                                        "STI file = r.sti"}));
    // The status is searched for in the whole text, as its place after the six opening lines is
    // not fixed here.
    EXPECT_TRUE(contains(read_file(dir.file("report.txt")), "Status = ok")) << read_file(dir.file("report.txt"));
}

TEST_F(StartupRun, DebugSelectionAndCommandFileRoot) {
    // The 3 announces how many option numbers follow. Typed at the terminal, the invalid 401 is
    // reported and skipped, and 5 and 12 still take effect.
    auto r = run({}, "debug", "3\n5 401 12\n");
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "  DEBUG option number 401 is invalid and has been ignored.\n")) << r.out;
    EXPECT_TRUE(contains(r.out, " debug on: 5 12\n")) << r.out;

    // The same invalid number from a stored-input file ends the run, as there is nobody to correct
    // it.
    write(dir, "d.sti", "1\n401\n");
    r = run({"-sti", "d.sti"}, "debug");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.out, "E-Unexpected input in non-recovery mode")) << r.out;

    // "<cmf>" in a file name stands for the Command file's name without its ending, so sim.cmf
    // turns "<cmf>.sl4" into sim.sl4.
    r = run({"-cmf", "sim.cmf", "<cmf>.sl4"}, "cmf");
    EXPECT_TRUE(contains(r.out, " file name [sim.sl4]\n")) << r.out;
}

}  // namespace
