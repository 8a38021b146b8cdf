// A servant run of the power program, started directly as its master starts it: the program
// with "-servant<k>=<work directory>" in the master's directory, the directory holding the
// files a master wrote for it. The inputs come from a master run that keeps its servants'
// work directories (debug switch 124); the oracles are the servant that master started and
// a run in one process with the servant's step count alone.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/framed_records.h"

namespace {

using namespace power_test;

// The files a master writes into a servant's work directory before it starts the servant.
const std::vector<std::string> master_inputs = {
    "servant-cmf.cmf",           "servant-job.ms0",           "servant-set.ms0",         "servant-slc.ms0",
    "servant-output.swk",        "servant-output.pwk",        "servant-output.sbt",      "servant-output.iwk",
    "servant-output.en0",        "servant-output.pn0",        "servant-output.cdk",
};

bool is_master_input(const std::string& name) {
    if (name.rfind("servant-xs", 0) == 0 || name.rfind("servant-xt", 0) == 0) return true;
    for (const std::string& n : master_inputs) {
        if (n == name) return true;
    }
    return false;
}

// How the master ran: its method, what the Command file adds, and the servant prepared from it.
struct master_case {
    std::string label;
    std::string method = "midpoint";
    std::string extra;         // more statements of the Command file
    bool subtotals = false;    // two subtotals, one per shock
    int servant = 3;           // the calculation whose servant is started again
    int single_steps = 6;      // the one-process oracle's step count; 0: none
    std::vector<std::string> skip_lines;  // what the servant shows on its way to its subinterval
    std::string debug_options = "124";    // the Command file's debug options
};

class power_servant_side : public power_fixture {
protected:
    std::string name = "mid";

    // Steps 2, 4 and 6 with two servants; master and servants keep their work files and the
    // master its servants' work directories (debug switch 124 of the Command file, which the
    // servants read too).
    void run_master(const master_case& c = {}) {
        name = c.label.empty() ? "mid" : c.label;
        command_options o;
        if (c.subtotals) o.closure = usual_closure + "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n";
        const std::string debug = "debug options = " + c.debug_options + " ;\n";
        const std::string cmf = command_file(name, c.method, "2 4 6", c.extra + debug, o);
        const auto r = run(name, cmf, {"-serv2"});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        ASSERT_TRUE(fs::is_directory(dir.file(name + "-ms3"))) << r.out;
    }

    // A fresh work directory `to` holding only what the master wrote for servant k.
    void prepare(int k, const std::string& to) {
        const fs::path from = dir.path() / (name + "-ms" + std::to_string(k));
        const fs::path target = dir.path() / to;
        fs::create_directories(target);
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            const std::string file = e.path().filename().string();
            if (is_master_input(file)) fs::copy_file(e.path(), target / file);
        }
        ASSERT_TRUE(fs::exists(target / "servant-job.ms0"));
    }

    test_support::child_result run_servant(int k, const std::string& workdir,
                                           const std::vector<std::string>& more = {}, const std::string& input = "") {
        std::vector<std::string> args{"-servant" + std::to_string(k) + "=" + workdir};
        args.insert(args.end(), more.begin(), more.end());
        return test_support::run_child(POWER_PROGRAM, args, dir.str(), input, {"TEMP=" + dir.file("tmp")});
    }

    std::vector<float> servant_results(const std::string& workdir) {
        const auto h = headers(workdir + "/servant-output");
        EXPECT_TRUE(h.contains("MSTS"));
        EXPECT_TRUE(h.contains("MXRR"));
        return h.contains("MSTS") ? h.at("MSTS").reals() : std::vector<float>{};
    }

    // Nothing half-written is left: no temporary file of the exchange.
    void expect_no_temporary_files(const std::string& workdir) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path() / workdir)) {
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        }
    }

    std::string text(const std::string& file) { return test_support::read_file(dir.file(file)); }
};

// Work directory names that a shell would take apart stay one plain name.
const std::vector<std::string> workdir_names = {
    "plain-ms3", "with blank", "semi;colon $(touch pwned) `touch pwned`", "quote'single", "-leading-dash",
};

TEST_F(power_servant_side, a_servant_started_in_a_prepared_directory_computes_its_calculation) {
    const std::vector<master_case> cases = {
        {"mid", "midpoint", "", false, 3, 6, {}},
        {"gragg", "gragg", "", true, 2, 4, {}},
        {"twosub", "midpoint", "subintervals = 2 ;\n", false, 3, 0,
         {"Is a servant but will do preliminary pass and then skip rest of subinterval number 1..",
          "Is a servant, only doing subinterval number 2. So are skipping rest of subinterval number 1."}},
    };
    for (const master_case& c : cases) {
        SCOPED_TRACE(c.label);
        run_master(c);
        if (HasFatalFailure()) return;
        // The oracle in one process: the servant's step count alone.
        std::vector<float> cums;
        if (c.single_steps > 0) {
            const std::string single = c.label + "-single";
            command_options o;
            if (c.subtotals) o.closure = usual_closure + "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n";
            const auto r = run(single, command_file(single, c.method, std::to_string(c.single_steps), "", o));
            ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
            cums = headers(single + ".sl4").at("CUMS").reals();
            ASSERT_EQ(cums.size(), 2u);
        }
        const std::string k = std::to_string(c.servant);
        const std::vector<float> from_master_run = servant_results(name + "-ms" + k);
        ASSERT_FALSE(from_master_run.empty());
        const std::vector<std::string> names =
            c.label == "mid" ? workdir_names : std::vector<std::string>{c.label + " again-ms" + k};
        for (const std::string& workdir : names) {
            SCOPED_TRACE(workdir);
            prepare(c.servant, workdir);
            const auto r = run_servant(c.servant, workdir);
            ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
            EXPECT_TRUE(contains(r.out, " [Servant Running file created ")) << r.out;
            EXPECT_TRUE(contains(r.out, "Maximum residual ratio from this servant is")) << r.out;
            EXPECT_FALSE(contains(r.out, "Maximum residual ratio across whole simulation")) << r.out;
            EXPECT_TRUE(contains(r.out, "Elapsed time for servant to do this")) << r.out;
            EXPECT_FALSE(contains(r.out, "after-first-LU-decomp part")) << r.out;
            for (const std::string& line : c.skip_lines) EXPECT_TRUE(contains(r.out, line)) << line << r.out;
            EXPECT_EQ(text(workdir + "/servant-running.ms0"), "Running\n");
            EXPECT_EQ(text(workdir + "/servant-finished.ms0"), "Finished\n");
            EXPECT_FALSE(fs::exists(dir.file(workdir + "/master-stop")));
            expect_no_temporary_files(workdir);
            const std::vector<float> mine = servant_results(workdir);
            // The same calculation as the servant the master started, bit for bit ...
            EXPECT_EQ(mine, from_master_run);
            // ... the cumulative results of the one-process run among its components (the
            // cumulative slot first, then one per subtotal) ...
            const std::size_t slots = c.subtotals ? 3 : 1;
            ASSERT_EQ(mine.size() % slots, 0u);
            const std::size_t rows = mine.size() / slots;
            const std::vector<float> cumulative(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(rows));
            for (const float want : cums) {
                bool found = false;
                for (const float got : cumulative) {
                    found = found || std::abs(got - want) <= 1e-5f * std::max(1.0f, std::abs(want));
                }
                EXPECT_TRUE(found) << want << " " << testing::PrintToString(mine);
            }
            // ... and subtotals that partition the shocks add up to it.
            for (std::size_t i = 0; c.subtotals && i < rows; ++i) {
                const double scale = std::max(1.0f, std::abs(cumulative[i]));
                EXPECT_NEAR(mine[rows + i] + mine[2 * rows + i], cumulative[i], 1e-4 * scale);
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir.file("pwned")));
}

TEST_F(power_servant_side, a_servant_told_to_stop_ends_with_its_finished_file) {
    run_master();
    struct stop_case {
        std::string workdir;
        std::vector<std::string> words;
        std::string pause;  // the pause of debug switch 142, where the stop file is seen first
    };
    // Debug switch 95 asks for the free memory at the end of the run, a servant's too.
    const std::vector<stop_case> cases = {
        {"stopped", {"-deb=95"}, ""},
        {"paused", {"-deb=142", "-deb=95"}, "Is servant doing KMSTSL=2. C/R to continue"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.workdir);
        prepare(2, c.workdir);
        std::ofstream(dir.file(c.workdir + "/servant-stop")) << "slave-stop\n";
        const auto r = run_servant(2, c.workdir, c.words, "\n\n\n");
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " [Servant running KMSTSL=2 has been told to stop by the master program.]"))
            << r.out;
        EXPECT_EQ(count_of(r.out, "has been told to stop"), 1u);
        ASSERT_EQ(count_of(r.out, " at the end.)"), 1u) << r.out;
        EXPECT_GT(r.out.find(" at the end.)"), r.out.find("Maximum residual ratio from this servant is")) << r.out;
        if (!c.pause.empty()) {
            EXPECT_EQ(count_of(r.out, c.pause), 1u) << r.out;
            EXPECT_FALSE(contains(r.out, "Beginning pass number 1")) << r.out;
        }
        EXPECT_FALSE(fs::exists(dir.file(c.workdir + "/servant-stop")));
        EXPECT_FALSE(fs::exists(dir.file(c.workdir + "/servant-output")));
        EXPECT_FALSE(fs::exists(dir.file(c.workdir + "/master-stop")));
        EXPECT_EQ(text(c.workdir + "/servant-finished.ms0"), "Finished\n");
    }
}

// Under automatic accuracy the master redoes rejected subintervals with new servants; each
// servant takes its subinterval and fractions from its job file and skips the ones before.
TEST_F(power_servant_side, servants_of_redone_subintervals_give_the_one_process_results) {
    command_options o;
    o.closure = usual_closure + "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n";
    const std::string settings = "automatic accuracy = yes ;\nsubintervals = 2 ;\n";
    const auto one = run("alone", command_file("alone", "gragg", "2 4 6", settings, o));
    ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
    const auto master = run("shared", command_file("shared", "gragg", "2 4 6", settings + "servants = 2 ;\n", o));
    ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
    EXPECT_TRUE(contains(master.out, "Redoing subinterval number 1.")) << master.out;
    EXPECT_EQ(count_of(master.out, "Redoing subinterval number"), count_of(one.out, "Redoing subinterval number"));
    // The servants' logs, appended to the master's: the later ones skipped what came before.
    const std::string joined = log("shared");
    EXPECT_TRUE(contains(joined, "Is a servant but will do preliminary pass and then skip rest of subinterval number 1.."))
        << joined;
    EXPECT_TRUE(contains(joined, ". So are skipping rest of subinterval number 1.")) << joined;
    for (const std::string header : {"CUMS", "UVAL", "VVAL", "XVAL", "YVAL"}) {
        SCOPED_TRACE(header);
        const auto mine = headers(header == "CUMS" ? "shared.sl4" : "shared-upd.har");
        const auto theirs = headers(header == "CUMS" ? "alone.sl4" : "alone-upd.har");
        ASSERT_TRUE(mine.contains(header) && theirs.contains(header));
        EXPECT_EQ(mine.at(header).reals(), theirs.at(header).reals());
    }
}

// A servant that fails tells its master why (the Master Stop file, written whole) and still
// ends with its finished file.
TEST_F(power_servant_side, a_servant_that_fails_writes_its_master_stop_and_finished_files) {
    run_master();
    struct failure_case {
        std::string missing;  // the master's file taken away
        std::string message;
        std::string stop = "E-Parameter value problem";  // the Master Stop file's first words
    };
    const std::vector<failure_case> cases = {
        {"servant-set.ms0", "E-Unable to open Slave Set file"},
        {"servant-job.ms0", "E-Unable to open Slave Job file"},
        {"servant-slc.ms0", "E-Could not open existing SlaveSLCFile"},
    };
    int n = 0;
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.missing);
        const std::string workdir = "failing" + std::to_string(++n);
        prepare(3, workdir);
        fs::remove(dir.file(workdir + "/" + c.missing));
        const auto r = run_servant(3, workdir);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, workdir + "/" + c.missing)) << r.out;  // the file is named
        const std::string stop = text(workdir + "/master-stop");
        EXPECT_EQ(stop.rfind(c.message, 0), 0u) << stop << r.out;
        EXPECT_EQ(stop.back(), '\n');
        EXPECT_EQ(text(workdir + "/servant-finished.ms0"), "Finished\n");
        EXPECT_FALSE(fs::exists(dir.file(workdir + "/servant-output")));
        expect_no_temporary_files(workdir);
    }
}

// The master's shock work file damaged (or another model's): a run's count raised past the room
// the servant has for it, or shocks fewer than its shocked list counts. The servant ends as the
// user's error that names the file and its header, with the room or the check that failed, and
// tells its master why. The closure's exogenous list (OREX, its second record), the shocks
// (SHOC) and the pivot threshold (UVAL, one value).
TEST_F(power_servant_side, a_servant_refuses_a_damaged_shock_work_file) {
    run_master();
    struct damage_case {
        std::string header;
        std::size_t records_on;  // the run's first record after the header's name
        int32_t total;           // the run's total and, when not 0, its record's count
        int32_t count;
        std::string message;
        std::string stop = "E-Parameter value problem";  // the Master Stop file's first words
    };
    const std::vector<damage_case> cases = {
        {"OREX", 2, 99, 0, "  (Parameter problem with 'MMLIST'.)\n"},
        {"SHOC", 1, 99, 0, "  (Parameter problem with 'MMSHK'.)\n"},
        {"UVAL", 1, 2, 0, "  (Parameter problem with '1'.)\n"},
        {"SHOC", 1, 1, 1, " (E-N1/TSHOCK problem)\n", "E-N1/TSHOCK problem"},  // one of the two shocks
    };
    int n = 0;
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.header + " " + std::to_string(c.total));
        const std::string workdir = "damaged" + std::to_string(++n);
        prepare(3, workdir);
        const std::string file = workdir + "/servant-output.swk";
        std::string bytes = text(file);
        // the tag of four characters, then the records to come, the run's total, the count
        const std::size_t at = test_support::body_after_record(bytes, c.header, c.records_on) + 8;
        std::memcpy(bytes.data() + at, &c.total, 4);
        if (c.count != 0) std::memcpy(bytes.data() + at + 4, &c.count, 4);
        std::ofstream(dir.file(file), std::ios::binary | std::ios::trunc) << bytes;
        const auto r = run_servant(3, workdir);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  %%Error-Encountered error while reading file \"" + file + "\" at header \"" +
                                        c.header + "\"\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_EQ(text(workdir + "/master-stop").rfind(c.stop, 0), 0u) << r.out;
        EXPECT_EQ(text(workdir + "/servant-finished.ms0"), "Finished\n");
        EXPECT_FALSE(fs::exists(dir.file(workdir + "/servant-output")));
    }
}

// With subtotals and two subintervals the servant of subinterval 2 starts from its master's
// solutions at the end of subinterval 1 (the ENS file: per subtotal, then the cumulative one, a
// record of its number and a run of its values). A file whose first run counts more than the
// servant's results hold, whose first number is not the first subtotal's, or whose first run
// holds fewer values than the results ends the servant as the user's error that names the file.
TEST_F(power_servant_side, a_servant_refuses_a_damaged_ens_file) {
    master_case c;
    c.label = "subsub";
    c.extra = "subintervals = 2 ;\n";
    c.subtotals = true;
    run_master(c);
    if (HasFatalFailure()) return;
    struct damage_case {
        std::size_t records_on;  // 0: the first subtotal's number; 1: its run's total
        int32_t value;
        bool count_too;          // the run's record says it holds that many values too
        std::string message;
    };
    const std::vector<damage_case> cases = {
        {1, 99, false, "  (Parameter problem with 'MBNCOL'.)\n"},
        {0, 5, false, " (E-Unexepcted SubtNoRead (ENSUN))\n"},
        {1, 3, true, " (E-Expect TBCOL values on ENSUN)\n"},
    };
    const std::string first_number("    \x01\0\0\0", 8);  // the tag and subtotal 1
    int n = 0;
    for (const damage_case& d : cases) {
        SCOPED_TRACE(d.message);
        const std::string workdir = "damaged-ens" + std::to_string(++n);
        prepare(3, workdir);
        const std::string file = workdir + "/servant-output.en0";
        // the servant's PNS file, which it writes again from the ENS file as subinterval 2 starts
        std::ofstream(dir.file(workdir + "/servant-output.pn0"), std::ios::binary | std::ios::app).close();
        std::string bytes = text(file);
        const std::size_t first = test_support::record_bodies(bytes).front();
        ASSERT_EQ(bytes.compare(first, first_number.size(), first_number), 0);
        if (d.records_on == 0) {
            std::memcpy(bytes.data() + first + 4, &d.value, 4);
        } else {
            // the run's tag, the records to come, the total, the count
            const std::size_t at = test_support::body_after_record(bytes, first_number) + 8;
            std::memcpy(bytes.data() + at, &d.value, 4);
            if (d.count_too) std::memcpy(bytes.data() + at + 4, &d.value, 4);
        }
        std::ofstream(dir.file(file), std::ios::binary | std::ios::trunc) << bytes;
        const auto r = run_servant(3, workdir);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  %% The records of file '" + file +
                                        "' do not hold what they say: the file is damaged.\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, d.message)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_EQ(text(workdir + "/servant-finished.ms0"), "Finished\n");
    }
}

// Under debug option 1 with an Extrapolation Accuracy file the servant writes its step results
// of the XAC-retained components from its master's copy of the CND Work file, whose list the job
// file gives the length of (CNDX). A job file that says another length, or a directory without
// the copy, ends the servant as the user's error that names the file, and its master is told.
TEST_F(power_servant_side, a_servant_refuses_a_retained_list_unlike_its_job_file_or_missing) {
    master_case c;
    c.label = "xac";
    c.extra = "extrapolation accuracy file = yes ;\n";
    c.debug_options = "1 124";
    run_master(c);
    if (HasFatalFailure()) return;
    enum class damage { job_length, no_copy, list_run };
    struct list_case {
        std::string workdir;
        damage what;  // the job file's length changed, the copy taken away, its list counting more
        std::string message;
        std::string stop;  // the Master Stop file's first words
    };
    const std::vector<list_case> cases = {
        {"other-list", damage::job_length,
         "  %% The list SLXR of the CND Work file 'other-list/servant-output.cdk' holds 0 XAC-retained components, "
         "not the 1 this run expects:\n   the file is damaged or another run's.\n",
         "E-FoundTSXLSTValue problem [1]"},
        {"no-list", damage::no_copy, "  %% UNABLE TO OPEN FILE 'no-list/servant-output.cdk'.\n",
         "E-Unable to open CND Work file"},
        {"long-list", damage::list_run, "  (Parameter problem with 'TSXLST'.)\n", "E-Parameter value problem"},
    };
    for (const list_case& l : cases) {
        SCOPED_TRACE(l.workdir);
        prepare(3, l.workdir);
        const std::string copy = l.workdir + "/servant-output.cdk";
        ASSERT_TRUE(fs::exists(dir.file(copy)));
        if (l.what == damage::no_copy) {
            fs::remove(dir.file(copy));
        } else if (l.what == damage::list_run) {
            // the list's run: its tag, the records to come, the total raised past the job file's length
            std::string bytes = text(copy);
            const int32_t total = 99;
            std::memcpy(bytes.data() + test_support::body_after_record(bytes, "SLXR", 2) + 8, &total, 4);
            std::ofstream(dir.file(copy), std::ios::binary | std::ios::trunc) << bytes;
        } else {
            const std::string job = l.workdir + "/servant-job.ms0";
            std::string bytes = text(job);
            // the values of header CNDX: copied (1), the list's length (0 here: every component retained)
            const std::size_t values = test_support::body_after_record(bytes, "CNDX", 2);
            int32_t length = 0;
            std::memcpy(&length, bytes.data() + values - 4, 4);
            const int32_t other = 1;
            std::memcpy(bytes.data() + values + length - 4, &other, 4);
            std::ofstream(dir.file(job), std::ios::binary | std::ios::trunc) << bytes;
        }
        const auto r = run_servant(3, l.workdir);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, l.message)) << r.out;
        EXPECT_TRUE(contains(r.out, " (" + l.stop + ")\n")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_EQ(text(l.workdir + "/master-stop").rfind(l.stop, 0), 0u) << r.out;
        EXPECT_EQ(text(l.workdir + "/servant-finished.ms0"), "Finished\n");
    }
}

// The closure and the shocked list of the servant's shock work file (OREX, ORND, SHCK: a run
// of counts per condensed variable, then a run of the components of the partly listed ones)
// must make a closure of the servant's own model. A count changed in one list ends the servant
// as the user's error that names the file and the component, and its master is told.
TEST_F(power_servant_side, a_servant_refuses_closure_lists_unlike_its_model) {
    run_master();
    struct list_case {
        std::string header;  // the list whose count is changed
        int exogenous;       // of the variables that OREX lists (c_u, p_x), the one changed
        int32_t count;       // its new count
        std::string what;
    };
    const std::vector<list_case> cases = {
        {"OREX", 2, 0, "component 1 of variable p_x is neither exogenous nor endogenous"},
        {"ORND", 1, 1, "component 1 of variable c_u is both exogenous and endogenous"},
    };
    int n = 0;
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string workdir = "closure" + std::to_string(++n);
        prepare(3, workdir);
        const std::string file = workdir + "/servant-output.swk";
        std::string bytes = text(file);
        // each counts run: its tag, the records to come, the total, the count, then the values
        const std::size_t exogenous = test_support::body_after_record(bytes, "OREX") + 16;
        const std::size_t changed = test_support::body_after_record(bytes, c.header) + 16;
        std::size_t v = 0;
        for (int seen = 0; seen < c.exogenous; ++v) {
            int32_t count = 0;
            std::memcpy(&count, bytes.data() + exogenous + 4 * v, 4);
            if (count != 0) ++seen;
        }
        std::memcpy(bytes.data() + changed + 4 * (v - 1), &c.count, 4);
        std::ofstream(dir.file(file), std::ios::binary | std::ios::trunc) << bytes;
        const auto r = run_servant(3, workdir);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  %% The closure lists of file '" + file + "' are not a closure of this model:\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, c.what + ".\n   The file is damaged or another run's.\n")) << r.out;
        EXPECT_TRUE(contains(r.out, " (E-Closure lists unlike the model)\n")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_EQ(text(workdir + "/master-stop").rfind("E-Closure lists unlike the model", 0), 0u) << r.out;
        EXPECT_EQ(text(workdir + "/servant-finished.ms0"), "Finished\n");
        EXPECT_FALSE(fs::exists(dir.file(workdir + "/servant-output")));
    }
}

// The job file damaged, or another model's, in whether the master is in the accurate run of a
// model's complementarities (CPDA made 1): the power model has none, so its servant is not in
// that run. The servant ends as the user's error naming the file and header, and its master is
// told.
TEST_F(power_servant_side, a_servant_refuses_a_job_file_of_the_complementarities_run) {
    master_case c;
    c.label = "cpda";
    run_master(c);
    if (HasFatalFailure()) return;
    const std::string workdir = "other-run";
    prepare(3, workdir);
    const std::string job = workdir + "/servant-job.ms0";
    std::string bytes = text(job);
    const std::size_t values = test_support::body_after_record(bytes, "CPDA", 2);
    int32_t length = 0;
    std::memcpy(&length, bytes.data() + values - 4, 4);
    int32_t flag = 1;
    std::memcpy(&flag, bytes.data() + values + length - 4, 4);
    ASSERT_EQ(flag, 0);
    flag = 1;
    std::memcpy(bytes.data() + values + length - 4, &flag, 4);
    std::ofstream(dir.file(job), std::ios::binary | std::ios::trunc) << bytes;
    const auto r = run_servant(3, workdir);
    const std::string stop = "E-Servant and master not both in the accurate complementarity run";
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  %% The job file '" + job + "' says (header CPDA) the master is in the accurate run "
                                "of the complementarities, this run is not:\n   the file is damaged or another "
                                "model's.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, " (" + stop + ")\n")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_EQ(text(workdir + "/master-stop").rfind(stop, 0), 0u) << r.out;
    EXPECT_EQ(text(workdir + "/servant-finished.ms0"), "Finished\n");
}

// With subtotals the servant reads the master's subtotals work file; without it the servant
// stops as with any other missing input of its master.
TEST_F(power_servant_side, a_servant_without_its_subtotals_file_stops) {
    master_case c;
    c.label = "subs";
    c.subtotals = true;
    run_master(c);
    prepare(3, "nosbt");
    ASSERT_TRUE(fs::exists(dir.file("nosbt/servant-output.sbt")));
    fs::remove(dir.file("nosbt/servant-output.sbt"));
    const auto r = run_servant(3, "nosbt");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::string stop = text("nosbt/master-stop");
    EXPECT_EQ(stop.rfind("E-Unable to open SBT file", 0), 0u) << stop << r.out;
    EXPECT_EQ(text("nosbt/servant-finished.ms0"), "Finished\n");
    EXPECT_FALSE(fs::exists(dir.file("nosbt/servant-output")));
    expect_no_temporary_files("nosbt");
}

// The servant word: one digit of 1 to 3 and a directory; a servant may have its standard
// error sent on by the master ("2>" and a name), no other run may. A word refused leaves no
// file in the folder the run was started in.
TEST_F(power_servant_side, the_servant_word_and_its_checks) {
    struct word_case {
        std::vector<std::string> args;
        std::string message;  // in the output of a run that ends with status 1
    };
    std::ofstream(dir.file("x.cmf")) << "";
    const std::vector<word_case> cases = {
        {{"-servant4=here"}, "E-Unexpected -servantx on command line"},
        {{"-servant=here"}, "E-Unexpected -servantx on command line"},
        {{"-servant"}, "E-Unexpected -servantx on command line"},  // the digit is judged before the "="
        {{"-servant2"}, "E-Expect \"=\" after -servantx on command line"},
        {{"-servant2="}, "E-Expect a directory after -servantx= on command line"},
        {{"-servant2=missing-dir", "2>", "err.txt"}, "E-Could not open Servant Running file"},
        {{"-cmf", "x.cmf", "2>", "err.txt"}, "E-Found unknown options on command line"},
        {{"-servant2=missing-dir", "stray"}, "E-Found unknown options on command line"},
    };
    for (const word_case& c : cases) {
        SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
        const auto r = test_support::run_child(POWER_PROGRAM, c.args, dir.str(), "", {"TEMP=" + dir.str()});
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            EXPECT_EQ(e.path().filename(), "x.cmf") << r.out;
        }
    }
}

}  // namespace
