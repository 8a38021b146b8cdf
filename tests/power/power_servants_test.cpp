// The power program as a master with servants: the multi-step calculations of a simulation
// shared with one or two servant processes give the Solution file and the updated data of the
// same simulation run in one process, in both Solution-file styles; a servant killed while it
// computes ends the master with its message and leaves neither a servant nor a Solution file;
// a Solution-file name with blanks and shell characters is only a name; the step results of
// the Extrapolation Accuracy file (debug option 1) are those of one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/servant_runs.h"

namespace {

using namespace power_test;

// The headers of the results: what a master must reproduce exactly.
const std::vector<std::string> result_headers = {"CUMS", "VARS", "ORND", "VNCP"};

class power_servants : public power_fixture {
protected:
    // The Command file run in a directory of its own, so that every run has the same names.
    test_support::child_result run_in(const std::string& sub, const std::string& name, const std::string& cmf,
                                      const std::vector<std::string>& words = {}) {
        const fs::path where = dir.path() / sub;
        fs::create_directories(where / "tmp");
        har_test::oracle_write(where.string(), "power.har", database);
        std::ofstream(where / (name + ".cmf")) << cmf;
        std::vector<std::string> args{"-cmf", name + ".cmf"};
        args.insert(args.end(), words.begin(), words.end());
        return test_support::run_child(POWER_PROGRAM, args, where.string(), "", {"TEMP=" + (where / "tmp").string()});
    }
    std::string in(const std::string& sub) { return (dir.path() / sub).string(); }

    // Every entry below a run's directory, relative to it.
    std::set<std::string> entries(const std::string& sub) {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path() / sub)) {
            out.insert(fs::relative(e.path(), dir.path() / sub).string());
        }
        return out;
    }
};

std::string simulation(const std::string& name, const std::string& method, const std::string& steps,
                       const std::string& extra) {
    command_options o;
    o.closure = usual_closure + "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n";
    return power_test::command_file(name, method, steps, extra, o);
}

TEST_F(power_servants, servants_give_the_one_process_results) {
    const struct {
        const char* label;
        const char* method;
        const char* servants;  // the statement, or the command-line word
        bool blocks;           // the block-record style of the Solution file
        const char* extra;
        const char* steps = "2 4 6";
        const char* last = "3";  // the servant that computes the last calculation
        const char* tag = "";    // tells the directories of cases with the same label apart
    } cases[] = {
        {"gragg, two servants", "gragg", "servants = 2 ;\n", false, ""},
        {"gragg, two servants, block records", "gragg", "servants = 2 ;\n", true, ""},
        {"midpoint, one servant, two subintervals", "midpoint", "-serv1", false, "subintervals = 2 ;\n"},
        {"midpoint, two servants from the command line, block records", "midpoint", "-serv2", true, ""},
        {"gragg, two calculations: one servant of two", "gragg", "-serv2", false, "", "4 6", "2"},
        // The classic road's reuse of pivots: the servants start from calculation 1's first step.
        {"gragg, two servants, classic road", "gragg", "servants = 2 ;\n", false, "KorvineLU = no ;\n", "2 4 6", "3",
         "-classic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string word = c.servants[0] == '-' ? c.servants : "";
        const std::string statement = word.empty() ? c.servants : "";
        std::vector<std::string> style;
        if (c.blocks) style.push_back("-deb=184");
        std::vector<std::string> master_words = style;
        if (!word.empty()) master_words.push_back(word);
        const std::string label =
            std::string(c.method) + (c.blocks ? "-b" : "-h") + (word.empty() ? "s" : "w") + c.last + c.tag;

        const auto one = run_in(label + "/one", "sim", simulation("sim", c.method, c.steps, c.extra), style);
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        const auto master =
            run_in(label + "/master", "sim", simulation("sim", c.method, c.steps, c.extra + statement), master_words);
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
        const std::string last = c.last;
        EXPECT_TRUE(contains(master.out, "Servant to do multi-step calculation " + last + " started")) << master.out;
        EXPECT_TRUE(contains(log(label + "/master/sim"),
                             "SERVANT LOG && Begin servant log file for multi-step calculation number " + last));
        // The last calculation is a servant's: the master makes none of its passes.
        EXPECT_FALSE(contains(master.out, "Beginning pass number 6 of 6-pass calculation")) << master.out;
        EXPECT_FALSE(contains(master.out, "Beginning pass number 7 of 7-pass calculation")) << master.out;
        if (last == "2") {
            EXPECT_TRUE(contains(master.out, "[Will only use one servant since only doing 2 multi-step calculations.]"));
            EXPECT_FALSE(contains(master.out, "Servant to do multi-step calculation 3 started"));
        }

        // Everything but what tells two runs apart (stamps, directory, command line and file).
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim.sl4", c.blocks),
                  std::set<std::string>{});
        if (c.blocks) {
            const auto records = test_support::framed_records(in(label + "/master") + "/sim.sl4");
            EXPECT_EQ(test_support::reals_after(records, "CUMS", 2),
                      test_support::reals_after(test_support::framed_records(in(label + "/one") + "/sim.sl4"), "CUMS", 2));
            EXPECT_NEAR(test_support::reals_after(records, "CUMS", 2).at(0), 7.0f, 0.05f);
        } else {
            const auto h = har_test::headers_of(in(label + "/master"), "sim.sl4");
            for (const std::string& r : result_headers) EXPECT_TRUE(h.contains(r)) << r;
            ASSERT_TRUE(h.contains("CUMS"));
            EXPECT_NEAR(h.at("CUMS").reals().at(0), 7.0f, 0.05f);
        }
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim-upd.har"),
                  std::set<std::string>{});
        EXPECT_FALSE(har_test::headers_of(in(label + "/master"), "sim-upd.har").empty());
        // The work directories go at the end of the run.
        EXPECT_EQ(servant_runs::work_directories_left(dir.path() / label / "master", "sim", 3), std::vector<std::string>{});
    }
}

// Debug option 1 writes each step's results to the Extrapolation Accuracy file: a servant
// writes those of its steps from the master's list of components, and the master's file holds
// them where one process writes them, so the two files differ only in their stamp; the run
// completes with the one-process results.
TEST_F(power_servants, servants_give_the_step_results_of_the_accuracy_file) {
    struct plan {
        const char* label;
        const char* statements;
    };
    const std::vector<plan> plans = {{"xac-one", "servants = 1 ;\n"},
                                     {"xac-two", "servants = 2 ;\n"},
                                     {"xac-subintervals", "servants = 1 ;\nsubintervals = 2 ;\n"}};
    const std::string extra = "debug options = 1 ;\nextrapolation accuracy file = yes ;\n";
    // The accuracy file's lines but its stamp.
    const auto unstamped = [](const std::string& file) {
        std::vector<std::string> out;
        for (const std::string& line : test_support::lines_of(test_support::read_file(file))) {
            if (!contains(line, "This file was created at")) out.push_back(line);
        }
        return out;
    };
    for (const plan& p : plans) {
        SCOPED_TRACE(p.label);
        const std::string label = p.label;
        const std::string subintervals = contains(p.statements, "subintervals") ? "subintervals = 2 ;\n" : "";
        const auto one = run_in(label + "/one", "sim", simulation("sim", "gragg", "2 4 6", extra + subintervals));
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        const auto master = run_in(label + "/master", "sim", simulation("sim", "gragg", "2 4 6", extra + p.statements));
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
        EXPECT_TRUE(contains(master.out, "Servant to do multi-step calculation 3 started")) << master.out;
        EXPECT_FALSE(contains(master.out, "fatal error")) << master.out;

        const std::vector<std::string> want = unstamped(in(label + "/one") + "/sim.xac");
        EXPECT_EQ(unstamped(in(label + "/master") + "/sim.xac"), want);
        EXPECT_GT(std::count(want.begin(), want.end(), "  ------> KSTEP =   7 NSTEP =   7 SUBTOTAL =   2"), 0) << p.label;
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim.sl4"),
                  std::set<std::string>{});
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim-upd.har"),
                  std::set<std::string>{});
        EXPECT_EQ(servant_runs::work_directories_left(dir.path() / label / "master", "sim", 3), std::vector<std::string>{});
    }
}

// Debug switch 145 hands the servants other calculations: with one servant the middle one,
// with two the first two, of which the master computes the first step itself up to its first
// solve and then leaves the rest to the servant. The results are those of one process.
TEST_F(power_servants, debug_145_hands_the_servants_the_earlier_calculations) {
    const std::string skip = " [Skipping rest of first multi-step calc since will be done by a servant.]";
    const struct {
        const char* label;
        const char* servants;
        std::set<std::string> started;            // the calculations the servants do
        std::vector<std::string> master_passes;  // banners of the master's own calculations
    } cases[] = {
        {"one", "servants = 1 ;\n", {"2"}, {"Beginning pass number 3 of 3-pass", "Beginning pass number 7 of 7-pass"}},
        {"two", "servants = 2 ;\n", {"1", "2"}, {"Beginning pass number 1 of 3-pass", "Beginning pass number 7 of 7-pass"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string label = std::string("debug145-") + c.label;
        const std::string extra = "debug options = 145 ;\n";
        const auto one = run_in(label + "/one", "sim", simulation("sim", "gragg", "2 4 6", extra));
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        const auto master = run_in(label + "/master", "sim", simulation("sim", "gragg", "2 4 6", extra + c.servants));
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
        for (const std::string k : {"1", "2", "3"}) {
            EXPECT_EQ(contains(master.out, "Servant to do multi-step calculation " + k + " started"), c.started.contains(k))
                << k;
        }
        for (const std::string& banner : c.master_passes) EXPECT_TRUE(contains(master.out, banner)) << banner;
        EXPECT_FALSE(contains(master.out, "Beginning pass number 5 of 5-pass")) << master.out;
        const bool first_by_servant = c.started.contains("1");
        EXPECT_EQ(count_of(master.out, skip), first_by_servant ? 1u : 0u) << master.out;
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim.sl4", false),
                  std::set<std::string>{});
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim-upd.har"),
                  std::set<std::string>{});
    }
}

// The master's command-line words and a run with one servant: the results are those of the
// run without a servant. Debug switch 43 changes the shocks of every step, so a servant must
// have it as its master does (without it the extrapolation mixed unlike calculations and ended
// with "E-Accuracy too low"). The others reach the servant another way or concern the master
// alone: the post-simulation pass the UDC file or "-nps" asks for is in the servant's job file,
// the new Command file is what the master copies to its servant, and the accuracy minimums and
// the test switches of the subinterval's verdict act where the master extrapolates. The test
// switch that cuts the subinterval short after a calculation acts once, in the master, whoever
// computed that calculation, and the subinterval is redone as in one process.
TEST_F(power_servants, servants_compute_what_the_masters_command_line_asks) {
    const struct {
        const char* label;
        const char* method;
        const char* steps;
        std::vector<std::string> words;
        std::vector<std::string> files;  // compared beside the Solution file and the updated data
        const char* said = "";           // a line both runs print once
    } cases[] = {
        {"compounded-shares", "euler", "50 100 150", {"-deb=43"}, {"sim-gap.har"}},
        {"no-postsim", "gragg", "2 4 6", {"-nps"}, {}},
        {"udc", "gragg", "2 4 6", {"-udc"}, {"sim.udc", "sim-gap.har"}},
        {"new-command-file", "gragg", "2 4 <p1>", {"-newcmf=new.cmf", "-p1=8"}, {"sim-gap.har"}},
        {"minimums", "gragg", "2 4 6", {"-minvf=1", "-mindf=1", "-minoallvf=1", "-minoalldf=1"}, {"sim-gap.har"}},
        {"verdict-switches", "gragg", "2 4 6", {"-aa", "-aaflsi=1", "-csifludexsi=1"}, {"sim-gap.har"}},
        {"cut-after-the-servants-calculation", "gragg", "2 4 6", {"-aa", "-csiflud=1,3"}, {"sim-gap.har"},
         "[CONTSI,RTSIOK set false after this KMSTSL (command line).]"},
        {"cut-after-the-masters-calculation", "gragg", "2 4 6", {"-aa", "-csiflud=1,2"}, {"sim-gap.har"},
         "[CONTSI,RTSIOK set false after this KMSTSL (command line).]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string label = std::string("words-") + c.label;
        const auto one = run_in(label + "/one", "sim", power_test::command_file("sim", c.method, c.steps), c.words);
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        const auto master =
            run_in(label + "/master", "sim", power_test::command_file("sim", c.method, c.steps, "servants = 1 ;\n"),
                   c.words);
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
        EXPECT_TRUE(contains(master.out, "Servant to do multi-step calculation 3 started")) << master.out;
        if (*c.said) {
            EXPECT_EQ(count_of(one.out, c.said), 1u) << one.out;
            EXPECT_EQ(count_of(master.out, c.said), 1u) << master.out;
        }
        std::vector<std::string> files{"sim.sl4", "sim-upd.har"};
        files.insert(files.end(), c.files.begin(), c.files.end());
        for (const std::string& f : files) {
            SCOPED_TRACE(f);
            ASSERT_TRUE(fs::exists(dir.path() / label / "master" / f));
            EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), f),
                      std::set<std::string>{});
        }
    }
}

TEST_F(power_servants, killed_servant_ends_the_master) {
    // The third calculation is long enough to be killed while it computes.
    command_options o;
    const std::string cmf = power_test::command_file("long", "euler", "2 4 4000", "servants = 2 ;\n", o);
    const fs::path where = dir.path() / "kill";
    fs::create_directories(where);
    har_test::oracle_write(where.string(), "power.har", database);
    std::ofstream(where / "long.cmf") << cmf;
    const auto master = servant_runs::master_after_third_servant_killed(POWER_PROGRAM, where, "long");
    ASSERT_TRUE(master.killed) << master.out;
    EXPECT_EQ(master.status, 1) << master.out << master.err;
    EXPECT_TRUE(contains(master.out, "E-Servant job has terminated abnormally")) << master.out;
    EXPECT_TRUE(contains(master.out, "has terminated abnormally.")) << master.out;
    EXPECT_TRUE(servant_runs::servants_in(where).empty());
    EXPECT_EQ(servant_runs::files_with_extension(where, ".sl4"), std::vector<fs::path>{});
    // The fatal exit removes the servants' folders too.
    EXPECT_EQ(servant_runs::work_directories_left(where, "long", 3), std::vector<std::string>{});
}

TEST_F(power_servants, shell_characters_stay_in_the_name) {
    const std::vector<std::string> names = {"-odd name's $(touch x); `touch y`", "plain & | > out"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string sub = "names" + std::to_string(&name - names.data());
        command_options o;
        std::string cmf = power_test::command_file("odd", "gragg", "2 4 6", "servants = 2 ;\n", o);
        const std::string plain = "solution file = odd ;\n";
        cmf.replace(cmf.find(plain), plain.size(), "solution file = \"" + name + "\" ;\n");
        const auto r = run_in(sub, "odd", cmf);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(fs::exists(dir.path() / sub / (name + ".sl4"))) << r.out;
        const std::set<std::string> made = entries(sub);
        for (const char* planted : {"x", "y", "out"}) EXPECT_FALSE(made.contains(planted)) << planted;
        for (const std::string& e : made) {
            EXPECT_EQ(e.find("-ms"), std::string::npos) << "work directory left: " << e;
        }
        EXPECT_TRUE(servant_runs::servants_in(dir.path() / sub).empty());
    }
}

// Debug switch 142: a master pauses at the top of every pass, the preliminary one included,
// and each servant at the top of its passes. A run from a Command file shows the pauses and
// waits for nobody (as every debug pause of these programs), so that it runs to its end.
TEST_F(power_servants, master_pauses_at_the_top_of_every_pass_with_debug_142) {
    const std::string pause = "Is master. C/R to continue";
    const auto answered = run("answered", power_test::command_file("answered", "gragg", "2 4 6",
                                                                    "servants = 1 ;\ndebug options = 142 ;\n"));
    EXPECT_EQ(answered.exit_status, 0) << answered.out;
    // One pause before each pass of the master's calculations: the preliminary pass and the
    // three passes of its 2-step Gragg calculation, then the five of the 4-step one.
    const std::string first_calculation =
        answered.out.substr(0, answered.out.find(" --->  Beginning pass number 1 of 5-pass calculation."));
    EXPECT_EQ(count_of(first_calculation, pause), 5u) << answered.out;
    // Before the update of each of those three passes the master looks at the servants' stop
    // files, after a pause of its own, and pauses again once the update has begun.
    const std::string before_update = "Is master. Check the servants before update. C/R to continue";
    const std::string update_begun = "Beginning update. C/R to continue";
    EXPECT_EQ(count_of(first_calculation, before_update), 3u) << answered.out;
    EXPECT_EQ(count_of(first_calculation, update_begun), 3u) << answered.out;
    for (std::size_t at = first_calculation.find(" (Beginning the update after pass"); at != std::string::npos;
         at = first_calculation.find(" (Beginning the update after pass", at + 1)) {
        const std::size_t checked = first_calculation.rfind(before_update, at);
        ASSERT_NE(checked, std::string::npos);
        EXPECT_EQ(first_calculation.substr(checked, at - checked).find(" --->  Beginning "), std::string::npos);
        const std::size_t begun = first_calculation.find(update_begun, at);
        ASSERT_NE(begun, std::string::npos);
        EXPECT_EQ(first_calculation.substr(at, begun - at).find(" --->  Beginning "), std::string::npos);
    }
    for (const std::string banner : {" --->  Beginning the preliminary pass", " --->  Beginning pass number 1 of 3-pass",
                                     " --->  Beginning pass number 3 of 3-pass",
                                     " --->  Beginning pass number 5 of 5-pass"}) {
        const std::size_t at = answered.out.find(banner);
        ASSERT_NE(at, std::string::npos) << banner << answered.out;
        EXPECT_NE(answered.out.rfind(pause, at), std::string::npos) << banner;
        // The pause of this pass comes after the banner of the pass before it.
        const std::size_t before = answered.out.rfind(" --->  Beginning ", at - 1);
        if (before != std::string::npos) {
            EXPECT_GT(answered.out.rfind(pause, at), before) << banner;
        }
    }
    EXPECT_TRUE(servant_runs::servants_in(dir.path()).empty());
}

// Displays and writes at all steps ("DWS = yes ;"): a servant does not display at every step,
// which its start-up says (in the master's log, where the servant's log ends up); the master
// says nothing of the kind.
TEST_F(power_servants, a_servant_leaves_the_displays_at_all_steps_to_its_master) {
    const std::string note = " [This servant program will not do Displays at all steps";
    const auto r = run("dws", power_test::command_file("dws", "gragg", "2 4 6", "servants = 1 ;\nDWS = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, note)) << r.out;
    const std::string log = this->log("dws");
    EXPECT_EQ(count_of(log, note), 1u) << log;
    EXPECT_EQ(count_of(log, " [However this program will do writes to the terminal"), 1u) << log;
    const auto alone = run("alone", power_test::command_file("alone", "gragg", "2 4 6", "DWS = yes ;\n"));
    ASSERT_EQ(alone.exit_status, 0) << alone.out;
    EXPECT_FALSE(contains(this->log("alone"), note));
}

// A servants statement that a run cannot use is ignored with a note: one multi-step calculation
// has nothing to hand to a servant, and memory shared with the solve cannot be shared with
// another process. The run computes alone, with no work directory.
TEST_F(power_servants, servants_are_ignored_where_no_servant_can_help) {
    struct row {
        const char* name;
        std::string steps;
        std::string statements;
        std::string note;
    };
    const std::vector<row> rows = {
        {"single", "4", "servants = 1 ;\n",
         "%% INFORMATION. Ignoring servants statement in Command file since only doing 1 multi-step calculation.\n"
         "    [Will not be a master.]"},
        {"shared", "2 4 6", "servants = 2 ;\nKorvineLU = no ;\nshare_memory yes ;\n",
         "%% INFORMATION. Ignoring servants statement in Command file since are sharing memory. [Will not be a master.]"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run_in(c.name, c.name, power_test::command_file(c.name, "gragg", c.steps, c.statements));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(count_of(r.out, c.note), 1u) << r.out;
        EXPECT_FALSE(contains(r.out, "Servant to do multi-step calculation")) << r.out;
        for (const std::string& e : entries(c.name)) EXPECT_EQ(e.find("-ms"), std::string::npos) << e;
        EXPECT_TRUE(fs::exists(dir.path() / c.name / (std::string(c.name) + ".sl4")));
    }
}


// Each servant tries the intermediate version of the data file it will write itself, that of
// its own calculation (slot k + 4 for calculation k: ".ud6", ".ud7"), and not the master's
// slot 4; none is left, and the results are those of one process.
TEST_F(power_servants, each_servant_tries_the_intermediate_version_of_its_own_calculation) {
    const std::string listed = "debug options = 174 ;\n";
    const auto one = run_in("slots/one", "sim", simulation("sim", "gragg", "2 4 6", listed));
    ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
    const auto master = run_in("slots/master", "sim", simulation("sim", "gragg", "2 4 6", listed + "servants = 2 ;\n"));
    ASSERT_EQ(master.exit_status, 0) << master.out << master.err;

    // The master's log ends with each servant's log, calculation 2's and then 3's.
    const std::string all = log("slots/master/sim");
    const std::string begins = "SERVANT LOG && Begin servant log file for multi-step calculation number ";
    const std::size_t second = all.find(begins + "2");
    const std::size_t third = all.find(begins + "3");
    ASSERT_NE(second, std::string::npos) << all;
    ASSERT_NE(third, std::string::npos) << all;
    const std::string tried = "will be using temp update file\n    sim-upd.ud";
    const std::string servant2 = all.substr(second, third - second);
    const std::string servant3 = all.substr(third);
    EXPECT_EQ(count_of(servant2, "will be using temp update file"), 1u) << servant2;
    EXPECT_TRUE(contains(servant2, tried + "6\n")) << servant2;
    EXPECT_EQ(count_of(servant3, "will be using temp update file"), 1u) << servant3;
    EXPECT_TRUE(contains(servant3, tried + "7\n")) << servant3;
    // The master tries every slot of the solution itself, before the servants start.
    for (const char* slot : {"3", "4", "5", "6", "7"}) EXPECT_EQ(count_of(all.substr(0, second), tried + slot + "\n"), 1u);

    for (const std::string& e : entries("slots/master")) {
        EXPECT_EQ(e.find(".ud"), std::string::npos) << e;
    }
    EXPECT_EQ(servant_runs::differing_beyond_identity(in("slots/one"), in("slots/master"), "sim.sl4"),
              std::set<std::string>{});
    EXPECT_EQ(servant_runs::differing_beyond_identity(in("slots/one"), in("slots/master"), "sim-upd.har"),
              std::set<std::string>{});
}

}  // namespace
