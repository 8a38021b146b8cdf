// Values of coefficients and variables written to header-array files (checked with the
// independent reader), copied into caller arrays, and the labelling put on them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "rwd/set_element_checks.h"
#include "rwd/value_writes.h"
#include "rwd_data_fixture.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_fixture::must_stop;
using rwd_data_model::data;

std::string hex(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(v));
    return buf;
}

// Builds the line as the dump shows real values, one pattern after each blank: {4.0f, 5.0f} gives
// "values 40800000 40a00000".
std::string values_line(const std::vector<float>& v) {
    std::string s = "values";
    for (const float x : v) s.append(1, ' ').append(hex(x));
    return s;
}

class ValueWrites : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        data().v = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};  // V(usa,food)=1 ... V(row,mfg)=6
    }
    // The dump of one file written by f on a new header-array file.
    template <class F>
    std::vector<std::string> written(F&& f) {
        // open, write, close and dump have to keep this order: the header-array file is complete
        // only after close_new, and the independent reader opens it by name. f receives the unit
        // and must leave it open.
        const int32_t unit = open("out.har", "new");
        f(unit);
        close_new(unit);
        return dump("out.har");
    }
    // Arguments for writing V over SREG at the single element mfg, the part that holds V(usa,mfg)
    // = 4 and V(eu,mfg) = 5. Tests change the destination or single fields of the result to get
    // the other cases.
    value_writes::mgwcvva_args restricted(std::string_view writeto, int32_t unit) {
        value_writes::mgwcvva_args a;
        a.csvctp = "cs";
        a.csvcno = 1;
        a.writeto = writeto;
        a.thiswrun = unit;
        a.headin = "VSUB";
        a.usearginfo = true;
        a.argsetno = {3, 2};
        // argeltno 0 takes the whole set of that argument; a positive number picks that element of
        // it, counted from 1.
        a.argeltno = {0, 2};  // SREG x "mfg"
        a.numsstouse = 2;
        return a;
    }
};

TEST_F(ValueWrites, WholeCoefficientGoesToOneLabelledHeader) {
    // An empty long name is replaced by one made from the item: just V here, but "x #exports by
    // region#" for a variable that has a description.
    const auto lines = written([&](int32_t unit) { mgwcuvv("cs", 1, "har", unit, "VVAL", "", false, false, errmes); });
    const std::vector<std::string> expected{"header VVAL layout=RE type=r storage=FULL dims=3,2",
                                            "longname V",
                                            "coefficient V",
                                            "set REG k usa,eu,row",
                                            "set COM k food,mfg",
                                            values_line(data().v)};
    EXPECT_EQ(lines, expected);
}

TEST_F(ValueWrites, RestrictedWriteOverSubsetAndElement) {
    const auto lines = written([&](int32_t unit) { mgwcvva(restricted("har", unit), errmes); });
    ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
    // The fixed argument keeps its place with size 1, so the header still has two dimensions. Its
    // label "mfg#2" records both the element's name and its number in COM.
    EXPECT_EQ(lines[0], "header VSUB layout=RE type=r storage=FULL dims=2,1");
    EXPECT_EQ(lines[3], "set SREG k usa,eu");
    EXPECT_EQ(lines[4], "set COM e mfg#2");
    EXPECT_EQ(lines[5], values_line({4.0f, 5.0f}));  // V(usa,mfg), V(eu,mfg)
}

TEST_F(ValueWrites, KindsAndLongNames) {
    data().n = {7, -8};
    // Three strings of 4 characters stored end to end: "ab  ", "cdef" and "gh  ". The dump shows
    // them without the trailing blanks.
    data().s = "ab  cdefgh  ";
    data().sc = {2.5f};
    data().x = {0.5f, 1.5f, 2.5f};
    const auto lines = written([&](int32_t unit) {
        mgwcuvv("cs", 2, "har", unit, "NINT", "%none%", false, false, errmes);
        // Strings are written with the destination "han" and reach the same file as the numeric
        // headers around them.
        mgwcuvv("cs", 3, "han", unit, "STRS", "strings here", false, false, errmes);
        mgwcuvv("cs", 4, "har", unit, "SCAL", "", false, false, errmes);
        mgwcuvv("vc", 1, "har", unit, "XVAR", "", false, false, errmes);
    });
    // Looks for a whole line anywhere in the dump, so the order of the four headers is not tested
    // here.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("header NINT layout=2I type=i storage=FULL dims=2,1")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("values 7 -8"));
    EXPECT_TRUE(has("longname strings here"));
    EXPECT_TRUE(has("values \"ab\" \"cdef\" \"gh\""));
    // A scalar has no arguments, hence nothing after "dims=".
    EXPECT_TRUE(has("header SCAL layout=RE type=r storage=FULL dims="));
    EXPECT_TRUE(has(values_line({2.5f})));
    EXPECT_TRUE(has("longname x #exports by region#"));
    EXPECT_TRUE(has(values_line(data().x)));
}

TEST_F(ValueWrites, UpdatedValuesComeFromTheUpdateArray) {
    // These differ from v at every position, so values taken from the wrong array would show.
    data().vupdate = {9.0f, 8.0f, 7.0f, 6.0f, 5.0f, 4.0f};
    const auto lines = written([&](int32_t unit) { mgwcuvv("uc", 1, "har", unit, "UPDV", "", false, false, errmes); });
    // back() on an empty vector is undefined, so the test must end here if there is no dump; the
    // values are the header's last line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), values_line(data().vupdate));
}

TEST_F(ValueWrites, DisplayGoesToThePrintedTables) {
    auto a = restricted("dsp", 0);
    // The part reaches the display printer, whatever that makes of it.
    const auto o = rwd_data_fixture::run([&] { mgwcvva(a, errmes); });
    // A stop names the routine it came from. Returning is accepted, and so is a stop inside the
    // printer, but not one in mgwcvva, which would mean that the destination was refused.
    EXPECT_FALSE(contains(o.out, "ROUTINE:MGWCVVA")) << o.out;
    if (o.status != -1) {
        EXPECT_TRUE(contains(o.out, "ROUTINE:MGDSP")) << o.out;
    }
}

TEST_F(ValueWrites, DebugSwitch233LeavesTheLabellingOut) {
    mgdebg::debg(233) = 1;
    const auto lines = written([&](int32_t unit) { mgwcuvv("cs", 1, "har", unit, "VVAL", "", false, false, errmes); });
    // rfind with position 0 tests whether the line begins with "set ". With the switch on, the set
    // labels are left out.
    for (const auto& line : lines) EXPECT_FALSE(line.rfind("set ", 0) == 0) << line;
}

TEST_F(ValueWrites, CopiesIntoCallerArrays) {
    // Gaps: the full shape, untouched positions kept.
    std::vector<float> out(8, -1.0f);
    value_writes::mgwcvva_args a = restricted("arr-gaps", 0);
    a.arrays.outarray = out;
    // The start position counts from 1, so V's six values would fill indexes 1 to 6 of out.
    // V(usa,mfg) is V's fourth value and lands at 1 + 3 = 4, V(eu,mfg) at 5; index 0 and index 7
    // lie outside V altogether.
    a.arrays.outarraystartpos = 2;
    mgwcvva(a, errmes);
    EXPECT_EQ(out, (std::vector<float>{-1.0f, -1.0f, -1.0f, -1.0f, 4.0f, 5.0f, -1.0f, -1.0f}));
    // No gaps: the written values one after another.
    std::vector<double> packed(2, 0.0);
    a = restricted("arr-nogaps", 0);
    // The flag selects the double array; setting outarraydbl alone does not say which target is
    // meant. The target refers to the caller's vector, which must stay alive and keep its size
    // until the call returns.
    a.arrays.copytooutarraydbl = true;
    a.arrays.outarraydbl = packed;
    mgwcvva(a, errmes);
    EXPECT_EQ(packed, (std::vector<double>{4.0, 5.0}));
    // The whole item; an integer coefficient into reals only when asked.
    std::vector<float> whole(6, 0.0f);
    value_writes::caller_arrays to;
    to.outarray = whole;
    mgccuvv("cs", 1, false, "arr-gaps", false, to, errmes);
    EXPECT_EQ(whole, data().v);
    data().n = {3, 4};
    std::vector<float> ints(2, 0.0f);
    to.outarray = ints;
    // The fifth argument permits the integer-to-real conversion. With false the same copy is
    // refused, as the refusals below show.
    mgccuvv("cs", 2, false, "arr-gaps", true, to, errmes);
    EXPECT_EQ(ints, (std::vector<float>{3.0f, 4.0f}));
    std::vector<int32_t> as_ints(2, 0);
    // Starting from an empty caller_arrays drops the real target, so that the integer array is the
    // only one set.
    to = {};
    to.copytooutintarray = true;
    to.outintarray = as_ints;
    mgccuvv("cs", 2, false, "arr-nogaps", false, to, errmes);
    EXPECT_EQ(as_ints, (std::vector<int32_t>{3, 4}));
}

TEST_F(ValueWrites, VariablesKeptInDoubleAreCopiedFromTheirDoubleValues) {
    data().x = {0.5f, 1.5f, 2.5f};
    // Every value differs from its counterpart in x, so a copy from the wrong array fails. 1.0/3.0
    // also changes when it passes through a float, which would reveal a detour through single
    // precision.
    data().xd = {0.125, 1.0 / 3.0, 2.75};
    mgbas1::vars().usedoublev = true;
    std::vector<double> out(3, 0.0);
    value_writes::caller_arrays to;
    to.copytooutarraydbl = true;
    to.outarraydbl = out;
    mgccuvv("vc", 1, false, "arr-gaps", false, to, errmes);
    EXPECT_EQ(out, data().xd);
}

// Each case breaks one rule on the way to a write or a copy, and must end the run with its own
// status and message. Most pass unit 0, because the request has to be refused before a file is
// used.
TEST_F(ValueWrites, RefusedWrites) {
    struct refusal {
        const char* what;
        std::function<void(std::string&)> call;
        int status;
        const char* message;
    };
    // Declared ahead of the cases because their calls capture it by reference.
    std::vector<float> out(6);
    const std::vector<refusal> cases{
        {"unknown destination", [&](std::string& e) { mgwcuvv("cs", 1, "xyz", 0, "", "", false, false, e); }, 4,
         "E-Invalid WriteTo value for MGWCUVV: xyz"},
        {"unknown destination", [&](std::string& e) { auto a = restricted("xyz", 0); mgwcvva(a, e); }, 1,
         "E-Invalid WriteTo value:xyz"},
        {"double copy to a file", [&](std::string& e) { auto a = restricted("har", 0); a.arrays.copytooutarraydbl = true; mgwcvva(a, e); },
         4, "E-Unexpected LocalWriteTo for copying to DBL: har"},
        {"packed copy of the whole item", [&](std::string& e) { value_writes::mgwcvva_args a; a.csvcno = 1; a.writeto = "arr-nogaps"; mgwcvva(a, e); },
         4, "E-Expect UseArgInfo true in arr-nogaps case"},
        {"integer into reals", [&](std::string& e) { value_writes::caller_arrays to; to.outarray = out; mgccuvv("cs", 2, false, "arr-gaps", false, to, e); },
         4, "E-Cannot copy to out array in integer case here"},
        {"strings into reals", [&](std::string& e) { value_writes::caller_arrays to; to.outarray = out; mgccuvv("cs", 3, false, "arr-gaps", true, to, e); },
         1, "holds strings, which cannot be taken here: the values must come from a real or integer coefficient."},
        {"substituted variable", [&](std::string& e) { mgwcuvv("vc", 2, "har", 0, "YVAR", "", false, false, e); }, 1,
         "E-Cannot write subbed out variable"},
        {"updated values of a variable", [&](std::string& e) { value_writes::caller_arrays to; to.outarray = out; mgccuvv("vc", 1, true, "arr-gaps", false, to, e); },
         4, "E-Impossible write for variable and update"},
        {"updated values without an update", [&](std::string& e) { mgwcuvv("uc", 4, "har", 0, "SCAL", "", false, false, e); }, 4,
         "E-Write for updated without formula"},
        {"set two SUBSET statements below", [&](std::string& e) { auto a = restricted("har", 0); a.argsetno = {4, 2}; a.argeltno = {}; mgwcvva(a, e); },
         1, "E-Not a subset"},
        {"element without its set", [&](std::string& e) { auto a = restricted("har", 0); a.argsetno = {0, 2}; a.argeltno = {1, 0}; mgwcvva(a, e); },
         4, "E-Invalid input ArgSet/EltNo information"},
    };
    for (const auto& c : cases) {
        // Every case starts with a blank error text, so nothing carries over from the case before.
        std::string e = fixed::blanks(256);
        const auto o = run_state::fresh_run([&] { c.call(e); });
        EXPECT_EQ(o.status, c.status) << c.what << o.out;
        EXPECT_TRUE(contains(o.out, c.message)) << c.what << o.out;
    }
    // The same refusal must also name the variable and its number, which the table above does not
    // check.
    const auto o = run_state::fresh_run([&] { mgwcuvv("vc", 2, "har", 0, "YVAR", "", false, false, errmes); });
    EXPECT_TRUE(contains(o.out, " Variable y number 2 has been subbed out or omitted")) << o.out;
}

TEST_F(ValueWrites, SubsetChainOfAWrite) {
    value_writes::subset_chain chain;
    // Argument 1 is written over SREG but declared over REG, which takes one SUBSET statement,
    // number 1. Argument 2 has the same set on both sides and argument 3 is a single element, so
    // neither needs a step and both count 0.
    const value_writes::args15 elements{0, 0, 1}, written{3, 2, 2}, full{1, 2, 2};
    parse_subsets("XCOF", 3, chain, false, 2, elements, written, full, errmes);
    EXPECT_EQ(chain.nssmap[0], 1);
    EXPECT_EQ(chain.nssmap[1], 0);
    EXPECT_EQ(chain.nssmap[2], 0);
    EXPECT_EQ(chain.ssdecn[0], 1);
    EXPECT_EQ(chain.ssmpsk[0], 0);  // SREG's map starts the store
    // An intertemporal written set counts its steps negative and keeps the subset number.
    mrmgcom1::vars().sttp(4) = "i";
    // Set 4 is placed in set 3, its direct superset, so one statement is enough; going on to REG
    // would take two, which a write refuses.
    const value_writes::args15 written2{4, 2}, full2{3, 2};
    parse_subsets("XCOF", 2, chain, false, 2, {}, written2, full2, errmes);
    EXPECT_EQ(chain.nssmap[0], -1);
    EXPECT_EQ(chain.ssmpsk[0], 2);
}

TEST_F(ValueWrites, LabellingForAWrite) {
    kvbas1_procedures::tphasetandeltinfo info;
    const value_writes::args15 sets{1, 2}, elements{0, 2};
    // Four strings are expected: the three names of REG and then mfg alone, since the second
    // argument is an element. The longest has 3 letters, so every name takes 3 characters and "eu"
    // is padded. argelad gives the position of an argument's first name, counted from 1, hence 4
    // for mfg.
    mghasecv("cs", 1, true, sets, elements, info, errmes);
    EXPECT_EQ(info.coeffdim, 2);
    EXPECT_EQ(std::string(info.argstatus.data(), 2), "ke");
    EXPECT_EQ(info.numstringsinstel, 4);
    EXPECT_EQ(info.lenstringsinstel, 3);
    EXPECT_EQ(std::string(info.stel->begin(), info.stel->end()), "usaeu rowmfg");
    EXPECT_EQ(info.argelad[1], 4);
    EXPECT_EQ(fixed::trim(info.argeltnames[0]), "mfg");
    EXPECT_EQ(fixed::trim(info.coeffplusargsasstring), "V(REG,\"mfg\":COM)");
    // An element of a set without names stays a set without names.
    const value_writes::args15 wsets{1, 5}, welements{0, 1};
    // info is reused without clearing, so the call must overwrite what the previous labelling
    // left: the element count and argelad[1] go back to 0 instead of keeping the values for mfg.
    mghasecv("cs", 5, true, wsets, welements, info, errmes);
    EXPECT_EQ(std::string(info.argstatus.data(), 2), "ku");
    EXPECT_EQ(info.numargwhichareelements, 0);
    EXPECT_EQ(info.argelad[1], 0);
    const auto o = must_stop([&] { mghasecv("vc", 2, false, {}, {}, info, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Variable not in condensed model")) << o.out;
}

}  // namespace
