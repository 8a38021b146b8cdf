// The tolerance statements of complementarities read from a real Command file through the
// statement store: values for the model's complementarities, statements taken once, and the
// statement shown at the name that is no complementarity's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdfile/cmdfile_fixture.h"
#include "driver/run_sim_complementarity.h"
#include "model/axt_reader_stores.h"

namespace {

using cmdfile_test::contains;

// Drives read_tolerances with statements parsed from Command file text and a hand-built model of
// two complementarities. Each test reads the statements, fills the pvcomp state through model(),
// then checks the tolerances or the stop message.
class ComplementarityTolerances : public cmdfile_test::fixture {
protected:
    void model() {
        pvcomp::mgalcp("p", 2, errmes);
        auto& c = pvcomp::vars();
        c.numcp = 2;
        // The name sits after a three-character prefix in a 20-wide field, so the widths must stay
        // as they are for the lookup by name to find it.
        c.cpchar(1) = "Lss" + fixed::make("FarmFloor", 20) + fixed::make("8", 20) + fixed::make("", 20);
        c.cpchar(2) = "Bss" + fixed::make("MilkBand", 20) + fixed::make("1", 20) + fixed::make("3", 20);
    }
};

TEST_F(ComplementarityTolerances, StatementsOfTheCommandFileGiveEachComplementarityItsTolerances) {
    ASSERT_EQ(read("complementarity expression_tolerance = 1e-3 ;\n"
                   "complementarity variable_tolerance = 0.5 milkband ;\n"
                   "complementarity tolerance = 0.25 FarmFloor ;\n")
                  .status,
              -1);
    model();
    const auto o = run_state::run([&] { run_sim_complementarity::read_tolerances(true, kvcm::vars().store, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    const auto& c = pvcomp::vars();
    // Complementarity 1 ends with 0.25 from the FarmFloor statement, whose plain "tolerance" sets
    // both values, in place of the unnamed 1e-3.
    EXPECT_FLOAT_EQ(c.cpeactol(1), 0.25f);
    EXPECT_FLOAT_EQ(c.cpbactol(1), 0.25f);
    // The unnamed statement reaches MilkBand too, while 0.5 arrives through "milkband", so names
    // match regardless of case.
    EXPECT_FLOAT_EQ(c.cpeactol(2), 1e-3f);
    EXPECT_FLOAT_EQ(c.cpbactol(2), 0.5f);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_LT(kvcm::vars().store.st(k), 0);  // every statement taken
}

TEST_F(ComplementarityTolerances, ANameThatIsNoComplementarityIsShownAndStops) {
    ASSERT_EQ(read("complementarity tolerance = 1e-4 BarleyCap ;\n").status, -1);
    model();
    const auto o = run_state::must_stop([&] { run_sim_complementarity::read_tolerances(true, kvcm::vars().store, errmes); });
    EXPECT_TRUE(contains(o.out, " Complementarity name \"BarleyCap\" not in model")) << o.out;
    // Character 34 is the B of BarleyCap, counted from 1, so rewording the statement above moves
    // this number.
    EXPECT_TRUE(contains(o.out, "Semantic error in Command file statement number 1 near\n       character number 34.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Complementarity name not found"));
    EXPECT_EQ(o.status, 1);
}

}  // namespace
