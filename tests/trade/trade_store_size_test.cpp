// The size of the first nonzero store is bookkeeping: a run whose store starts small and
// must grow while the step's equations are gathered gives the results of the run whose store
// has room from the start, bit for bit, and reuses the pivots where that run does.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/text_search.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";

class trade_store_size : public trade_run {
protected:
    // Every header of numbers (real or integer) of the file, as the file holds them: the real
    // values as their 4-byte patterns.
    std::map<std::string, std::vector<std::string>> numbers(const std::string& file) {
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& [name, h] : headers(file))
            if (!contains(h.head, "type=c")) out[name] = h.values;
        return out;
    }
};

struct size_case {
    const char* name;
    const char* method;
    const char* steps;
    std::string options;  // in both runs
};

TEST_F(trade_store_size, a_small_first_store_gives_the_results_of_a_roomy_one) {
    const std::vector<size_case> cases = {
        {"johansen", "euler", "1", ""},
        {"gragg", "gragg", "2 4 6", ""},
        {"gragg-scaled", "gragg", "2 4 6", "scale equations = yes ;\n"},
        {"classic-gragg", "gragg", "2 4 6", "KorvineLU = no ;\n"},
    };
    const std::string reused = " ReUse of pivots successful", failed = "Failed Reusing pivots";
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string roomy = std::string(c.name) + "-roomy", small = std::string(c.name) + "-small";
        const auto want = run(roomy, command_file(roomy, c.method, c.steps, shocks, c.options));
        ASSERT_EQ(want.exit_status, 0) << want.out << want.err;
        const auto got =
            run(small, command_file(small, c.method, c.steps, shocks, c.options + "start with MMNZ = 60 ;\n"));
        ASSERT_EQ(got.exit_status, 0) << got.out << got.err;
        // The small store overflowed and was gathered into a larger one; the roomy one was not.
        EXPECT_TRUE(contains(got.out, "[Organising LHS into memory - are ")) << got.out;
        EXPECT_FALSE(contains(want.out, "[Organising LHS into memory - are ")) << want.out;

        const auto sg = numbers(small + ".sl4"), sw = numbers(roomy + ".sl4");
        ASSERT_TRUE(sw.contains("CUMS"));
        EXPECT_EQ(sg, sw);
        EXPECT_EQ(numbers(small + "-upd.har"), numbers(roomy + "-upd.har"));
        EXPECT_EQ(test_support::count_of(got.out, reused), test_support::count_of(want.out, reused));
        EXPECT_FALSE(contains(got.out, failed)) << got.out;
    }
}

}  // namespace
