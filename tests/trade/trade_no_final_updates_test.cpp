// The trade program run with "NUD = yes ;": the simulation without the final update of the
// data leaves none of its work files behind and times only the updates it did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade_fixture.h"

namespace trade_test {
namespace {

using no_final_updates = trade_run;

// The files of the folder that the run made for its own use (the updated values of each
// calculation, kept for the extrapolation of the data).
std::vector<std::string> work_files_left(const fs::path& folder) {
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".uc5" || ext == ".uc6" || ext == ".uc7" || ext == ".uc8") left.push_back(e.path().filename());
    }
    return left;
}

TEST_F(no_final_updates, the_run_leaves_no_work_files_and_times_only_its_updates) {
    struct nud_case {
        const char* name;
        const char* method;
        const char* steps;
        const char* extra;
        bool updates;  // some step is updated (every one but the last of a single calculation)
    };
    const std::vector<nud_case> cases = {
        {"onestep", "johansen", "1", "", false},
        {"single", "euler", "3", "", true},
        {"three", "gragg", "2 4 6", "", true},
        {"split", "euler", "1 2 3", "subintervals = 2 ;\n", true},
        {"served", "euler", "1 2 3", "servants = 2 ;\n", true},
    };
    const std::string shock = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    for (const nud_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.method, c.steps, shock, std::string("NUD = yes ;\n") + c.extra));
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(fs::exists(dir.file(std::string(c.name) + ".sl4")));
        EXPECT_EQ(work_files_left(dir.path()), std::vector<std::string>{}) << r.out;
        EXPECT_FALSE(contains(r.out, "****")) << r.out;
        EXPECT_EQ(contains(r.out, " Elapsed time for update is:"), c.updates) << r.out;
    }
}

}  // namespace
}  // namespace trade_test
