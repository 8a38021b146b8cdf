#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "base/fixed_text.h"
#include "model/argument_sets.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

// Sets: 1 REG (a, b, c, d, e), 2 SUB (d, b, e) a subset of REG, 3 COM (x, y) not yet sized.
// Coefficient 1 over (COM, REG, REG); coefficient 2 scalar; variable 1 over REG.
class ArgumentSets : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        m.numst = 3;
        m.stnam = {fixed::make("REG", 12), fixed::make("SUB", 12), fixed::make("COM", 12)};
        m.stadd = {1, 6, 9};
        m.ssz = {5, 3, -1};
        std::vector<std::string> names;
        for (const char* n : {"a", "b", "c", "d", "e", "D", "b", "e", "x", "y"}) names.push_back(fixed::make(n, 12));
        pvinc3::vars().stel.store() = names;
        m.numcs = 2;
        m.csnind = {3, 0};
        m.csstnp = {1, 4};
        m.csstn = {3, 1, 1};
        m.numvc = 1;
        m.vcnind = {1, 0};
        m.vcstnp = {1};
        m.vcstn = {1};
        m.loopigarray.at(3).loopvalue = 2;
        m.rdcsn = {1};
        m.rdarg = {{3, 2, -3, 0, 0, 0, 0}};       // all of COM, all of SUB, element 3 of SUB
        m.rdseteltisin = {{0, 0, 2, 0, 0, 0, 0}};
        m.wrcsn = {1, 1, 1};
        m.wrarg = {{3, 4, -1, 0, 0, 0, 0}, {3, 1, 0, 0, 0, 0, 0}, {3, 1, 1, 0, 0, 0, 0}};
        m.wrseteltisin = {{0, 2, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0}, {0, 0, -1, 0, 0, 0, 0}};
        m.dscsn = {-1};
        m.dsarg = {{-5, 0, 0, 0, 0, 0, 0}};
        m.dsseteltisin = {{1, 0, 0, 0, 0, 0, 0}};
    }
    std::string errmes = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();
};

TEST_F(ArgumentSets, SetsAndSizes) {
    int32_t nind = -1;
    pvinc5::fifteen sets{};
    pvinc5::fifteen sizes{};
    pvinc5::getfullargsetno("cs", 1, nind, sets, errmes);
    pvinc5::getsizesarray("cs", 1, sizes, errmes);
    EXPECT_EQ(nind, 3);
    EXPECT_EQ(sets, (pvinc5::fifteen{3, 1, 1}));
    EXPECT_EQ(sizes, (pvinc5::fifteen{-1, 5, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    pvinc5::getfullargsetno("cs", 2, nind, sets, errmes);
    pvinc5::getsizesarray("cs", 2, sizes, errmes);
    EXPECT_EQ(nind, 0);
    EXPECT_EQ(sets, pvinc5::fifteen{});
    pvinc5::fifteen ones;
    ones.fill(1);
    EXPECT_EQ(sizes, ones);

    for (const auto& [kind, no, message] : std::vector<std::tuple<const char*, int32_t, std::string>>{
             {"cs", 0, "E-CSVCNO out of range (cs)"}, {"vc", 2, "E-CSVCNO out of range (vc)"},
             {"eq", 1, "E-Unexpected CSVCTP: eq"}}) {
        const auto o = must_stop([&] { pvinc5::getsizesarray(kind, no, sizes, errmes); });
        EXPECT_TRUE(contains(o.out, message)) << o.out;
    }
}

TEST_F(ArgumentSets, TableArguments) {
    struct row {
        const char* actp;
        const char* kind;
        int32_t table;
        pvinc5::seven sets;
        pvinc5::seven elements;
    };
    const std::vector<row> rows = {
        // Element 3 of SUB is "e", position 5 of REG.
        {"rd", "cs", 1, {3, 2, 1}, {0, 0, 5}},
        // A loop index over SUB (record 4, value 2: "b") and element 1 of REG.
        {"wr", "cs", 1, {3, 1, 1}, {0, 2, 1}},
        // Element 5 of REG in a DISPLAY of variable 1 (stored as -1).
        {"ds", "vc", 1, {1}, {5}},
    };
    for (const row& r : rows) {
        pvinc5::seven sets{};
        pvinc5::seven elements{};
        sets.fill(-9);
        pvinc5::getrwdseteltargno(r.actp, r.kind, r.table, sets, elements, errmes);
        EXPECT_EQ(sets, r.sets) << r.actp;
        EXPECT_EQ(elements, r.elements) << r.actp;
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ArgumentSets, TableFaultsStopTheRun) {
    const std::vector<std::tuple<const char*, int32_t, std::string>> rows = {
        {"wr", 2, "ArgEltNo(3)=0"},
        {"wr", 3, "E-Expect wrSetEltIsIn to be non-negative"},
        {"tr", 1, "E-Unexpected ACTP: tr"},
    };
    for (const auto& [actp, table, message] : rows) {
        pvinc5::seven sets{};
        pvinc5::seven elements{};
        const auto o = must_stop([&] { pvinc5::getrwdseteltargno(actp, "cs", table, sets, elements, errmes); });
        EXPECT_TRUE(contains(o.out, message)) << o.out;
    }
    // An element outside the object's set (COM sized by now).
    m.ssz(3) = 2;
    m.rdarg(1)[2] = -1;
    m.rdseteltisin(1)[2] = 3;
    pvinc5::seven sets{};
    pvinc5::seven elements{};
    const auto o = must_stop([&] { pvinc5::getrwdseteltargno("rd", "cs", 1, sets, elements, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Element x            not found in REG")) << o.out;
}

// An element position past the end of its set (SUB has 3) is the table file's fault: the run
// ends naming the header before another set's names are read.
TEST_F(ArgumentSets, ElementPositionsPastTheirSetAreRefused) {
    m.rdarg(1)[2] = -4;
    pvinc5::seven sets{};
    pvinc5::seven elements{};
    const auto o = must_stop([&] { pvinc5::getrwdseteltargno("rd", "cs", 1, sets, elements, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " %% Header 'RDAG' of the auxiliary table file: argument 3 of table entry 1 is "
                                "element 4 of set number 2, which the set does not have."))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-Bad auxiliary table file")) << o.out;
}

}  // namespace
