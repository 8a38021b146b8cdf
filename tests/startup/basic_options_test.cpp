/*
 * Drives the option menu at three levels: the recognition of a code, the effect of switching one
 * code on or off, and the whole dialogue with the settling of the choices at its end. An
 * option_state carries most choices from call to call, while others land in the shared
 * kvbas1_variables and in the positions of run_control::flags, so the tests look at all three.
 * Results come back as a text in mes or as terminal output, and a status of -1 goes with calls
 * that were not stopped.
 */
#include "startup/basic_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "startup/input_support.h"
#include "support/run_state.h"
#include "terminal/temporary_log.h"

namespace {

using basic_options::option_state;
using run_state::contains;
using run_state::run;

// Tests hand their own option_state to apply, which changes it in place, so successive calls on
// one state build on each other. The captured output and status of the latest call stay in last
// for checks beyond the result text.
class BasicOptions : public input_support::prompted_test {
protected:
    // One code on the given state; the result text.
    std::string apply(char onoff, const std::string& code, option_state& s) {
        // The message buffers are blank-padded fixed-length texts, hence the 70 blanks going in
        // and the trim coming out.
        std::string mes = fixed::blanks(70);
        last = run([&] { kvpbop(onoff, code, s, mes, "<program>", errmes); });
        return std::string(fixed::trim(mes));
    }
    run_state::outcome last;
};

TEST_F(BasicOptions, SixteenCodes) {
    for (const std::string code : {"bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg", "dro", "dre", "sh2", "rh2",
                                   "sh3", "rh3", "whs", "esh"}) {
        // Starts at the opposite of the expected value, here and in the loop below, so that a
        // kvbop that left it alone would fail the test.
        bool isbop = false;
        kvbop(code, isbop, errmes);
        EXPECT_TRUE(isbop) << code;
    }
    // A code has to match in full and in lower case: neither "BAT" nor the shortened "ba" is
    // accepted.
    for (const std::string code : {"BAT", "ba", "deb", ""}) {
        bool isbop = true;
        kvbop(code, isbop, errmes);
        EXPECT_FALSE(isbop) << code;
    }
}

TEST_F(BasicOptions, MenuMarksTheOptionsInEffect) {
    option_state s;
    s.tbat = true;
    s.tlog = true;
    const auto o = run([&] { kvdbop("KORVINE", "top", s, errmes); });
    // The left-hand texts are padded to 26 characters so that the right column lines up: 12 + 14
    // for BAT, 13 + 13 for BPR, 18 + 8 for LOG.
    const std::string gap(14, ' ');
    EXPECT_EQ(o.out, " \n \n  " + std::string(60, '+') + "\n \n \n" + std::string(20, ' ') +
                         "KORVINE OPTIONS\n               ( --> indicates those in effect )\n \n"
                         "   --> BAT Run in batch" + gap + "STI Take inputs from a Stored-input file\n"
                         "       BPR Brief prompts" + std::string(13, ' ') + "SIF Store inputs on a file\n"
                         "   --> LOG Output to log file" + std::string(8, ' ') +
                         "ASI Add to incomplete Stored-input file\n");
    const auto bottom = run([&] { kvdbop("KORVINE", "bot", s, errmes); });
    EXPECT_EQ(bottom.out,
              " \n  Select an option   :  <opt>      Deselect an option      : -<opt>\n"
              "  Help for an option : ?<opt>      Help on all options     : ??\n"
              "  Redisplay options  : /           Finish option selection : Carriage return\n  \n");
    // Only "top" and "bot" are used as parts of the menu; another name stops with status 4 instead
    // of printing something partial.
    EXPECT_EQ(run([&] { kvdbop("KORVINE", "mid", s, errmes); }).status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected PART");
}

TEST_F(BasicOptions, CodesWithoutFiles) {
    struct row {
        char onoff;
        std::string code;
        std::string mes;
    };
    const std::vector<row> rows = {
        {'+', "bat", "Running in batch"},
        {'-', "bat", "Not running in batch"},
        {'+', "bpr", "Brief prompts"},
        {'-', "bpr", "Full prompts"},
        {'+', "klg", "Keeping temporary log file"},
        {'-', "klg", "Not keeping temporary log file"},
        {'-', "whs", "Not writing Header Arrays in sparse format"},
        {'+', "whs", "Writing Header Arrays in sparse format"},
        {'+', "esh", "Echoing sparse header reads and writes"},
        {'-', "esh", "Not echoing sparse header reads and writes"},
        {'+', "rh2", "Never writing V2 header arrays"},
        {'+', "rh3", "Only writing V3 header arrays if needed"},
        {'-', "sti", "Not taking inputs from a Stored-input file"},
        {'-', "asi", "Not adding to an incomplete Stored-input file"},
        {'-', "sif", "Not storing inputs on a file"},
        {'-', "rpt", "Not writing a Report file"},
        {'-', "dro", "Invalid option"},
        {'-', "sh2", "Invalid option"},
        {'+', "xyz", "Invalid option"},
    };
    // One state serves all rows, so the later row of an on/off pair decides what the checks after
    // the loop find. The whs pair runs off first and then on, which is why writesparseha ends true
    // while the other switches checked end false.
    option_state s;
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(1, r.onoff) + r.code);
        EXPECT_EQ(apply(r.onoff, r.code, s), r.mes);
        EXPECT_EQ(last.status, -1);
    }
    EXPECT_FALSE(s.tbat);
    EXPECT_FALSE(s.tbpr);
    EXPECT_FALSE(s.kptlog);
    EXPECT_FALSE(kvbas1_variables::vars().echosparseheaderreadswrites);
    EXPECT_TRUE(kvbas1_variables::vars().writesparseha);

    // Header-array versions: asked, then reported.
    answers("\nA\n", true);
    // The empty first line is taken as y, which moves V2 from "Never" in the rows above to "if
    // needed". The "A" then answers sh3 and is stored in lower case.
    EXPECT_EQ(apply('+', "sh2", s), "Set WriteHAV2Char=y");
    EXPECT_EQ(apply('+', "rh2", s), "Only writing V2 header arrays if needed");
    EXPECT_EQ(apply('+', "sh3", s), "Set WriteHAV3Char=a");
    EXPECT_TRUE(contains(last.out, "  Enter N if never write V3 arrays, \n  enter A if always")) << last.out;
    EXPECT_EQ(apply('+', "rh3", s), "Always writing V3 header arrays");

    EXPECT_EQ(run([&] {
                  std::string mes(10, ' ');
                  kvpbop('*', "bat", s, mes, "<program>", errmes);
              }).status,
              4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpcted ONOFF");
}

TEST_F(BasicOptions, RefusalsInBatchAreInputErrors) {
    struct row {
        char onoff;
        std::string code;
        option_state s;
        std::string said;
    };
    // A refusal becomes an input error when the state says batch or when inputs involve a stored
    // file, 'u' for using one and 'a' for adding to one. With neither, "-dro" only returned
    // "Invalid option" in mes, as the table in CodesWithoutFiles shows.
    option_state batch;
    batch.tbat = true;
    option_state stored;
    stored.tsti = 'u';
    option_state adding;
    adding.tsti = 'a';
    option_state logging = batch;
    logging.tlog = true;
    const std::vector<row> rows = {
        {'-', "dro", batch, "  Invalid option"},
        {'-', "sti", stored, "  Cannot turn off Stored-input file input."},
        {'-', "asi", adding, "  Cannot turn off adding to Stored-input file."},
        {'+', "sti", adding, " Input is already being taken from a Stored-input file."},
        {'+', "log", logging, " There is already a log file in use."},
    };
    for (const bool recovery : {true, false}) {
        // Copied, not referenced: apply may change the state, and the second round needs each row
        // as it was written.
        for (row r : rows) {
            SCOPED_TRACE(std::string(1, r.onoff) + r.code + (recovery ? " recovery" : ""));
            fresh();
            // Recovery mode decides what the same refusal does: with it the call returns and the
            // status is -1, without it the run ends with status 1. The message appears either way.
            kvsrec(recovery, errmes);
            apply(r.onoff, r.code, r.s);
            EXPECT_EQ(last.status, recovery ? -1 : 1);
            EXPECT_TRUE(contains(last.out, r.said + "\n")) << last.out;
        }
    }

    // A log named on the command line cannot be turned off.
    kvbas1_variables::vars().logcml = true;
    option_state s;
    EXPECT_EQ(apply('-', "log", s), "Cannot turn off since -LOG or -LON was on command line");
}

TEST_F(BasicOptions, TurningTheLogOffEndsTheTemporaryLog) {
    kvtlog("<program>", errmes);
    // Without this file the later check that it is gone would prove nothing.
    ASSERT_TRUE(std::filesystem::exists("kvxx1.log"));
    option_state s;
    EXPECT_EQ(apply('-', "log", s), "Not sending output to a log file");
    EXPECT_FALSE(s.tlogop);
    EXPECT_FALSE(std::filesystem::exists("kvxx1.log"));
    EXPECT_EQ(run_control::flags().position(19), 'n');
    // Ending the option selection later finds nothing left to end.
    const auto o = run([&] { kvtlg(s.tlogop, s.kptlog, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
}

TEST_F(BasicOptions, MenuLoopAndSettling) {
    kvtlog("<program>", errmes);
    // In turn: show the menu again, help on bat, batch on (only the first three letters of "batch"
    // count), brief prompts off in upper case, brief prompts on, and an empty line to finish.
    // Since "bpr" follows "-BPR", the brief setting is the one that gets settled.
    answers("/\n?bat\nbatch\n-BPR\nbpr\n\n", true);
    const auto o = run([&] { kvcbop("<program>", false, false, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    std::size_t menus = 0;
    // Counts the headings by searching again one character after each hit.
    for (std::size_t at = o.out.find("KORVINE OPTIONS"); at != std::string::npos;
         at = o.out.find("KORVINE OPTIONS", at + 1)) {
        ++menus;
    }
    EXPECT_EQ(menus, 2u);  // at the start and after "/"
    EXPECT_TRUE(contains(o.out, " BAT  Run in batch ")) << o.out;
    EXPECT_TRUE(contains(o.out, " Running in batch\n  \n Your selection >\n -BPR\n Full prompts\n")) << o.out;
    // Settled: batch means no recovery, brief prompts mean brief file names, the debug
    // switches are cleared; the temporary log is ended.
    EXPECT_EQ(run_control::flags().position(1), 'n');
    EXPECT_EQ(run_control::flags().position(5), 'b');
    EXPECT_FALSE(std::filesystem::exists("kvxx1.log"));

    // The order matters: kvsbop2 with these arguments must leave the switch at 1, and only then
    // can the 0 after kvsbop be credited to kvsbop.
    mgdebg::debg(7) = 1;
    kvsbop2(false, false, false, errmes);
    EXPECT_EQ(mgdebg::debg(7), 1);
    kvsbop(false, false, errmes);
    EXPECT_EQ(mgdebg::debg(7), 0);
}

}  // namespace
