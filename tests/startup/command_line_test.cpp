/*
 * Feeds argument lists to kvpcml and checks what it leaves in kvbas1_variables and
 * run_control::flags, or the message and errmes with which it refuses. The arguments are first
 * joined to one line and then split into keys, file names and extra words, so quotes and blanks
 * inside arguments matter. Most cases go through read, which starts from a reset state, and
 * choices then condenses the outcome to one comparable string. The last test covers the use of the
 * command file's name inside other file names.
 */
#include "cmdfile/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/command_arguments.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/units.h"
#include "files/sequential_files.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;

class CommandLine : public run_state::dir_test {
protected:
    // Reads the command line `args` as a program of kind prname that accepts `words` extra
    // words, with the temporary log as the log.
    run_state::outcome read(const std::vector<std::string>& args, int32_t words = 15,
                            std::string_view prname = "REVERI") {
        // The reset has to come first, because everything set up after it, the log unit, the word
        // limit and the arguments, is state that kvpcml uses. It also keeps the choices of one
        // table row out of the next.
        run_state::reset_all();
        errmes = fixed::blanks(70);
        int32_t log = 0;
        // The log unit is obtained in two steps, "begin" and then "new", and must be open on a
        // file before kvslog makes it the log.
        kvunit("begin", log, errmes);
        kvunit("new", log, errmes);
        units::open_options options;
        options.status = units::file_status::replace;
        options.action = units::file_action::write;
        EXPECT_EQ(units::open(log, "temporary.log", options), 0);
        kvslog(true, log, "b", errmes);
        kvbas1_variables::vars().pgmaxotherwordscommandline = words;
        command_arguments::set_arguments(args);
        return run([&] { kvpcml(prname, errmes); });
    }

    // What the command line chose, in one line.
    static std::string choices() {
        const auto& v = kvbas1_variables::vars();
        auto file = [](bool on, const std::string& name) { return on ? std::string(fixed::trim(name)) : "-"; };
        std::string s = "cmf=" + file(v.cmfcml, v.cmdfil) + " sti=" + file(v.sticml, v.stifil) +
                        " log=" + file(v.logcml, v.logfil) + " lon=" + file(v.loncml, v.logfil);
        if (run_control::flags().position(8) == 's') s += " silent";
        for (int32_t k = 0; k < v.pgnumotherwordscommandline; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            s += " [" + std::string(fixed::trim(v.pgotherwordscommandline[i])) + "]" +
                 std::to_string(v.lenpgotherwordscmdline[i]);
        }
        return s;
    }

    std::string errmes = fixed::blanks(70);
};

TEST_F(CommandLine, KeysFileNamesAndWords) {
    struct row {
        std::vector<std::string> args;
        std::string chosen;
    };
    // Keys match as whole words and in either case, so "-cmfx" and "-logfile" are plain words. A
    // key takes the next word as its file name even if that looks like a key: "-sti -log x.log"
    // reads from "-log" and leaves x.log as a word. A closing quote ends a word, which splits
    // -p1="a"b in two. In a log name %STI becomes the stored-input name with .log as its ending,
    // and #cmf puts the command file's name without its ending before the rest: sim.cmf and
    // #cmf-2.txt give sim-2.txt.
    const std::vector<row> rows = {
        {{}, "cmf=- sti=- log=- lon=-"},
        {{"-CMF", "Sim.CMF"}, "cmf=Sim.CMF sti=- log=- lon=-"},
        {{"-cmf", "my run.cmf"}, "cmf=my run.cmf sti=- log=- lon=-"},  // quoted by the rebuilt line
        {{"-cmfx", "-logfile"}, "cmf=- sti=- log=- lon=- [-cmfx]5 [-logfile]8"},
        {{"\"-cmf\"", "x"}, "cmf=- sti=- log=- lon=- [-cmf]4 [x]1"},  // a quoted key is a word
        {{"-p1=\"a\"b"}, "cmf=- sti=- log=- lon=- [-p1=a]5 [b]1"},
        {{"-p1=\"ab\""}, "cmf=- sti=- log=- lon=- [-p1=ab]6"},
        {{"-p1=\"a", "b\""}, "cmf=- sti=- log=- lon=- [-p1=a b]7"},
        {{"-sti", "-log", "x.log"}, "cmf=- sti=-log log=- lon=- [x.log]5"},
        {{"-sti", "s.sti", "-log", "%STI"}, "cmf=- sti=s.sti log=s.log lon=-"},
        {{"-cmf", "sim.cmf", "-LOG", "#cmf-2.txt"}, "cmf=sim.cmf sti=- log=sim-2.txt lon=-"},
        {{"-lon", "a.log"}, "cmf=- sti=- log=- lon=a.log"},
        {{"-los", "q.log", "w"}, "cmf=- sti=- log=- lon=q.log silent [w]1"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.chosen);
        const auto o = read(r.args);
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(choices(), r.chosen);
    }

    // The rebuilt line is kept; a value in quotes that spans words is announced.
    auto o = read({"-p1=\"a", "b\""});
    EXPECT_EQ(o.out, " LenThisWord for word '-p1=a b' is 7 [2]\n");
    // trim removes trailing blanks only, so the two leading blanks of the rebuilt line remain. The
    // quotes are back around the whole value, although they arrived in separate arguments.
    EXPECT_EQ(fixed::trim(kvbas1_variables::vars().kvcommandline), "  -p1=\"a b\"");

    // "-sti" and "-cmf" switch recovery mode off; "-los" makes the temporary log the only output.
    o = read({"-cmf", "a.cmf"});
    EXPECT_EQ(run_control::flags().position(1), 'n');
    o = read({"-los", "q.log"});
    EXPECT_EQ(run_control::flags().position(19), 'l');
    // Because read resets the state, 'r' here is the setting without "-cmf" or "-sti" and not a
    // leftover; with "-log", output goes to both terminal and log.
    o = read({"-log", "q.log"});
    EXPECT_EQ(run_control::flags().position(1), 'r');
    EXPECT_EQ(run_control::flags().position(8), 'n');
    EXPECT_EQ(run_control::flags().position(19), 'b');

    // Up to 15 extra words.
    std::vector<std::string> fifteen;
    for (int i = 1; i <= 15; ++i) fifteen.push_back("w" + std::to_string(i));
    EXPECT_EQ(read(fifteen).status, -1);
    EXPECT_EQ(kvbas1_variables::vars().pgnumotherwordscommandline, 15);
}

TEST_F(CommandLine, Refusals) {
    struct row {
        std::vector<std::string> args;
        std::string message;
        std::string error;
        // Rows that leave out the last two members run with 15 extra words allowed and as
        // "REVERI", the program kind for which the "-cmf" key is accepted above.
        int32_t words = 15;
        std::string prname = "REVERI";
    };
    std::vector<std::string> sixteen;
    for (int i = 1; i <= 16; ++i) sixteen.push_back("w" + std::to_string(i));
    std::vector<std::string> twenty_one = sixteen;
    for (int i = 17; i <= 21; ++i) twenty_one.push_back("w" + std::to_string(i));
    // The clashes are found in reading order. "-log" with "-lon" is refused whichever comes first,
    // while %sti and %cmf need their key earlier on the line, so "-log %sti -sti s.sti" fails
    // although the name does follow. "-los" counts as "-lon" in the messages. The word limit has
    // two texts: one for a program that takes no words, and one naming the first word too many,
    // w16 when 15 are allowed.
    const std::vector<row> rows = {
        {{"-sti"}, "  %% Expected a file name to follow '-sti' on the command line.",
         "E-File name missing on command line"},
        {{"-los", "a.log", "-los", "b.log"}, "  %% \"-lon\" appears twice on the command line.",
         "E-Repeated key on command line"},
        {{"-log", "a.log", "-lon", "b.log"}, "  %% Both \"-log\" and \"-lon\" appear on the command line.",
         "E-log and lon both on command line"},
        {{"-lon", "a.log", "-log", "b.log"}, "  %% Both \"-log\" and \"-lon\" appear on the command line.",
         "E-log and lon both on command line"},
        {{"-cmf", "run.cmf", "-sti", "run.sti"}, "  %% Both \"-sti\" and \"-cmf\" appear on the command line.",
         "E-sti and cmf both on command line"},
        {{"-log", "%sti", "-sti", "s.sti"},
         "  %% \"-log %sti\" can only appear after \"-sti\" part of the command line.", "E-Need \"-sti\" first"},
        {{"-lon", "%cmf"}, "  %% \"-log %cmf\" can only appear after \"-cmf\" part of the command line.",
         "E-Need \"-cmf\" first"},
        {{"-in=data.har"}, " %% Found -in=data.har on the Command line",
         "E-No -in=<filename> allowed on the Command line here"},
        {{"-out=x"}, " %% Found -out=x on the Command line", "E-No -out=<filename> allowed on the Command line here"},
        {{"-p1=\"abc"}, "  %% Processing command line. Did not find matching \" after -p1=\"abc.",
         "E-Did not find matching \" after -p1=\"abc"},
        {{"-cmf", "a.cmf"}, "  %% \"-cmf\" cannot appear on the command line with this program.",
         "E-\"-cmf\" not allowed here on command line", 15, "OTHER"},
        {{"word"}, " %% Found unexpected word word on the Command line.",
         "E-No extra words allowed on the Command line", 0},
        {sixteen, " %% Found w16 on the Command line", "E-Too many extra words on the Command line"},
        // A program that allows more words than there is room for gets the room.
        {twenty_one, " %% Found w21 on the Command line", "E-Too many extra words on the Command line", 25},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.error);
        const auto o = read(r.args, r.words, r.prname);
        EXPECT_EQ(o.status, 1);
        // The newline after the message makes sure that nothing more follows on that line.
        EXPECT_TRUE(contains(o.out, r.message + "\n")) << o.out;
        EXPECT_EQ(fixed::trim(errmes), r.error);
    }

    // A program that accepts one input file refuses the second.
    run_state::reset_all();
    // Set by hand after the reset, since read would reset the state again and lose the limit. The
    // key is recognised in upper case too, and the name accepted first stays in pginfiles[0] when
    // the second is refused.
    kvbas1_variables::vars().pgmaxallowedinfiles = 1;
    command_arguments::set_arguments({"-in=a.har", "-IN=b.har"});
    errmes = fixed::blanks(70);
    const auto o = run([&] { kvpcml("REVERI", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(fixed::trim(errmes), "E-Too many -in=<filename> on the Command line");
    EXPECT_EQ(fixed::trim(kvbas1_variables::vars().pginfiles[0]), "a.har");
}

TEST_F(CommandLine, CommandFileKeyInFileNames) {
    // The name is put straight into cmdfil, as no command line is read here. <cmf> stands for it
    // without its ending, so sim.cmf turns <cmf>.sl4 into sim.sl4.
    fixed::assign(kvbas1_variables::vars().cmdfil, "sim.cmf");
    std::string name = fixed::make("<cmf>.sl4", 40);
    mgecmf(name, errmes);
    EXPECT_EQ(fixed::trim(name), "sim.sl4");

    fixed::assign(kvbas1_variables::vars().cmdfil, "sim.txt");
    // A command file that does not end in .cmf gives no name to insert, and the call ends with
    // status 1. The name is filled again because the first call replaced its <cmf>.
    const auto o = run([&] { mgecmf(name = fixed::make("<cmf>.sl4", 40), errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "<cmf>")) << o.out;
}

}  // namespace
