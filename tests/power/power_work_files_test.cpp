// The work files of a simulation on the power model: a run that completes leaves none of
// them behind (unless debug option 124 keeps them), and a file of a work file's name that
// the run did not create is refused before anything is written, kept byte for byte. The
// words of "share_memory" statements: "no_coeff" keeps the coefficients' memory, in the same
// statement as "yes" too.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/file_conflict_runs.h"

namespace {

using namespace power_test;

const std::string shared = "KorvineLU = no ;\nshare_memory yes ;\n";

// The power run's Command file without its log, so that a refused run writes nothing.
std::string without_log(const std::string& extra) {
    std::string text = command_file("run", "gragg", "2 4 6", extra);
    const std::string log = "log file = run.log ;\n";
    text.replace(text.find(log), log.size(), "");
    return text;
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class power_work_files : public power_fixture {};

// Two subintervals and memory sharing open every low-memory work file (.msk, .s1k, .smk,
// .fak, .mvk) besides the step, interval and data work files.
TEST_F(power_work_files, a_completed_run_leaves_only_its_results) {
    const std::set<std::string> results = {"power.har", "tmp", "run.cmf", "run.log",
                                           "run.sl4",   "run.slc", "run-upd.har", "run-gap.har"};
    // The data work file (.dwk) is removed whatever the debug options.
    const std::set<std::string> kept = {"run.swk", "run.pwk", "run.iwk", "run.cdk", "run.msk",
                                        "run.s1k", "run.smk", "run.fak", "run.mvk", "run.uwk"};
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "debug option 124" : "usual");
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        const auto r = run("run", command_file("run", "gragg", "2 4 6",
                                               shared + "subintervals = 2 ;\n" + (keep ? "debug options = 124 ;\n" : "")));
        ASSERT_EQ(r.exit_status, 0) << r.out;
        std::set<std::string> want = results;
        if (keep) want.insert(kept.begin(), kept.end());
        EXPECT_EQ(names_in(dir.path()), want);
    }
}

// A low-memory run keeps the solutions of the calculations, of the first step and the movement
// statistics on their work files between uses: each holds its arrays while kept (debug option
// 124), and the results are bit for bit those of the same run with everything in memory.
TEST_F(power_work_files, low_memory_runs_move_the_solutions_to_their_work_files_and_back) {
    const std::string base = "subintervals = 2 ;\nsubtotal c_u = shock to U ;\n";
    for (const char* method : {"gragg", "midpoint"}) {
        SCOPED_TRACE(method);
        for (const auto& e : fs::directory_iterator(dir.path())) {
            if (e.path().filename() != "power.har") fs::remove_all(e.path());
        }
        const auto plain = run("plain", command_file("plain", method, "2 4 6", base + "KorvineLU = no ;\n"));
        ASSERT_EQ(plain.exit_status, 0) << plain.out;
        const auto low = run("low", command_file("low", method, "2 4 6", base + shared + "debug options = 124 ;\n"));
        ASSERT_EQ(low.exit_status, 0) << low.out;
        for (const char* suffix : {".msk", ".s1k", ".mvk", ".smk"}) {
            SCOPED_TRACE(suffix);
            ASSERT_TRUE(fs::exists(dir.file(std::string("low") + suffix)));
            EXPECT_GT(fs::file_size(dir.file(std::string("low") + suffix)), 0u);
        }
        const auto got = headers("low.sl4");
        const auto want = headers("plain.sl4");
        for (const char* head : {"CUMS", "001S"}) EXPECT_EQ(got.at(head).reals(), want.at(head).reals()) << head;
        const auto u = headers("low-upd.har");
        const auto w = headers("plain-upd.har");
        for (const char* head : {"UVAL", "VVAL", "XVAL", "YVAL"}) EXPECT_EQ(u.at(head).reals(), w.at(head).reals()) << head;
    }
}

TEST(power_work_file_names, a_file_the_run_did_not_create_is_refused_and_kept) {
    const std::string database = std::string(POWER_EXAMPLE_DIR) + "/power.har";
    const auto users_file = [](const std::string& name) {
        return [name](const fs::path& d) { std::ofstream(d / name) << "the user's own " << name << "\n"; };
    };
    struct work_file {
        const char* suffix;
        std::string statements;
    };
    const std::vector<work_file> files = {
        {"swk", ""},
        {"pwk", ""},
        {"dwk", ""},
        {"iwk", "subintervals = 2 ;\n"},
        {"msk", shared},
        {"s1k", shared},
        {"smk", shared},
        {"uwk", shared},
        {"fak", shared + "subintervals = 2 ;\n"},
        {"mvk", shared + "subintervals = 2 ;\n"},
        // Kept by debug switch 124, it would take the user's file's place when the run completes.
        {"cdk", "debug options = 124 ;\n"},
    };
    for (const work_file& f : files) {
        const std::string name = std::string("run.") + f.suffix;
        test_support::expect_conflict_refused(POWER_PROGRAM, {database},
                                              {name.c_str(), without_log(f.statements), name, users_file(name), {},
                                               "E-Work file already exists"});
    }
    test_support::expect_conflict_refused(
        POWER_PROGRAM, {database},
        {"a link at the name, to no file", without_log(shared), "run.smk",
         [](const fs::path& d) { fs::create_symlink("elsewhere.har", d / "run.smk"); }, {},
         "E-Work file already exists"});
}

TEST_F(power_work_files, every_word_of_a_share_memory_statement_counts) {
    struct words_case {
        const char* statements;
        const char* line;
        bool coefficients_set_aside;
    };
    const std::vector<words_case> cases = {
        {"share_memory yes no_coeff ;\n", " [Sharing memory, but coefficients do not.]", false},
        {"share_memory = no_coeff yes ;\n", " [Sharing memory, but coefficients do not.]", false},
        {"share_memory yes ;\nshare_memory no_coeff ;\n", " [Sharing memory, but coefficients do not.]", false},
        {"share_memory = yes coeff ;\n", " [Sharing memory.]", true},
    };
    for (const words_case& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto r = run("words", command_file("words", "gragg", "2", std::string("KorvineLU = no ;\n") + c.statements));
        ASSERT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, c.line)) << r.out;
        EXPECT_EQ(contains(r.out, "(Writing the Update Work file.)"), c.coefficients_set_aside);
    }
    const auto both = run("both", command_file("both", "gragg", "2", "KorvineLU = no ;\nshare_memory yes no ;\n"));
    EXPECT_EQ(both.exit_status, 1);
    EXPECT_TRUE(contains(both.out, "E-Problem with share_memory statements")) << both.out;
}

// A run that ends on an exception nothing catches (a table read past its end at step 2, thrown
// or met where no exception may leave) is an internal error that leaves no work file, result
// or scratch file behind: the same run of the same folder then completes.
TEST_F(power_work_files, a_run_ended_by_an_exception_leaves_nothing_behind) {
    const std::string statements = shared + "subintervals = 2 ;\n";
    for (const std::vector<std::string>& road : {std::vector<std::string>{}, {"FAULT_TERMINATE=1"}}) {
        SCOPED_TRACE(road.empty() ? "thrown" : "where no exception may leave");
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        const auto failed = run("run", command_file("run", "gragg", "2 4 6", statements), {},
                                test_support::test_program("faulty_step_test_model"), "", road);
        ASSERT_EQ(failed.exit_status, 4) << failed.out;
        EXPECT_TRUE(contains(failed.out, "(E-Uncaught exception: ")) << failed.out;
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"power.har", "tmp", "run.cmf", "run.log"}));
        EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
        const auto again = run("run", command_file("run", "gragg", "2 4 6", statements));
        ASSERT_EQ(again.exit_status, 0) << again.out;
        EXPECT_TRUE(fs::exists(dir.file("run.sl4")));
    }
}

}  // namespace
