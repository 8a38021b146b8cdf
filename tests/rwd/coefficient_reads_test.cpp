// READs into coefficients from header-array files that the library's writers produced:
// whole arrays, parts over subsets and single elements, every value kind, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rwd/coefficient_reads.h"
#include "rwd/value_writes.h"
#include "rwd_data_fixture.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_fixture::must_stop;
using rwd_data_model::data;

// The values run down the first argument fastest: three REG elements for the first COM element,
// then three for the second. Element (r, c) is at index (r-1) + 3*(c-1), so (2, 2) is index 4 and
// holds 5.
const std::vector<float> original{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};

// Each test starts from a file the library's own writers made out of known data, with that data
// then overwritten in memory. Whatever a test finds afterwards was therefore put there by the
// read, or is still the filler.
class CoefficientReads : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        data().v = original;
        data().n = {7, -8};
        data().s = "ab  cdefgh  ";
        const int32_t unit = open("in.har", "new");
        mgwcuvv("cs", 1, "har", unit, "VVAL", "", false, false, errmes);
        mgwcuvv("cs", 2, "har", unit, "NINT", "", false, false, errmes);
        mgwcuvv("cs", 3, "har", unit, "STRS", "", false, false, errmes);
        // The sets come first, then the elements: 0 keeps the argument running over its whole set,
        // while a nonzero number fixes it at that element.
        write_part(unit, "VSUB", {3, 2}, {0, 0});   // SREG x COM
        write_part(unit, "VMFG", {1, 2}, {0, 2});   // REG x "mfg"
        // The file has to be closed as a new one before it can be opened again for reading.
        close_new(unit);
        in = open("in.har", "old");
        // No written value is -1, so a -1 left after a read marks an element the read did not
        // touch.
        data().v.assign(6, -1.0f);
        data().n = {0, 0};
        data().s = std::string(12, ' ');
    }
    void write_part(int32_t unit, std::string_view header, value_writes::args15 sets, value_writes::args15 elements) {
        value_writes::mgwcvva_args a;
        a.csvcno = 1;
        a.writeto = "har";
        a.thiswrun = unit;
        a.headin = header;
        a.usearginfo = true;
        a.argsetno = sets;
        a.argeltno = elements;
        a.numsstouse = 2;
        mgwcvva(a, errmes);
    }
    // The defaults describe a read of coefficient 1 over its full sets, REG by COM. Tests change
    // single fields of the result to reach the other paths.
    coefficient_reads::mgrdpcu_args read(std::string_view header, int32_t cs = 1,
                                         coefficient_reads::args7 sets = {1, 2}, coefficient_reads::args7 elements = {}) {
        coefficient_reads::mgrdpcu_args a;
        a.readunit = in;
        a.header = header;
        a.csno = cs;
        a.rdargsetno = sets;
        a.rdargeltno = elements;
        a.chstel = "wfnn";  // as a run with a Command file starts
        return a;
    }
    int32_t in = 0;
    // Starts nonblank so that a test can see the read blank it at its old length.
    std::string txoo = "xyz";
};

TEST_F(CoefficientReads, WholeArraysOfEveryKind) {
    mgrdpcu(read("VVAL"), txoo, errmes);
    EXPECT_EQ(data().v, original);
    EXPECT_EQ(txoo, "   ");
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    // Coefficient 2 has one argument over COM, hence two integers; coefficient 3 runs over REG,
    // three strings of four characters, "ab  ", "cdef" and "gh  ".
    mgrdpcu(read("NINT", 2, {2}), txoo, errmes);
    EXPECT_EQ(data().n, (std::vector<int32_t>{7, -8}));
    mgrdpcu(read("STRS", 3, {1}), txoo, errmes);
    EXPECT_EQ(data().s, "ab  cdefgh  ");
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
}

TEST_F(CoefficientReads, PartsOverASubsetAndAnElement) {
    mgrdpcu(read("VSUB", 1, {3, 2}), txoo, errmes);
    // SREG holds the first two REG elements, so indexes 0, 1, 3 and 4 are filled, and the third
    // REG element keeps -1 in both columns.
    EXPECT_EQ(data().v, (std::vector<float>{1.0f, 2.0f, -1.0f, 4.0f, 5.0f, -1.0f}));
    data().v.assign(6, -1.0f);
    mgrdpcu(read("VMFG", 1, {1, 2}, {0, 2}), txoo, errmes);
    EXPECT_EQ(data().v, (std::vector<float>{-1.0f, -1.0f, -1.0f, 4.0f, 5.0f, 6.0f}));
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    // The exact check compares the element on the file with the one read into.
    auto exact = read("VMFG", 1, {1, 2}, {0, 2});
    exact.chstel = "ffny";
    mgrdpcu(exact, txoo, errmes);
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    // The target becomes COM element 1, food, while the header was written for element 2, mfg. The
    // mismatch ends the run, so the read goes through fresh_run.
    exact.rdargeltno = {0, 1};
    const auto o = run_state::fresh_run([&] { mgrdpcu(exact, txoo, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "%% Element at argument 2 on file 'in.har' is 'mfg' but expected 'food'.")) << o.out;
}

TEST_F(CoefficientReads, DoublePrecisionAndUpdateArrays) {
    mgbas1::vars().usedoublec = true;
    mgrdpcu(read("VVAL"), txoo, errmes);
    EXPECT_EQ(data().vd, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // The single-precision array keeps its filler: the flag redirects the values and does not
    // duplicate them.
    EXPECT_EQ(data().v, std::vector<float>(6, -1.0f));
    mgbas1::vars().usedoublec = false;
    auto a = read("VVAL");
    // This target sends the values to the update array instead of the coefficient itself.
    a.actp = "uc";
    mgrdpcu(a, txoo, errmes);
    EXPECT_EQ(data().vupdate, original);
}

TEST_F(CoefficientReads, AnUnallocatedCoefficientIsAllocatedFirst) {
    mrmgcom1::vars().csisallocated(1) = false;
    int32_t allocated = 0;
    // The hook stands in for the allocator. It must set the flag itself, and it records the number
    // it was called with to prove that the read asked for coefficient 1.
    program_hooks::vars().mgal1cv2 = [&](bool, bool, int32_t cs, std::string&) {
        allocated = cs;
        mrmgcom1::vars().csisallocated(cs) = true;
    };
    mgrdpcu(read("VVAL"), txoo, errmes);
    EXPECT_EQ(allocated, 1);
    EXPECT_EQ(data().v, original);
}

TEST_F(CoefficientReads, Refusals) {
    struct refusal {
        const char* what;
        coefficient_reads::mgrdpcu_args a;
        const char* message;
        // Status 1 marks an error in the user's input, 4 a bad argument from the calling code.
        int status;
    };
    auto kind = read("VVAL");
    kind.filetype = "x";
    auto actp = read("VVAL");
    actp.actp = "zz";
    const std::vector<refusal> cases{
        // The READ's sets come from the table file: the user's error.
        {"set two SUBSET statements below", read("VSUB", 1, {4, 2}), "E-Expect subset", 1},
        {"file type", kind, "E-Unexpected FileType: x", 4},
        {"target", actp, "E-Unexpected ACTP: zz", 4},
    };
    for (const auto& c : cases) {
        const auto o = run_state::fresh_run([&] { mgrdpcu(c.a, txoo, errmes); });
        EXPECT_EQ(o.status, c.status) << c.what << o.out;
        EXPECT_TRUE(contains(o.out, c.message)) << c.what << o.out;
    }
    // Set 3 is accepted for this argument in the subset test, but set 4 is refused, and the
    // message names both sets with their numbers.
    const auto o = run_state::fresh_run([&] { mgrdpcu(read("VSUB", 1, {4, 2}), txoo, errmes); });
    EXPECT_TRUE(contains(o.out, "RDArgSetNo set is \"EU\" 4, CS set is \"REG\" 1")) << o.out;
    const auto missing = run_state::fresh_run([&] { mgrdpcu(read("NONE"), txoo, errmes); });
    EXPECT_EQ(missing.status, 1) << missing.out;
}

TEST_F(CoefficientReads, DifferentElementNamesEndTheRunByDefault) {
    // Runs as a separate program, so its exit status is that of a real process. Both output
    // streams are joined because the test does not care which one carries a message.
    const auto r = test_support::run_test_program("rwd_data_check_on_read", {});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::string all = r.out + r.err;
    EXPECT_TRUE(contains(all, "%% Element number 1 in set at argument 1 on file")) << all;
    EXPECT_TRUE(contains(all, "is 'can' but")) << all;
    EXPECT_TRUE(contains(all, "expected 'usa'.")) << all;
    EXPECT_TRUE(contains(all, "(Element information mismatch reading from header 'VVAL')")) << all;
    EXPECT_TRUE(contains(all, " You can turn off check-on-read.")) << all;
    EXPECT_TRUE(contains(all, "E:Check-on-read fatal error")) << all;
}

}  // namespace
