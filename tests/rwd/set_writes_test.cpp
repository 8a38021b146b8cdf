// Sets written in GAMS form and to header-array files, and arrays as GAMS parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "har/new_file_close.h"
#include "rwd/set_writes.h"
#include "rwd_text_fixture.h"

namespace {

using rwd_text_fixture::contains;
using rwd_text_fixture::run;

class SetWrites : public rwd_text_fixture::test {
protected:
    void SetUp() override {
        rwd_text_fixture::test::SetUp();
        // Sets are numbered in the order listed: REG is 1, COM is 2 and N is 3. N has a size of 2
        // but no element names, which the refusal test below relies on.
        rwd_text_fixture::add_sets({{"REG", {"usa", "eu"}}, {"COM", {"food", "mfg", "svc"}}, {"N", {}, 2}});
        rwd_text_fixture::complete_sets();
    }
};

TEST_F(SetWrites, GamsSetDeclaration) {
    // Unit 0 sends the text to the run's own output, where the test can compare it.
    const auto o = run([&] { mgwse('g', 0, 1, "    ", "", errmes); });
    EXPECT_EQ(o.out, " \n SET REG /\n  \n usa\n eu\n \n /;\n");
}

// Zeros are left out of the listing because GAMS takes an entry that is not listed as zero.
TEST_F(SetWrites, GamsParameterSkipsZerosAndWritesItsSetsOnce) {
    // P(REG,COM) column-major: (usa,food)=1.5, (eu,mfg)=-2, the rest 0.
    const std::vector<float> p{1.5f, 0.0f, 0.0f, -2.0f, 0.0f, 0.0f};
    gams_array a;
    a.csdim = 2;
    a.arr = p;
    // The first subscript runs fastest, so (eu,mfg) is position 2 + 2*(2-1) = 4, the fourth value
    // of p.
    a.d = {2, 3, 1, 1, 1, 1, 1};
    a.csname = "PRICES_AND_MORE";
    a.stn = {1, 2};
    // One letter per set, w once its declaration has been written. COM is marked beforehand, so
    // the output declares REG alone; N is not an argument of the parameter and keeps its n.
    std::string setdn = "nwn";
    const auto o = run([&] { mgwrig(0, a, false, true, setdn, true, "prices", errmes); });
    EXPECT_EQ(o.out,
              " \n SET REG /\n  \n usa\n eu\n \n /;\n"
              " \n  %%WARNING. 'PRICES_AND_MORE' is declared as 'PRICES_AND' in the GAMS file (a name there has"
              " at most 10 characters).\n"
              " \n PARAMETER PRICES_AND(REG,COM) prices /\n  \n"
              " \"usa\".\"food\"     0.150000000000E+01\n"
              " \"eu\".\"mfg\"    -0.200000000000E+01\n"
              " \n /;\n");
    EXPECT_EQ(setdn, "wwn");
}

TEST_F(SetWrites, AllZeroParameterListsItsLastValueAndScalarsHaveNoSets) {
    const std::vector<int32_t> zeros(6, 0);
    gams_array a;
    // The integer kind takes its values from iarr and its sizes from id, in place of arr and d.
    a.dattp = 'i';
    a.csdim = 1;
    a.iarr = zeros;
    a.id = {6, 1, 1, 1, 1, 1, 1};
    a.csname = "Z";
    a.stn = {2};
    std::string setdn;
    auto o = run([&] { mgwrig(0, a, false, false, setdn, false, "", errmes); });
    // With nothing but zeros the last value is still listed, so the data between the slashes is
    // not empty. No SET text appears and setdn can be empty, because the fourth argument asks for
    // no declarations.
    EXPECT_EQ(o.out, " \n PARAMETER Z   /\n  \n \"svc\"     0.000000000000E+00\n \n /;\n");

    const std::vector<float> one{0.25f};
    gams_array s;
    s.arr = one;
    s.csname = "S";
    // csdim and stn keep their defaults: a value without arguments is declared as SCALAR and its
    // line carries no element names.
    o = run([&] { mgwrig(0, s, false, false, setdn, true, "share", errmes); });
    EXPECT_EQ(o.out, " \n SCALAR S share /\n  \n    0.250000000000E+00\n \n /;\n");
}

TEST_F(SetWrites, RefusedRequests) {
    gams_array a;
    a.dattp = 'x';
    std::string setdn;
    EXPECT_TRUE(rwd_text_fixture::contains(
        rwd_text_fixture::must_stop([&] { mgwrig(0, a, false, false, setdn, false, "", errmes); }).out,
        "E-Unexpected DATTP"));
    // Set 3 is N, which has no names to list, so its status u is refused.
    EXPECT_TRUE(rwd_text_fixture::contains(rwd_text_fixture::must_stop([&] { mgwse('g', 0, 3, "", "", errmes); }).out,
                                      "E-Unexpected STELST u"));
    EXPECT_TRUE(rwd_text_fixture::contains(rwd_text_fixture::must_stop([&] { mgwse('x', 0, 1, "", "", errmes); }).out,
                                      "E-Unexpected FLFORM: x"));
    // At least one of the two pass flags has to be true, since they decide which sets are written;
    // the stop comes before unit 0 could matter.
    EXPECT_TRUE(rwd_text_fixture::contains(
        rwd_text_fixture::must_stop([&] { mgwase('h', 0, false, false, errmes); }).out,
        "E-Expect FSTPAS or PostsimPass3 to be true here"));
}

class AllSets : public rwd_text_fixture::file_test {};

TEST_F(AllSets, NumberedHeadersMoveOnPastElementHeadersAndPartsAreKeptApart) {
    rwd_text_fixture::add_sets({{"A", {"a1", "a2"}}, {"B", {"b1"}}, {"C", {"c1"}}, {"D", {"d1"}}, {"N", {}, 1}});
    rwd_text_fixture::complete_sets();
    auto& m = mrmgcom1::vars();
    // Sets without a header name of their own take their number as four digits. C claims 0001
    // here, and with five sets the next number tried for A is 6, hence header 0006 in the dump.
    m.stelhd(3) = "0001";  // A's own number is taken: A goes to 1 + 5
    m.stelhd(2) = "ELB ";
    // D is set 4. Marking it post-simulation keeps it out of the first file and makes it the one
    // set of the second; N is in neither list of expected headers because it has no names.
    m.stpostsim(4) = "y";
    m.stlb(1) = fixed::make("first set", 80);
    const std::string file = scratch.file("sets.har");
    int32_t unit = open(file, "new");
    const auto o = run([&] { mgwase('h', unit, true, false, errmes); });
    // The file has to be closed before dump reads it back.
    clnwhf(unit, "keep", errmes);
    EXPECT_TRUE(contains(o.out, "  (Writing all sets with known elements.)\n  (Set 'A')\n  (Set 'B')\n  (Set 'C')\n")) << o.out;
    EXPECT_EQ(dump(file),
              "header 0006 layout=1C type=c storage=FULL dims=2\nlongname Set A            first set\n"
              "values \"a1\" \"a2\"\n"
              "header ELB layout=1C type=c storage=FULL dims=1\nlongname Set B\nvalues \"b1\"\n"
              "header 0001 layout=1C type=c storage=FULL dims=1\nlongname Set C\nvalues \"c1\"\n");
    // The third post-simulation pass writes only the post-simulation sets.
    const std::string post = scratch.file("post.har");
    unit = open(post, "new");
    run([&] { mgwase('h', unit, false, true, errmes); });
    clnwhf(unit, "keep", errmes);
    // D has no header name and nothing else claims its number, so it gets 0004 directly.
    EXPECT_TRUE(contains(dump(post), "header 0004 layout=1C type=c storage=FULL dims=1\nlongname Set D"));
}

}  // namespace
