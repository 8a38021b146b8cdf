// The fatal-error exit and the end of a run, run in a child process so that the exit
// status, the files left behind and the exact output lines can be checked.
#include "base/termination.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_dict_str_int.h"
#include "base/run_control.h"
#include "base/termination_types.h"
#include "support/child.h"
#include "support/run_state.h"
#include "support/scratch_dir.h"

namespace {

using test_support::lines_of;
using test_support::read_file;

// True when `expected` appear as whole lines of `text`, in this order (others may lie between).
::testing::AssertionResult has_lines(const std::string& text, const std::vector<std::string>& expected) {
    const auto lines = lines_of(text);
    std::size_t at = 0;
    for (const auto& want : expected) {
        while (at < lines.size() && lines[at] != want) ++at;
        if (at == lines.size()) return ::testing::AssertionFailure() << "missing line '" << want << "' in:\n" << text;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

int count_lines(const std::string& text, const std::string& line) {
    int n = 0;
    for (const auto& l : lines_of(text)) n += l == line;
    return n;
}

// Terminal lines carry one leading blank more than the messages.
const std::string banner_message = "  A fatal error has occurred while running this program.";
const std::string banner_line = " " + banner_message;
const std::string error_status = "  (The program terminated with an error.)";
const std::string ok_status = "  (The program has completed without error.)";

class EndOfRun : public ::testing::Test {
protected:
    test_support::child_result run(const std::vector<std::string>& args) {
        return test_support::run_child_program("termination_run", args, dir.str());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }
    std::string file(const std::string& name) const { return read_file(dir.file(name)); }

    test_support::scratch_dir dir;
};

TEST_F(EndOfRun, EachErrorTypeAddsItsReportAndEndsWithItsStatus) {
    struct row {
        std::string type, errmes, ios;
        int status;
        std::vector<std::string> lines;  // in this order, after the type's own report
    };
    const std::vector<row> rows{
        {"15500", "bad thing", "5", 1, {" ", " (ERROR RETURN FROM ROUTINE:MYSUB)", " (E-bad thing)", " ", error_status}},
        {"15500", "W-odd", "5", 1, {" (E-W-odd)"}},
        {"15500", "  E-after blanks", "5", 1, {" (E-E-after blanks)"}},
        {"15300", "E-broken", "5", 4, {std::string(3, ' ') + std::string(56, '%'), banner_line, " (E-broken)", error_status}},
        {"23200", "E-x", "7", 1, {" ", "   ** ERROR during internal write.", "      (IOSTAT value is 7.)", " (E-Internal write error)"}},
        {"23500", "E-x", "5", 1,
         {"   **STOP since end of file reached during", "     a read statement from unit number 51.",
          "   File is: data.txt", " (E--END OF FILE DURING READ)"}},
        {"23600", "E-x", "28", 1,
         {"   ** ERROR during write to unit number 51.", "      (IOSTAT value is 28.) ", "  Is the disk full?",
          "   File is: data.txt", " (E-WRITE ERROR)"}},
        {"23700", "E-x", "5", 1,
         {"   **STOP since error during read from unit number 51.", "      (IOSTAT value is 5.)", " (E-Read error)"}},
        {"24200", "E-x", "5", 1, {"  %% Unable to allocate sufficient memory.", "  (IOSTAT value is 5.)", " (E-Insufficient memory)"}},
        {"24200", "E-x", "5014", 1,
         {"  %% Trying to allocate something already allocated.",
          " (E-Insufficient memory, or, trying to allocate something already allocated)"}},
        {"24300", "E-x", "5", 1, {"  %% Error deallocating memory.", " (E-Deallocation error)"}},
        {"24300", "E-x", "1", 4,
         {"  %% Trying to deallocate something not allocated.", banner_line, " (ERROR RETURN FROM ROUTINE:KVDERR)",
          " (E-Trying to deallocate something not allocated)"}},
        {"99999", "E-unknown type", "5", 1, {" (E-unknown type)", error_status}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type + " " + r.errmes + " " + r.ios);
        const auto c = run({"fatal", r.type, r.errmes, r.ios});
        EXPECT_EQ(c.exit_status, r.status) << c.out << c.err;
        EXPECT_TRUE(has_lines(c.out, r.lines));
        EXPECT_EQ(count_lines(c.out, error_status), 1);
        EXPECT_EQ(count_lines(c.out, banner_line), r.status == 4 ? 1 : 0);
        // The registered file is closed and kept, with what was written to it.
        EXPECT_EQ(file("data.txt"), "content of data.txt\n");
    }
}

TEST_F(EndOfRun, SummaryOfARunWithoutWarnings) {
    const auto c = run({"no_warnings"});
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_TRUE(has_lines(c.out, {" ", ok_status, "  (The program has completed without warnings.)", "  "}));
    EXPECT_EQ(c.out.find("There w"), std::string::npos);
}

TEST_F(EndOfRun, ARunThatNeverCountedWarningsEndsWithoutComplaint) {
    const auto c = run({"never_counted"});
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_TRUE(has_lines(c.out, {" ", ok_status}));
    EXPECT_EQ(c.out.find("Tried to destroy"), std::string::npos) << c.out;
}

TEST_F(EndOfRun, SummaryOfWarnings) {
    struct row {
        std::string errmes;
        std::vector<std::string> last_was;
    };
    for (const auto& r : std::vector<row>{{"W-Something odd", {"  (The last was:", "   'Something odd')"}},
                                          {"W-", {"  (The last was:", "   ' ')"}},
                                          {"", {}}}) {
        SCOPED_TRACE(r.errmes);
        const auto c = run({"warnings", r.errmes});
        EXPECT_EQ(c.exit_status, 0);
        EXPECT_TRUE(has_lines(c.out, {ok_status, "  (There were 2 general warnings.)"}));
        EXPECT_TRUE(has_lines(c.out, {ok_status, "  (There was 1 data warning.)",
                                      "  (If you have a LOG file, search for '%%W' to see them.)"}));
        EXPECT_EQ(c.out.find("other warning"), std::string::npos) << "types counted 0 are not shown";
        EXPECT_TRUE(has_lines(c.out, r.last_was));
        EXPECT_EQ(c.out.find("The last was") != std::string::npos, !r.last_was.empty());
    }
}

TEST_F(EndOfRun, HooksDecideWhetherTheExitReturns) {
    struct row {
        std::string hook, errmes;
        int status;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows{
        {"mggsen1clos", "E-closure problem", 0,
         {"  %% Since you have \"simulation = closure-only ;\" in your Command file,",
          "    will ignore the above errors and continue to write",
          "  out SLC and Solution files you can load into Exegor..",
          " returned from error_stop, not stopping", ok_status}},
        {"mggseqb1_sing", "E-Singular LHS matrix", 0,
         {" ", " (ERROR RETURN FROM ROUTINE:MGSIM)", " (E-Singular LHS matrix)",
          " returned from error_stop, not stopping", ok_status}},
        {"mggseqb1_sing", "E-singular lhs matrix", 1, {" (ERROR RETURN FROM ROUTINE:MYSUB)", error_status}},
        {"SomeOtherHook", "E-failure", 1, {" (ERROR RETURN FROM ROUTINE:MYSUB)", error_status}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.hook + " " + r.errmes);
        const auto c = run({"hook", r.hook, r.errmes});
        EXPECT_EQ(c.exit_status, r.status) << c.out << c.err;
        EXPECT_TRUE(has_lines(c.out, r.lines));
    }
}

// An exit that cannot return ends the run under the singular-matrix hook; under the
// closure-analysis hook it prints the notice and gives the run back to the code that set
// the hook (the closure set-up of a run that only analyses its closure).
TEST_F(EndOfRun, AnExitThatCannotReturnEndsUnlessTheClosureIsOnlyAnalysed) {
    auto c = run({"hook_cannot_return", "mggseqb1_sing", "E-Singular LHS matrix"});
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    EXPECT_TRUE(has_lines(c.out, {" (ERROR RETURN FROM ROUTINE:MYSUB)", " (E-Singular LHS matrix)", error_status}));
    EXPECT_EQ(c.out.find("ROUTINE:MGSIM"), std::string::npos) << c.out;

    c = run({"hook_cannot_return", "mggsen1clos", "E-closure problem"});
    EXPECT_EQ(c.exit_status, 0) << c.out << c.err;
    EXPECT_TRUE(has_lines(c.out, {"    will ignore the above errors and continue to write",
                                  " returned from the closure set-up, not stopping", ok_status}))
        << c.out;
    EXPECT_EQ(c.out.find("ROUTINE:MYSUB"), std::string::npos) << c.out;
}

// A step of the fatal exit or of the end of the run that throws ends the process there, once:
// the run is undone (the file it made for itself removed), a last line says why, and the
// process does not start the exit again nor end through std::terminate.
TEST_F(EndOfRun, AnExitThatThrowsEndsOnceAndUndoesTheRun) {
    const struct {
        const char* failing;
        int status;
        std::vector<std::string> lines;
    } rows[] = {
        {"servants", 4, {" (E-The end of the run failed)"}},
        {"end", 4, {" (ERROR RETURN FROM ROUTINE:MYSUB)", " (E-first failure)", " (E-The end of the run failed)"}},
        {"memory", 1, {" %% Unable to allocate sufficient memory.", " (E-Insufficient memory)"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.failing);
        const auto c = run({"exit_throws", r.failing});
        EXPECT_EQ(c.exit_status, r.status) << c.out << c.err;
        EXPECT_TRUE(has_lines(c.out, r.lines)) << c.out;
        EXPECT_LE(count_lines(c.out, " (ERROR RETURN FROM ROUTINE:MYSUB)"), 1) << c.out;
        EXPECT_EQ(c.out.find("RUN_PROGRAM"), std::string::npos) << c.out;
        EXPECT_EQ(c.out.find("terminated"), std::string::npos) << c.out;
        EXPECT_FALSE(exists("undone.txt"));
    }
}

TEST_F(EndOfRun, UnexpectedInputReturnsOnlyInRecoveryMode) {
    auto c = run({"recovery", "on"});
    EXPECT_EQ(c.exit_status, 0) << c.out;
    EXPECT_TRUE(has_lines(c.out, {" returned from error_stop, not stopping", ok_status}));

    c = run({"recovery", "off"});
    EXPECT_EQ(c.exit_status, 1);
    EXPECT_TRUE(has_lines(c.out, {" (ERROR RETURN FROM ROUTINE:ASK)", " (E-Unexpected input in non-recovery mode)",
                                  error_status}));
}

TEST_F(EndOfRun, RegisteredFilesAreClosedByTheirActions) {
    const auto c = run({"registered_files"});
    EXPECT_EQ(c.exit_status, 1);
    EXPECT_EQ(file("kept.txt"), "content of kept.txt\n");
    EXPECT_EQ(file("other.txt"), "content of other.txt\n") << "werr on another unit keeps the file";
    EXPECT_FALSE(exists("gone.txt"));
    EXPECT_FALSE(exists("failed.txt"));
    EXPECT_EQ(count_lines(c.out, "  ** There has been a write error. Is the disk full?? **"), 1);
    EXPECT_TRUE(has_lines(c.out, {" (ERROR RETURN FROM ROUTINE:WRITER)", " (E-Cannot go on)", error_status}));
}

TEST_F(EndOfRun, FilesToDeleteByOutcome) {
    auto c = run({"outcome_files", ""});
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_FALSE(exists("on-success.txt"));
    EXPECT_EQ(file("on-error.txt"), "content of on-error.txt\n");
    EXPECT_TRUE(has_lines(c.out, {" ", " (Ran ok so deleting specified file)", " (Specified file is on-success.txt",
                                  ok_status}));

    c = run({"outcome_files", "E-failed"});
    EXPECT_EQ(c.exit_status, 1);
    EXPECT_EQ(file("on-success.txt"), "content of on-success.txt\n");
    EXPECT_FALSE(exists("on-error.txt"));
    EXPECT_TRUE(has_lines(c.out, {" (Ran with error so deleting specified file)", " (Specified file is on-error.txt",
                                  error_status}));
}

TEST_F(EndOfRun, LogOnlyRunShowsTheLastLinesOnTheTerminalToo) {
    const auto c = run({"log_only", ""});
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_EQ(c.out.find("before the end"), std::string::npos) << c.out;
    EXPECT_TRUE(has_lines(c.out, {ok_status, " (Output has also been written to log file 'run.log'.)"}));
    const std::string log = file("run.log");
    EXPECT_TRUE(has_lines(log, {"content of run.log", " before the end", ok_status}));
    EXPECT_EQ(lines_of(log).back().rfind("  This run ended at ", 0), 0u) << log;
    EXPECT_EQ(log.find("Output has also been written"), std::string::npos);
}

TEST_F(EndOfRun, ReportFileLines) {
    auto c = run({"report_file", ""});
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_TRUE(has_lines(file("run.rpt"), {"content of run.rpt", "Full path name of EXE known = yes",
                                            "Full path name of EXE = /opt/model/prog", "Current directory known = no",
                                            "Internal error = no", "Status = ok"}));
    EXPECT_EQ(lines_of(file("run.rpt")).back(), "Status = ok");

    c = run({"report_file", "E-broken", "15300"});
    EXPECT_EQ(c.exit_status, 4);
    EXPECT_TRUE(has_lines(file("run.rpt"), {"Internal error = yes", "Status = error", "Error = E-broken"}));
}

TEST_F(EndOfRun, InternalErrorBannerAlsoGoesToTheInformationFile) {
    const auto c = run({"information_file"});
    EXPECT_EQ(c.exit_status, 4);
    EXPECT_EQ(count_lines(c.out, banner_line), 1);
    EXPECT_EQ(count_lines(file("run.inf"), banner_message), 1);
}

TEST_F(EndOfRun, TemporaryCopiesAreDeleted) {
    const auto c = run({"temporary_copy"});
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_FALSE(exists("copy.tmp"));
}

TEST_F(EndOfRun, ServantFilesAreWrittenOnceEvenWhenWritingFails) {
    auto c = run({"servant_fatal"});
    EXPECT_EQ(c.exit_status, 1);
    EXPECT_TRUE(has_lines(c.out, {"  %% Since you have \"simulation = closure-only ;\" in your Command file,",
                                  " returned from error_stop, not stopping", " (E-servant failed again)",
                                  error_status}));
    EXPECT_EQ(file("master-stop"), "E-servant failed again      \n") << "the working text at its full length";
    EXPECT_EQ(file("servant-finished.ms0"), "Finished\n");

    c = run({"servant_unwritable"});
    EXPECT_EQ(c.exit_status, 1);
    EXPECT_TRUE(has_lines(c.out, {ok_status, " (ERROR RETURN FROM ROUTINE:WriteSlaveFinishFile)",
                                  " (E-Could not open Servant Finished file)", error_status}));
    EXPECT_EQ(count_lines(c.out, error_status), 1) << "the nested end of run does not try the file again";
    EXPECT_EQ(c.out.find("Tried to destroy"), std::string::npos) << c.out;
}

TEST_F(EndOfRun, ImmediateStopsEndAsInternalErrors) {
    auto c = run({"stop_with_text"});
    EXPECT_EQ(c.exit_status, 4);
    EXPECT_EQ(c.err, "STOP list index out of range\n");
    EXPECT_TRUE(has_lines(c.out, {banner_line, " (ERROR RETURN FROM ROUTINE:LISTS)", " (E-list index out of range)",
                                  error_status}));

    c = run({"bad_warning_action"});
    EXPECT_EQ(c.exit_status, 4);
    EXPECT_EQ(c.err, "STOP Unknown argumnet in KVWRN for action: up\n");
    EXPECT_TRUE(has_lines(c.out, {" Unknown argumnet in KVWRN for action: up", banner_line, error_status}));

    c = run({"stop_while_stopping"});
    EXPECT_EQ(c.exit_status, 4);
    EXPECT_EQ(c.err, "STOP second fault\n");
    EXPECT_EQ(c.out, "");
}

TEST_F(EndOfRun, AnExitThatFailsAgainAndAgainStillEnds) {
    const auto c = run({"looping_exit"});
    EXPECT_EQ(c.exit_status, 4);
    EXPECT_TRUE(has_lines(c.out, {" (E - LUNIT does not exist)"}));
}

// In-process checks of the small routines and of what a returning exit leaves behind.
class FatalFamily : public run_state::dir_test {
protected:
    std::string errmes = fixed::blanks(40);
};

TEST_F(FatalFamily, TheErrorFormKeepsTheCallerAsPassed) {
    const auto o = run_state::run([] { termination::print_original_err_format("SUB  ", "   E-text  "); });
    EXPECT_EQ(o.out, " \n (ERROR RETURN FROM ROUTINE:SUB  )\n (E-text)\n");
}

TEST_F(FatalFamily, ReturningExitLeavesTheStopFlagAsItFoundIt) {
    termination_types::activate_error_handling("mggsen1clos");
    for (const bool stopping_before : {false, true}) {
        kvsstp(stopping_before);
        run_state::run([] { termination::error_stop_may_return("X", "E-y", termination::ordinary_error); });
        bool stopping = !stopping_before;
        kvistp(stopping);
        EXPECT_EQ(stopping, stopping_before);
        EXPECT_EQ(termination::module_state().exit_depth, 0);
    }
}

TEST_F(FatalFamily, FileSuffixes) {
    struct row {
        std::string name;
        std::size_t width;
        std::string suffix;
        int32_t length;
    };
    for (const auto& r : std::vector<row>{{"model.cmf", 8, ".cmf    ", 4},
                                          {"runs.v2/model", 8, ".v2/mode", 8},
                                          {"noext", 4, "    ", 1},
                                          {"a.b.har  ", 6, ".har  ", 4}}) {
        std::string suffix(r.width, '?');
        int32_t length = 0;
        kvflsf(r.name, suffix, length, errmes);
        EXPECT_EQ(suffix, r.suffix) << r.name;
        EXPECT_EQ(length, r.length) << r.name;
    }
}

TEST_F(FatalFamily, ProgramAbbreviationAndMisuseReport) {
    run_control::flags().position(2) = 'q';
    std::string abbrev(3, '?');
    kvapn(abbrev);
    EXPECT_EQ(abbrev, "q  ");

    const auto o = run_state::run([&] { kvncal("MGSTUB  ", errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(run_state::contains(o.out, "  Subroutine 'MGSTUB' should not be called in this setting.\n"));
    EXPECT_TRUE(run_state::contains(o.out, "(ERROR RETURN FROM ROUTINE: KVNCAL)")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-Routine should not be called");
}

TEST_F(FatalFamily, WarningCountsPerType) {
    termination::kvwrn("st", 0);
    termination::kvwrn("in", 2);
    termination::kvwrn("in", 3, "Data");
    termination::kvwrn("in", 1, "DATA");
    termination::kvwrn("st", 7, "other");
    termination::kvwrn("in", 2147483647, "other");
    auto& counts = termination::module_state().warning_count;
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(counts, m_str::str("general")), 2);
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(counts, m_str::str("data")), 4);
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(counts, m_str::str("other")), 2147483647) << "stays at the limit";
    EXPECT_EQ(kv_dict_str_int::dict_str_int_size(counts), 3);
}

}  // namespace
