// The advice to start with a larger left-hand-side store, on the example database: a store that
// only grew (its entries moved to larger arrays, the factorisation resuming where it stopped)
// cost the run nothing worth a word, so neither the step's note nor the end's ADVICE is said;
// a store too small for LU28's factors makes the run begin steps again, and then both are.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "ormasim/simulation_fixture.h"

namespace {

using namespace ormasim_run;

class store_advice : public simulation {};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const std::string advice = "  %% ADVICE. During this run MMNZ,MMNZ1 were\n       reallocated ";
const std::string step_note = " extra reallocations of MMNZ,MMNZ1. This may be\n";
const std::string redo = "(Redoing simulation with MMNZ allocation number ";

TEST_F(store_advice, is_given_only_when_the_store_made_the_run_begin_steps_again) {
    struct advice_case {
        const char* name;
        const char* statements;
        const char* start_line;  // the store's first sizes as the run echoes them ("" for none)
        bool redone;
    };
    for (const advice_case& c : {
             advice_case{"nostart", "", "", false},
             // grows once before the first factorisation and once inside it
             advice_case{"tiny", "start with MMNZ = 100 ;\n", "(Starting with MMNZ=100, MMNZ1=100, MMNZ2=100.)",
                         false},
             advice_case{"classic", "KorvineLU = no ;\nstart with MMNZ = 100 ;\n",
                         "(Starting with MMNZ=100, MMNZ1=100, MMNZ2=100.)", false},
             advice_case{"lu28", "KorvineLU = no ;\nM28 = yes ;\nstart with MMNZ = 360 ;\nstart with MMNZ1 = 360 ;\n",
                         "(Starting with MMNZ=360, MMNZ1=360, MMNZ2=360.)", true},
         }) {
        SCOPED_TRACE(c.name);
        const std::string cmf =
            command_file(c.name, "gragg", "2 4 6", "shock qe(\"hands\",\"amber\") = 10 ;\n", c.statements);
        const auto r = run(c.name, cmf);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
        EXPECT_TRUE(contains(r.out, c.start_line)) << r.out;
        if (*c.start_line != '\0') {
            // the store did grow: the memory report's last sizes are beyond the first ones
            const std::string sizes = "current values:    MMNZ=";
            const std::size_t last = r.out.rfind(sizes);
            ASSERT_NE(last, std::string::npos) << r.out;
            EXPECT_GT(std::stol(r.out.substr(last + sizes.size())), 1000) << r.out;
        }
        EXPECT_EQ(contains(r.out, redo), c.redone) << r.out;
        EXPECT_EQ(contains(r.out, advice), c.redone) << r.out;
        EXPECT_EQ(contains(r.out, "slowed down this run considerably."), c.redone) << r.out;
        EXPECT_EQ(contains(r.out, step_note), c.redone) << r.out;
        // once given, the step's note stands at every factorisation after the first redo
        if (c.redone) {
            EXPECT_GT(count_of(r.out, step_note), 10u) << r.out;
            EXPECT_EQ(count_of(r.out, advice), 1u) << r.out;
        }
        // the sizes that would have sufficed are reported either way
        EXPECT_TRUE(contains(r.out, "(Minimum values for successful completion seem to be:")) << r.out;
    }
}

}  // namespace
