#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class ObjectSizes : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        // Sets: 1 of 3 elements, 2 of 4, 3 not yet sized, 4 and 5 of 50000, 6 the largest integer.
        m.ssz = {3, 4, -1, 50000, 50000, 2147483647, 1};
        m.stnam = {"three", "four", "later", "wide1", "wide2", "widest", "one"};
        // Coefficients: scalar real, string of length 12, real over (1,2), integer over 3,
        // real over (4,5), real over (6,7).
        m.numcs = 6;
        m.csnam = {"scalar      ", "text        ", "price       ", "unsized     ", "huge        ",
                   "widest      "};
        m.cstp = {"r", "s", "r", "i", "r", "r"};
        m.cschlen = {0, 12, 0, 0, 0, 0};
        m.csnind = {0, 0, 2, 1, 2, 2};
        m.csstnp = {1, 1, 1, 3, 4, 6};
        m.csstn = {1, 2, 3, 4, 5, 6, 7};
        // Variables: omitted over (4,5), condensed over (4,5).
        m.numvc = 2;
        m.vcnam = {"omitted        ", "placed         "};
        m.vcstat = {"o", "c"};
        m.vcnind = {2, 2, 0};
        m.vcstnp = {1, 1};
        m.vcstn = {4, 5};
    }
    std::string errmes = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();
};

TEST_F(ObjectSizes, Counts) {
    struct row {
        const char* kind;
        int32_t no;
        int64_t wide;
        int64_t bytes;
    };
    const std::vector<row> rows = {
        {"cs", 1, 1, 4}, {"cs", 2, 12, 12}, {"cs", 3, 12, 48}, {"cs", 5, 2'500'000'000, 10'000'000'000},
        {"vc", 1, 2'500'000'000, 10'000'000'000},
    };
    for (const row& r : rows) {
        int64_t wide = 0;
        int64_t bytes = 0;
        mgcvsizi8(r.kind, r.no, wide, errmes);
        mgcvsizbytes(r.kind, r.no, bytes, errmes);
        EXPECT_EQ(wide, r.wide) << r.kind << r.no;
        EXPECT_EQ(bytes, r.bytes) << r.kind << r.no;
        mgtarsz2(r.kind, r.no, errmes);  // no limit in this build
    }
    mgbas1::vars().usedoublec = true;
    int64_t bytes = 0;
    mgcvsizbytes("cs", 3, bytes, errmes);
    EXPECT_EQ(bytes, 96);

    int32_t narrow = 0;
    mgcvsiz("cs", 2, narrow, errmes);
    EXPECT_EQ(narrow, 12);
    mgcvsiz("cs", 6, narrow, errmes);  // exactly the largest integer passes
    EXPECT_EQ(narrow, 2147483647);
    mgcvsiz("vc", 1, narrow, errmes);  // an omitted variable is not checked
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ObjectSizes, FaultsStopTheRun) {
    struct row {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    int64_t wide = 0;
    int32_t narrow = 0;
    const std::vector<row> rows = {
        {"unsized set, the line naming it", [&] { mgcvsizi8("cs", 4, wide, errmes); },
         "Coefficient 'unsized' of the description files '' is over set 'later', whose SET statement has not run"},
        {"unsized set", [&] { mgcvsizi8("cs", 4, wide, errmes); }, "(E-Set size should not be negative)"},
        {"coefficient number", [&] { mgcvsizi8("cs", 7, wide, errmes); }, "(E - csno out of range)"},
        {"variable number", [&] { mgcvsiz("vc", 0, narrow, errmes); }, "(E - vcno out of range)"},
        {"kind", [&] { mgcvsizi8("eq", 1, wide, errmes); }, "(E-bad csvctp (cs/vc))"},
        {"32-bit coefficient", [&] { mgcvsiz("cs", 5, narrow, errmes); },
         "It seems that the array for Coefficient huge has size"},
        {"32-bit placed variable", [&] { mgcvsiz("vc", 2, narrow, errmes); }, "larger than 2147483647"},
    };
    for (const row& r : rows) {
        const auto o = must_stop(r.call);
        EXPECT_TRUE(contains(o.out, r.message)) << r.what << "\n" << o.out;
    }
    m.cstp(1) = "x";
    const auto o = must_stop([&] { mgtarsz2("cs", 1, errmes); });
    EXPECT_TRUE(contains(o.out, "(E-Unexpected CSTP: x)")) << o.out;
}

TEST_F(ObjectSizes, TableOfObjects) {
    // Object 2 is left out; object 3 takes the sets after object 2's.
    const std::vector<int32_t> obnind = {1, 2, 2};
    const std::vector<int32_t> obstn = {1, 1, 1, 2, 3};
    const std::vector<std::string> obinch = {"y", "n", "y"};
    const std::vector<int32_t> stsz = {3, 4, 5};
    std::vector<int32_t> obsz(3, -7);
    mgobsz(3, obnind, obstn, obinch, stsz, obsz, errmes);
    EXPECT_EQ(obsz, (std::vector<int32_t>{3, 0, 20}));
    const auto o = must_stop([&] { mgobsz(1, {0}, {}, {"?"}, stsz, obsz, errmes); });
    EXPECT_TRUE(contains(o.out, "(E-Unexpected OBINCH)")) << o.out;
}

}  // namespace
