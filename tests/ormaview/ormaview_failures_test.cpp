// The view program refuses what it cannot summarise: bad inputs, set sizes its storage
// cannot hold and empty subsets whose first element a formula reads. Each run ends with
// exit status 1, its message and no view file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/directory_listing.h"
#include "support/scratch_dir.h"
#include "view_database.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string good_cmf =
    "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\nlog file = run.log ;\n";

// The data arrays resized to the sets, with positive values (the rates divide by them).
void resize_data(view_test::database& d) {
    int k = 0;
    for (const auto& h : view_test::data_headers()) {
        std::vector<float>& v = d.data[h.header];
        v.assign(d.size_of(h), 0.0f);
        for (float& e : v) e = static_cast<float>(1 + (++k * 13) % 31);
    }
}

struct bad_case {
    const char* what;
    std::string cmf;
    std::function<void(view_test::database&)> change;
    std::vector<std::string> messages;
    bool no_formula = false;  // refused before any formula is announced
    std::vector<std::string> words = {};  // command-line words after "-cmf run.cmf"
    std::vector<std::string> absent = {};  // texts the run must not print
};

class ormaview_failures : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void check(const bad_case& c) {
        SCOPED_TRACE(c.what);
        view_test::database d = view_test::small_database();
        if (c.change) c.change(d);
        fs::remove(dir.file("view.har"));
        view_test::write_files(d, dir.str());
        std::ofstream(dir.file("run.cmf")) << c.cmf;
        std::vector<std::string> words = {"-cmf", "run.cmf"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, words, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "(The program terminated with an error.)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
        if (c.no_formula) {
            EXPECT_FALSE(contains(r.out, "Formula for '")) << r.out;
        }
        for (const std::string& m : c.absent) EXPECT_FALSE(contains(r.out, m)) << m << "\n" << r.out;
    }
};

TEST_F(ormaview_failures, refuses_bad_inputs_and_leaves_no_view_file) {
    const std::vector<bad_case> cases = {
        {"missing data file",
         "file VIEWSETS = sets.har ;\nfile VIEWDATA = nothing.har ;\nfile VIEWOUT = view.har ;\n",
         {},
         {"UNABLE TO OPEN FILE 'nothing.har'.\n   It seems that the file does not exist.\n"},
         false,
         {},
         {"This may be because this file does not exist"}},
        {"view file in a folder that is not there",
         "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = nofolder/view.har ;\n",
         {},
         {"%% UNABLE TO CREATE NEW FILE 'nofolder/view.har'.\n  This may be because this file does not exist, or\n"
          "   because this is not a legal file name,\n",
          "   proceeding here.]\n  Alternatively, perhaps the file is owned by another \n   user, or is read only.\n"}},
        {"data file not named", "file VIEWSETS = sets.har ;\nfile VIEWOUT = view.har ;\n", {}, {"VIEWDATA"}},
        {"logical name the program does not have", good_cmf + "file VIEWEXTRA = x.har ;\n", {},
         {"  file VIEWEXTRA = x.har ;\n       ?\n  %% Semantic error in Command file statement number 5 near\n",
          "  %% Unknown logical file name 'VIEWEXTRA'.\n", "(E-Unknown logical file name)"},
         true},
        {"original file named twice", good_cmf + "file viewdata = data.har ;\n", {},
         {"  %% Name of original version of file 'VIEWDATA'\n   has been specified twice on the Command file.\n",
          "(E-Original file name specified twice)"},
         true},
        {"missing set header", good_cmf, [](view_test::database& d) { d.omit_sets.insert("MAKR"); },
         {"(Header MAKR is not on file 'sets.har'.)", "E-Header MAKR not on file"}, true},
        {"element name that breaks the strict style", good_cmf,
         [](view_test::database& d) { d.sets["FACT"][1] = "1labour"; },
         {"(Element names read from header 'FACT' of file 'sets.har'.)", "E-Illegal element name (MIRTA style)"},
         true},
        // The names are read into texts of 260 characters, the longest a name on file may have.
        {"element name longer than any the program reads", good_cmf,
         [](view_test::database& d) {
             d.sets_layout = "V3";
             d.sets["LNDS"][1] = std::string(300, 'w');
         },
         {"  Incompatible string length no header 'LNDS'.\n"
          "     Expected a maximum length of 260 but length on file is 300\n",
          "(E-Incompatible character header dimension)"},
         true},
        {"missing data header", good_cmf, [](view_test::database& d) { d.omit_data.insert("MKBS"); },
         {"There is no header \"MKBS\" on the file."}},
        {"good that carries trade not among the goods", good_cmf,
         [](view_test::database& d) {
             d.sets["CARR"] = {"ships", "ferries"};
             resize_data(d);
         },
         {"element 'ferries' of set 'CARRIAGE' is not"}, true},
        {"data header of the wrong size", good_cmf,
         [](view_test::database& d) {
             d.sets["MAKR"].push_back("mending");
             resize_data(d);
             d.data["FBUY"].pop_back();
         },
         {"FBUY"}},
        {"malformed Command file", good_cmf + "frobnicate the data ;\n", {},
         {"There is at least one error in your Command file."}, true},
        {"unknown command-line word", good_cmf, {}, {"E-Unexpected option on command line: frob"}, true, {"-frob"}},
        {"display width out of range", good_cmf + "display width = 50 ;\n", {},
         {"%% Display width must be between 70 and 200.", "(E-Unexpected input in non-recovery mode)"}, true},
        {"two logs", good_cmf + "log only = b.log ;\n", {},
         {"\"LOG FILE =\" and \"LOG ONLY =\" cannot both occur."}, true},
    };
    for (const bad_case& c : cases) check(c);
}

// Sets whose sizes the storage fixes (the sources of purchases: two) and an empty extra row
// of the table of flows, whose first element a formula reads: refused before any array of
// theirs is touched.
TEST_F(ormaview_failures, refuses_sets_the_storage_cannot_hold) {
    auto with_sources = [](std::vector<std::string> s) {
        return [s](view_test::database& d) {
            d.sets["SRCE"] = s;
            resize_data(d);
        };
    };
    const std::vector<bad_case> cases = {
        {"three sources", good_cmf, with_sources({"local", "foreign", "smuggled"}),
         {"E-Set size does not fit the program's storage", "SOURCES"}, true},
        {"one source", good_cmf, with_sources({"local"}),
         {"E-Set size does not fit the program's storage", "SOURCES"}, true},
        {"no row for the output taxes", good_cmf,
         [](view_test::database& d) {
             d.sets["PTRW"] = {};
             resize_data(d);
         },
         // refused before the first formula of the table fills its part
         {"E-Empty subset read by a formula", "ROWEXTRA"}, false, {}, {"Formula for 'VSTT'"}},
    };
    for (const bad_case& c : cases) check(c);
}

// Data the summaries cannot be formed from: a nonzero value over a zero one in a rate, and
// a negative flow where the model says flows are not negative.
TEST_F(ormaview_failures, refuses_data_the_summaries_cannot_use) {
    const std::vector<bad_case> cases = {
        {"output at market prices where it has no basic value", good_cmf,
         [](view_test::database& d) { d.data["MKBS"][0] = 0.0f; },
         {"Division of a nonzero by zero when this is not allowed.", "rTO"}},
        {"negative factor use when the range test is asked for", good_cmf + "range test initial values = yes ;\n",
         [](view_test::database& d) { d.data["FOWN"][2] = -1.0f; }, {"FACTOWN", "E-Coeff out of range"}},
        // A value that is not a number passes the range, but comparing it is an invalid
        // operation: named at the test, where the run ended at its close without a word of where.
        {"factor use that is not a number", good_cmf,
         [](view_test::database& d) { d.data["FOWN"][2] = std::numeric_limits<float>::quiet_NaN(); },
         {"  This problem occurred   while testing the range of coefficient 'FACTOWN'\n"
          "  at its value that is not a number, FACTOWN(\"capital\",\"growing\",\"east\").\n",
          "(E-Arithmetic problem - invalid operation)"},
         false, {}, {"E-Coeff out of range"}},
        // The first formula adds two purchases near the largest real: the check after it
        // names the formula and its line.
        {"household purchases whose sum passes the largest real", good_cmf,
         [](view_test::database& d) {
             for (const char* h : {"IHBY", "DHBY"}) d.data[h].assign(d.data[h].size(), 3.0e38f);
         },
         {"Arithmetic error report", "arithmetic overflow", "This occurred doing formula for coefficient \"VPP\",",
          "at line 315 in the MIR file.", "(E-Arithmetic problem - arithmetic overflow)"},
         false, {}, {"Formula for 'PRIVEXP'"}},
    };
    for (const bad_case& c : cases) check(c);
}

}  // namespace

// A run that fails after its view file is opened leaves the earlier view file byte for byte
// and no part of its own; a complete run replaces it.
TEST_F(ormaview_failures, a_failed_rerun_leaves_the_earlier_view_file_and_a_complete_one_replaces_it) {
    const auto run = [&](const view_test::database& d) {
        view_test::write_files(d, dir.str());
        std::ofstream(dir.file("run.cmf")) << good_cmf;
        return test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
    };
    const auto names = [&] {
        std::set<std::string> s;
        for (const auto& [name, file] : test_support::listing(dir.path())) s.insert(name);
        return s;
    };
    view_test::database good = view_test::small_database();
    ASSERT_EQ(run(good).exit_status, 0);
    const std::string earlier = test_support::read_file(dir.file("view.har"));
    const std::set<std::string> files = names();

    view_test::database bad = good;
    bad.sets["MAKR"].push_back("mending");
    resize_data(bad);
    bad.data["FBUY"].pop_back();
    const auto failed = run(bad);
    EXPECT_EQ(failed.exit_status, 1) << failed.out;
    EXPECT_TRUE(contains(failed.out, "(Ran with error so new file view.har is not kept;\n"
                                     "  the earlier file of that name stays as it was.)"))
        << failed.out;
    EXPECT_EQ(test_support::read_file(dir.file("view.har")), earlier);
    EXPECT_EQ(names(), files) << "no part of the failed run's view file";

    view_test::database other = good;
    resize_data(other);
    ASSERT_EQ(run(other).exit_status, 0);
    EXPECT_NE(test_support::read_file(dir.file("view.har")), earlier) << "replaced by the complete run";
    EXPECT_EQ(names(), files) << "no temporary left";
}
