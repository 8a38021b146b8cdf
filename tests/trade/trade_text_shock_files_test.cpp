// Shocks and closure values read from text data files in each layout (rows, columns,
// spreadsheet rows) give the results of the same values stated component by component in the
// Command file: the layouts put each value at the component its row and column name. So do
// shocks read from a header-array file and those taken from a coefficient's values.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "har/oracle_files.h"
#include "trade_fixture.h"

namespace trade_test {
namespace {

// supf over INPUT (rows: toil, plant) by AREA (columns: dale, fen): toil/dale 10, plant/dale
// 20, toil/fen 30, plant/fen 40.
const std::string by_components = "shock supf(\"toil\",\"dale\") = 10 ;\nshock supf(\"plant\",\"dale\") = 20 ;\n"
                                  "shock supf(\"toil\",\"fen\") = 30 ;\nshock supf(\"plant\",\"fen\") = 40 ;\n";

struct layout_case {
    const char* name;
    const char* text;
    std::string stated = by_components;  // the same shocks in the Command file
};

// The same shocks given two ways make the same arithmetic: the results agree bit for bit.
void expect_same(const results& got, const results& want, const std::string& what) {
    EXPECT_EQ(got, want) << what;
}

TEST_F(trade_run, shocks_from_a_text_file_in_each_layout_land_on_their_components) {
    const std::vector<layout_case> layouts = {
        {"rows", "! supf by rows\n2 2 real row_order ;\n10 30\n\n! the second row\n20\n40 ! its last value\n"},
        {"columns", "2 2 real col_order ;\n10 20\n30 40\n"},
        {"sheet", "2 2 real spreadsheet ;\n10, 30 ! toil\n20,40,99\n"},
        // "/" leaves the rest of the row as it was (toil/fen no shock); 2*20 is 20 twice.
        {"sheetfree", "2 2 real spreadsheet ;\n10 /\n2*20\n",
         "shock supf(\"toil\",\"dale\") = 10 ;\nshock supf(\"plant\",\"dale\") = 20 ;\n"
         "shock supf(\"plant\",\"fen\") = 20 ;\n"},
        {"crlf", "2 2 real row_order ;\r\n10 30\r\n20 40\r\n"},
        // The optional parts of the sizes line: a header, a long name and the coefficient.
        {"named", "2 2 real row_order header \"SUPF\" longname \"Factor supplies\" coefficient supf(INPUT,AREA) ;\n"
                  "10 30\n20 40\n"},
    };
    for (const layout_case& c : layouts) {
        const std::string name = c.name;
        const results want = solved(name + "-stated", command_file(name + "-stated", "euler", "1", c.stated));
        ASSERT_FALSE(want.empty()) << name;
        std::ofstream(dir.file(name + ".txt"), std::ios::binary) << c.text;
        expect_same(solved(name, command_file(name, "euler", "1", "shock supf = file " + name + ".txt ;\n")), want,
                    name);
    }
}

// A SPREADSHEET file written by an extra statement reads back as shocks with each separator
// it takes (the supplies' values VSUP, as "shock supf = coefficient VSUP" gives them); one
// its reader would not part values at is refused at the statement, naming it and the
// layout. An SSE file, never read back, takes ";".
TEST_F(trade_run, a_spreadsheet_file_takes_the_separators_it_reads_back_with) {
    const results want = solved("coefficient", command_file("coefficient", "euler", "1", "shock supf = coefficient VSUP ;\n"));
    ASSERT_FALSE(want.empty());
    const std::string written = "shock supf(\"toil\",\"dale\") = 1 ;\n";
    for (const std::string separator : {",", " ", "TAB"}) {
        SCOPED_TRACE("[" + separator + "]");
        fs::remove(dir.file("vp.txt"));
        const auto w = run("w", command_file("w", "euler", "1", written,
                                             "xfile (new, text, spreadsheet, separator = \"" + separator +
                                                 "\") XP \"vp.txt\" ;\nxwrite VSUP to file XP ;\n"));
        ASSERT_EQ(w.exit_status, 0) << w.out << w.err;
        expect_same(solved("r", command_file("r", "euler", "1", "shock supf = file vp.txt ;\n")), want, separator);
    }
    for (const std::string separator : {"|", ":", ";"}) {
        SCOPED_TRACE("[" + separator + "]");
        const auto w = run("w", command_file("w", "euler", "1", written,
                                             "xfile (new, text, spreadsheet, separator = \"" + separator +
                                                 "\") XP \"bad.txt\" ;\nxwrite VSUP to file XP ;\n"));
        EXPECT_EQ(w.exit_status, 1) << w.out;
        EXPECT_TRUE(contains(w.out, "The separator '" + separator + "' cannot be used in a SPREADSHEET file")) << w.out;
        EXPECT_FALSE(fs::exists(dir.file("bad.txt")));
    }
    const auto sse = run("w", command_file("w", "euler", "1", written,
                                           "xfile (new, text, sse, separator = \";\") XP \"vp.csv\" ;\n"
                                           "xwrite VSUP to file XP ;\n"));
    ASSERT_EQ(sse.exit_status, 0) << sse.out << sse.err;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("vp.csv")), ";dale;fen"))
        << test_support::read_file(dir.file("vp.csv"));
}

// A header-array file's values (all of them, or picked by the components chosen with "select
// from"), and a coefficient's (the price levels WLEV, 1 everywhere; the supplies' values VSUP).
TEST_F(trade_run, shocks_from_a_header_array_file_or_a_coefficient_land_on_their_components) {
    har_test::oracle_write(dir.str(), "shk.har",
                           R"([{"name":"SHK1","layout":"RE","type":"r","dims":[2,2],"values":)" +
                               har_test::json_reals({10.0f, 20.0f, 30.0f, 40.0f}) + "}]");
    const std::string toil_only = "shock supf(\"toil\",\"dale\") = 10 ;\nshock supf(\"toil\",\"fen\") = 30 ;\n";
    const std::string ones = "shock supf = uniform 1 ;\n";
    const std::string toil_ones = "shock supf(\"toil\",\"dale\") = 1 ;\nshock supf(\"toil\",\"fen\") = 1 ;\n";
    const std::vector<layout_case> sources = {
        {"header", "shock supf = file shk.har header \"SHK1\" ;\n"},
        {"selected", "shock supf(\"toil\",AREA) = select from file shk.har header \"SHK1\" ;\n", toil_only},
        {"coefficient", "shock supf = coefficient WLEV ;\n", ones},
        {"coefficient part", "shock supf(\"toil\",AREA) = coefficient WLEV(\"toil\",AREA) ;\n", toil_ones},
        {"coefficient selected", "shock supf(\"toil\",AREA) = select from coefficient WLEV ;\n", toil_ones},
    };
    for (const layout_case& c : sources) {
        std::string name = c.name;
        std::replace(name.begin(), name.end(), ' ', '-');
        const results want = solved(name + "-stated", command_file(name + "-stated", "euler", "1", c.stated));
        ASSERT_FALSE(want.empty()) << name;
        expect_same(solved(name, command_file(name, "euler", "1", c.text)), want, name);
    }
    // A coefficient that a formula computes (VSUP, the supplies' values, numbered after the
    // updated ones): its start values, as the SLC file of the run holds them.
    const results from_vsup = solved("vsup", command_file("vsup", "euler", "1", "shock supf = coefficient VSUP ;\n"));
    ASSERT_FALSE(from_vsup.empty());
    const std::vector<float> vsup = headers("vsup.slc").at("0008").reals();
    ASSERT_EQ(vsup.size(), 4u);
    std::string vsup_stated;
    const char* input_names[] = {"toil", "plant"};
    const char* area_names[] = {"dale", "fen"};
    for (int s = 0; s < 2; ++s) {
        for (int f = 0; f < 2; ++f) {
            vsup_stated += "shock supf(\"" + std::string(input_names[f]) + "\",\"" + area_names[s] +
                           "\") = " + std::to_string(vsup[static_cast<std::size_t>(at_fs(f, s))]) + " ;\n";
        }
    }
    expect_same(from_vsup, solved("vsup-stated", command_file("vsup-stated", "euler", "1", vsup_stated)), "VSUP");

    // An additional shock merged into the list, with the merge checked against a second one
    // (debug switch 257): the same results as without the check.
    const std::string added = "shock supf = file shk.har header \"SHK1\" ;\nashock supf 1 = 3 ;\n";
    const results plain = solved("added", command_file("added", "euler", "1", added));
    ASSERT_FALSE(plain.empty());
    expect_same(solved("added-checked", command_file("added-checked", "euler", "1", added), {"-deb=257"}), plain,
                "checked merge");
}

// "select from" a variable none of whose components is exogenous is refused, unless the
// Command file says such statements are ok: then it chooses no component and the results are
// those of the other shocks alone.
TEST_F(trade_run, a_selection_from_a_variable_with_none_exogenous_is_refused_unless_allowed) {
    const std::string shocks = "shock supf = uniform 1 ;\n";
    const std::string selected = shocks + "shock xprod = select from 1 2 3 4 5 6 ;\n";
    const auto refused = run("refused", command_file("refused", "euler", "1", selected));
    EXPECT_EQ(refused.exit_status, 1) << refused.out;
    EXPECT_TRUE(contains(refused.out, "\n  No components of 'xprod' are exogenous.\n  Hence none can be chosen to be shocked.\n"))
        << refused.out;
    EXPECT_TRUE(contains(refused.out, "(E-Unexpected input in non-recovery mode)")) << refused.out;
    EXPECT_FALSE(fs::exists(dir.file("refused.sl4")));

    const auto allowed = run("allowed", command_file("allowed", "euler", "1", selected,
                                                     "statements to shock variable with none exogenous are ok = yes ;\n"));
    ASSERT_EQ(allowed.exit_status, 0) << allowed.out;
    EXPECT_TRUE(contains(allowed.out, "  (\"Shock <x> = select from ..\" ok even if <x> has none exogenous.)\n"))
        << allowed.out;
    EXPECT_TRUE(contains(allowed.out, "  (Zero components of 'xprod' have been chosen to be shocked.)\n")) << allowed.out;
    expect_same(results_of(headers("allowed.sl4")), solved("plain", command_file("plain", "euler", "1", shocks)),
                "allowed");
}

// A shock file whose sizes line lays out an eighth dimension cannot be read into seven: the
// run stops where the file is read, saying why.
TEST_F(trade_run, a_shock_file_of_eight_dimensions_stops_the_run) {
    std::ofstream(dir.file("eight.txt"), std::ios::binary) << "1 1 1 1 1 1 1 4 real row_order ;\n10 30 20 40\n";
    const auto r = run("eight", command_file("eight", "euler", "1", "shock supf = file eight.txt ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "%% The array on the file has more than 7 dimensions; at most 7 can be read here."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Error reading shocks (text file case))")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("eight.sl4")));
}

// A damaged sizes line stops the run where the shock file is read, with the layout the line
// must have and the line itself; nothing is solved.
TEST_F(trade_run, a_damaged_sizes_line_of_a_shock_file_stops_the_run) {
    struct damaged {
        std::string line;
        std::string reason;
    };
    const damaged cases[] = {
        {"2 2 real row_order header \"SUPF ;", "was expecting closing \""},
        {"2 2 real row_order header \"\" ;", "did not expect two adjacent \""},
        {"2 2 real row_order coefficient supf(INPUT ;", "Expecting closing )"},
        {"2 2 real real ;", "type was specified twice"},
        {"2 2 real rowish ;", "encountered unexpected word 'rowish'"},
        {"2 2 real row_order coefficient supf() ;", "Did not expect adjacent brackets ()"},
        {"2 2 real\x01 row_order ;", "The \"how much data\" line contains 1 control characters."},
        {"2 2 real row_order" + std::string(486, ' ') + ";", "above line from the file has more than 500 characters."},
    };
    for (const damaged& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(dir.file("damaged.txt"), std::ios::binary) << c.line << "\n10 30\n20 40\n";
        const auto r = run("damaged", command_file("damaged", "euler", "1", "shock supf = file damaged.txt ;\n"));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.reason)) << r.out;
        EXPECT_TRUE(contains(r.out, "Line: " + c.line)) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Unexpected input in non-recovery mode)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("damaged.sl4")));
    }
}

TEST_F(trade_run, closure_values_from_a_text_file_in_each_layout_pick_their_components) {
    // The supply of toil in fen is endogenous, its price exogenous in its place. Some
    // variables are then partly exogenous: the Solution files' closures and cumulative results
    // are compared as they stand.
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 10 ;\n";
    auto solution = [&](const std::string& name, const std::string& closure, const std::string& extra = "") {
        const auto r = run(name, command_file(name, "euler", "1", shocks, extra, closure));
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        auto h = headers(name + ".sl4");
        EXPECT_TRUE(h.contains("CUMS") && h.contains("ORND")) << name;
        return std::make_pair(h["ORND"].values, h["CUMS"].reals());
    };
    const auto want = solution("stated", "exogenous supf(\"toil\",\"dale\") supf(\"plant\",\"dale\") "
                                         "supf(\"plant\",\"fen\") pnum ;\nexogenous wfac(\"toil\",\"fen\") ;\n"
                                         "rest endogenous ;\n",
                               "closure information file = stated-cli ;\n");
    ASSERT_FALSE(want.second.empty());
    // The closure information file gives a partly exogenous variable's exogenous components
    // as runs of consecutive numbers: their count, then first and last of each run.
    const std::string cli = test_support::read_file(dir.file("stated-cli"));
    EXPECT_TRUE(contains(cli, "    3 wfac                     4     2 xPrice of the input\n    3    1\n        1\n"
                              "        3        3\n"))
        << cli;
    EXPECT_TRUE(contains(cli, "    5 supf                     4     2 xSupply of the input\n    3    1\n        3\n"
                              "        1        2\n        4        4\n"))
        << cli;
    // The one variable outside the condensed system, the substituted pcom(WARE,AREA), closes
    // the file: number, name, components, arguments, status and label, then its sets.
    EXPECT_TRUE(cli.ends_with("#NCVARIABLES\n    1\n    8 pcom                     6     2 sPrice of the ware to its "
                              "buyers\n    2    1\n"))
        << cli;
    const std::vector<layout_case> values = {
        {"rows", "2 2 real row_order ;\n1 0\n1 1\n"},
        {"columns", "2 2 real col_order ;\n1 1\n0 1\n"},
        {"sheet", "2 2 real spreadsheet ;\n1,0 ! toil\n1,1\n"},
    };
    for (const layout_case& c : values) {
        const std::string name = c.name;
        std::ofstream(dir.file(name + ".txt")) << c.text;
        const auto got = solution(name, "exogenous supf = nonzero value on file " + name +
                                            ".txt ;\nexogenous pnum wfac(\"toil\",\"fen\") ;\nrest endogenous ;\n");
        EXPECT_EQ(got.first, want.first) << name;
        EXPECT_EQ(got.second, want.second) << name;  // the same closure: the same arithmetic
    }
}

}  // namespace
}  // namespace trade_test
