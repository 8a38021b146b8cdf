// The end of a power run as a user sees it: the extra pass of debug option 161 before the
// Newton errors reported at the end, the automatic accuracy that the end of the run reports
// after the post-simulation job, the memory report of a run that saves its equations without
// simulating, the servants' own shock/solution verdicts and the order of the last lines under
// debug option 95.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_run_end : public power_fixture {
protected:
    // A run started at the terminal that names its report file among the basic options.
    test_support::child_result run_with_report(const std::string& name, const std::string& cmf,
                                               const std::string& program = POWER_PROGRAM) {
        har_test::oracle_write(dir.str(), "power.har", database);
        std::ofstream(dir.file(name + ".cmf")) << cmf;
        fs::create_directories(dir.file("tmp"));
        return test_support::run_child(program, {}, dir.str(), "rpt\n" + name + ".rpt\ncmf\n" + name + ".cmf\n",
                                       {"TEMP=" + dir.file("tmp")});
    }
    std::vector<std::string> report(const std::string& name) {
        return test_support::lines_of(test_support::read_file(dir.file(name + ".rpt")));
    }
};

// Every occurrence of `from` in `text` replaced by `to`.
std::string renamed(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The model with a Newton variable, 2 Euler steps, its Newton errors reported at the end.
// Debug option 161 adds a pass after the two that computes the coefficients from the updated
// data: it builds no equations and updates nothing, so the results, the updated data and the
// errors the post-simulation job reports are those of the run without it (c_v 4.875).
TEST_F(power_run_end, the_extra_updated_values_pass_adds_no_step) {
    const std::string program = test_support::test_program("newton_test_model");
    command_options o;
    o.closure = "exogenous c_u p_x $del_Newton ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";
    o.gap_file = false;
    const auto cmf = [&](const std::string& name) {
        return command_file(name, "euler", "2", "report newton errors = final ;\n", o);
    };
    const auto plain = run("plain", cmf("plain"), {}, program);
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto extra = run("extra", cmf("extra"), {"-deb=161"}, program);
    ASSERT_EQ(extra.exit_status, 0) << extra.out << extra.err;
    EXPECT_EQ(count_of(extra.out, "[Doing extra pass to get updated coefficient values"), 1u) << extra.out;
    EXPECT_TRUE(contains(extra.out, "Beginning pass number 3 of 2-pass calculation.")) << extra.out;
    for (const auto* r : {&plain, &extra}) {
        EXPECT_EQ(count_of(r->out, "(Beginning the update after pass"), 2u) << r->out;
        EXPECT_EQ(count_of(r->out, "(Beginning simulation for pass number"), 2u) << r->out;
        EXPECT_TRUE(contains(r->out, " Final Newton error terms (based on updated data).")) << r->out;
        EXPECT_FALSE(contains(r->out, "Shock/Solution check")) << r->out;
    }
    EXPECT_FALSE(contains(extra.out, "after pass 3 of this 2-pass calculation")) << extra.out;
    const auto cums = headers("extra.sl4").at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    EXPECT_EQ(cums[0], 4.875f);
    EXPECT_EQ(cums, headers("plain.sl4").at("CUMS").reals());
    const auto upd = headers("extra-upd.har"), plain_upd = headers("plain-upd.har");
    for (const char* head : {"UVAL", "VVAL", "XVAL", "YVAL"}) EXPECT_EQ(upd.at(head).values, plain_upd.at(head).values) << head;
}

// Automatic accuracy ends the same way with the post-simulation job as without it ("postsim =
// no ;"): the report file says the run used it, and the end of the log is the same.
TEST_F(power_run_end, the_end_of_an_automatic_accuracy_run_sees_it_after_the_post_simulation_job) {
    const std::string settings = "automatic accuracy = yes ;\n";
    const auto job = run_with_report("job", command_file("job", "gragg", "2 4 6", settings));
    ASSERT_EQ(job.exit_status, 0) << job.out << job.err;
    ASSERT_TRUE(contains(job.out, " [Finished the Post-sim Job.]")) << job.out;
    const auto nojob = run_with_report("nojob", command_file("nojob", "gragg", "2 4 6", settings + "postsim = no ;\n"));
    ASSERT_EQ(nojob.exit_status, 0) << nojob.out << nojob.err;
    ASSERT_FALSE(contains(nojob.out, "Post-sim Job")) << nojob.out;
    // What the report says of the simulation (the SLC file is named where each run closes it).
    const auto held = [&](const std::string& name) {
        std::vector<std::string> lines = report(name);
        const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Solution file = "); });
        const auto last = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Status = "); });
        EXPECT_LT(first, last) << name;
        std::vector<std::string> kept;
        for (auto l = first; l < last; ++l) {
            if (!l->starts_with("SLC file") && !l->starts_with("Total")) kept.push_back(renamed(*l, name, "run"));
        }
        return kept;
    };
    const std::vector<std::string> with_job = held("job");
    EXPECT_NE(std::find(with_job.begin(), with_job.end(), "Automatic accuracy = yes"), with_job.end());
    EXPECT_EQ(with_job, held("nojob"));
    // The log from the store sizes on, without its times and the SLC file's line.
    const auto end_of_log = [&](const std::string& name) {
        const std::string text = log(name);
        std::vector<std::string> kept;
        for (const std::string& l : test_support::lines_of(text.substr(text.find(" (Minimum values for successful")))) {
            if (!contains(l, "CPU") && !contains(l, "lapsed") && !contains(l, "SLC file") && !contains(l, "ended at")) {
                kept.push_back(renamed(renamed(l, name + ".", "run."), "'" + name, "'run"));
            }
        }
        return kept;
    };
    EXPECT_EQ(end_of_log("job"), end_of_log("nojob"));
}

// A run that saves its Equations file without simulating reports the store sizes on its
// report file and the memory it used at its end, as a simulation does; it gives no advice on
// the sizes a solve would need.
TEST_F(power_run_end, a_run_that_saves_its_equations_reports_its_memory) {
    const auto r = run_with_report("nosim", "file POWDATA = power.har ;\nsimulation = no ;\nequations file = nseq ;\n"
                                            "log file = nosim.log ;\n",
                                   test_support::test_program("cubes_test_model"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t saved = r.out.find("(Equations file is 'nseq.eq4'.)");
    ASSERT_NE(saved, std::string::npos) << r.out;
    const std::size_t memory = r.out.find("  Total memory currently used for all arrays is approximately", saved);
    const std::size_t likely = r.out.find(" [The likely maximum memory used in this run has \n    been reported earlier - "
                                          "search for \"most memory\".]",
                                          saved);
    EXPECT_NE(memory, std::string::npos) << r.out;
    EXPECT_LT(memory, likely) << r.out;
    EXPECT_NE(r.out.find("(New Equations file is 'nseq.eq4'.)", likely), std::string::npos) << r.out;
    EXPECT_FALSE(contains(r.out, "Minimum values for successful completion")) << r.out;
    const std::vector<std::string> lines = report("nosim");
    const auto status = std::find(lines.begin(), lines.end(), "Status = ok");
    EXPECT_NE(status, lines.end());
    for (const std::string name : {"MINNZ = ", "MINNZ1 = ", "MINNZ2 = ", "NUMNWALNZ = ", "MMNZUSE = ", "MMNZ1USE = ",
                                   "MMNZ2USE = "}) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(name); });
        EXPECT_LT(line, status) << name;
    }
}

// Compounded shares (debug option 43) over two subintervals fail the shock/solution check of
// every calculation. A servant checks its own as one process does and ends with the verdict
// in its log, which the master appends to its own; the master stops because its servant did
// (telling the other to stop, which may then end before its verdict), and nothing of the
// simulation is left. (Debug option 191 lets Euler's inaccurate extrapolation pass.)
TEST_F(power_run_end, a_servant_gives_its_shock_check_verdict) {
    const std::string options = "subintervals = 2 ;\ndebug options = 43 191 ;\n";
    const auto one = run("one", command_file("one", "euler", "2 4 6", options));
    EXPECT_EQ(one.exit_status, 1) << one.out;
    EXPECT_TRUE(contains(one.out, "There were a total of 7 such errors during the run.")) << one.out;
    const auto master = run("master", command_file("master", "euler", "2 4 6", options + "servants = 2 ;\n"));
    EXPECT_EQ(master.exit_status, 1) << master.out << master.err;
    EXPECT_TRUE(contains(master.out, " has had fatal error\n     so must stop.")) << master.out;
    EXPECT_TRUE(contains(master.out, "(E-Stopping because a servant has stopped with fatal error)")) << master.out;
    EXPECT_FALSE(contains(master.out, "such errors during the run")) << master.out;
    const std::string text = log("master");
    const std::string servant_log = text.substr(std::min(text.size(), text.find("&&& SERVANT LOG && Begin servant log")));
    EXPECT_TRUE(contains(servant_log, "  [Debug option 43 compounds the shares of percentage-change shocks over the whole"))
        << text;
    EXPECT_TRUE(contains(servant_log, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-Shock/Solution check problem)\n")) << text;
    for (const std::string suffix : {".sl4", "-upd.har", "-gap.har"}) EXPECT_FALSE(fs::exists(dir.file("master" + suffix)));
}

// Debug option 95 reports the free memory at the end after the largest residual ratio, just
// before the file report.
TEST_F(power_run_end, the_memory_at_the_end_follows_the_residual_ratio) {
    const auto r = run("mem", command_file("mem", "euler", "2", "debug options = 95 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t ratio = r.out.find(" Maximum residual ratio across whole simulation is ");
    const std::size_t at_end = r.out.find("at the end", ratio);
    ASSERT_NE(ratio, std::string::npos) << r.out;
    EXPECT_NE(at_end, std::string::npos) << r.out;
    EXPECT_LT(at_end, r.out.find(" (Solution file is 'mem.sl4'.)", ratio)) << r.out;
}

}  // namespace
