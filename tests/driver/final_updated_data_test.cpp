// The updated data files completed after a simulation, read back by the independent
// header-array reader: each header once, slices written again as slices, set and subset
// headers copied from the original, the FORMULA(INITIAL) file, and the file removed when
// the run stops half way.
#include "driver/final_updated_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "har/creation_info.h"
#include "har/oracle_files.h"
#include "rwd/rwd_data_fixture.h"
#include "rwd/value_writes.h"
#include "tables/mrmgcom1.h"

namespace {

using rwd_data_model::data;

// Resizes a table to n elements and resets each one to the table's own fill value, so whatever an
// earlier set-up step stored is lost. An n of zero leaves the table empty, as for the formula
// tables when a test has no FORMULA(INITIAL).
template <class C>
void fill(C& c, int64_t n) {
    c.assign(n, c.fill());
}

// One READ: coefficient, file, header, long name and argument sets (negative: element).
struct read_row {
    // Coefficient number, counted from 1. In the fixture 1 is the updated 3 by 2 array, 2 the
    // integer counts, 4 the scalar and 5 the widths.
    int32_t cs;
    // Number of the file read, from 1. The terminal test passes -1, which sends the values to row
    // numfl+1.
    int32_t file;
    std::string header;
    std::string lname;
    std::vector<int32_t> args;
    // Runs parallel to args and may be shorter: positions it does not reach keep the table's fill
    // value.
    std::vector<int32_t> eltsets = {};
    char txor = 'r';
};

// The code under test takes its input from shared tables, so the order of calls matters: files()
// and statements() refill their tables, and a test's own changes to those tables must come after
// them, just before run_it(). Expectations then read both the files on disk and the status left in
// afs.
class FinalUpdatedData : public rwd_data_fixture::test {
protected:
    mrmgcom1::variables& t = mrmgcom1::vars();
    // run_it() passes a count of 2 with this list, so the closing 0 is not used and the history
    // line reads "4,8-step".
    std::vector<int32_t> steps{4, 8, 0};

    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        data().v = {1, 2, 3, 4, 5, 6};
        // Differs from v in every element, so a test can tell updated values from the ones read.
        // Storage is by columns of three: the first row is 11 and 14, the second 12 and 15.
        data().vupdate = {11, 12, 13, 14, 15, 16};
        data().w = {21, 22, 23, 24, 25, 26};
        data().n = {7, 9};
        data().sc = {2.5f};
        fill(t.cssmch, t.mmncs);
        fill(t.cslb, t.mmncs);
        // Marks every coefficient as one to write; a test sets a single entry to "n" to see its
        // READ left out.
        for (int32_t c = 1; c <= t.mmncs; ++c) t.cssmch(c) = "y";
        // These labels become the long name in the file when a READ or formula gives none of its
        // own.
        t.cslb(1) = fixed::make("value of trade by region and good", 80);
        t.cslb(2) = fixed::make("counts per good", 80);
        t.cslb(4) = fixed::make("one scale", 80);
        t.cslb(5) = fixed::make("widths", 80);
        fill(t.stelstorig, t.mmnst), fill(t.stelfn, t.mmnst), fill(t.stelhd, t.mmnst);
        fill(t.ssenfn, t.mmnss), fill(t.ssenhd, t.mmnss);
        // With "k" no set header is copied from an original file; a test switches a set to "r" to
        // ask for that.
        for (int32_t s = 1; s <= t.mmnst; ++s) t.stelstorig(s) = "k";
    }

    // kinds and forms must have the same length, one entry per file. Two more rows follow the n
    // files: n+1 for terminal data and n+2 for the FORMULA(INITIAL) file. They keep their fill
    // values here, so a test using the terminal row must set its type, flags and name itself.
    void files(const std::vector<std::string>& kinds, const std::vector<std::string>& forms) {
        const auto n = static_cast<int32_t>(kinds.size());
        t.numfl = n;
        t.mmnfl = n + 2;
        fill(t.fltyp, n + 2), fill(t.flsm, n + 2), fill(t.fludst, n + 2), fill(t.flfm, n + 2);
        fill(t.flspsp, n + 2), fill(t.flrls, n + 2), fill(t.afn, n + 2), fill(t.afs, n + 2);
        for (int32_t f = 1; f <= n; ++f) {
            t.fltyp(f) = kinds[static_cast<std::size_t>(f - 1)];
            t.flfm(f) = forms[static_cast<std::size_t>(f - 1)];
            t.flsm(f).value = true;
            t.fludst(f) = "y";
            // Slot 0 names the original and slot 1 the updated file: file 1 gets orig1.har and
            // data1.upd.
            t.afn(f)[0] = fixed::make("orig" + std::to_string(f) + ".har", 512);
            t.afn(f)[1] = fixed::make("data" + std::to_string(f) + ".upd", 512);
        }
    }

    // Statements: the READs first, then FORMULA(INITIAL)s of the given coefficients.
    void statements(const std::vector<read_row>& reads, const std::vector<int32_t>& formulas) {
        const auto nrd = static_cast<int32_t>(reads.size());
        const auto nfm = static_cast<int32_t>(formulas.size());
        t.numrd = nrd;
        fill(t.rdcsn, nrd), fill(t.rdfln, nrd), fill(t.rdinit, nrd), fill(t.rdtp, nrd), fill(t.rdhd, nrd);
        fill(t.rdlnm, nrd), fill(t.rdtxor, nrd), fill(t.rdarg, nrd), fill(t.rdseteltisin, nrd);
        // One numbering covers both kinds of statement. With five READs and one formula,
        // statements 1 to 5 are the READs and 6 is formula 1.
        t.numig = t.mmnig = nrd + nfm;
        fill(t.igtp, t.numig), fill(t.igtbn, t.numig), fill(t.igpostsim, t.numig), fill(t.ncsrig, t.numig);
        // Must start empty: the loops append one coefficient per statement, matching the count of
        // 1 in ncsrig, so that entry i belongs to statement i.
        t.csrig.assign(0, 0);
        for (int32_t r = 1; r <= nrd; ++r) {
            const auto& row = reads[static_cast<std::size_t>(r - 1)];
            t.rdcsn(r) = row.cs, t.rdfln(r) = row.file, t.rdinit(r) = "y", t.rdtp(r) = "r";
            t.rdhd(r) = fixed::make(row.header, 4), t.rdlnm(r) = fixed::make(row.lname, 70);
            t.rdtxor(r) = std::string(1, row.txor);
            for (std::size_t a = 0; a < row.args.size(); ++a) {
                // Positions past the given arguments keep the fill value; a scalar has an empty
                // list and stores nothing.
                t.rdarg(r)[a] = row.args[a];
                if (a < row.eltsets.size()) t.rdseteltisin(r)[a] = row.eltsets[a];
            }
            t.igtp(r) = "rd", t.igtbn(r) = r, t.igpostsim(r) = "n", t.ncsrig(r) = 1;
            t.csrig.store().push_back(row.cs);
        }
        t.mmnfm = nfm;
        fill(t.fminit, nfm), fill(t.fminitwrudv, nfm), fill(t.fminitwrudvfileno, nfm);
        fill(t.fminitwrudvheader, nfm), fill(t.fminitwrudvlongname, nfm);
        for (int32_t f = 1; f <= nfm; ++f) {
            const int32_t i = nrd + f;
            t.igtp(i) = "fm", t.igtbn(i) = f, t.igpostsim(i) = "n", t.ncsrig(i) = 1;
            t.csrig.store().push_back(formulas[static_cast<std::size_t>(f - 1)]);
            // By default a formula's result goes to no updated data file; a test turns that on and
            // supplies file number and header.
            t.fminit(f) = "y", t.fminitwrudv(f) = "n";
        }
    }

    // A header-array file holding the given coefficients under the given headers.
    // The updated files that the run created at its start hold no creation information.
    void har_file(const std::string& name, const std::vector<std::pair<int32_t, std::string>>& items,
                  bool created_here = true) {
        const int32_t unit = open(name, "new");
        if (created_here) wrcref(unit, "builder 1.0", "header", errmes);
        for (const auto& [cs, header] : items) mgwcuvv("cs", cs, "har", unit, header, "", false, false, errmes);
        close_new(unit);
    }

    // suvfi fills two parameters of the call, so tests cannot vary them separately. The name and
    // method given here reappear in the history text the tests check.
    void run_it(bool extuf = false, bool suvfi = false, const std::string& suifil = "") {
        final_updated_data::run_values r;
        r.method = "gragg";
        r.nmstsl = 2;
        r.mstsl = steps;
        mgwfudf("mkupd 2.1", extuf, suvfi, suvfi, fixed::make(suifil, 512), r, errmes);
    }

    // Keeps file order and repeats, which the map from headers() cannot show; use it to check that
    // a header occurs once and in its place. The name is the four characters after "header ".
    std::vector<std::string> names_of(const std::string& file) {
        std::vector<std::string> out;
        for (const auto& line : dump(file)) {
            if (line.rfind("header ", 0) == 0) out.push_back(line.substr(7, 4));
        }
        return out;
    }
    // Every header by its four characters (blanks kept), as the independent reader sees it.
    std::map<std::string, har_test::dumped> headers(const std::string& file) {
        std::map<std::string, har_test::dumped> out;
        // Points at the entry being filled. Adding further map entries does not move existing
        // ones, so it stays valid; lines before the first header are dropped.
        har_test::dumped* h = nullptr;
        for (const auto& line : dump(file)) {
            if (line.rfind("header ", 0) == 0) {
                h = &out[line.substr(7, 4)];
                h->head = line;
            } else if (h && line.rfind("values", 0) == 0) {
                // Values may run over several lines, so each line's items are appended to those
                // already collected.
                std::istringstream in(line.substr(6));
                for (std::string v; in >> v;) h->values.push_back(v);
            } else if (h) {
                h->details.push_back(line);
            }
        }
        return out;
    }
};

TEST_F(FinalUpdatedData, HeaderArrayFileGetsEachHeaderOnceAfterWhatItHeld) {
    files({"old"}, {"h"});
    // The original supplies the set and subset headers; the updated file already holds a
    // copied header.
    har_file("orig1.har", {{2, "RGEL"}, {2, "SSNB"}, {1, "VVAL"}});
    har_file("data1.upd", {{4, "TRNS"}}, false);
    t.stelstorig(1) = "r", t.stelfn(1) = 1, t.stelhd(1) = "RGEL";
    t.stelstorig(2) = "r", t.stelfn(2) = 1, t.stelhd(2) = "PSEL", t.stpostsim(2) = "y";
    // VVAL is wanted both by a READ and as a subset header, and must still appear once.
    t.sstp(1) = "n", t.ssenfn(1) = 1, t.ssenhd(1) = "VVAL";  // also read by a READ
    t.sstp(2) = "n", t.ssenfn(2) = 1, t.ssenhd(2) = "SSNB";
    statements({{1, 1, "VVAL", "", {1, 2}},
                {1, 1, "vval", "again", {1, 2}},
                {5, 1, "WSUB", "widths of two regions", {3, 5}},
                {2, 1, "POST", "", {2}},
                {3, 1, "SKIP", "", {1}}},
               {4});
    // Statement 4 is the READ of POST; marked as post-simulation, it is left out, as is set 2 with
    // header PSEL.
    t.igpostsim(4) = "y";
    t.cssmch(3) = "n";
    t.fminitwrudv(1) = "y", t.fminitwrudvfileno(1) = 1, t.fminitwrudvheader(1) = "FSCL";
    t.fminitwrudvlongname(1) = fixed::make("scale at the end", 70);
    run_it();
    EXPECT_EQ(t.afs(1)[1], "k");

    // Order is part of the check: the header already held, creation and history, READs in
    // statement order, the formula result, then set and subset headers from the original.
    const std::vector<std::string> expected{"TRNS", "XXCR", "XXCD", "XXCP", "XXHS", "VVAL", "WSUB", "FSCL", "RGEL", "SSNB"};
    EXPECT_EQ(names_of("data1.upd"), expected);
    auto h = headers("data1.upd");
    ASSERT_EQ(h.size(), 10u);
    EXPECT_TRUE(h["VVAL"].has("longname value of trade by region and good")) << h["VVAL"].head;
    EXPECT_EQ(h["VVAL"].reals(), data().vupdate);  // updated values of an updated coefficient
    EXPECT_EQ(h["WSUB"].head, "header WSUB layout=RE type=r storage=FULL dims=2,2");
    // Set 3 takes the first two of three rows of w: from columns 21,22,23 and 24,25,26 it keeps
    // 21,22 and 24,25.
    EXPECT_EQ(h["WSUB"].reals(), (std::vector<float>{21, 22, 24, 25}));
    EXPECT_TRUE(h["WSUB"].has("longname widths of two regions"));
    EXPECT_EQ(h["FSCL"].reals(), std::vector<float>{2.5f});
    EXPECT_TRUE(h["FSCL"].has("longname scale at the end"));
    EXPECT_EQ(h["RGEL"].values, (std::vector<std::string>{"7", "9"}));
    EXPECT_EQ(h["SSNB"].values, (std::vector<std::string>{"7", "9"}));
    const auto history = har_test::quoted_strings(scratch.str(), "data1.upd", "XXHS");
    // Stops the test here if the count differs, since the lines below index into the list.
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0], "This updated data file was created");
    EXPECT_EQ(history[2], "  mkupd 2.1.");
    EXPECT_EQ(history[3], "A 4,8-step simulation using Gragg's method.");
    EXPECT_EQ(h["TRNS"].reals(), std::vector<float>{2.5f});
}

TEST_F(FinalUpdatedData, WuvFileWritesEachCoefficientOnce) {
    files({"wuv"}, {"h"});
    har_file("data1.upd", {}, false);
    // Coefficient 1 is read under two headers. For this file type a coefficient is written once,
    // under its first header, so VBBB does not appear.
    statements({{1, 1, "VAAA", "", {1, 2}}, {1, 1, "VBBB", "", {1, 2}}, {2, 1, "NNNN", "", {2}}}, {});
    run_it();
    const std::vector<std::string> expected{"XXCR", "XXCD", "XXCP", "XXHS", "VAAA", "NNNN"};
    EXPECT_EQ(names_of("data1.upd"), expected);
    EXPECT_EQ(headers("data1.upd")["NNNN"].values, (std::vector<std::string>{"7", "9"}));
}

TEST_F(FinalUpdatedData, FormulaFileIsTheLastOfNumflPlusTwoPasses) {
    files({"old", "old"}, {"h", "h"});
    t.fludst(2) = "n";  // nothing of file 2 updated: no pass for it
    har_file("data1.upd", {}, false);
    // Row numfl+1: the terminal data, nothing of which is updated here.
    t.fltyp(3) = "old", t.flsm(3).value = true, t.fludst(3) = "n";
    statements({{1, 1, "VVAL", "", {1, 2}}}, {2, 5, 4});
    // The third formula, coefficient 4, goes to data1.upd as FSCL and is therefore absent from
    // finit.har.
    t.fminitwrudv(3) = "y", t.fminitwrudvfileno(3) = 1, t.fminitwrudvheader(3) = "FSCL";
    run_it(true, true, "finit.har");
    EXPECT_FALSE(std::filesystem::exists("data2.upd"));
    EXPECT_EQ(t.afs(4)[1], "k");
    // Headers in the formula file are coefficient numbers right-justified in four characters, so
    // coefficient 2 becomes three blanks and a 2.
    const std::vector<std::string> expected{"XXCR", "XXCD", "XXCP", "XXHS", "   2", "   5"};
    EXPECT_EQ(names_of("finit.har"), expected);
    auto h = headers("finit.har");
    EXPECT_EQ(h["   2"].values, (std::vector<std::string>{"7", "9"}));
    EXPECT_TRUE(h["   2"].has("longname counts per good")) << h["   2"].head;
    EXPECT_EQ(h["   5"].reals(), data().w);
    EXPECT_EQ(names_of("data1.upd"), (std::vector<std::string>{"XXCR", "XXCD", "XXCP", "XXHS", "VVAL", "FSCL"}));
}

TEST_F(FinalUpdatedData, TextFileStopsOnUnknownOrderAndIsRemoved) {
    files({"old"}, {"t"});
    statements({{2, 1, "NNNN", "", {2}, {}, 'x'}}, {});
    const auto o = rwd_data_fixture::must_stop([&] { run_it(); });
    EXPECT_TRUE(rwd_data_fixture::contains(o.out, "E-Unexpected RDTXOR: x")) << o.out;
    EXPECT_FALSE(std::filesystem::exists("data1.upd"));
    // The status stays at "w" instead of reaching the "k" of a completed file.
    EXPECT_EQ(t.afs(1)[1], "w");
}

TEST_F(FinalUpdatedData, TextFileCarriesHistoryAndValuesWithCommas) {
    files({"old"}, {"t"});
    statements({{1, 1, "VVAL", "", {1, 2}, {}, 's'}, {2, 1, "NNNN", "", {2}, {}, 'r'}}, {});
    std::ofstream("data1.upd").close();  // left empty by the run's start
    t.flrls(1) = 401;
    run_it();
    std::ifstream in("data1.upd");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(rwd_data_fixture::contains(all, " ! This updated data file was created")) << all;
    EXPECT_TRUE(rwd_data_fixture::contains(all, " ! A 4,8-step simulation using Gragg's method.")) << all;
    EXPECT_TRUE(rwd_data_fixture::contains(all, "11.000000,14.000000\n12.000000,15.000000")) << all;
    EXPECT_EQ(t.afs(1)[1], "k");
}

TEST_F(FinalUpdatedData, HeaderArrayFileIsRemovedWhenTheOriginalIsMissing) {
    files({"old"}, {"h"});
    har_file("data1.upd", {{4, "TRNS"}}, false);
    // Asking for a set header is what makes the run open the original; the debug switch test has
    // no orig1.har either, yet completes because it copies none.
    t.stelstorig(1) = "r", t.stelfn(1) = 1, t.stelhd(1) = "RGEL";  // orig1.har was never written
    statements({{1, 1, "VVAL", "", {1, 2}}}, {});
    const auto o = rwd_data_fixture::must_stop([&] { run_it(); });
    EXPECT_TRUE(rwd_data_fixture::contains(o.out, "E-Did not open original file")) << o.out;
    // The whole file goes, including the TRNS header it held before the run.
    EXPECT_FALSE(std::filesystem::exists("data1.upd"));
}

TEST_F(FinalUpdatedData, DebugSwitchCompletesACopyAndLeavesTheFileAsTheRunLeftIt) {
    files({"old"}, {"h"});
    har_file("data1.upd", {{4, "TRNS"}}, false);
    statements({{1, 1, "VVAL", "", {1, 2}}}, {});
    mgdebg::debg(224) = 1;
    run_it();
    // The switch is global, so it is put back before later tests run.
    mgdebg::debg(224) = 0;
    EXPECT_EQ(names_of("data1.upd"), std::vector<std::string>{"TRNS"});
    const std::vector<std::string> expected{"TRNS", "XXCR", "XXCD", "XXCP", "XXHS", "VVAL"};
    EXPECT_EQ(names_of("data1.upd2"), expected);
    EXPECT_EQ(headers("data1.upd2")["VVAL"].reals(), data().vupdate);
}

TEST_F(FinalUpdatedData, TerminalDataGoToRowNumflPlusOneAsRows) {
    files({"old"}, {"h"});
    t.fludst(1) = "n";
    t.fltyp(2) = "old", t.flsm(2).value = true, t.fludst(2) = "y";
    t.afn(2)[1] = fixed::make("term.upd", 512);
    statements({{2, -1, "", "", {2}}, {4, -1, "", "", {}}}, {});
    // Coefficient 4 is the SC whose absence is checked below.
    t.rdinit(2) = "n";  // read later than the preliminary pass: not written
    run_it(true);
    EXPECT_FALSE(std::filesystem::exists("data1.upd"));
    std::ifstream in("term.upd");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(rwd_data_fixture::contains(all, "\n ! This file contains updated values of data read from the terminal\n"))
        << all;
    EXPECT_TRUE(rwd_data_fixture::contains(all, "Coefficient N(COM)")) << all;
    EXPECT_FALSE(rwd_data_fixture::contains(all, "Coefficient SC")) << all;
    EXPECT_EQ(t.afs(2)[1], "k");
}

}  // namespace
