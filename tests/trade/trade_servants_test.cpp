// The trade program as a master with servants: a simulation whose multi-step calculations
// one or two servant processes share gives the Solution file (subtotals included) and the
// updated data of the same simulation run in one process, in both Solution-file styles; a
// servant killed while it computes ends the master with its message.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/servant_runs.h"
#include "support/text_search.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\nshock supf(\"plant\",\"fen\") = 10 ;\n"
                           "subtotal supf(\"toil\",\"dale\") = more toil in dale ;\n"
                           "subtotal supf(\"plant\",\"fen\") = more plant in fen ;\n";

class trade_servants : public trade_run {
protected:
    // The Command file run in a directory of its own holding the database, so that every run
    // has the same names.
    test_support::child_result run_in(const std::string& sub, const std::string& cmf,
                                      const std::vector<std::string>& words = {}) {
        const fs::path where = dir.path() / sub;
        fs::create_directories(where / "tmp");
        fs::copy_file(dir.path() / "trade.har", where / "trade.har", fs::copy_options::overwrite_existing);
        std::ofstream(where / "sim.cmf") << cmf;
        std::vector<std::string> args{"-cmf", "sim.cmf"};
        args.insert(args.end(), words.begin(), words.end());
        return test_support::run_child(TRADE_PROGRAM, args, where.string(), "", {"TEMP=" + (where / "tmp").string()});
    }
    std::string in(const std::string& sub) { return (dir.path() / sub).string(); }
};

TEST_F(trade_servants, servants_give_the_one_process_results) {
    const struct {
        const char* label;
        const char* method;
        const char* statement;
        bool blocks;
    } cases[] = {
        {"gragg-two", "gragg", "servants = 2 ;\n", false},
        {"gragg-one-blocks", "gragg", "servants = 1 ;\n", true},
        {"midpoint-two-blocks", "midpoint", "servants = 2 ;\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> style;
        if (c.blocks) style.push_back("-deb=184");
        const std::string label = c.label;
        const std::string plain = command_file("sim", c.method, "2 4 6", shocks);
        const auto one = run_in(label + "/one", plain, style);
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        const auto master = run_in(label + "/master", plain + c.statement, style);
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
        EXPECT_TRUE(contains(master.out, "Servant to do multi-step calculation 3 started")) << master.out;

        // Everything but what tells two runs apart (stamps, directory, command line and file).
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim.sl4", c.blocks),
                  std::set<std::string>{});
        if (!c.blocks) {
            // The results are the model's own and its subtotals, not an empty file.
            const auto h = har_test::headers_of(in(label + "/master"), "sim.sl4");
            EXPECT_EQ(results_of(h).size(), 8u);
            EXPECT_EQ(results_of(h, "001S").size(), 8u);
            EXPECT_EQ(results_of(h, "002S").size(), 8u);
        } else {
            EXPECT_GT(test_support::framed_records(in(label + "/master") + "/sim.sl4").size(), 20u);
        }
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim-upd.har"),
                  std::set<std::string>{});
        EXPECT_FALSE(har_test::headers_of(in(label + "/master"), "sim-upd.har").empty());
        EXPECT_EQ(servant_runs::work_directories_left(dir.path() / label / "master", "sim", 3), std::vector<std::string>{});
    }
}

// The master's command-line words that change what its Command file asks for (the steps, the
// subintervals, the method, a Command-file parameter) reach its servants: the run with a servant
// completes with the results of the run without one, bit for bit, with the reuse of pivots and
// without it ("NRP = yes ;", "-nrp"): every calculation's first own factorisation analyses its
// matrix afresh, in one process as in a servant.
TEST_F(trade_servants, servants_compute_the_job_of_the_masters_command_line) {
    const struct {
        const char* label;
        const char* steps;
        std::vector<std::string> words;
        const char* statements;
    } cases[] = {
        {"steps", "2 4 6", {"-steps=4,6,8"}, ""},
        {"steps-fresh-pivots", "2 4 6", {"-steps=4,6,8"}, "NRP = yes ;\n"},
        {"fresh-pivots-word", "2 4 6", {"-steps=4,6,8", "-nrp"}, ""},
        {"lu28-word", "2 4 6", {"-m28", "-nrp"}, ""},
        {"subintervals", "2 4 6", {"-si=2"}, ""},
        {"parameter", "2 4 <p1>", {"-p1=8"}, ""},
        {"method", "2 4 6", {"-meth=euler", "-STEPS=1,2,3", "-SI=2"}, ""},
    };
    const auto agree = [](const results& a, const results& b) {
        ASSERT_EQ(a.size(), b.size());
        for (const auto& [name, values] : a) {
            ASSERT_TRUE(b.contains(name)) << name;
            ASSERT_EQ(values.size(), b.at(name).size()) << name;
            for (std::size_t j = 0; j < values.size(); ++j) EXPECT_EQ(values[j], b.at(name)[j]) << name << " " << j;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string label = c.label;
        const std::string plain = command_file("sim", "gragg", c.steps, shocks, c.statements);
        const auto one = run_in(label + "/one", plain, c.words);
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        const auto master = run_in(label + "/master", plain + "servants = 1 ;\n", c.words);
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
        EXPECT_TRUE(contains(master.out, "Servant to do multi-step calculation 3 started")) << master.out;
        const auto h_one = har_test::headers_of(in(label + "/one"), "sim.sl4");
        const auto h_master = har_test::headers_of(in(label + "/master"), "sim.sl4");
        for (const std::string header : {"CUMS", "001S", "002S"}) {
            SCOPED_TRACE(header);
            EXPECT_EQ(results_of(h_master, header).size(), 8u);
            agree(results_of(h_one, header), results_of(h_master, header));
        }
    }
}

TEST_F(trade_servants, killed_servant_ends_the_master) {
    const fs::path where = dir.path() / "kill";
    fs::create_directories(where);
    fs::copy_file(dir.path() / "trade.har", where / "trade.har");
    std::ofstream(where / "sim.cmf") << command_file("sim", "euler", "2 4 3000", shocks, "servants = 2 ;\n");
    const auto master = servant_runs::master_after_third_servant_killed(TRADE_PROGRAM, where, "sim");
    ASSERT_TRUE(master.killed) << master.out;
    EXPECT_EQ(master.status, 1) << master.out << master.err;
    EXPECT_TRUE(contains(master.out, "E-Servant job has terminated abnormally")) << master.out;
    EXPECT_TRUE(servant_runs::servants_in(where).empty());
    EXPECT_EQ(servant_runs::files_with_extension(where, ".sl4"), std::vector<fs::path>{});
    // The fatal exit removes the servants' folders too.
    EXPECT_EQ(servant_runs::work_directories_left(where, "sim", 3), std::vector<std::string>{});
}

// A servant's first pass of its own calculation echoes its backsolves and updates, as the
// first pass of the run does in the master, and its later passes do not; its log (kept with
// its work directory under debug option 124) joins the master's.
TEST_F(trade_servants, a_servants_first_pass_echoes_its_backsolves_and_updates) {
    const auto master = run_in("echo", command_file("sim", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                                    "servants = 1 ;\ndebug options = 124 ;\n"));
    ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
    const std::string servant = test_support::read_file(in("echo") + "/sim-ms3/servant-log.ms0");
    const std::string joined = test_support::read_file(in("echo") + "/sim.log");
    for (const std::string line : {"Backsolving for variable 'earn' using equation 'E_earn'", "Update of \"VFAC\""}) {
        EXPECT_EQ(test_support::count_of(servant, line), 1u) << line << "\n" << servant;
        EXPECT_EQ(test_support::count_of(joined, line), 2u) << line << ": the master's first pass and the servant's";
    }
}

// A servant reads its job file quietly: its log shows neither that file's openings nor the
// headers read from it, as the master's log shows none of the files it writes for the servant.
TEST_F(trade_servants, a_servant_reads_its_job_file_without_echo) {
    const auto master = run_in("quiet", command_file("sim", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                                     "servants = 1 ;\ndebug options = 124 ;\n"));
    ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
    const std::string servant = test_support::read_file(in("quiet") + "/sim-ms3/servant-log.ms0");
    ASSERT_TRUE(contains(servant, "Beginning pass number 1 of 7-pass calculation.")) << servant;
    for (const std::string line : {"servant-job.ms0", "Header 'PSP1'", "Header 'KSNT'", "Header 'MSTS'"})
        EXPECT_FALSE(contains(servant, line)) << line << "\n" << servant;
}

// A servant summarises the equations its own steps did not satisfy accurately, which its
// master does not count, and too many of them end it and so the master. Fill-in entries of
// the factors below 0.42 treated as zero make the solves of trade inaccurate; the work
// directories are kept (debug option 124) for the servant's log.
TEST_F(trade_servants, a_servant_summarises_its_inaccurately_satisfied_equations) {
    const struct {
        const char* label;
        const char* steps;
        int status;
        std::vector<std::string> servant_lines;
        std::vector<std::string> master_lines;
    } cases[] = {
        {"few", "2 4", 0, {"%%WARNING. There have been ", " warnings about\n   equations not being satisfied very accurately."},
         {}},
        {"many", "1 10", 1,
         {"%% Because of the large number of not satisfied", "(E-Too many equations not well satisfied)"},
         {"%% Servant running KMSTSL=2 has had fatal error", "E-Stopping because a servant has stopped with fatal error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string cmf = command_file("sim", "euler", c.steps, "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                             "KVLUTreatAsZero = 0.42 ;\nservants = 1 ;\ndebug options = 124 ;\n");
        const auto master = run_in(c.label, cmf);
        EXPECT_EQ(master.exit_status, c.status) << master.out << master.err;
        const std::string log = test_support::read_file(in(c.label) + "/sim-ms2/servant-log.ms0");
        ASSERT_TRUE(contains(log, "is not satisfied very accurately.")) << log;
        for (const std::string& line : c.servant_lines) EXPECT_TRUE(contains(log, line)) << line << "\n" << log;
        for (const std::string& line : c.master_lines) EXPECT_TRUE(contains(master.out, line)) << line << "\n" << master.out;
    }
}

// A servant started by hand in a work directory kept by debug option 124, its Command file
// edited to make fewer calculations or subintervals than its job asks for: it would never meet
// its own and go on as a whole run, over the master's results. It ends as the user's error
// naming its Command file, and the master's files stay as they were.
TEST_F(trade_servants, a_servant_whose_job_its_command_file_does_not_make_is_refused) {
    const struct {
        const char* label;
        const char* extra;
        const char* from;
        const char* to;
        const char* line;
    } cases[] = {
        {"calculation", "", "steps = 2 4 6 ;", "steps = 2 4 ;", "multi-step calculation 3 but its Command file '"},
        {"subinterval", "subintervals = 2 ;\n", "subintervals = 2 ;", "", "subinterval 2 but its Command file '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto master = run_in(c.label, command_file("sim", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                                         std::string("servants = 1 ;\ndebug options = 124 ;\n") + c.extra));
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
        const fs::path where = dir.path() / c.label;
        fs::copy(where / "sim-ms3", where / "hand", fs::copy_options::recursive);
        for (const char* f : {"servant-finished.ms0", "servant-running.ms0", "servant-log.ms0"}) fs::remove(where / "hand" / f);
        std::string cmf = test_support::read_file((where / "hand" / "servant-cmf.cmf").string());
        const std::size_t at = cmf.find(c.from);
        ASSERT_NE(at, std::string::npos) << cmf;
        cmf.replace(at, std::string(c.from).size(), c.to);
        std::ofstream(where / "hand" / "servant-cmf.cmf", std::ios::trunc) << cmf;
        const std::string solution = test_support::read_file((where / "sim.sl4").string());
        const std::string updated = test_support::read_file((where / "sim-upd.har").string());
        const auto servant = test_support::run_child(TRADE_PROGRAM, {"-servant3=hand"}, where.string(), "",
                                                     {"TEMP=" + (where / "tmp").string()});
        EXPECT_EQ(servant.exit_status, 1) << servant.out << servant.err;
        for (const std::string& line : {std::string("This servant is to compute ") + c.line,
                                       std::string("(E-Servant's job beyond its Command file)")}) {
            EXPECT_TRUE(contains(servant.out, line)) << line << "\n" << servant.out;
        }
        EXPECT_FALSE(contains(servant.out + servant.err, "internal program error")) << servant.out;
        EXPECT_EQ(test_support::read_file((where / "sim.sl4").string()), solution);
        EXPECT_EQ(test_support::read_file((where / "sim-upd.har").string()), updated);
    }
}

}  // namespace
