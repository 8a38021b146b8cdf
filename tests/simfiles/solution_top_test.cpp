// The top of the Solution file in both styles: header-array headers read back by the
// independent reader, "4b" records by their framing; the once-per-run step around it.
#include "simfiles/solution_top.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "files/unit_pool.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_fixture.h"
#include "support/framed_records.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::real4;
using texts = std::vector<std::string>;
using numbers = std::vector<int32_t>;

// Fills global model tables with a tiny three-variable, two-set model, writes the opening part of
// a Solution file from them and compares what was written with literal values. SolutionTop calls
// the header and set writers directly. TopStep goes through mgssim instead, with callbacks that
// count their calls and one state object carried from call to call, so the order of the calls in a
// test matters. The tables are refilled before every SolutionTop and TopStep test. A last fixture
// reads shock values back from a hand-built sequential file.
constexpr int32_t unit = 64;

// Three variables: "crop" (condensed, over "field"), "rain" (backsolved, not a result) and
// "store" (backsolved, over "shed"); the result variables are "crop" and "store".
void small_model() {
    // The writers take no model argument, so what they put out for variables and sets has to come
    // from these shared tables.
    auto& m = mrmgcom1::vars();
    m.numvc = 3;
    m.vcnam = {fixed::make("crop", 15), fixed::make("rain", 15), fixed::make("store", 15)};
    m.vcnind = {1, 0, 1};
    // Start positions into vcstn, counted from 1. Rain has no set, so it takes up no entry and
    // shares start 2 with store.
    m.vcstnp = {1, 2, 2};
    m.nvcstn = 2;
    m.vcstn = {1, 2};
    // The capital B does not reach the file as it stands: HeaderArrayStyle expects it as "s" in
    // VCS0.
    m.vcstat = {"c", "B", "b"};
    m.vctp = {"p", "c", "p"};
    m.vclb = {fixed::make("crop grown", 80), fixed::make("rain fallen", 80), fixed::make("grain stored", 80)};
    m.vcvpqtype = {"q", "n", "u"};
    // Placeholders, so that WholeTopOnceWithTheWorkFile can tell that the step itself fills this
    // table.
    m.smnd = {"?", "?", "?"};
    m.mmnst = 2;
    m.numst = 2;
    m.stnam = {fixed::make("field", 12), fixed::make("shed", 12)};
    m.ssz = {2, 3};
    m.stlb = {fixed::make("the fields", 80), fixed::make("the sheds", 80)};
    m.stelst = {"k", "u"};
    // Field's two element names start at position 1 of stel. Shed has status "u" and start 0 and
    // adds no names, which is why mmel is 2 although the set sizes add up to 5.
    m.stadd = {1, 0};
    m.sttp = {"n", "n"};
    m.stpostsim = {"n", "n"};
    m.stist = {0, 0};
    m.stistm = {"      ", "      "};
    pvinc3::vars().mmel = 2;
    pvinc3::vars().stel = {fixed::make("east", 12), fixed::make("west", 12)};
    auto& r = pvinc1::vars();
    r.numbvc = 2;
    r.bvcnam = {fixed::make("crop", 15), fixed::make("store", 15)};
    // Component counts of the two result variables, equal to the sizes of their sets: 2 for crop
    // over field, 3 for store over shed. The counts in small_top must stay within these.
    r.bvcncp = {2, 3};
    r.numcvc = 1;
    r.excmp = {1};
    r.endcmp = {1};
    r.shcomp = {1};
}

solution_top small_top() {
    solution_top t;
    t.model = fixed::make("harvest", 8);
    t.version = 3;
    t.modid = fixed::make("a harvest model", 60);
    t.desc = {"first line of the description", "second"};
    // Each group gives a count per result variable, a list of component positions and the length
    // of that list. Crop has component 2 exogenous and component 1 endogenous. All 3 components of
    // store are endogenous, and a variable taken whole adds nothing to the list, so the list
    // length stays 1.
    t.exogenous = {{1, 0}, {2}, 1};
    t.endogenous = {{1, 3}, {1}, 1};
    t.shocked = {{1, 0}, {2}, 1};
    t.retained = {{1, 3}, {1}, 1};
    // One value for the one shocked component, crop's second; the number of values has to agree
    // with the counts in shocked.
    t.shock = {2.5f};
    t.ulu28 = 0.25f;
    return t;
}

class SolutionTop : public run_state::dir_test {
protected:
    // The tables outlive a test, so they are filled again here and a change such as the one mgssim
    // makes to smnd does not reach the next test. The echo starts off; a test that needs it on
    // sets it itself.
    void SetUp() override {
        run_state::dir_test::SetUp();
        kvseha("off", errmes);
        small_model();
    }
    // The file is closed before the caller reads it back, and that also frees the shared unit for
    // the next file. A write that ends the run would not reach the close, so the tests of stops
    // open and close their files themselves.
    void written(const std::string& file, const std::function<void()>& write) {
        har_test::open_har(unit, file, true);
        write();
        har_test::close_har(unit);
    }
    // Keeps the order on file. The name starts at character 7 and runs to the next blank: in
    // "header VCNM layout=..." the blank is at 11, giving the 4 characters VCNM.
    texts header_names(const std::string& file) {
        texts out;
        for (const auto& line : har_test::oracle_dump_lines(scratch.str(), file)) {
            if (line.rfind("header ", 0) == 0) out.push_back(line.substr(7, line.find(' ', 7) - 7));
        }
        return out;
    }
    // The first four characters of the header-name (tag) records of a "4b" file, in order.
    static texts tags(const texts& records) {
        texts out;
        for (const auto& r : records) {
            // Data records open with four blanks, so "    yn" is passed over while "CINA" is kept.
            // The length test keeps records too short to hold a tag out of the comparison.
            if (r.size() >= 4 && r.substr(0, 4) != "    ") out.push_back(r.substr(0, 4));
        }
        return out;
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(SolutionTop, HeaderArrayStyle) {
    written("top.sl4", [&] { write_top_headers(unit, "ha", small_top(), errmes); });
    // The whole list is compared, so an added, dropped or moved header fails here. CUMS is not in
    // it, as this is no closure-analysis run.
    EXPECT_EQ(header_names("top.sl4"),
              (texts{"VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0", "MODL", "VDSC", "VARS", "VNCP",
                     "OREX", "OREL", "ORND", "ORNL", "UVAL", "SHCK", "SHCL", "PSHK", "SHOC", "CINA", "CMND", "CMNL",
                     "PCUM"}));
    auto h = har_test::headers_of(scratch.str(), "top.sl4");
    EXPECT_EQ(h["VCNM"].texts(), (texts{"crop", "rain", "store"}));
    EXPECT_TRUE(h["VCNM"].has("longname VCNAM(NUMVC) - names of all the variables")) << h["VCNM"].details[0];
    EXPECT_EQ(h["VCNI"].values, (texts{"1", "0", "1"}));
    EXPECT_EQ(h["VCSP"].values, (texts{"1", "2", "2"}));
    EXPECT_EQ(h["VCSN"].values, (texts{"1", "2"}));
    EXPECT_EQ(h["VCS0"].texts(), (texts{"c", "s", "b"})) << "B is written as s";
    EXPECT_EQ(h["VCT0"].texts(), (texts{"p", "c", "p"}));
    EXPECT_TRUE(h["VCT0"].has("longname VCTP(NUMVC) p=%-change, c=change"));
    EXPECT_EQ(h["VPQ0"].texts(), (texts{"q", "n", "u"}));
    EXPECT_TRUE(h["VPQ0"].has("longname VPQType(NUMVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified"));
    EXPECT_EQ(h["VDSC"].head, "header VDSC layout=1C type=c storage=FULL dims=2");
    EXPECT_TRUE(h["VDSC"].has("longname Verbal description of this simulation"));
    EXPECT_EQ(h["VARS"].texts(), (texts{"crop", "store"}));
    EXPECT_EQ(h["VNCP"].values, (texts{"2", "3"}));
    // The counts go to OREX and the positions to OREL, so {1, 0} with {2} reads as component 2 of
    // crop and nothing of store.
    EXPECT_EQ(h["OREX"].values, (texts{"1", "0"}));
    EXPECT_EQ(h["OREL"].values, (texts{"2"}));
    EXPECT_TRUE(h["OREX"].has("longname Exogenous components (condensed+backsolved)"));
    EXPECT_EQ(h["ORND"].values, (texts{"1", "3"}));
    EXPECT_EQ(h["UVAL"].reals(), (std::vector<float>{0.25f}));
    EXPECT_TRUE(h["UVAL"].has("longname Value of pivot U parameter"));
    // Crop's shocks start at position 1 of SHOC. Store has none and gets 0 rather than the next
    // free position.
    EXPECT_EQ(h["PSHK"].values, (texts{"1", "0"}));
    EXPECT_TRUE(h["PSHK"].has("longname Start pos of shocks for vars [header VARS] in shocks [header SHOC]"));
    EXPECT_EQ(h["SHOC"].reals(), (std::vector<float>{2.5f}));
    EXPECT_TRUE(h["SHOC"].has("longname Shock values (nonzero ones only)"));
    EXPECT_EQ(h["CINA"].texts(), (texts{"y", "n"}));
    EXPECT_EQ(h["CMND"].values, (texts{"1", "3"}));
    EXPECT_TRUE(h["CMND"].has("longname Cumulatively-retained endogenous components (condensed+backsolved)"));
    // Running starts from the retained counts {1, 3}: crop starts at 1 and store at 1 + 1 = 2.
    EXPECT_EQ(h["PCUM"].values, (texts{"1", "2"}));
    EXPECT_TRUE(h["PCUM"].has("longname Start pos of results for vars [header VARS] in cum've or subtot sols"));
}

TEST_F(SolutionTop, CumulativeAnswerAndClosureAnalysis) {
    struct row {
        char ssl;
        int32_t nsubtoac;
        const char* cumans;
    };
    int k = 0;
    // The first letter of CINA is "y" only for ssl 'n' with nsubtoac 0. Either a count of 2 or
    // another ssl letter turns it into "b", while the second letter stays "n" in these four cases.
    for (const row& r : {row{'n', 0, "y"}, row{'n', 2, "b"}, row{'l', 0, "b"}, row{'a', 0, "b"}}) {
        solution_top t = small_top();
        t.ssl = r.ssl;
        t.nsubtoac = r.nsubtoac;
        const std::string file = "c" + std::to_string(k++) + ".sl4";
        written(file, [&] { write_top_headers(unit, "ha", t, errmes); });
        EXPECT_EQ(har_test::headers_of(scratch.str(), file)["CINA"].texts(), (texts{r.cumans, "n"})) << r.ssl;
    }
    // No shocks: SHCK counts 0, PSHK zeros, SHOC empty. A closure-analysis run adds CUMS.
    solution_top t = small_top();
    // The counts keep one entry per result variable even when nothing is shocked; the list and the
    // values are emptied together so that they still agree.
    t.shocked = {{0, 0}, {}, 0};
    t.shock.clear();
    t.closure_analysis = true;
    written("none.sl4", [&] { write_top_headers(unit, "ha", t, errmes); });
    auto h = har_test::headers_of(scratch.str(), "none.sl4");
    EXPECT_EQ(h["SHCK"].values, (texts{"0", "0"}));
    EXPECT_EQ(h["PSHK"].values, (texts{"0", "0"}));
    EXPECT_TRUE(h["SHOC"].values.empty());
    // One zero for each retained component, 1 of crop and 3 of store.
    EXPECT_EQ(h["CUMS"].reals(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(h["CUMS"].has("longname Cumulative solution (cum-retained endogenous components only)"));
}

TEST_F(SolutionTop, OtherStyle) {
    written("top.4b", [&] { write_top_headers(unit, "4b", small_top(), errmes); });
    // The records stay in file order so that neighbours can be compared; tags serves only for
    // counting.
    const texts r = test_support::framed_records("top.4b");
    const texts t = tags(r);
    // PSHK is not written; SHOC has no tag record; PCUM is a header-array header here too.
    for (const char* absent : {"PSHK", "SHOC", "OREL"}) {
        EXPECT_EQ(std::count(t.begin(), t.end(), absent), 0) << absent;
    }
    for (const char* present : {"VCNM", "VPQ0", "MODL", "VDSC", "VARS", "OREX", "ORND", "UVAL", "SHCK", "CINA", "CMND",
                                "PCUM"}) {
        EXPECT_EQ(std::count(t.begin(), t.end(), present), 1) << present;
    }
    // Matches a whole record, not a prefix. A tag that is not found gives r.size(), which is why
    // the position of UVAL is asserted before it is used as an index.
    const auto at = [&](const char* tag) {
        return static_cast<std::size_t>(std::find(r.begin(), r.end(), std::string(tag)) - r.begin());
    };
    ASSERT_LT(at("UVAL") + 1, r.size());
    EXPECT_EQ(r[at("UVAL") + 1], "    " + real4(0.25f));
    EXPECT_EQ(r[at("CINA") + 1], "    yn");
    // SHOC has no tag to search for in this style, so its block is located as the record just
    // ahead of CINA.
    EXPECT_EQ(r[at("CINA") - 1], block(1, 1, 1, real4(2.5f))) << "the shocks right before CINA";
    EXPECT_EQ(r[at("VDSC") + 1].substr(0, 16), block(1, 2, 2));
    // After the 16 leading characters the two description lines follow without a gap, each padded
    // to 79.
    EXPECT_EQ(r[at("VDSC") + 1].substr(16), fixed::make("first line of the description", 79) + fixed::make("second", 79));
}

TEST_F(SolutionTop, SetsWithTheEchoOff) {
    // The fixture left the echo off, which would make the empty output prove nothing. With it on,
    // write_top_sets has to silence it and then put it back.
    kvseha("on", errmes);
    const auto o = run_state::run([&] { written("sets.sl4", [&] { write_top_sets(unit, "ha", errmes); }); });
    EXPECT_EQ(o.out, "");
    std::string echo = fixed::blanks(5);
    kveha(echo, errmes);
    EXPECT_EQ(fixed::trim(echo), "on") << "the setting is restored";
    const texts names = header_names("sets.sl4");
    for (const char* h : {"STNM", "SSZ", "STLB", "SIST", "STIM", "ELST", "STEL", "ELAD", "STTP"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), h), 1) << h;
    }
    auto h = har_test::headers_of(scratch.str(), "sets.sl4");
    EXPECT_TRUE(h["SIST"].has("longname STIST - intertemporal set start positions"));
    EXPECT_TRUE(h["STIM"].has("longname STISTM - intertemporal set element stems"));
    EXPECT_EQ(h["SIST"].values, (texts{"0", "0"}));
}

// Drives mgssim with callbacks that only count. The state member lasts for the whole test, so a
// later call sees what an earlier one recorded.
class TopStep : public SolutionTop {
protected:
    void SetUp() override {
        SolutionTop::SetUp();
        int32_t u = 0;
        std::string desc = "begin";
        kvuni2("begin", u, desc, errmes);
        // The callbacks capture the fixture and are held in its own member, so the counters they
        // raise exist as long as they can be called.
        steps.prepare = [&] {
            ++prepared;
            return small_top();
        };
        steps.condensed_variable_headers = [&] { ++condensed; };
        steps.end_closure_analysis = [&] { ++ended; };
    }
    void call(std::string_view action, const std::string& file) {
        written(file, [&] { mgssim(action, unit, "ha", "run.cnd", steps, state, errmes); });
    }
    top_steps steps;
    top_state state;
    int prepared = 0, condensed = 0, ended = 0;
};

TEST_F(TopStep, WholeTopOnceWithTheWorkFile) {
    call("all", "all.sl4");
    EXPECT_TRUE(state.wrtpsl);
    EXPECT_TRUE(state.cnd.iscndwkfil);
    EXPECT_FALSE(state.cnd.slxoncndwk);
    EXPECT_EQ(state.tcndr, 4);
    EXPECT_EQ(condensed, 1);
    // The "?" marks are replaced: the condensed variable gets "y", the two backsolved ones "n".
    EXPECT_EQ(mrmgcom1::vars().smnd.store(), (texts{"y", "n", "n"}));
    const texts names = header_names("all.sl4");
    EXPECT_EQ(names.front(), "VCNM");
    EXPECT_EQ(std::count(names.begin(), names.end(), "STNM"), 1);
    EXPECT_EQ(test_support::framed_records("run.cnd").front(), "CMND");
    // A second top stops before anything is written.
    har_test::open_har(unit, "again.sl4", true);
    // The stop depends on state and not on the file or the action: this is a new file and a
    // different action, yet the top recorded by the first call is enough.
    const auto o = run_state::must_stop([&] { mgssim("notstss", unit, "ha", "run.cnd", steps, state, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Top of Solution file written twice")) << o.out;
    har_test::close_har(unit);
    EXPECT_TRUE(header_names("again.sl4").empty());
}

TEST_F(TopStep, SetsAloneAndTopAlone) {
    // Writing the sets alone neither calls prepare nor marks the top as written, so the "notstss"
    // call further down is still accepted with the same state.
    call("juststss", "sets.sl4");
    EXPECT_FALSE(state.wrtpsl);
    EXPECT_EQ(prepared, 0);
    texts names = header_names("sets.sl4");
    EXPECT_EQ(names.front(), "STNM");
    EXPECT_EQ(std::count(names.begin(), names.end(), "VCNM"), 0);
    call("notstss", "top.sl4");
    names = header_names("top.sl4");
    EXPECT_EQ(std::count(names.begin(), names.end(), "STNM"), 0);
    EXPECT_EQ(names.back(), "PCUM");
    EXPECT_TRUE(state.wrtpsl);
}

TEST_F(TopStep, ComplementarityAndClosureAnalysisRuns) {
    // This kind of run returns without a stop and without writing a header. It does not use up the
    // top either, since "notstss" succeeds later in this test.
    steps.accurate_complementarity_run = true;
    call("all", "acc.sl4");
    EXPECT_TRUE(header_names("acc.sl4").empty());
    EXPECT_EQ(prepared, 0);
    steps.accurate_complementarity_run = false;
    steps.step_redone = true;
    har_test::open_har(unit, "redo.sl4", true);
    auto o = run_state::must_stop([&] { mgssim("all", unit, "ha", "run.cnd", steps, state, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect CPRDOS false here")) << o.out;
    har_test::close_har(unit);
    steps.step_redone = false;
    // Replaces the counting callback, so prepared no longer changes from here on.
    steps.prepare = [] {
        solution_top t = small_top();
        t.closure_analysis = true;
        return t;
    };
    call("notstss", "ancl.sl4");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(state.cnd.iscndwkfil) << "no CND Work file in a closure-analysis run";
    const texts names = header_names("ancl.sl4");
    // CUMS comes after PCUM, the last header of an ordinary top.
    EXPECT_EQ(names.back(), "CUMS");
    har_test::open_har(unit, "bad.sl4", true);
    o = run_state::must_stop([&] { mgssim("most", unit, "ha", "run.cnd", steps, state, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION:most")) << o.out;
    har_test::close_har(unit);
}

}  // namespace

namespace {

// The shocks read back from the simulation work file: the record after "SHOC"; more values on
// the file than the capacity holds end the run naming it.
class SwkShocks : public sequential_fixture::test {};

TEST_F(SwkShocks, ReadAfterTheirTagWithTheCountChecked) {
    using sequential_fixture::block;
    using sequential_fixture::real4;
    const std::string values = real4(1.5f) + real4(-2.0f) + real4(7.0f);
    // Another tag with its own block comes first, so the reader has to skip forward to SHOC
    // instead of taking the first block it meets.
    file_of({"OREX", block(1, 1, 1, sequential_fixture::int4(4)), "SHOC", block(1, 3, 3, values)});
    // Closed and opened again so that reading starts from the front of the file.
    units::close(sequential_fixture::unit, units::close_mode::keep);
    reopen();
    std::vector<float> shock(3, 0.0f);
    EXPECT_EQ(read_swk_shocks(sequential_fixture::unit, shock, errmes), 3);
    EXPECT_EQ(shock, (std::vector<float>{1.5f, -2.0f, 7.0f}));
    // Room for 2 values against 3 on file. The unit is not reopened between the calls, so the
    // reader must find the tag again from where the first call left it.
    std::vector<float> small(2, 0.0f);
    const auto o = run_state::must_stop([&] { read_swk_shocks(sequential_fixture::unit, small, errmes); });
    EXPECT_TRUE(run_state::contains(o.out, "MMSHK")) << o.out;
}

}  // namespace
