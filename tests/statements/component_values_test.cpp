// Values of a quantity copied into arrays, the names of single components, and the step
// dump of all current values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_passes.h"
#include "statement_model.h"
#include "statements/component_values.h"
#include "tables/condensation_tables.h"
#include "tables/program_hooks.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using run_state::run;

// Sets REG (AUS EU USA), COM (food mfg), NUM (2 elements, names unknown). Coefficients
// 1 SCAL, 2 V(REG,COM), 3 N(NUM) integer, 4 P(REG) post-simulation; variables 1 x(REG)
// condensed, 2 y(COM) omitted, 3 z backsolved ("B": copied, but not dumped).
class ComponentValues : public statement_model::test {
protected:
    // The hooks set here capture this and hand out pointers into reals and ints, so they can be
    // called only while the fixture exists.
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"REG", {"AUS", "EU", "USA"}}, {"COM", {"food", "mfg"}}, {"NUM", {}, 2}});
        statement_model::add_coefficients({{"SCAL", {}}, {"V", {1, 2}}, {"N", {3}, "i"}, {"P", {1}}});
        mrmgcom1::vars().cspostsim(4) = "y";
        statement_model::add_variables({{"x", {1}}, {"y", {2}}, {"z", {}}}, {"c", "o", "B"});
        auto& views = program_hooks::vars();
        // Number 3 gets a one-dimensional integer view of two values; any other number gets the 3
        // by 2 real view, whatever sets it was declared with.
        views.mgctp = [this](int32_t csno, auto& cvrp, auto&, auto& cvip, auto&, std::string&) {
            if (csno == 3) {
                cvip.slot(1) = {ints.data(), 1, {2}};
            } else {
                cvrp.slot(2) = {reals.data(), 2, {3, 2}};
            }
        };
        // The variable number is ignored, so each variable shows the first three values of reals:
        // 1.5, 2.5, 3.5.
        views.mgvtp = [this](int32_t, auto& cvrp, auto&, auto&, auto&, std::string&) {
            cvrp.slot(1) = {reals.data(), 1, {3}};
        };
    }

    std::string name(const char* kind, int32_t number, bool usecmpno, int32_t cmpno, std::array<int32_t, 7> args = {},
                     const char* sep = ",", bool addquo = false) {
        // The question marks and the length of -1 are there to be overwritten: leftover filler or
        // an unset length fails the comparison with the trimmed text.
        std::string text(60, '?');
        int32_t length = -1;
        mgcvac(kind, number, usecmpno, cmpno, args, sep, addquo, text, length, errmes);
        EXPECT_EQ(static_cast<std::size_t>(length), fixed::trim(text).size());
        return std::string(fixed::trim(text));
    }

    std::vector<float> reals{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
    std::vector<int32_t> ints{7, 9};
};

TEST_F(ComponentValues, NamesOfComponents) {
    EXPECT_EQ(name("cs", 1, true, 1), "SCAL");
    // The first argument runs fastest. With 3 regions, components 1 to 3 belong to food and 4 to 6
    // to mfg, so 5 is the second region of mfg.
    EXPECT_EQ(name("cs", 2, true, 5), "V(EU,mfg)");
    // With usecmpno false the element positions in args select the component: 3 is USA and 1 is
    // food.
    EXPECT_EQ(name("cs", 2, false, 0, {3, 1}, ":", true), "V(\"USA\":\"food\")");
    // Component 0 is valid and gives the set names in place of elements.
    EXPECT_EQ(name("cs", 2, true, 0), "V(REG,COM)");
    // NUM has no element names, so the position itself is printed.
    EXPECT_EQ(name("cs", 3, true, 2), "N(2)");
    EXPECT_EQ(name("va", 1, false, 0, {2}), "x(EU)");

    // Condensed and backsolved variables keep their argument sets one after another.
    auto& c = pvinc1::vars();
    c.numcvc = c.mmncvc = 2;
    c.cvcnam = {fixed::make("p", 15), fixed::make("q", 15)};
    c.cvcnin = {1, 2};
    // Entry p takes the first number (set 3) and q the next two (REG, COM). Component 6 of q is
    // the third region in the second commodity, USA and mfg; reading from the wrong offset would
    // name other sets.
    c.cvcstn = {3, 1, 2};
    c.numbvc = c.mmnbvc = 1;
    c.bvcnam = {fixed::make("b", 15)};
    c.bvcnin = {1};
    c.bvcstn = {2};
    EXPECT_EQ(name("vc", 2, true, 6), "q(USA,mfg)");
    EXPECT_EQ(name("vb", 1, true, 2), "b(mfg)");
}

TEST_F(ComponentValues, ComponentNumberOutOfRange) {
    // V has 3 x 2 = 6 components, so 7 is the first number past the end.
    auto o = must_stop([&] { name("cs", 2, true, 7); });
    EXPECT_EQ(o.status, 4);
    for (const std::string part : {" ThisName=V, cmpno=7, ThisSize=6\n", " CSVCNO=2, CSVCTP=cs\n", "E-CMPNO out of range"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }
    o = run_state::fresh_run([&] { name("xx", 1, true, 1); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected CSVCTP: xx")) << o.out;
    // Zero asks for the set names, so the first refused number below the range is -1.
    o = run_state::fresh_run([&] { name("cs", 1, true, -1); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected Cmpno")) << o.out;
}

TEST_F(ComponentValues, CopiesIntoTheCallersArrays) {
    std::vector<float> r(8, 0.0f);
    std::vector<double> d(7, 0.0);
    std::vector<int32_t> i(4, 0);
    value_targets t;
    t.outrealarray = r;
    // Start positions count from 1: position 3 leaves two leading zeros, and the six values then
    // fill the eight entries exactly. The double array starts at 2 and fills its seven in the same
    // way.
    t.outrealarraystartpos = 3;
    t.copytodouble = true;
    t.outdoublearray = d;
    t.outdoublearraystartpos = 2;
    mgcuvtvsd("mg", "cs", 2, false, t, errmes);
    EXPECT_EQ(r, (std::vector<float>{0, 0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}));
    EXPECT_EQ(d, (std::vector<double>{0, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5}));
    // An integer coefficient goes to the integer array only.
    mgcuvtv("pv", "cs", 3, false, r, 1, i, 2, errmes);
    // Two values from position 2 leave the first and last entries untouched.
    EXPECT_EQ(i, (std::vector<int32_t>{0, 7, 9, 0}));
    EXPECT_EQ(r[0], 0.0f);
    // A condensed variable.
    r.assign(8, 0.0f);
    mgcuvtv("mg", "vc", 1, false, r, 1, i, 1, errmes);
    EXPECT_EQ(r[2], 3.5f);
    r.assign(8, 0.0f);
    mgcuvtv("mg", "vc", 3, false, r, 2, i, 1, errmes);
    // From position 2 the three values land in r[1] to r[3], so the last one, 3.5, is found at
    // r[3].
    EXPECT_EQ(r[3], 3.5f);
}

// The updated values of an updated coefficient come from its change array, not from the
// coefficient.
TEST_F(ComponentValues, UpdatedValuesComeFromTheChangeArray) {
    // This flag marks V as updated; without it a request for updated values is refused, as
    // RefusedCopies shows for coefficient 1.
    mrmgcom1::vars().csiufm(2) = "y";
    std::vector<float> changed{10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f};
    program_hooks::vars().mgutp = [&](int32_t, auto& cvrp, auto&, std::string&) {
        cvrp.slot(2) = {changed.data(), 2, {3, 2}};
    };
    std::vector<float> r(6, 0.0f);
    // The integer array may be empty here because V is real and nothing is written to it.
    mgcuvtv("mg", "cs", 2, true, r, 1, {}, 1, errmes);
    EXPECT_EQ(r, changed);
    mgcuvtv("mg", "cs", 2, false, r, 1, {}, 1, errmes);
    EXPECT_EQ(r, reals);
}

TEST_F(ComponentValues, RefusedCopies) {
    // Three entries are too few for the six values of V, which the last row relies on; the other
    // rows are refused for their arguments.
    std::vector<float> r(3, 0.0f);
    const struct {
        const char* caller;
        const char* kind;
        int32_t number;
        bool updated;
        const char* message;
    } rows[] = {
        {"mg", "cs", 5, false, "E - csno out of range"},
        {"mg", "vc", 0, false, "E - vcno out of range"},
        {"mg", "vc", 2, false, "E-Variable not in condensed model"},
        {"mg", "zz", 1, false, "E - bad csvctp (cs/vc)"},
        {"xx", "cs", 1, false, "E - caller should be mg or pv"},
        {"mg", "vc", 1, true, "E-Expect CS when are copying updated values"},
        {"mg", "cs", 1, true, "E-Invalid CSNO"},
        {"mg", "cs", 2, false, "E-Not enough room in the output array"},
    };
    for (const auto& row : rows) {
        // Each row runs in its own fresh_run, so the stop caused by one row does not keep the next
        // from being tried.
        const auto o = run_state::fresh_run([&] { mgcuvtv(row.caller, row.kind, row.number, row.updated, r, 1, {}, 1, errmes); });
        EXPECT_EQ(o.status, 4) << row.message;
        EXPECT_TRUE(contains(o.out, row.message)) << row.message << "\n" << o.out;
    }
    const auto o = run_state::fresh_run([&] { mgcuvtv("mg", "vc", 2, false, r, 1, {}, 1, errmes); });
    EXPECT_TRUE(contains(o.out, " Variable \"y\" number 2 is not in condensed model\n")) << o.out;
}

TEST_F(ComponentValues, StepDumpHeaders) {
    std::vector<program_hooks::value_write> writes;
    // Each write request is recorded instead of carried out, so the test can inspect headers and
    // the unit number. The hook holds a reference to writes, which headers() empties before each
    // dump.
    program_hooks::services().mgwcuvv = [&](const program_hooks::value_write& w, std::string&) { writes.push_back(w); };
    auto& m = mrmgcom1::vars();
    auto& d = mgrun1::dump();
    auto& k = mgrun1::counters();
    d.dumpcuvallstepsunit = 44;
    k.ksinta = 1;
    k.kmstsl = 2;
    k.kstepa = 3;
    m.cssmch(1) = "n";           // left out of the dump
    m.csisallocated(3) = false;  // not allocated
    m.csiufm(2) = "y";           // updated
    auto headers = [&](const char* kind) {
        writes.clear();
        mgdcuvalls(kind, errmes);
        std::vector<std::string> h;
        for (const auto& w : writes) h.push_back(w.headin + ":" + w.csvctp + w.speclname);
        return h;
    };
    // The header joins the counters with the kind and number: ksinta 1, kmstsl 2, kstepa 3, then
    // C2 for coefficient 2. Only V remains, since SCAL and N are excluded above and P is
    // post-simulation.
    EXPECT_EQ(headers("cs"), (std::vector<std::string>{"I1M2S3C2:csV"}));
    EXPECT_EQ(writes[0].wrun, 44);
    // An updated coefficient is written from its update array, the values the next step starts from.
    EXPECT_EQ(headers("uc"), (std::vector<std::string>{"I1M2S3U2:ucV"}));
    EXPECT_EQ(headers("vc"), (std::vector<std::string>{"I1M2S3V1:vcx"}));
    d.postsimjob = true;
    d.postsimpass3 = true;
    k.kstepa = 1;
    // In the post-simulation pass the choice turns round: P is dumped and V is not, and the header
    // keeps only the step counter, now 1.
    EXPECT_EQ(headers("cs"), (std::vector<std::string>{"PSJS1C4:csP"}));
    d.postsimjob = false;
    d.cpdoap = true;
    EXPECT_EQ(headers("vc"), (std::vector<std::string>{"I1M2AP1V1:vcx"}));
    // The kind va is accepted by mgcvac for names but refused by the dump.
    const auto o = must_stop([&] { mgdcuvalls("va", errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected CSVCTP: va")) << o.out;
}

}  // namespace
