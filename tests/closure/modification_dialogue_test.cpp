// The closure modification dialogue driven by stored answers: commands that change,
// report, save and finish a closure, wrong commands in and out of recovery mode, and the
// saved Environment file read back in the style it was written in.
#include "closure/closure_modification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "closure/closure_model.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "closure/saved_closures.h"
#include "startup/input_support.h"

namespace {

using run_state::contains;

// 12 columns and 8 equations: 4 exogenous components make a valid closure. The closure
// before the dialogue: pzone, gdpx and tstep 1 exogenous.
environment_file::closure start() {
    environment_file::closure c;
    c.model = fixed::make("TOYS", 8);
    c.versn = 3;
    c.modid = fixed::make("Toys:invented-closure-test", 60);
    c.nvar = 5;
    c.vnam = {fixed::make("xflow", 15), fixed::make("pzone", 15), fixed::make("gdpx", 15), fixed::make("hole", 15),
              fixed::make("tstep", 15)};
    c.ncomp = {6, 2, 1, 0, 3};
    // 2 + 1 + 1 = 4 exogenous. Only tstep is split, so exlst holds its component 1 and endlst its
    // components 2 and 3; pzone, gdpx and xflow are whole and need no entries.
    c.excmp = {0, 2, 1, 0, 1};
    c.exlst = {1};
    c.texlst = 1;
    c.endcmp = {6, 0, 0, 0, 2};
    c.endlst = {2, 3};
    c.tndlst = 2;
    return c;
}

// Also compares names, sizes and modid, so it serves for a closure read back from a file as well
// as for one changed in memory. model, versn and nvar are not compared.
void expect_same(const environment_file::closure& got, const environment_file::closure& want) {
    EXPECT_EQ(got.vnam, want.vnam);
    EXPECT_EQ(got.ncomp, want.ncomp);
    EXPECT_EQ(got.excmp, want.excmp);
    EXPECT_EQ(got.exlst, want.exlst);
    EXPECT_EQ(got.texlst, want.texlst);
    EXPECT_EQ(got.endcmp, want.endcmp);
    EXPECT_EQ(got.endlst, want.endlst);
    EXPECT_EQ(got.tndlst, want.tndlst);
    EXPECT_EQ(got.modid, want.modid);
}

// Each case stores the typed lines, runs enmod on the member closure and then checks what it left
// in c, enfil and enok.
class ModificationDialogue : public input_support::prompted_test {
protected:
    void SetUp() override {
        prompted_test::SetUp();
        begin();
    }
    // Gives each case the starting closure and an empty file name again; enmod changes both in
    // place, so a loop has to call this after fresh().
    void begin() {
        closure_model::fill();
        kvunit("new", unit1, errmes);
        c = start();
        enfil.clear();
    }
    run_state::outcome modify(const std::string& typed, bool recovery) {
        answers(typed, recovery);
        const auto table = closure_tables::condensed_variables(false, true);
        const closure_modification::dialogue d{
            .table = table, .ssinav = true, .nequat = 8, .unit1 = unit1, .prognv = "ormasim 1.0"};
        // Flipped before each run so that the value going in varies. In the loop over styles the
        // second run enters with false and must still come out true; the aborted dialogue in
        // recovery mode enters with true and must come out false.
        enok = !enok;
        return run_state::run([&] { enmod(d, c, enfil, enok, errmes); });
    }
    environment_file::closure read_back(const std::string& file, std::string_view style) {
        return saved_closures::read_back(file, style, 5, 12, errmes);
    }

    int32_t unit1 = 0;
    environment_file::closure c;
    std::string enfil;
    bool enok = false;
};

TEST_F(ModificationDialogue, ChangedSavedAndFinishedInEachStyle) {
    // xflow 2 becomes exogenous and gdpx endogenous.
    environment_file::closure want = start();
    // 1 + 2 + 0 + 0 + 1 is again 4 exogenous. exlst is xflow 2 and tstep 1; endlst is xflow 1 3 4
    // 5 6 followed by tstep 2 3.
    want.excmp = {1, 2, 0, 0, 1};
    want.exlst = {2, 1};
    want.texlst = 2;
    want.endcmp = {5, 0, 1, 0, 2};
    want.endlst = {1, 3, 4, 5, 6, 2, 3};
    want.tndlst = 7;
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        fresh();
        begin();
        kvbas1_variables::vars().programenvfilewritetype = style;
        // "sn gdpx" leaves 3 exogenous, hence the request for 1 more, which "SXS xflow" with count
        // 1 and component 2 meets. The swap of pzone with gdpx is turned down, 2 components
        // against 1, without ending the run or changing the closure. Commands are accepted in
        // capitals and in a longer form, SaveIt.
        const auto o = modify(
            "\nwx pzone\nsn gdpx\nSXS xflow\n1\n2\nsw pzone gdpx\nSaveIt\nkept_" + std::string(style) + "\nf\n",
            false);
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(enok);
        expect_same(c, want);
        for (const char* text :
             {"(Starting modifying your current closure.)", "All of the 2 component(s) of 'pzone' are exogenous.",
              "(You require 1 more exogenous.)", "'pzone' does not have the same number of components as 'gdpx'.",
              "ENVIRONMENT FILE TO BE SAVED", "(Environment saved.)", "(Finished specifying closure.)"}) {
            EXPECT_TRUE(contains(o.out, text)) << text << "\n" << o.out;
        }
        const std::string file = "kept_" + std::string(style) + ".en4";
        // The name was typed without a suffix; enfil returns it with .en4 added.
        EXPECT_EQ(enfil, file);
        // The file records its style, so it reads back as written.
        expect_same(read_back(file, style), want);
        if (std::string(style) == "ha") {
            EXPECT_TRUE(har_test::headers_of(scratch.str(), file).contains("XXWT"));
        }
    }
}

TEST_F(ModificationDialogue, RecoveryModeAsksAgainAndAbortKeepsTheClosure) {
    // "sx xflow" makes 4 + 6 = 10 components exogenous and leaves 2 of the 8 endogenous ones
    // needed, so "f" and "save" are both refused. The first "a" is answered "n" and the dialogue
    // goes on. "sn xflow" makes the closure valid again, so the next "save" gets as far as asking
    // for a file name. The last "a" is confirmed by the empty line.
    const auto o = modify(
        "zz\n?sw\nsx xflow\nf\nsave\nwn zz gdpx\na\nn\nsn xflow\nsave\nnodir/x\nn\nsxs tstep\n5\n2\nx\na\n\n", true);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(enok);
    expect_same(c, start());
    for (const char* text : {"This is not one of the expected commands.", "(Enter '?' for a list of legal commands)",
                             "To SWAP two variables.", "(You require 6 more endogenous.)",
                             "(Because your current closure is invalid,", "(Your current closure cannot be used,",
                             "There is no variable called 'zz'.", "(Continuing to modify your current closure.)",
                             "(Current closure NOT saved to an Environment file.)",
                             " No change made to the variable 'tstep'.)",
                             "(Giving up attempt to specify closure.)"}) {
        EXPECT_TRUE(contains(o.out, text)) << text << "\n" << o.out;
    }
    // No save succeeded, neither with the invalid closure nor under the name in a missing
    // directory, so no file name may be handed back.
    EXPECT_TRUE(enfil.empty());
}

TEST_F(ModificationDialogue, OutsideRecoveryModeAWrongCommandEndsTheRun) {
    // "sn gdpx" takes the closure from 4 to 3 exogenous, which is why finishing and saving fail in
    // the second and third case. Errors that recovery mode answers with a new prompt give status 1
    // here.
    const std::pair<const char*, const char*> cases[] = {
        {"zz\n", "This is not one of the expected commands."},
        {"sn gdpx\nf\n", "you must use the 'a' command to finish closure selection.)"},
        {"sn gdpx\nsave\n", " and will NOT be saved to an Environment file.)"},
        {"wx zz\n", "There is no variable called 'zz'."},
        {"sx\n", "No variables specified. (No change made.)"},
    };
    // A run that was ended leaves its state behind, so each case starts with fresh() and begin().
    for (const auto& [typed, says] : cases) {
        SCOPED_TRACE(typed);
        fresh();
        begin();
        const auto o = modify(typed, false);
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, says)) << o.out;
    }
    // Aborting needs no confirmation there.
    fresh();
    begin();
    const auto o = modify("sn pzone\na\n", false);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(enok);
    EXPECT_TRUE(contains(o.out, "(Aborting in non-recovery mode)")) << o.out;
    // "sn pzone" had already cut the exogenous components from 4 to 2, so equality with start()
    // shows that aborting puts back the closure the dialogue was entered with.
    expect_same(c, start());
}

}  // namespace
