// "CPU = each-action ;" on the main model: every step reports its longest formulas,
// submatrices, backsolves and updates, each report after the group of statements it covers.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ormasim/simulation_fixture.h"
#include "support/text_search.h"

namespace {

using namespace ormasim_run;
using test_support::count_of;

TEST_F(simulation, each_action_timing_reports_the_longest_actions_of_every_kind_at_every_step) {
    const std::string cmf =
        command_file("timed", "euler", "2", "shock qe(\"hands\",\"amber\") = 10 ;\n", "CPU = each-action ;\n");
    const auto r = run("timed", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " [Reporting CPU times for each action]")) << r.out;
    // Actions are timed while statements are echoed (the first step): each of its reports
    // follows the group of statements it covers.
    const std::size_t backsolve = r.out.find("(Beginning the backsolve after pass 1 ");
    const std::size_t update = r.out.find("(Beginning the update after pass 1 ");
    const std::size_t next = r.out.find("Beginning pass number 2 ");
    ASSERT_TRUE(backsolve != std::string::npos && update != std::string::npos && next != std::string::npos);
    const std::size_t submatrices = r.out.find(" Submatrix CPU times follow.");
    const std::size_t backsolves_report = r.out.find(" Backsolve CPU times follow.");
    const std::size_t updates_report = r.out.find(" Update CPU times follow.");
    EXPECT_LT(submatrices, backsolve);
    EXPECT_TRUE(backsolves_report > backsolve && backsolves_report < update);
    EXPECT_TRUE(updates_report > update && updates_report < next);
    EXPECT_GE(count_of(r.out, " Formula CPU times follow."), 1u);
    // At most ten entries each; the closing line names the same count as the heading.
    const std::regex heading(R"(Longest (\d+) (Formula|Submatrix|Backsolve|Update) CPU times follow\.)");
    std::size_t reports = 0;
    for (std::sregex_iterator i(r.out.begin(), r.out.end(), heading), end; i != end; ++i, ++reports) {
        const int k = std::stoi((*i)[1].str());
        EXPECT_GE(k, 1);
        EXPECT_LE(k, 10);
        const std::size_t closing = r.out.find("End of report of longest ", static_cast<std::size_t>(i->position()));
        ASSERT_NE(closing, std::string::npos);
        EXPECT_TRUE(r.out.compare(closing + 25, std::to_string(k).size() + 11, std::to_string(k) + " CPU times.") ==
                    0)
            << r.out.substr(closing, 60);
    }
    EXPECT_EQ(reports, count_of(r.out, "End of report of longest "));
    // The backsolve and update reports name what they timed.
    const std::size_t backsolves = r.out.find(" Backsolve CPU times follow.");
    ASSERT_NE(backsolves, std::string::npos);
    EXPECT_NE(r.out.find("sec. Bsolve. Var \"", backsolves), std::string::npos);
    const std::size_t updated = r.out.find(" Update CPU times follow.");
    ASSERT_NE(updated, std::string::npos);
    EXPECT_NE(r.out.find("sec. Update of Coefficient \"", updated), std::string::npos);
}

// "threads = N ;" gives the submatrices and the updates N threads, and an action of a kind
// with more than one is timed by the wall clock: its lines say "Elapsed". Formulas and
// backsolves keep one thread and CPU time. A count of 0 is taken as it stands and times by
// CPU, as 1 does.
TEST_F(simulation, the_thread_count_of_submatrices_and_updates_decides_how_they_are_timed) {
    const struct {
        const char* statement;
        bool wall_clock;
    } cases[] = {{"threads = 2 ;\n", true}, {"threads = 0 ;\n", false}, {"", false}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string name = "threads" + std::to_string(++k);
        const auto r = run(name, command_file(name, "euler", "2", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                              std::string("CPU = each-action ;\n") + c.statement));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const auto lines = [&](const std::string& clock, const std::string& action) {
            const std::regex line(" \\[" + clock + " [^\\]\n]* sec\\. " + action);
            return std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), line), std::sregex_iterator());
        };
        for (const char* action : {"Formula", "Submat\\.", "Bsolve\\.", "Update of Coefficient"}) {
            SCOPED_TRACE(action);
            const bool wall_clock = c.wall_clock && (action[0] == 'S' || action[0] == 'U');
            EXPECT_EQ(lines("Elapsed", action) > 0, wall_clock);
            EXPECT_EQ(lines("CPU", action) > 0, !wall_clock);
        }
    }
}

}  // namespace
