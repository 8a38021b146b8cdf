// The main model on the classic solve road with "share_memory yes ;" and the reuse of pivots
// chosen in the Command file: the swaps to the work files give every value back and the reuse
// takes the road the statements ask for, so the Solution file and the updated data are those of
// the run without sharing, bit for bit. (Without the statements a shared store keeps adding to
// no pivot set and takes in only entries above the diagonal blocks, and the last bits differ.)
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/servant_runs.h"
#include "support/text_search.h"

namespace {

using namespace ormasim_run;
using test_support::count_of;

// A later step's LHS has an entry in a diagonal block of the first step's permuted LHS: both
// runs take it into the pivot information kept ("modifying pivots") as "pivots modify LU48 =
// yes ;" asks, where the sharing run took in only entries above the blocks, analysed afresh and
// so rounded differently. Only the run's identity (time stamps, Command file) tells the files
// apart.
TEST_F(simulation, sharing_memory_gives_the_classic_road_results_bit_for_bit) {
    struct method_case {
        const char* name;
        const char* method;
        const char* steps;
        const char* extra;
    };
    const std::vector<method_case> cases = {
        {"euler3", "euler", "3", ""},
        {"gragg", "gragg", "2 4 6", ""},
        {"subintervals", "euler", "2 4 6", "subintervals = 2 ;\n"},
    };
    const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";
    const std::string modified = " as part of modifying pivots for reuse.)";
    for (const method_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string extra =
            std::string("KorvineLU = no ;\npivots keep adding LU48 = yes ;\npivots modify LU48 = yes ;\n") + c.extra;
        const std::string memory = std::string(c.name) + "-memory", shared = std::string(c.name) + "-shared";
        const auto plain = run("sim", command_file("sim", c.method, c.steps, shock, extra), {}, memory);
        ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
        const auto low =
            run("sim", command_file("sim", c.method, c.steps, shock, extra + "share_memory yes ;\n"), {}, shared);
        ASSERT_EQ(low.exit_status, 0) << low.out << low.err;
        EXPECT_TRUE(contains(low.out, " [Sharing memory.]")) << low.out;
        EXPECT_GT(count_of(plain.out, modified), 0u) << plain.out;
        EXPECT_EQ(count_of(low.out, modified), count_of(plain.out, modified)) << low.out;
        for (const char* file : {"sim.sl4", "sim-upd.har", "sim-out.har"}) {
            EXPECT_EQ(servant_runs::differing_beyond_identity(in(memory), in(shared), file), std::set<std::string>{})
                << file;
        }
    }
}

}  // namespace
