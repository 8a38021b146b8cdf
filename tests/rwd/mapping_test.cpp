// Set mappings written by element names or positions, and read back by names.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "base/run_control.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "rwd/mapping_reads.h"
#include "rwd/mapping_writes.h"
#include "rwd_text_fixture.h"
#include "tables/program_hooks.h"

namespace {

using rwd_text_fixture::contains;
using rwd_text_fixture::must_stop;
using rwd_text_fixture::run;
using args = std::array<int32_t, 15>;

constexpr int32_t COM = 1, SEC = 2, FOOD = 3;

class Mappings : public rwd_text_fixture::file_test {
protected:
    void SetUp() override {
        rwd_text_fixture::file_test::SetUp();
        // MAP from COM (3 elements) to SEC (2); FOOD = {grain, meat} is a subset of COM.
        rwd_text_fixture::add_sets(
            {{"COM", {"grain", "meat", "steel"}}, {"SEC", {"agr", "ind"}}, {"FOOD", {"grain", "meat"}}});
        rwd_text_fixture::complete_sets();
        rwd_text_fixture::add_subsets({{FOOD, COM, {1, 2}}});
        rwd_text_fixture::add_coefficients({{"MAP", {COM}, "i"}});
        auto& m = mrmgcom1::vars();
        m.csmpdm(1) = COM;
        m.csmpcd(1) = SEC;
        m.numfl = m.mmnfl = 1;
        m.flfm.assign(1, "h");
        values.integers[1] = {1, 1, 2};
        values.install();
        program_hooks::vars().mgal1cv2 = [](bool, bool, int32_t, std::string&) {};
    }
    // The text form of a write of MAP over set (or one element of it) on the terminal.
    std::string text(char wrmapc, int32_t set, int32_t elt = 0) {
        const args full{COM}, arg{set}, eltno{elt};
        return run([&] {
                   mgwmap(0, "", wrmapc, 1, elt > 0 ? 0 : set, full, arg, eltno, true, "", 0, 1, false, errmes);
               }).out;
    }
    // READ statement 1 of MAP over set (or one element) from header hd of the file on unit.
    void read(int32_t unit, const std::string& hd, int32_t set, int32_t elt = 0) {
        auto& m = mrmgcom1::vars();
        m.igtbn.assign(1, 1);
        m.rdcsn.assign(1, 1);
        m.rdfln.assign(1, 1);
        m.rdhd.assign(1, hd);
        const args full{COM}, arg{set}, eltno{elt};
        std::string dftopt = "   ";
        mgrmpe(1, unit, full, arg, eltno, 1, false, stored_strings{}, dftopt, errmes);
    }
};

TEST_F(Mappings, TextWritesOverSubsetsAndSingleElements) {
    const std::string food = text('c', FOOD);
    EXPECT_TRUE(contains(food, " ! Values of MAP(FOOD)")) << food;
    EXPECT_TRUE(contains(food, "\n 2 strings length 12 ;\n agr\n agr\n")) << food;
    EXPECT_TRUE(contains(text('p', FOOD), "\n 2 integer ;\n 1\n 1\n"));
    EXPECT_TRUE(contains(text('c', COM, 3), "\n 1 strings length 12 ;\n ind\n"));
}

TEST_F(Mappings, HeaderArrayNamesRoundTripWithBuiltLongName) {
    const std::string file = scratch.file("map.har");
    int32_t unit = open(file, "new");
    const args full{COM}, arg{COM}, none{};
    mgwmap(1, "MAP1", 'c', 1, COM, full, arg, none, true, "", unit, 1, false, errmes);
    mgwmap(1, "MAP2", 'p', 1, COM, full, arg, none, false, "given long name", unit, 1, false, errmes);
    auto put = [&](const std::string& hd, const std::vector<std::string>& names) {
        std::vector<std::string> padded;
        for (const auto& n : names) padded.push_back(fixed::make(n, 12));
        const auto n = static_cast<int32_t>(padded.size());
        putcv(unit, hd, padded, n, 1, n, 12, "names", errmes);
    };
    put("LOWR", {"AGR", "agr", "Ind"});  // other letter case, same names
    put("BAD1", {"agr", "xyz", "ind"});
    put("SHRT", {"agr"});
    clnwhf(unit, "keep", errmes);
    EXPECT_TRUE(contains(dump(file),
                         "header MAP1 layout=1C type=c storage=FULL dims=3\n"
                         "longname Mapping MAP from COM(3) to SEC(2)\n"
                         "values \"agr\" \"agr\" \"ind\"\n"
                         "header MAP2 layout=2I type=i storage=FULL dims=3,1\n"
                         "longname given long name\n"
                         "values 1 1 2\n"));

    unit = open(file, "old");
    values.integers[1] = {0, 0, 0};
    read(unit, "MAP1", COM);
    EXPECT_EQ(values.integers[1], (std::vector<int32_t>{1, 1, 2}));
    values.integers[1] = {0, 0, 0};
    read(unit, "LOWR", COM);
    EXPECT_EQ(values.integers[1], (std::vector<int32_t>{1, 1, 2}));
    // Over the subset FOOD, then one element: only those positions are written.
    values.integers[1] = {0, 0, 0};
    read(unit, "SHRT", COM, 3);
    EXPECT_EQ(values.integers[1], (std::vector<int32_t>{0, 0, 1}));
    values.integers[1] = {0, 0, 0};
    auto o = must_stop([&] { read(unit, "BAD1", COM); });
    EXPECT_TRUE(contains(o.out, "The element 'xyz' is not in the codomain of")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Element not in codomain"));
    o = must_stop([&] { read(unit, "MAP2", COM); });
    EXPECT_TRUE(contains(o.out, "E-Expected character data, found integer data")) << o.out;
    o = must_stop([&] { read(unit, "SHRT", FOOD); });
    EXPECT_TRUE(contains(o.out, "Expected 2 strings at header 'SHRT' but found 1.")) << o.out;
}

// From a text data file (a blank header): the names after the "how much data" line, whose
// layout code comes back; over the subset FOOD only its positions are written.
TEST_F(Mappings, TextFileNamesAndTheirLayoutCode) {
    auto& m = mrmgcom1::vars();
    m.igtbn.assign(1, 1);
    m.rdcsn.assign(1, 1);
    m.rdfln.assign(1, 1);
    m.rdhd.assign(1, "    ");
    const args full{COM}, food{FOOD}, none{};
    struct text_case {
        const char* what;
        std::string text;
        std::vector<int32_t> values;  // after the READ; empty: it stops
        std::string message;
    };
    const std::vector<text_case> cases{
        {"rows", "! kinds\n2 strings length 5 ;\nIND\nagr\n", {2, 1, 0}, ""},
        {"13 characters", "2 strings length 13 ;\nagr\nind\n", {},
         "Found strings of length 13 but expect strings of length 12 or less."},
        // The report names the file, not a unit without one.
        {"one short", "2 strings length 12 ;\nagr\n", {}, "   File is: map.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(scratch.file("map.txt")) << c.text; }
        int32_t unit = open("map.txt", "old", "formatted");
        values.integers[1] = {0, 0, 0};
        std::string dftopt = "zzz";
        const auto o = run([&] { mgrmpe(1, unit, full, food, none, 1, false, stored_strings{}, dftopt, errmes); });
        if (c.values.empty()) {
            EXPECT_EQ(o.status, 1) << o.out;
            EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        } else {
            EXPECT_EQ(o.status, -1) << o.out;
            EXPECT_EQ(dftopt, "row");
            clseq(unit, "keep", errmes);  // a stop closes it
        }
        const std::vector<int32_t> untouched{0, 0, 0};
        EXPECT_EQ(values.integers[1], c.values.empty() ? untouched : c.values);
    }
}

TEST_F(Mappings, FirstPassTakesTheAnswersStoredInThePreliminaryPass) {
    // READ number 7 from the terminal: its stored answers are header 0007.
    const std::string file = scratch.file("stored.har");
    int32_t rdtun = open(file, "new");
    std::vector<std::string> answers{fixed::make("ind", 12), fixed::make("AGR", 12), fixed::make("ind", 12)};
    putcv(rdtun, "0007", answers, 3, 1, 3, 12, "stored", errmes);
    clnwhf(rdtun, "keep", errmes);
    rdtun = open(file, "old");
    auto& m = mrmgcom1::vars();
    m.igtbn.assign(1, 7);
    m.rdcsn.assign(7, 1);
    m.rdfln.assign(7, -1);
    m.rdhd.assign(7, "    ");
    const args full{COM}, arg{COM}, none{};
    std::string dftopt = "   ";
    int32_t actun = 0;
    stored_strings stored;
    stored.fstpas = true;
    stored.rdtun = rdtun;
    values.integers[1] = {0, 0, 0};
    const auto o = run([&] { mgrmpe(1, actun, full, arg, none, 1, false, stored, dftopt, errmes); });
    EXPECT_EQ(actun, rdtun);
    EXPECT_EQ(values.integers[1], (std::vector<int32_t>{2, 1, 2}));
    EXPECT_FALSE(contains(o.out, "Please input them")) << o.out;
}

// The whole road of a READ from the terminal on the run's one stored-strings file: the
// preliminary pass prompts and keeps the answers as header 0007, the first pass takes them
// back from that file without prompting.
TEST_F(Mappings, TerminalAnswersOfThePreliminaryPassServeTheFirstPass) {
    auto& m = mrmgcom1::vars();
    m.igtbn.assign(1, 7);
    m.rdcsn.assign(7, 1);
    m.rdfln.assign(7, -1);
    m.rdhd.assign(7, "    ");
    { std::ofstream(scratch.file("answers.sti")) << "ind\nAgr\n"; }
    const int32_t answers = open("answers.sti", "old", "formatted");
    kvssti("u", answers, errmes);
    stored_strings stored;
    stored.rdtun = open("run.rdt", "new");
    const args full{COM}, food{FOOD}, none{};
    std::string dftopt = "   ";
    int32_t actun = 0;

    stored.prelim = true;
    values.integers[1] = {0, 0, 0};
    auto o = run([&] { mgrmpe(1, actun, full, food, none, 1, false, stored, dftopt, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "Just reading where the mapping maps the elements of \n  the subset FOOD.")) << o.out;
    EXPECT_TRUE(contains(o.out, "Expecting 2 character strings, all elements of\n   the set 'SEC'.")) << o.out;
    EXPECT_EQ(values.integers[1], (std::vector<int32_t>{2, 1, 0}));

    stored.prelim = false;
    stored.fstpas = true;
    values.integers[1] = {0, 0, 0};
    o = run([&] { mgrmpe(1, actun, full, food, none, 1, false, stored, dftopt, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(actun, stored.rdtun);
    EXPECT_FALSE(contains(o.out, "Please input them")) << o.out;
    EXPECT_EQ(values.integers[1], (std::vector<int32_t>{2, 1, 0}));
    clnwhf(stored.rdtun, "keep", errmes);
    EXPECT_TRUE(contains(dump(scratch.file("run.rdt")),
                         "header 0007 layout=1C type=c storage=FULL dims=2\n"
                         "longname Strings for MGRMPE: Read number 0007 from terminal\n"
                         "values \"ind\" \"Agr\"\n"));
}

TEST_F(Mappings, RefusedWrites) {
    const args full{COM}, arg{COM}, none{};
    auto o = must_stop([&] { mgwmap(1, "MAPXX", 'c', 1, COM, full, arg, none, true, "", 0, 1, false, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Cannot write header longer than 4 here"));
    const args sec{SEC};
    o = must_stop([&] { mgwmap(0, "", 'c', 1, SEC, full, sec, none, true, "", 0, 1, false, errmes); });
    EXPECT_TRUE(contains(o.out, "ArgSetNo(1)=2, FullArgSetNo(1)=1"));
    EXPECT_TRUE(contains(o.out, "E-Not a subset"));
}

}  // namespace
