// The power program as a master with servants under automatic accuracy, where a subinterval's
// length (1/3, 5/12, ...) is no 4-byte real: each servant starts its subinterval from the
// fractions the master holds, so the Solution file and the updated data are those of the same
// simulation run in one process, to the last bit.
#include <gtest/gtest.h>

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
using servant_runs::differing_headers;

class power_servants_accuracy : public power_fixture {
protected:
    // The Command file run in a directory of its own, so that both runs have the same names.
    test_support::child_result run_in(const std::string& sub, const std::string& cmf,
                                      const std::vector<std::string>& words) {
        const fs::path where = dir.path() / sub;
        fs::create_directories(where / "tmp");
        har_test::oracle_write(where.string(), "power.har", database);
        std::ofstream(where / "sim.cmf") << cmf;
        std::vector<std::string> args{"-cmf", "sim.cmf"};
        args.insert(args.end(), words.begin(), words.end());
        return test_support::run_child(POWER_PROGRAM, args, where.string(), "", {"TEMP=" + (where / "tmp").string()});
    }
    std::string in(const std::string& sub) { return (dir.path() / sub).string(); }
};

// The lines in which a run reports how far it got and how it chose the next subinterval.
std::vector<std::string> subinterval_lines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : test_support::lines_of(out)) {
        if (contains(line, "Accuracy for subinterval") || contains(line, "subinterval length") ||
            contains(line, "Subinterval length") || contains(line, "Redoing subinterval")) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(power_servants_accuracy, servants_of_uneven_subintervals_give_the_one_process_results) {
    const struct {
        const char* label;
        const char* method;
        const char* settings;
        const char* servants;     // the statement, or the command-line word
        bool blocks;              // the block-record style of the Solution file
        const char* uneven;       // a subinterval length of the run that no 4-byte real holds
        int subintervals;         // how many the run goes through
    } cases[] = {
        {"gragg, 3 subintervals at 50 %", "gragg", "subintervals = 3 ;\naccuracy percent = 50 ;\n",
         "servants = 2 ;\n", false, "Increasing subinterval length from 0.3333333 to 0.4166667.", 3},
        {"gragg, 4 subintervals at 100 %", "gragg", "subintervals = 4 ;\naccuracy percent = 100 ;\n",
         "servants = 2 ;\n", false, "which means about 50.50000 percent of the simulation is done.", 4},
        {"gragg, 3 subintervals at 50 %, block records", "gragg", "subintervals = 3 ;\naccuracy percent = 50 ;\n",
         "-serv2", true, "Increasing subinterval length from 0.3333333 to 0.4166667.", 3},
        {"midpoint, 3 subintervals at 50 %, one servant", "midpoint",
         "subintervals = 3 ;\naccuracy percent = 50 ;\n", "-serv1", false, "(Now have completed an interval of length 0.3333333,", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string word = c.servants[0] == '-' ? c.servants : "";
        const std::string statement = word.empty() ? c.servants : "";
        std::vector<std::string> style;
        if (c.blocks) style.push_back("-deb=184");
        std::vector<std::string> master_words = style;
        if (!word.empty()) master_words.push_back(word);
        const std::string label = std::string(c.method) + "-" + std::to_string(&c - cases);

        command_options o;
        o.closure = usual_closure + "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n";
        const std::string settings = std::string("automatic accuracy = yes ;\n") + c.settings;
        const auto one = run_in(label + "/one", command_file("sim", c.method, "2 4 6", settings, o), style);
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        const auto master =
            run_in(label + "/master", command_file("sim", c.method, "2 4 6", settings + statement, o), master_words);
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;

        // Both went the same way through subintervals of the uneven lengths, the servants
        // started for each of them.
        EXPECT_TRUE(contains(one.out, c.uneven)) << one.out;
        EXPECT_EQ(subinterval_lines(master.out), subinterval_lines(one.out));
        if (c.subintervals > 0) {
            EXPECT_EQ(count_of(one.out, "Beginning subinterval number"), static_cast<std::size_t>(c.subintervals));
            EXPECT_EQ(count_of(master.out, "Servant to do multi-step calculation 3 started"),
                      static_cast<std::size_t>(c.subintervals));
        } else {
            EXPECT_TRUE(contains(master.out, "Servant to do multi-step calculation 3 started")) << master.out;
        }

        // Everything but what tells two runs apart (stamps, directory, command line and file).
        const std::set<std::string> found =
            c.blocks ? servant_runs::differing_tags(in(label + "/one") + "/sim.sl4", in(label + "/master") + "/sim.sl4")
                     : differing_headers(in(label + "/one"), in(label + "/master"), "sim.sl4");
        for (const std::string& header : found) EXPECT_TRUE(servant_runs::run_identity().contains(header)) << header;
        if (!c.blocks) {
            const auto h = har_test::headers_of(in(label + "/master"), "sim.sl4");
            ASSERT_TRUE(h.contains("CUMS"));
            EXPECT_NEAR(h.at("CUMS").reals().at(0), 7.0f, 0.05f);
        }
        for (const std::string& header : differing_headers(in(label + "/one"), in(label + "/master"), "sim-upd.har")) {
            EXPECT_TRUE(servant_runs::run_identity().contains(header)) << header;
        }
        const auto mine = har_test::headers_of(in(label + "/master"), "sim-upd.har");
        const auto theirs = har_test::headers_of(in(label + "/one"), "sim-upd.har");
        for (const char* header : {"UVAL", "VVAL", "XVAL", "YVAL"}) {
            ASSERT_TRUE(mine.contains(header) && theirs.contains(header)) << header;
            EXPECT_EQ(mine.at(header).reals(), theirs.at(header).reals()) << header;
        }
    }
}

}  // namespace
