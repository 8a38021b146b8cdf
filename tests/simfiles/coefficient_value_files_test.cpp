// The SLC, CVL, UDC and temporary UDC files and the top of the AVC file, read back by the
// independent header-array reader, by the reader of pre-simulation values and by the reader
// of an earlier run's sets, on the small model of the READ/WRITE tests under names of its own.
#include "simfiles/coefficient_value_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "files/sequential_files.h"
#include "har/oracle_files.h"
#include "multistep/updated_coefficients.h"
#include "rwd/rwd_data_fixture.h"
#include "simfiles/bcv_file.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_model::data;
using texts = std::vector<std::string>;
using numbers = std::vector<int32_t>;

// The tables in the order they are written, by group.
const texts version_table{"VRNO"};
// The order counts here: names() keeps the order of the dump and the tests compare whole lists, so
// a table written in another place fails just like one that is missing.
const texts set_tables{"SZUB", "SSZ",  "SIST", "STNM", "STTP", "STIM", "ELST", "STLB", "ELAD", "STEL",
                       "LSTL", "SSMP", "SSIO", "SSMS", "SSLS", "SSBS", "STPS", "SSPS"};
// These are kept apart from the set tables because stssact can ask for either group alone:
// "notstss" gives VRNO and these, "juststss" gives the set tables and nothing of these.
const texts coefficient_tables{"RDTX", "RDLN", "LCNH", "CSNM", "CSNI", "CSSN", "CSLB",
                               "CSTP", "CSMD", "CSMC", "CSPS", "IGPS", "CSCL"};

// The parts are appended as given, with no sorting and no removal of repeats, so an expectation
// written with joined() reads as the layout of the file from top to bottom.
texts joined(std::initializer_list<texts> parts) {
    texts out;
    for (const texts& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Sets ISLE (ash, birch, cedar), CROP (rye, oat), SHORE (ash, birch) in ISLE, NORTH (birch)
// in SHORE, SLOT (2, names not known). Coefficients: 1 yield(ISLE,CROP) real, 2 plots(CROP)
// integer, 3 tag(ISLE) strings, 4 rate scalar (the system's), 5 spare(ISLE,SLOT) real, a
// post-simulation one (the system's).
void name_the_model() {
    // The model must be built before this runs, since entries such as m.stnam(s) are assigned in
    // place and need columns that already have five rows. Table columns count from 1 while the C++
    // lists count from 0, hence the s - 1, k - 1 and c - 1 below.
    auto& m = mrmgcom1::vars();
    auto& e = pvinc3::vars();
    const texts sets{"ISLE", "CROP", "SHORE", "NORTH", "SLOT"};
    m.stlb.assign(5, fixed::blanks(80));
    for (int32_t s = 1; s <= 5; ++s) {
        m.stnam(s) = fixed::make(sets[static_cast<std::size_t>(s - 1)], 12);
        m.stlb(s) = fixed::make("the set " + sets[static_cast<std::size_t>(s - 1)], 80);
    }
    // For ISLE and CROP these numbers are one above the sizes 3 and 2, so a file that confused
    // SZUB with SSZ would show it: 4, 3, 2, 1, 2 against 3, 2, 2, 1, 2.
    m.stszub = {4, 3, 2, 1, 2};
    m.stist = {0, 0, 0, 0, 0};
    m.stistm.assign(5, fixed::blanks(6));
    const texts elements{"ash", "birch", "cedar", "rye", "oat", "ash", "birch", "birch"};
    // Names stand end to end, set by set: ISLE has 1 to 3, CROP 4 and 5, SHORE 6 and 7, NORTH 8. A
    // subset repeats the names of its elements, which is why birch occurs three times. SLOT adds
    // nothing, so its start, 9, lies one past the end.
    for (int32_t k = 1; k <= 8; ++k) {
        e.stel(k) = fixed::make(elements[static_cast<std::size_t>(k - 1)], 12);
        e.longstel(k) = fixed::make("long " + elements[static_cast<std::size_t>(k - 1)], 40);
    }
    const texts coefficients{"yield", "plots", "tag", "rate", "spare"};
    m.cslb.assign(5, fixed::blanks(80));
    for (int32_t c = 1; c <= 5; ++c) {
        m.csnam(c) = fixed::make(coefficients[static_cast<std::size_t>(c - 1)], 12);
        m.cslb(c) = fixed::make("label of " + coefficients[static_cast<std::size_t>(c - 1)], 80);
    }
    // Only spare is marked here, which keeps its header 0005 out of the files until a third
    // post-simulation pass. The tests rely on that to tell pre-simulation from post-simulation
    // values.
    m.cspostsim(5) = "y";
    m.csmpdm = {0, 0, 0, 0, 0};
    m.csmpcd = {0, 0, 0, 0, 0};
    // All five begin as calculated, so a test that wants a value header to disappear has to switch
    // that coefficient to "n" itself.
    m.cscalc.assign(5, "y");
    m.numrd = m.mmnrd = 1;
    m.rdtxor = {"r"};
    m.rdlnm = {fixed::make("yields as read", 70)};
    m.numig = m.mmnig = 2;
    m.igpostsim = {"n", "y"};
}

// Each number differs from its neighbours (v is 1 to 6, w is 10 to 60), so values that are shifted
// or swapped between coefficients cannot pass for the right ones.
void starting_values() {
    auto& s = data();
    for (std::size_t i = 0; i < 6; ++i) {
        s.v[i] = 1.0f + static_cast<float>(i);
        s.w[i] = 10.0f * static_cast<float>(i + 1);
    }
    s.n = {7, 8};
    s.sc[0] = 3.5f;
    // Twelve characters serve the three elements of ISLE, four for each. The words do not end on
    // element bounds, so header 0003 must read lowm, idto, pend.
    s.s = "lowmidtopend";
}

// None of these values is one that starting_values() sets. After a read, a starting value proves
// that it came from the file, and a scrambled one proves that the coefficient was left alone.
void scramble() {
    auto& s = data();
    std::fill(s.v.begin(), s.v.end(), -1.0f);
    std::fill(s.w.begin(), s.w.end(), -1.0f);
    s.n = {0, 0};
    s.sc[0] = 0.0f;
    s.s = std::string(12, '?');
}

// n coefficients: 6 on are copies of coefficient 5 (not post-simulation), none calculated but
// those of `calculated`.
void many_coefficients(int32_t n, const numbers& calculated) {
    auto& m = mrmgcom1::vars();
    // Coefficient 5 is the pattern for each new row, so the added ones have its arguments, label
    // and allocation state. The columns must grow together, because one coefficient number indexes
    // all of them.
    const auto grow = [&](auto& column) { column.resize(n, column(5)); };
    grow(m.cstp), grow(m.csnind), grow(m.csstnp), grow(m.cspostsim), grow(m.csiufm), grow(m.cschlen);
    grow(m.csisallocated), grow(m.csow), grow(m.csvrp), grow(m.csrangecheckedthisstep), grow(m.csdim);
    grow(m.cslb), grow(m.csmpdm), grow(m.csmpcd), grow(m.csnam), grow(m.cscalc);
    // The copies also took over the "y" of coefficient 5 in cspostsim. Without the reset to "n"
    // they would count as post-simulation and get no header in the passes these tests use.
    for (int32_t c = 6; c <= n; ++c) {
        m.csnam(c) = fixed::make("k" + std::to_string(c), 12);
        m.cspostsim(c) = "n";
    }
    // This clears the first five as well, so the caller's list alone decides which coefficients
    // have values. It has to come before the loop that sets the "y" marks.
    m.cscalc.assign(n, "n");
    for (const int32_t c : calculated) m.cscalc(c) = "y";
    // Both counts are raised along with the columns, so that they agree with the new column length
    // n.
    m.numcs = m.mmncs = n;
}

// The tests drive mgwacv through two structures: `a` holds the settings of a call, `run` the state
// that lasts over the passes. Tests imitate a run by changing the pass flags between calls on the
// same fixture, so whatever one call leaves behind is the start of the next.
class CoefficientValueFiles : public rwd_data_fixture::test {
protected:
    int32_t slcun = 0;
    bool slcop = false, kpslc = false, delnewslc = false;
    coefficient_value_files::mgwacv_args a;
    // The four members are bound by reference, which is how a change that mgwacv makes to the unit
    // or the flags becomes visible in the fixture, and how a test's delnewslc = true reaches the
    // call. They are declared above `run` and so exist before it is bound.
    coefficient_value_files::run_links run{slcun, slcop, kpslc, delnewslc};

    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        name_the_model();
        starting_values();
        // Three of the five coefficients are the model's own: yield, plots and tag. This number
        // becomes LCNH when the system's coefficients are not asked for.
        a.numucs = 3;
    }
    // The run's new SLC file, as its set-up leaves it.
    void open_slc(const std::string& file = "run.slc") {
        // Unit and flag go together: slcop tells mgwacv that slcun is a new SLC file. The CVL test
        // opens slcun without setting the flag, and there wrcvl takes its place.
        slcun = open(file, "new");
        slcop = true;
    }
    // The two codes stay in `a` after the call, as do all other settings, so a test with several
    // calls changes only what differs. Status -1 stands for a call that returned without ending
    // the run; other statuses come from a stop.
    run_state::outcome call(const std::string& stssact, const std::string& acttp) {
        a.stssact = stssact;
        a.acttp = acttp;
        return run_state::run([&] { mgwacv(a, run, errmes); });
    }
    // The unit itself is asked, not slcop, so the tests can check that the flag and the real state
    // of the file agree after a call.
    bool connected(int32_t unit) {
        bool attached = false;
        kvflatun(unit, false, "internal", attached, errmes);
        return attached;
    }
    texts names(const std::string& file) {
        texts out;
        // A dump line such as "header 0001 ..." has the name from position 7 up to the next blank,
        // here 0001. Repeated headers would be listed twice, which the map made by headers() could
        // not show.
        for (const auto& line : har_test::oracle_dump_lines(scratch.str(), file)) {
            if (line.rfind("header ", 0) == 0) out.push_back(line.substr(7, line.find(' ', 7) - 7));
        }
        return out;
    }
    std::map<std::string, har_test::dumped> headers(const std::string& file) {
        return har_test::headers_of(scratch.str(), file);
    }
    texts quoted(const std::string& file, const std::string& header) {
        return har_test::quoted_strings(scratch.str(), file, header);
    }
    std::string long_name(const std::string& file, const std::string& header) {
        auto all = headers(file);
        // The index operator adds an empty record for a header that is not in the file, so a
        // missing header and a header without a long name both end in "(none)" instead of a
        // failure here.
        for (const auto& d : all[header].details) {
            if (d.rfind("longname ", 0) == 0) return d.substr(9);
        }
        return "(none)";
    }
};

// No post-simulation pass is asked for, so the first pass already makes the file complete: kpslc
// turns true. The file nevertheless stays open, and the test has to close it before the
// independent reader can be used.
TEST_F(CoefficientValueFiles, AnSlcFileWithoutPostSimulationPartHasEverythingAndStaysOpen) {
    open_slc();
    a.fstpas = true;
    a.echo1 = true;
    mrmgcom1::vars().cscalc(2) = "n";
    // rate would otherwise have the header 0004. Together with plots (not calculated) and spare
    // (post-simulation) this covers the three reasons for leaving values out, and only 0001 and
    // 0003 remain.
    mrmgcom1::vars().csisallocated(4) = false;
    // The echo is switched on beforehand so that two things can be checked: no "matrix with" line
    // appears during the call, and the setting reads "on" again afterwards.
    kvseha("on", errmes);
    const auto o = call("all", "slc");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Writing the Solution Coefficients (SLC) file.)")) << o.out;
    EXPECT_FALSE(contains(o.out, "matrix with")) << "the header echo is off while the tables are written";
    std::string eha(5, ' ');
    kveha(eha, errmes);
    EXPECT_EQ(fixed::trim(eha), "on");
    EXPECT_TRUE(kpslc);
    EXPECT_TRUE(slcop);
    ASSERT_TRUE(connected(slcun));
    close_new(slcun);

    // Not calculated, not allocated and post-simulation coefficients have no values.
    EXPECT_EQ(names("run.slc"), joined({version_table, set_tables, coefficient_tables, texts{"0001", "0003"}}));
    auto h = headers("run.slc");
    EXPECT_EQ(h["VRNO"].values, (texts{"6"}));
    EXPECT_TRUE(h["VRNO"].has("longname SLC version number"));
    EXPECT_EQ(h["SZUB"].values, (texts{"4", "3", "2", "1", "2"}));
    EXPECT_EQ(h["SSZ"].values, (texts{"3", "2", "2", "1", "2"}));
    EXPECT_TRUE(h["SSZ"].has("longname SSZ - set sizes"));
    EXPECT_EQ(h["STNM"].texts(), (texts{"ISLE", "CROP", "SHORE", "NORTH", "SLOT"}));
    EXPECT_TRUE(h["STTP"].has("longname STTP - set types: i (intertemporal) or n (non-intertemporal)"));
    EXPECT_EQ(h["ELST"].texts(), (texts{"k", "k", "k", "k", "u"}));
    EXPECT_EQ(h["ELAD"].values, (texts{"1", "4", "6", "8", "9"}));
    EXPECT_EQ(h["STEL"].texts(), (texts{"ash", "birch", "cedar", "rye", "oat", "ash", "birch", "birch"}));
    EXPECT_EQ(quoted("run.slc", "LSTL")[4], "long oat");
    EXPECT_TRUE(h["LSTL"].has("longname LongSTEL - long set element names"));
    // Each entry is the place of a subset's element in the larger set. SHORE's ash and birch are 1
    // and 2 in ISLE, and NORTH's birch is 2 in SHORE, which gives 1, 2, 2.
    EXPECT_EQ(h["SSMP"].values, (texts{"1", "2", "2"}));
    EXPECT_EQ(h["SSIO"].values, (texts{"0", "0"}));
    // The starts of the maps inside SSMP: the one for SHORE takes entries 1 and 2, the one for
    // NORTH begins at 3, and the closing 4 is one past the last entry.
    EXPECT_EQ(h["SSMS"].values, (texts{"1", "3", "4"}));
    EXPECT_TRUE(h["SSMS"].has("longname SSMPST"));
    // SSLS and SSBS pair up by position: set 3 (SHORE) lies in set 1 (ISLE), and set 4 (NORTH)
    // lies in set 3 (SHORE).
    EXPECT_EQ(h["SSLS"].values, (texts{"3", "4"}));
    EXPECT_EQ(h["SSBS"].values, (texts{"1", "3"}));
    EXPECT_EQ(quoted("run.slc", "RDLN"), (texts{"yields as read"}));
    EXPECT_EQ(h["LCNH"].values, (texts{"5"})) << "an SLC file describes every coefficient";
    EXPECT_TRUE(h["LCNH"].has("longname Last coefficient number which may be here"));
    EXPECT_EQ(h["CSNM"].texts(), (texts{"yield", "plots", "tag", "rate", "spare"}));
    EXPECT_EQ(h["CSNI"].values, (texts{"2", "1", "1", "0", "2"}));
    // The argument sets of all coefficients in one row, to be cut by CSNI: yield takes 1 and 2,
    // plots 2, tag 1, rate none, spare 1 and 5.
    EXPECT_EQ(h["CSSN"].values, (texts{"1", "2", "2", "1", "1", "5"}));
    EXPECT_EQ(h["CSPS"].texts(), (texts{"n", "n", "n", "n", "y"}));
    EXPECT_EQ(h["IGPS"].texts(), (texts{"n", "y"}));
    EXPECT_EQ(h["CSCL"].texts(), (texts{"y", "n", "y", "y", "y"}));
    EXPECT_EQ(h["0001"].reals(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(h["0001"].has("coefficient yield")) << h["0001"].head;
    EXPECT_EQ(long_name("run.slc", "0001"), "yield label of yield");
    EXPECT_EQ(h["0003"].texts(), (texts{"lowm", "idto", "pend"}));
}

TEST_F(CoefficientValueFiles, TheSlcFileGivesThePreSimulationValuesBackAndIsCompletedLater) {
    open_slc();
    a.fstpas = true;
    // Announcing the later passes is what keeps the file unfinished: kpslc stays false after the
    // first call and the same unit is used until the third pass.
    run.dopostsimpass1 = run.dopostsimpass3 = true;
    mrmgcom1::vars().cscalc(2) = "n";
    ASSERT_EQ(call("notstss", "slc").status, -1);
    EXPECT_FALSE(kpslc) << "a post-simulation part follows";

    // The first pass of subinterval 1 brings the coefficients back from the current SLC file.
    scramble();
    // The status is turned to "y" before the read, so the "n" found afterwards can only have come
    // from the file's CSCL table.
    mrmgcom1::vars().cscalc(2) = "y";
    bool uwkop = false;
    auto o = run_state::run([&] { mgrwcv("r", "b", slcun, "run.slc", 1, 1, uwkop, false, slcun, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(data().v, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(data().sc[0], 3.5f);
    EXPECT_EQ(data().s, "lowmidtopend");
    EXPECT_EQ(data().n, (std::vector<int32_t>{0, 0})) << "not calculated in the first pass";
    EXPECT_EQ(data().w, std::vector<float>(6, -1.0f)) << "post-simulation coefficients are not there";
    EXPECT_EQ(mrmgcom1::vars().cscalc(2), "n");

    // The first post-simulation pass adds the updated values, the third the sets and the
    // post-simulation coefficients; then the file is complete.
    starting_values();
    // plots is calculated from here on. The file therefore has no 0002 but does have U002, and the
    // finished header list shows the state of each pass separately.
    mrmgcom1::vars().cscalc(2) = "y";
    a.fstpas = false;
    run.postsimpass1 = true;
    ASSERT_EQ(call("none", "slc").status, -1);
    EXPECT_TRUE(slcop);
    // One flag is cleared before the next is set, so that a call belongs to exactly one pass.
    run.postsimpass1 = false;
    run.postsimpass3 = true;
    a.echo1 = true;
    o = call("juststss", "slc");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Completing the Solution Coefficients (SLC) file.)")) << o.out;
    EXPECT_FALSE(slcop);
    EXPECT_TRUE(kpslc);
    EXPECT_FALSE(connected(slcun));
    EXPECT_EQ(names("run.slc"), joined({version_table, coefficient_tables, texts{"0001", "0003", "0004"},
                                        texts{"U001", "U002", "U003", "U004"}, set_tables, texts{"0005"}}));
    EXPECT_EQ(long_name("run.slc", "U002"), "[Updated] plots label of plots");
    EXPECT_EQ(long_name("run.slc", "0005"), "spare [Postsim] label of spare");
    EXPECT_EQ(headers("run.slc")["U002"].values, (texts{"7", "8"}));
}

// A round trip: the tables are copied, overwritten with values that cannot occur, and read back
// from the file. The copies are real ones (auto, not a reference), so the overwriting does not
// reach them.
TEST_F(CoefficientValueFiles, TheSetsOfTheSlcFileAreReadBackAsAnEarlierRunsSets) {
    open_slc();
    a.fstpas = true;
    ASSERT_EQ(call("all", "slc").status, -1);
    close_new(slcun);
    auto& m = mrmgcom1::vars();
    const auto sizes = m.ssz.store();
    const auto stnam = m.stnam.store();
    const auto stel = pvinc3::vars().stel.store();
    const auto maps = pvinc6::vars().ssmp.store();
    const auto starts = m.ssmpst.store();
    // The columns keep their proper lengths (5 sets, 8 names, 3 map entries) and lose only their
    // contents, so what the readers put there can be compared directly.
    m.ssz.assign(5, -1);
    m.stnam.assign(5, fixed::blanks(12));
    m.stelst.assign(5, " ");
    m.stadd.assign(5, 0);
    pvinc3::vars().stel.assign(8, fixed::blanks(12));
    pvinc6::vars().ssmp.assign(3, -1);
    m.ssmpst.assign(3, -1);
    const int32_t unit = open("run.slc", "old");
    std::vector<int32_t> szub(5, 0);
    int32_t neltf = 0;
    // mgrtb1 supplies the sizes, names and element count of the sets; mgrtb2 then goes on from the
    // same unit, so the two calls belong together and in this order.
    auto o = run_state::run([&] { mgrtb1(unit, 5, szub, false, neltf, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    o = run_state::run([&] { mgrtb2(unit, false, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(szub, (numbers{4, 3, 2, 1, 2}));
    EXPECT_EQ(m.ssz.store(), sizes);
    EXPECT_EQ(m.stnam.store(), stnam);
    EXPECT_EQ(neltf, 8);
    EXPECT_EQ(pvinc3::vars().stel.store(), stel);
    EXPECT_EQ(pvinc6::vars().ssmp.store(), maps);
    EXPECT_EQ(m.ssmpst.store(), starts);
    EXPECT_EQ(m.stadd.store(), (numbers{1, 4, 6, 8, 9}));
}

TEST_F(CoefficientValueFiles, TablesCodesChooseTheTables) {
    struct row {
        const char* code;
        texts expected;
    };
    const texts values{"0001", "0002", "0003", "0004"};
    const std::vector<row> rows{
        {"all", joined({version_table, set_tables, coefficient_tables, values})},
        {"notstss", joined({version_table, coefficient_tables, values})},
        {"juststss", set_tables},
        {"none", values},
    };
    // The UDC file in the first post-simulation pass, a third to come (it stays open).
    run.postsimpass1 = true;
    // A pending third pass keeps the UDC file open after the call. Without dopostsimpass3 the call
    // would close the unit itself, as the test of the system's coefficients shows.
    run.dopostsimpass1 = run.dopostsimpass3 = true;
    // This brings in rate, and with it the header 0004 in the lists of values.
    a.slcasc = true;
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        const std::string file = std::string(r.code) + ".udc";
        a.udcun = open(file, "new");
        ASSERT_EQ(call(r.code, "udc").status, -1);
        EXPECT_TRUE(connected(a.udcun));
        close_new(a.udcun);
        EXPECT_EQ(names(file), r.expected);
    }
}

// With acttp "top" the run's state must not move: slcop stays true and kpslc false, because the
// values still have to follow. The first and last header show which groups were written, VRNO to
// CSCL for "all" and SZUB to SSPS for "juststss".
TEST_F(CoefficientValueFiles, TheTopWritesTablesOnlyAndLeavesTheSlcFileOpen) {
    for (const char* code : {"all", "juststss"}) {
        SCOPED_TRACE(code);
        const std::string file = std::string(code) + ".slc";
        open_slc(file);
        a.fstpas = true;
        a.echo1 = true;
        const auto o = call(code, "top");
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(slcop);
        EXPECT_FALSE(kpslc);
        ASSERT_TRUE(connected(slcun));
        close_new(slcun);
        const texts n = names(file);
        EXPECT_EQ(std::count(n.begin(), n.end(), "0001"), 0) << "no values";
        EXPECT_EQ(n.front(), std::string(code) == "all" ? "VRNO" : "SZUB");
        EXPECT_EQ(n.back(), std::string(code) == "all" ? "CSCL" : "SSPS");
    }
}

TEST_F(CoefficientValueFiles, OnlySetsWithKnownNamesCountTowardsTheElementNames) {
    struct row {
        const char* statuses;  // of the five sets
        texts stel;
    };
    // The count reaches to the end of the last set whose names are known. In "ukuuu" CROP starts
    // at 4 and has 2 elements, so 4 + 2 - 1 = 5 names are written, those of ISLE before it
    // included. With no known set the count is 0.
    const std::vector<row> rows{
        {"kkkku", {"ash", "birch", "cedar", "rye", "oat", "ash", "birch", "birch"}},
        {"kkkuu", {"ash", "birch", "cedar", "rye", "oat", "ash", "birch"}},
        {"ukuuu", {"ash", "birch", "cedar", "rye", "oat"}},
        {"kuuuu", {"ash", "birch", "cedar"}},
        {"uuuuu", {}},
    };
    int k = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.statuses);
        for (int32_t s = 1; s <= 5; ++s) mrmgcom1::vars().stelst(s) = std::string(1, r.statuses[s - 1]);
        const std::string file = "sets" + std::to_string(k++) + ".slc";
        open_slc(file);
        ASSERT_EQ(call("juststss", "top").status, -1);
        close_new(slcun);
        auto h = headers(file);
        EXPECT_EQ(h["STEL"].texts(), r.stel);
        EXPECT_EQ(quoted(file, "LSTL").size(), r.stel.size());
    }
}

TEST_F(CoefficientValueFiles, PostSimulationCoefficientsInTheThirdPass) {
    // A one-letter name; the third pass of an AVC file writes its post-simulation values.
    mrmgcom1::vars().csnam(5) = fixed::make("q", 12);
    // In the third pass "juststss" brings the set tables and then the post-simulation values,
    // whereas in the first pass the same code gives the tables alone.
    run.postsimpass3 = true;
    run.dopostsimpass1 = run.dopostsimpass3 = true;
    a.slcasc = true;
    a.avcun = open("run.avc", "new");
    ASSERT_EQ(call("juststss", "avc").status, -1);
    EXPECT_TRUE(connected(a.avcun)) << "the averages follow";
    close_new(a.avcun);
    EXPECT_EQ(names("run.avc"), joined({set_tables, texts{"0005"}}));
    EXPECT_EQ(long_name("run.avc", "0005"), "q [Postsim] label of spare");
    // In the first post-simulation pass the AVC file gets its tables only.
    run.postsimpass3 = false;
    run.postsimpass1 = true;
    a.avcun = open("first.avc", "new");
    ASSERT_EQ(call("all", "avc").status, -1);
    close_new(a.avcun);
    EXPECT_EQ(names("first.avc"), joined({version_table, set_tables, coefficient_tables}));
}

TEST_F(CoefficientValueFiles, UpdatedValuesOfTheSlcFileAreNamedByLetters) {
    // The thousands choose the letter and the last three digits follow it. From U, 5 thousands
    // lead to Z and 6 to "[", the next ASCII character; 7 starts again at A, so 23 gives Q. 24
    // gives T, not R. The cases sit on both sides of these changes.
    const std::vector<std::pair<int32_t, std::string>> cases{
        {1, "U001"},    {999, "U999"},   {1000, "V000"},  {5999, "Z999"},  {6000, "[000"},  {6999, "[999"},
        {7000, "A000"}, {23999, "Q999"}, {24000, "T000"}, {24999, "T999"},
    };
    numbers calculated;
    texts expected;
    // The cases ascend by coefficient number, which is also the order of the headers in the file,
    // so the expected list needs no sorting.
    for (const auto& [c, h] : cases) calculated.push_back(c), expected.push_back(h);
    many_coefficients(24999, calculated);
    open_slc();
    run.postsimpass1 = true;
    run.dopostsimpass1 = run.dopostsimpass3 = true;
    ASSERT_EQ(call("none", "slc").status, -1);
    close_new(slcun);
    EXPECT_EQ(names("run.slc"), expected);
    EXPECT_EQ(long_name("run.slc", "[000"), "[Updated] k6000 label of spare");
}

TEST_F(CoefficientValueFiles, ALongLabelIsCutToSeventyCharacters) {
    std::string label;
    // Eight blocks of ten make a label of exactly 80 characters, and the digit at the end of each
    // block shows where a cut fell. "yield " takes 6 of the 70 places, leaving 64: six whole
    // blocks and "abcd".
    for (int k = 0; k < 8; ++k) label += "abcdefghi" + std::to_string(k);
    mrmgcom1::vars().cslb(1) = label;
    open_slc();
    a.fstpas = true;
    ASSERT_EQ(call("none", "slc").status, -1);
    close_new(slcun);
    const std::string expected = "yield " + label.substr(0, 64);
    ASSERT_EQ(expected.size(), 70u);
    EXPECT_EQ(long_name("run.slc", "0001"), expected);
}

TEST_F(CoefficientValueFiles, TheTemporaryUdcFileIsNamedAfterTheUdcFileAndTheCalculation) {
    struct row {
        const char* udcfil;
        int32_t kmstsl;
        const char* file;
    };
    // The number in the suffix is kmstsl + 4, so 3 gives uc7. An ending .udc is replaced whether
    // in small or capital letters, and a name without it just gets the suffix added.
    const std::vector<row> rows{{"run.udc", 3, "run.uc7"}, {"sim.UDC", 1, "sim.uc5"}, {"plain", 2, "plain.uc6"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        a.udcfil = fixed::make(r.udcfil, 512);
        a.kmstsl = r.kmstsl;
        const auto o = call("all", "udctmp");
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, "(Writing Coefficient values to temporary UDC file.)")) << "even without echo1";
        ASSERT_TRUE(std::filesystem::exists(r.file));
        // No tables; the model's own coefficients without the post-simulation ones.
        EXPECT_EQ(names(r.file), (texts{"0001", "0002", "0003"}));
    }
}

TEST_F(CoefficientValueFiles, SystemCoefficientsOnRequestAndEveryStatusAlways) {
    struct row {
        bool slcasc;
        const char* lcnh;
        texts values;
    };
    run.postsimpass1 = true;
    run.dopostsimpass1 = true;  // no third pass: the UDC file is complete
    a.echo1 = true;
    int k = 0;
    // Without the system's coefficients LCNH is numucs, 3. With them it is 5, although only four
    // have values, because spare is described in the tables but is a post-simulation one. CSCL has
    // five entries in both rows.
    for (const row& r : std::vector<row>{{false, "3", {"0001", "0002", "0003"}},
                                         {true, "5", {"0001", "0002", "0003", "0004"}}}) {
        SCOPED_TRACE(r.slcasc);
        const std::string file = "u" + std::to_string(k++) + ".udc";
        a.udcun = open(file, "new");
        a.slcasc = r.slcasc;
        const auto o = call("all", "udc");
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, "(Writing post-simulation values of all Coefficients to UDC file.)")) << o.out;
        EXPECT_FALSE(connected(a.udcun)) << "complete, so closed";
        auto h = headers(file);
        EXPECT_EQ(h["LCNH"].values, (texts{r.lcnh}));
        EXPECT_EQ(h["CSNM"].values.size(), std::stoul(r.lcnh));
        EXPECT_EQ(h["CSCL"].values.size(), 5u);
        const texts n = names(file);
        // Only the end of the list is compared, as many names as the row expects, since the tables
        // in front are the subject of other tests.
        EXPECT_EQ(texts(n.end() - static_cast<std::ptrdiff_t>(r.values.size()), n.end()), r.values);
    }
}

TEST_F(CoefficientValueFiles, NothingIsWrittenWithoutAnOpenFileOrInTheAccurateComplementarityRun) {
    // The accurate run of a model with complementarities.
    open_slc();
    a.fstpas = true;
    // The call returns normally and changes neither flag nor file: slcop is still true and the
    // closed file has no headers at all.
    run.cpdoac = true;
    for (const char* act : {"slc", "top"}) ASSERT_EQ(call("all", act).status, -1);
    EXPECT_TRUE(slcop);
    EXPECT_FALSE(kpslc);
    close_new(slcun);
    EXPECT_TRUE(names("run.slc").empty());
    // Neither an SLC nor a CVL file.
    run.cpdoac = false;
    // With slcop false and wrcvl not set there is nothing to write to, and the call comes back
    // without a message.
    slcop = false;
    const auto o = call("all", "slc");
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(o.out.empty()) << o.out;
}

TEST_F(CoefficientValueFiles, TheCvlFileIsWrittenAndClosedAtOnce) {
    // open_slc() is avoided on purpose, since it would set slcop. A CVL file uses the same unit
    // number but is announced by wrcvl, and neither SLC flag is true afterwards.
    slcun = open("run.cvl", "new");
    a.wrcvl = true;
    a.fstpas = true;
    a.echo1 = true;
    const auto o = call("all", "slc");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "CVL (Coefficient Values) file [for Exegor] is")) << o.out;
    EXPECT_TRUE(contains(o.out, "run.cvl")) << o.out;
    EXPECT_TRUE(contains(o.out, "(Writing the Coefficient Values (CVL) file.)")) << o.out;
    EXPECT_FALSE(slcop);
    EXPECT_FALSE(kpslc);
    EXPECT_EQ(names("run.cvl"), joined({version_table, set_tables, coefficient_tables,
                                        texts{"0001", "0002", "0003", "0004"}}));
}

TEST_F(CoefficientValueFiles, AFinishedNewSlcFileIsDeletedWhenAsked) {
    open_slc();
    // The deletion belongs to the moment of completion, so the test goes straight to the third
    // pass. kpslc must stay false, as there is no file left to keep.
    delnewslc = true;
    run.postsimpass3 = true;
    run.dopostsimpass1 = run.dopostsimpass3 = true;
    const auto o = call("juststss", "slc");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "Closing and deleting new SLC file")) << o.out;
    EXPECT_FALSE(slcop);
    EXPECT_FALSE(kpslc);
    EXPECT_FALSE(std::filesystem::exists("run.slc"));
}

// The complementarities' end closes the file after the first pass; a post-simulation pass that
// comes after their end and completes the file with its set tables closes it itself.
TEST_F(CoefficientValueFiles, WithComplementaritiesOnlyThePassThatCompletesTheSlcFileClosesIt) {
    open_slc();
    a.numcp = 2;
    a.fstpas = true;
    // Only the first post-simulation pass is announced, so it is also the last one, and the
    // "juststss" call made in it completes the file.
    run.dopostsimpass1 = true;
    ASSERT_EQ(call("notstss", "slc").status, -1);
    EXPECT_FALSE(kpslc);
    EXPECT_TRUE(slcop);
    EXPECT_TRUE(connected(slcun));
    run.postsimpass1 = true;
    a.fstpas = false;
    ASSERT_EQ(call("juststss", "slc").status, -1);
    EXPECT_FALSE(slcop);
    EXPECT_TRUE(kpslc);
    EXPECT_FALSE(connected(slcun));
    EXPECT_TRUE(std::filesystem::exists("run.slc"));
}

TEST_F(CoefficientValueFiles, Refusals) {
    struct refusal {
        const char* stssact;
        const char* acttp;
        std::function<void()> arrange;
        const char* message;
        int status;
    };
    // Some limits behind the rows: 25000 is one past T999, the last header that can be named for
    // updated values; 10000 has five digits where a plain value header has four. A "k" for SLOT
    // asks for 9 + 2 - 1 = 10 element names when the table holds 8, and 6 is more than the five
    // coefficients.
    const std::vector<refusal> cases{
        {"some", "slc", [] {}, "E-Unexpected STSSACT:some", 4},
        {"all", "zip", [] {}, "E-Unexpected ACTTP: zip", 4},
        {"none", "slc", [] { mrmgcom1::vars().csow(3) = true; }, "E-CSCALC,CSOW mismatch", 4},
        {"none", "udctmp", [this] { a.udcfil = "no/such/dir/run.udc"; }, "E-Could not open temporary UDC file", 1},
        {"none", "slc", [this] { many_coefficients(25000, {25000}), run.postsimpass1 = true; }, "E-Not enough headers",
         4},
        {"none", "udc", [] { many_coefficients(10000, {10000}); }, "E-INTERNAL WRITE ERROR", 1},
        // Tables that do not hold what their counts say.
        {"juststss", "top", [] { mrmgcom1::vars().stelst(5) = "k"; }, "E-Model table shorter than its count: STEL", 4},
        {"all", "udc", [this] { a.slcasc = false, a.numucs = 6; }, "E-Unexpected NUMUCS: 6", 4},
    };
    for (const refusal& r : cases) {
        SCOPED_TRACE(r.message);
        // Each row begins anew, since the row before ended in a stop and may have enlarged the
        // tables or changed statuses. The model is built first because name_the_model() fills
        // tables that must already exist.
        run_state::reset_exit_settings();
        rwd_data_model::build();
        name_the_model();
        // The position of the row in the list makes the file name differ each time, so that every
        // "new" file is really new.
        open_slc("r" + std::to_string(&r - cases.data()) + ".slc");
        a = coefficient_value_files::mgwacv_args{};
        a.numucs = 3;
        a.udcun = slcun;
        a.slcasc = true;
        run.postsimpass1 = run.postsimpass3 = false;
        // The row's change has to come after all defaults, or they would undo it: slcasc, for
        // instance, is set to true above and back to false by the last row.
        r.arrange();
        a.stssact = r.stssact;
        a.acttp = r.acttp;
        const auto o = run_state::must_stop([&] { mgwacv(a, run, errmes); });
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        EXPECT_EQ(o.status, r.status);
    }
}

}  // namespace
