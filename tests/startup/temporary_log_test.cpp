/*
 * Follows a temporary log from its opening by kvtlog, through its copy into a named log file by
 * kvplog, to the point where kvtlg keeps or ends it. These routines work on the run-control flags,
 * which hold the log's unit and a state letter, so what one call leaves there decides what the
 * next one does. The tests read those flags, the text of the files and whether the files still
 * exist.
 */
#include "terminal/temporary_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/units.h"
#include "startup/input_support.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;
using test_support::read_file;

class TemporaryLog : public input_support::prompted_test {
protected:
    int32_t log_unit() const { return run_control::flags().element(3); }
    // The letter is 'b' while a log opened by kvtlog is in use and 'n' once kvtlg has ended it.
    char log_state() const { return run_control::flags().position(19); }
};

TEST_F(TemporaryLog, OpenedAsTheLogWithItsBanner) {
    const auto o = run([&] { kvtlog("<program 1-JAN-2025>", errmes); });
    EXPECT_EQ(o.out, "");  // the opening is not echoed
    EXPECT_EQ(log_state(), 'b');
    EXPECT_EQ(units::file_name(log_unit()), "kvxx1.log");
    EXPECT_EQ(run_control::flags().position(15), 'y');
    run([] { kv_output::kv_to_out_1('t', 0, "a line"); });
    // The log is still open at this point, so buffered lines must be pushed out before the file is
    // read.
    units::flush();
    const std::string text = read_file("kvxx1.log");
    EXPECT_TRUE(text.starts_with("\n This KORVINE log file was created at ")) << text;
    EXPECT_TRUE(contains(text, " by the program\n  <program 1-JAN-2025>\n which accesses some of the routines in the "
                               "KORVINE software release\n  <KORVINE Release 12.2.001   April 2025>\n \n a line\n"))
        << text;
}

TEST_F(TemporaryLog, CopiedWholeIntoTheLogFile) {
    kvtlog("<program>", errmes);
    const std::string long_line(2000, 'x');
    const int32_t temporary = log_unit();
    run([&] {
        kv_output::kv_to_out_1('t', 0, long_line);
        // Kind 'f' with a unit writes to that file alone and adds no leading blank, which is why
        // the expected text has this line flush left and the two 't' lines indented.
        kv_output::kv_to_out_1('f', temporary, "$$$XYXYXY$$$");  // a line like the old end marker
        kv_output::kv_to_out_1('t', 0, "after it   ");
    });
    const int32_t log = open_file("run.log", units::file_status::new_file);
    const auto o = run([&] { kvplog(log, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    units::close(log, units::close_mode::keep);
    const std::string text = read_file("run.log");
    EXPECT_TRUE(contains(text, "\n " + long_line + "\n$$$XYXYXY$$$\n after it\n")) << text.substr(0, 400);
    EXPECT_FALSE(std::filesystem::exists("kvxx1.log"));
}

TEST_F(TemporaryLog, EndedOrKeptWhenTheOptionsAreFinal) {
    kvtlog("<program>", errmes);
    bool tlogop = true;
    kvtlg(tlogop, true, errmes);  // kept as the run's log
    EXPECT_FALSE(tlogop);
    EXPECT_EQ(log_state(), 'b');
    EXPECT_TRUE(std::filesystem::exists("kvxx1.log"));
    kvtlg(tlogop, false, errmes);  // no longer the temporary log: nothing to do
    EXPECT_TRUE(std::filesystem::exists("kvxx1.log"));

    fresh();
    kvtlog("<program>", errmes);
    // The first part left kvxx1.log on disk, and the new log takes the next number.
    EXPECT_EQ(units::file_name(log_unit()), "kvxx2.log");
    tlogop = true;
    kvtlg(tlogop, false, errmes);
    EXPECT_EQ(log_state(), 'n');
    EXPECT_FALSE(std::filesystem::exists("kvxx2.log"));
}

TEST_F(TemporaryLog, TheReportFileNamesTheLogFile) {
    const int32_t report = open_file("report.txt", units::file_status::new_file);
    kvsrpt(true, report, errmes);
    bool tlogop = false;
    kvtlg(tlogop, false, errmes);  // no log: nothing to name
    const int32_t log = open_file("run.log", units::file_status::new_file);
    kvslog(true, log, "l", errmes);
    // Of the two calls only this one finds a log, so the report file holds exactly one line.
    kvtlg(tlogop, false, errmes);
    units::close(report, units::close_mode::keep);
    EXPECT_EQ(read_file("report.txt"), "Log file = run.log\n");
}

TEST_F(TemporaryLog, TheLogStateMustFit) {
    kvtlog("<program>", errmes);
    // State 'l' replaces the 'b' set by kvtlog, and kvplog stops with status 4 instead of copying.
    kvslog(true, log_unit(), "l", errmes);  // log only, though not silent
    const int32_t log = open_file("run.log", units::file_status::new_file);
    auto o = run([&] { kvplog(log, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected TLOGCH");

    fresh();
    kvtlog("<program>", errmes);
    kvslog(false, 0, " ", errmes);
    // The caller still claims a temporary log although the line above has cleared the log state,
    // and kvtlg treats the mismatch as an internal error.
    bool tlogop = true;
    o = run([&] { kvtlg(tlogop, false, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected TLOGCH");
}

}  // namespace
