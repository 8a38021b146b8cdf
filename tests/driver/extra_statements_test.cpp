// Extra statements on the Command file, run end to end through the driver's test model
// (programs/driver_test_model.cpp, models/test_sets): the statements are checked once,
// entered as new statements of the model and carried out in the run; what they write is
// read back by the independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"

namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using test_support::count_of;

const strings wares = {"bread", "nails", "songs"};
const strings zones = {"hill", "vale", "coast"};

// The model's input file: three wares (bread, nails, songs) in three zones, and the
// positions of two zones (coast, hill) for a subset given by numbers; names with one that is
// no ware (OTHR) and positions that repeat (PIK2) for subsets that are refused.
std::string database_json() {
    using har_test::json_reals;
    using har_test::json_texts;
    const auto names = [](const std::string& header, const strings& values) {
        return R"({"name":")" + header + R"(","layout":"1C","dims":[)" + std::to_string(values.size()) +
               R"(],"strlen":12,"values":)" + json_texts(values) + "}";
    };
    return har_test::json_list(
        {names("ZONS", zones), names("SHPS", {"bread", "nails"}), names("HAUL", {"nails", "songs"}),
         R"({"name":"MADE","layout":"RE","type":"r","coefficient":"MADE","longname":"Value of the wares made",)"
         R"("dims":[3,3],"sets":[{"name":"WARE","status":"k","elements":)" + json_texts(wares) +
             R"(},{"name":"ZONE","status":"k","elements":)" + json_texts(zones) + R"(}],"values":)" +
             json_reals({10, 20, 30, 5, 0, 15, 1, 2, 3}) + "}",
         R"({"name":"SENT","layout":"2R","type":"r","dims":[2,3],"values":)" + json_reals({4, 8, 1, 0, 0.5f, 1}) +
             "}",
         names("KNDS", {"basic", "fancy", "fancy"}),
         R"({"name":"PICK","layout":"2I","type":"i","dims":[2,1],"values":[3,1]})",
         names("OTHR", {"bread", "milk"}),
         R"({"name":"PIK2","layout":"2I","type":"i","dims":[1,2],"values":[3,3]})"});
}

// The text data file the model reads BACK and BACKSUM from.
const std::string text_input = "3 3 real row_order ;\n1 2 3\n4 5 6\n7 8 9\n3 real ;\n1 2 3\n";

// Zone totals of MADE (bread, nails, songs per zone).
const std::vector<float> totals = {60.0f, 20.0f, 6.0f};

const std::string base_cmf =
    "file INPUT = input.har ;\nfile OUTPUT = output.har ;\nfile TXTIN = in.txt ;\nfile TXTOUT = out.txt ;\n"
    "log file = run.log ;\n";

class extra_statements : public ::testing::Test {
protected:
    test_support::scratch_dir dir;
    std::string text_in = text_input;  // what the model's text READs find

    test_support::child_result run(const std::string& extra, const std::string& program = "driver_test_model") {
        har_test::oracle_write(dir.str(), "input.har", database_json());
        std::ofstream(dir.file("in.txt")) << text_in;
        std::ofstream(dir.file("run.cmf")) << base_cmf << extra;
        fs::create_directories(dir.file("tmp"));
        return test_support::run_child(test_support::test_program(program), {"-cmf", "run.cmf"}, dir.str(), "",
                                       {"TEMP=" + dir.file("tmp")});
    }
    std::map<std::string, har_test::dumped> output(const std::string& file = "output.har") {
        return har_test::headers_of(dir.str(), file);
    }
    // The check's work files are gone, and none was made beside the Command file.
    void expect_no_work_files() {
        EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
        for (const auto& e : fs::directory_iterator(dir.str())) {
            const std::string ext = e.path().extension().string();
            EXPECT_TRUE(ext != ".exs" && ext != ".inx") << e.path();
        }
    }
};

void expect_reals(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_FLOAT_EQ(got[k], want[k]) << what << " value " << k + 1;
}

const std::string starting = "[Starting to check \"extra\" statements on the Command file.]";
const std::string finished = "[Finished checking \"extra\" statements on the Command file.]";
const std::string errors_found = "E-Errors found in \"extra\" statements on Command file";

TEST_F(extra_statements, without_any_the_check_still_runs_and_leaves_nothing) {
    const auto r = run("");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, starting)) << r.out;
    EXPECT_TRUE(contains(r.out, finished));
    EXPECT_FALSE(output().contains("XTOT"));
    expect_no_work_files();
}

TEST_F(extra_statements, a_write_of_a_coefficient_is_carried_out) {
    const auto r = run("xwrite ZONEMADE to file OUTPUT header \"XTOT\" longname \"Totals again\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, finished)) << r.out;
    auto h = output();
    ASSERT_TRUE(h.contains("XTOT")) << r.out;
    expect_reals(h["XTOT"].reals(), totals, "XTOT");
    EXPECT_TRUE(h["XTOT"].has("longname Totals again")) << h["XTOT"].head;
    EXPECT_TRUE(h.contains("PRT"));  // the model's own writes still happen
    expect_no_work_files();
}

TEST_F(extra_statements, sets_are_written_to_the_terminal_and_to_files) {
    const auto r = run("file XSETS = xsets.har ;\n"
                       "xfile (new) XSETS ;\n"
                       "xwrite (set) WARE to terminal ;\n"
                       "xwrite (set) ZONE to file OUTPUT header \"XZON\" ;\n"
                       "xwrite (allsets) to file XSETS ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Writing elements of set \"WARE\"")) << r.out;
    EXPECT_TRUE(output().contains("XZON")) << r.out;
    const auto sets = output("xsets.har");
    // Every set of the model is on the file, WARE and ZONE among them with their elements.
    std::vector<std::vector<std::string>> element_lists;
    for (const auto& [name, h] : sets) element_lists.push_back(h.texts());
    EXPECT_NE(std::find(element_lists.begin(), element_lists.end(), wares), element_lists.end()) << r.out;
    EXPECT_NE(std::find(element_lists.begin(), element_lists.end(), zones), element_lists.end()) << r.out;
    expect_no_work_files();
}

// Two sets named from one header: a file of all sets numbers both headers instead of
// writing that header twice.
TEST_F(extra_statements, all_sets_from_one_header_get_headers_of_their_own) {
    const auto r = run("file XSETS = xsets.har ;\nxfile (new) XSETS ;\n"
                       "xset ZZ # zones again # read elements from file INPUT header \"ZONS\" ;\n"
                       "xwrite (allsets) to file XSETS ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto sets = output("xsets.har");
    EXPECT_FALSE(sets.contains("ZONS"));
    ASSERT_TRUE(sets.contains("0015")) << r.out;
    ASSERT_TRUE(sets.contains("0026")) << r.out;
    EXPECT_EQ(sets["0015"].texts(), zones);
    EXPECT_TRUE(sets["0015"].has("longname Set ZONE         Zones")) << testing::PrintToString(sets["0015"].details);
    EXPECT_EQ(sets["0026"].texts(), zones);
    EXPECT_TRUE(sets["0026"].has("longname Set ZZ            zones again")) << testing::PrintToString(sets["0026"].details);
    EXPECT_EQ(sets["SHPS"].texts(), (strings{"bread", "nails"}));
}

// A set of 10000 time indices with a 6-character stem is named without brackets, and an
// integer coefficient goes to a GAMS file as reals.
TEST_F(extra_statements, long_time_ranges_and_integers_for_gams) {
    const auto r = run("file XS = xs.har ;\nxfile (new) XS ;\nfile XG = x.gms ;\nxfile (new, gams) XG ;\n"
                       "xset (intertemporal) LONG # long # (abcdef[0] - abcdef[9999]) ;\n"
                       "xwrite (set) LONG to file XS header \"LONG\" ;\nxwrite KINDOF to file XG ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const strings names = output("xs.har")["LONG"].texts();
    ASSERT_EQ(names.size(), 10000u) << r.out;
    EXPECT_EQ(names.front(), "abcdef0");
    EXPECT_EQ(names[10], "abcdef10");
    EXPECT_EQ(names.back(), "abcdef9999");
    const std::string gams = test_support::read_file(dir.file("x.gms"));
    EXPECT_TRUE(contains(gams, "PARAMETER KINDOF(WARE) Kind of each ware /\n \n\"bread\"     0.100000000000E+01\n"
                               "\"nails\"     0.200000000000E+01\n\"songs\"     0.200000000000E+01\n"))
        << gams;
}

// A one-dimensional array longer than a line of four goes out as text with the element
// names above every line, the names running on from line to line, and no row label.
TEST_F(extra_statements, a_row_longer_than_a_line_is_headed_on_every_line) {
    const auto r = run("xfile (new, text) XT \"t.txt\" ;\nxwrite PAIRMADE to file XT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string text = test_support::read_file(dir.file("t.txt"));
    EXPECT_TRUE(contains(text, "\n 9  real ;\n \n\n"
                               "!   bread_hill      nails_hill      songs_hill      bread_vale\n"
                               "  10.000000       20.000000       30.000000       5.0000000\n"
                               "!   nails_vale      songs_vale      bread_coast     nails_coast\n"
                               "  0.0000000       15.000000       1.0000000       2.0000000\n"
                               "!   songs_coast\n  3.0000000\n"))
        << text;
}

// The body of a text array in each layout a file asks for: columns labelled with the second
// argument's elements, spreadsheet lines without labels, a labelled spreadsheet of one
// dimension, one value without a label, a part over an empty set and a row of a matrix.
TEST_F(extra_statements, text_arrays_in_every_layout_of_the_file) {
    const auto r = run("xfile (new, text, col_order) XC \"c.txt\" ;\nxwrite KINDMADE to file XC ;\n"
                       "xfile (new, text, spreadsheet) XS \"s.txt\" ;\nxwrite KINDMADE to file XS ;\n"
                       "xfile (new, text, sse) XE \"e.txt\" ;\nxwrite ZONEMADE to file XE ;\n"
                       "xwrite MADE(\"songs\",\"vale\") to file XE ;\n"
                       "xset NONE # none # = KEPT intersect SHIP ;\nxwrite MADE(NONE,ZONE) to file XE ;\n"
                       "xfile (new, text) XP \"p.txt\" ;\nxwrite MADE(\"songs\",ZONE) to file XP ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string col = test_support::read_file(dir.file("c.txt"));
    EXPECT_TRUE(contains(col, "\n 2 3  real col_order;\n \n"
                              "! The matrix KINDMADE(%1,%2)  with %1 in KIND and %2 in ZONE. ++++++++++++++++\n\n"
                              "! %1=basic           fancy\n"
                              "  10.000000       50.000000    ! %2=hill\n"
                              "  5.0000000       15.000000    ! %2=vale\n"
                              "  1.0000000       5.0000000    ! %2=coast\n\n"))
        << col;
    const std::string sheet = test_support::read_file(dir.file("s.txt"));
    EXPECT_TRUE(contains(sheet, "\n 2,3, real spreadsheet;\n \n10.000000,5.0000000,1.0000000\n"
                                "50.000000,15.000000,5.0000000\n\n"))
        << sheet;
    const std::string labelled = test_support::read_file(dir.file("e.txt"));
    for (const std::string part : {"! Coefficient ZONEMADE(ZONE)\nhill,60.000000\nvale,20.000000\ncoast,6.0000000\n\n",
                                   "! Coefficient MADE(\"songs\",\"vale\")\n\n ! Showing this as an array of size 1\n"
                                   "15.000000\n\n",
                                   "! Coefficient MADE(NONE,ZONE)\n ! (Is no data to show.)\n \n"}) {
        EXPECT_TRUE(contains(labelled, part)) << part << "\n" << labelled;
    }
    // A row of a matrix is not one run of the array: its values are gathered, a row apart.
    const std::string row = test_support::read_file(dir.file("p.txt"));
    EXPECT_TRUE(contains(row, "! Coefficient MADE(\"songs\",ZONE)\n\n ! Showing this as an array of size 3\n\n \n 3  real ;\n \n\n"
                              "!   hill            vale            coast\n  30.000000       15.000000       3.0000000\n"))
        << row;
}

// Text WRITEs without their element labels, asked for by "NEL = yes ;" or by debug option
// 233: the values and their layout stay, the label lines and the labels behind the rows go.
TEST_F(extra_statements, text_writes_leave_out_their_labels_under_nel_or_debug_233) {
    const std::string writes = "xfile (new, text) XT \"t.txt\" ;\nxwrite PAIRMADE to file XT ;\n"
                               "xfile (new, text, col_order) XC \"c.txt\" ;\nxwrite KINDMADE to file XC ;\n";
    for (const std::string asked : {"", "NEL = yes ;\n", "NEL = no ;\n", "debug options = 233 ;\n"}) {
        SCOPED_TRACE(asked);
        const auto r = run(asked + writes);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const bool labelled = asked.empty() || asked == "NEL = no ;\n";
        const std::string row = test_support::read_file(dir.file("t.txt"));
        EXPECT_TRUE(contains(row, "  10.000000       20.000000       30.000000       5.0000000")) << row;
        EXPECT_EQ(contains(row, "!   bread_hill      nails_hill      songs_hill      bread_vale\n"), labelled) << row;
        const std::string col = test_support::read_file(dir.file("c.txt"));
        EXPECT_TRUE(contains(col, "  10.000000       50.000000")) << col;
        EXPECT_EQ(contains(col, "! %1=basic           fancy\n"), labelled) << col;
        EXPECT_EQ(contains(col, "    ! %2=hill\n"), labelled) << col;
    }
}

TEST_F(extra_statements, all_sets_to_a_file_written_before_is_refused_once) {
    const auto r = run("xwrite (allsets) to file OUTPUT ;\n");
    EXPECT_NE(r.exit_status, 0);
    EXPECT_TRUE(contains(r.out, errors_found)) << r.out;
    const std::string refusal = "Cannot WRITE(ALLSETS) to this file";
    const auto first = r.out.find(refusal);
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(refusal, first + 1), std::string::npos) << r.out;
}

TEST_F(extra_statements, new_set_subset_and_file_are_used_by_a_later_write) {
    const auto r = run("file XOUT = xout.har ;\n"
                       "xfile (new) XOUT ;\n"
                       "xset SOME # some wares # (bread, songs) ;\n"
                       "xsubset SOME is subset of WARE ;\n"
                       "xwrite (all,r,ZONE) MADE(\"bread\",r) to file XOUT header \"MB\" ;\n"
                       "xwrite MADE(SOME,ZONE) to file XOUT header \"MS\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto h = output("xout.har");
    ASSERT_TRUE(h.contains("MS")) << r.out;
    EXPECT_TRUE(h["MS"].has("set SOME k bread,songs")) << h["MS"].head;
    expect_reals(h["MS"].reals(), {10, 30, 5, 15, 1, 3}, "MS");
    ASSERT_TRUE(h.contains("MB"));
    expect_reals(h["MB"].reals(), {10, 5, 1}, "MB");
    expect_no_work_files();
}

TEST_F(extra_statements, a_display_reaches_the_display_file) {
    const auto r = run("xdisplay MADE ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string display = test_support::read_file(dir.file("run.dis"));
    EXPECT_TRUE(contains(display, "MADE(WARE,ZONE)")) << display;
}

TEST_F(extra_statements, every_wrong_statement_is_reported_and_the_run_stops_once) {
    const auto r = run("xset BAD (a, b ;\n"
                       "xwrite NOSUCH to file OUTPUT header \"NOPE\" ;\n"
                       "xwrite ZONEMADE to file OUTPUT header \"XTOT\" ;\n"
                       "xwrite " + std::string(256, 'w') + " to file OUTPUT header \"WIDE\" ;\n"
                       "xwrite (all,z,ZONE) MADE(z,z) to file OUTPUT header \"CROS\" ;\n"
                       "xpostsim (begin) ;\nxset LATE (late1, late2) ;\nxpostsim (end) ;\n"
                       "xwrite (set) LATE to file OUTPUT header \"LATE\" ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "xset BAD")) << r.out;
    EXPECT_TRUE(contains(r.out, "NOSUCH")) << r.out;
    EXPECT_TRUE(contains(r.out, " Word or number longer than 255 characters.")) << r.out;
    EXPECT_TRUE(contains(r.out, " Expected index \"z\" to range over (a subset of) \"WARE\".")) << r.out;
    EXPECT_TRUE(contains(r.out, " This set \"LATE\" is a Postsim one, so is  only allowed in Postsim statements."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "Stopping because errors have been found in")) << r.out;
    EXPECT_EQ(count_of(r.out, errors_found), 1u) << r.out;
    EXPECT_FALSE(contains(r.out, finished));
    EXPECT_FALSE(fs::exists(dir.file("output.har")));
    expect_no_work_files();
}

TEST_F(extra_statements, transfer_to_an_updated_file_that_nothing_updates_is_refused) {
    const auto r = run("xtransfer \"ABCD\" from file INPUT to updated file ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Nothing on file 'INPUT' is being")) << r.out;
    EXPECT_TRUE(contains(r.out, errors_found));
}

// A set expression implies its SUBSET statements; a write over the new set relies on them.
TEST_F(extra_statements, a_set_expression_brings_its_subsets) {
    const auto r = run("xset NT2 = WARE - SHIP ;\nxwrite MADE(NT2,ZONE) to file OUTPUT header \"MKP\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto h = output();
    ASSERT_TRUE(h.contains("MKP")) << r.out;
    EXPECT_TRUE(h["MKP"].has("set NT2 k songs")) << h["MKP"].head;
    expect_reals(h["MKP"].reals(), {30, 15, 3}, "MKP");
}

// A run without simulation says it ignores post-simulation statements only when there are some.
TEST_F(extra_statements, statements_in_a_postsim_block_are_post_simulation_statements) {
    const std::string ignored = "There are no EQUATIONs or UPDATEs so the postsim";
    const auto inside = run("xpostsim (begin) ;\nxset LATE (late1, late2) ;\nxpostsim (end) ;\n");
    ASSERT_EQ(inside.exit_status, 0) << inside.out << inside.err;
    EXPECT_TRUE(contains(inside.out, ignored)) << inside.out;
    const auto outside = run("xset LATE (late1, late2) ;\n");
    ASSERT_EQ(outside.exit_status, 0) << outside.out << outside.err;
    EXPECT_FALSE(contains(outside.out, ignored)) << outside.out;
}

// The set of each argument against the set its coefficient declares: an index over a set of
// the other kind (intertemporal or not), over an intertemporal set of another element stem,
// and a set named in the argument list that is no subset. Each is refused at its statement.
TEST_F(extra_statements, arguments_over_sets_that_do_not_fit_are_refused_at_the_statement) {
    const std::vector<std::pair<std::string, strings>> cases = {
        {"xwrite (all,w,WARE) (all,z,ZONE) STOCK(w,z) to file OUTPUT header \"XST\" ;\n",
         {" Expected index \"w\" to range over intertemporal set\n",
          "    (either \"SPAN\" or a subset of \"SPAN\")\n", "    but it is ranging over non-intertemporal set \"WARE\".\n"}},
        {"xwrite (all,t,SPAN) (all,z,ZONE) MADE(t,z) to file OUTPUT header \"XMT\" ;\n",
         {" Expected index \"t\" to range over non-intertemporal set\n",
          "    (either \"WARE\" or a subset of \"WARE\")\n", "    but it is ranging over intertemporal set \"SPAN\".\n",
          " Expected index \"t\" to range over (a subset of) \"WARE\".\n"}},
        {"xset (intertemporal) LATER # periods # (p[0] - p[3]) ;\n"
         "xwrite (all,q,LATER) (all,z,ZONE) STOCK(q,z) to file OUTPUT header \"XSL\" ;\n",
         {" Expected index \"q\" to range over a set with intertemporal element\n",
          "  stem \"t\" (the intertemporal element stem for set \"SPAN\")\n",
          "   but it is ranging over the set \"LATER\" with intertemporal element stem \"p\".\n",
          "[See Section 3.4.2 of the KORVINE Manual, \"Index ranges of intertemporal\n"}},
        {"xwrite MADE(ZONE,ZONE) to file OUTPUT header \"XZZ\" ;\n",
         {" Expected set \"ZONE\" to be a subset of \"WARE\".\n"}},
        // Elements as arguments: a name that is none, one not in a set of fixed names, an
        // element of an intertemporal set.
        {"xwrite (all,z,ZONE) MADE(\"1abc\",z) to file OUTPUT header \"XNN\" ;\n", {" Set element names must begin with a letter.\n"}},
        {"xwrite (all,z,ZONE) MADE(\"cars\",z) to file OUTPUT header \"XNC\" ;\n",
         {" Expected an element of the set 'WARE'.\n"}},
        {"xwrite (all,z,ZONE) STOCK(\"t1\",z) to file OUTPUT header \"XT1\" ;\n",
         {" Intertemporal elements of intertemporal sets are not\n", "  allowed as arguments.\n", "[TopicID:kvd2.4.2.4]"}},
    };
    for (const auto& [statements, lines] : cases) {
        SCOPED_TRACE(statements);
        const auto r = run(statements);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : lines) EXPECT_TRUE(contains(r.out, " " + line)) << line << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, errors_found)) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("output.har")));
    }
}

// An element of a set whose names are read at run time: the parse adds a one-element set
// and its SUBSET statement, which run before the write; a later statement naming the same
// element takes that set again.
TEST_F(extra_statements, a_write_that_adds_a_set_runs_after_it) {
    const auto r = run("xwrite (all,c,WARE) MADE(c,\"vale\") to file OUTPUT header \"MVL\" ;\n"
                       "xwrite (all,c,WARE) SENT(c,\"vale\") to file OUTPUT header \"SVL\" ;\n"
                       "xwrite (set) S@vale to file OUTPUT header \"SSV\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto h = output();
    ASSERT_TRUE(h.contains("MVL") && h.contains("SVL") && h.contains("SSV")) << r.out;
    expect_reals(h["MVL"].reals(), {5, 0, 15}, "MVL");
    EXPECT_EQ(h["SSV"].texts(), strings{"vale"});
    // A second set would have been named S@xxxx1.
    fs::remove(dir.file("output.har"));
    const auto again = run("xwrite (all,c,WARE) MADE(c,\"vale\") to file OUTPUT header \"MVL\" ;\n"
                           "xwrite (all,c,WARE) SENT(c,\"vale\") to file OUTPUT header \"SVL\" ;\n"
                           "xwrite (set) S@xxxx1 to file OUTPUT header \"SX1\" ;\n");
    EXPECT_EQ(again.exit_status, 1) << again.out;
    EXPECT_TRUE(contains(again.out, "xwrite (set) S@xxxx1")) << again.out;
    EXPECT_TRUE(contains(again.out, " Unknown set.\n")) << again.out;
}

// Sets that extra statements build as a user writes them: a product, a set ranked by the
// values of a coefficient that the model computes (so the preliminary pass computes it
// first), and a subset given by the positions of its elements in a header of the data file.
// A write over each shows its elements or its subset map.
TEST_F(extra_statements, product_ranked_and_numbered_sets_are_built_and_used) {
    const auto r = run("xset WZ # wares by zones # = WARE x ZONE ;\n"
                       "xwrite (set) WZ to file OUTPUT header \"XWZ\" ;\n"
                       "xset LOW # zones from the least made # = ZONE ranked up by ZONEMADE ;\n"
                       "xwrite (set) LOW to file OUTPUT header \"XLOW\" ;\n"
                       "xwrite ZONEMADE(LOW) to file OUTPUT header \"XZL\" ;\n"
                       "xset TWO # two zones # size 2 ;\n"
                       "xsubset (by_numbers) TWO is subset of ZONE read element numbers from file INPUT"
                       " header \"PICK\" ;\n"
                       "xwrite MADE(WARE,TWO) to file OUTPUT header \"XTWO\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto h = output();
    strings pairs;
    for (const auto& z : zones) {
        for (const auto& w : wares) pairs.push_back(w + "_" + z);
    }
    EXPECT_EQ(h["XWZ"].texts(), pairs);
    EXPECT_EQ(h["XLOW"].texts(), (strings{"coast", "vale", "hill"}));  // totals 6, 20, 60
    expect_reals(h["XZL"].reals(), {6, 20, 60}, "XZL");
    EXPECT_TRUE(h["XTWO"].has("set TWO u")) << h["XTWO"].head;
    expect_reals(h["XTWO"].reals(), {1, 2, 3, 10, 20, 30}, "XTWO");  // MADE of coast, then of hill
    expect_no_work_files();
}

// The pair names of a product of two sets with known elements are made while the Command
// file is checked: names that would be cut to the same name are reported at the statement,
// and the run stops before its first pass. Element 1 "i10abcdef" of ITEMS is coded "I10abcdef",
// element 10 "abcdefgh" "I10abcdefgh"; both are cut to "I10abc".
TEST_F(extra_statements, a_product_whose_pair_names_clash_is_refused_at_its_statement) {
    const std::string items = "xset ITEMS (i10abcdef, bbbbbbb, ccccccc, ddddddd, eeeeeee, fffffff, ggggggg, hhhhhhh,"
                              " jjjjjjj, abcdefgh) ;\nxset PLACES (placeone, placetwo) ;\n";
    const auto r = run(items + "xset PAIRS = ITEMS x PLACES ;\nxwrite (set) PAIRS to file OUTPUT header \"XPR\" ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string& m : strings
         {" Unable to assign names for elements of Set product.", "\"i10abcdef\" (number 1) and",
          "\"abcdefgh\" (number 10) of the ITEMS set.", "  When trying to assign elements, these elements are both",
          "truncated to \"I10abc\".]", "Names of the elements of set", errors_found}) {
        EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out, "E-Product not set up")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("output.har")));
    // Short names need no codes: the pairs are named as the statement is checked.
    const auto fine = run("xset PLACES (p1, p2) ;\nxset SIDES (left, right) ;\nxset PP = PLACES x SIDES ;\n"
                          "xwrite (set) PP to file OUTPUT header \"XPP\" ;\n");
    ASSERT_EQ(fine.exit_status, 0) << fine.out << fine.err;
    EXPECT_EQ(output()["XPP"].texts(), (strings{"p1_left", "p2_left", "p1_right", "p2_right"}));
}

// An extra FILE statement makes a new text file; what extra WRITEs put on it, the model's
// text READs take back in a later run: in the default order by rows, by columns (the
// matrix's comment line, then each column with its label) and in the spreadsheet layout
// (values alone).
TEST_F(extra_statements, text_files_of_extra_writes_are_read_back_in_every_order) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> orders = {
        {"", {"\n 3 3  real row_order;\n", "\n 3  real ;\n"}},
        {", col_order", {"\n 3 3  real col_order;\n", "\n! The matrix MADE(%1,%2)  with %1 in WARE and %2 in ZONE."}},
        {", spreadsheet", {" real spreadsheet;\n"}}};
    for (const auto& [order, lines] : orders) {
        SCOPED_TRACE(order);
        for (const char* file : {"output.har", "out.txt", "xout.txt"}) fs::remove(dir.file(file));
        text_in = text_input;
        const auto r = run("file XTXT = xout.txt ;\nxfile (new, text" + order + ") XTXT ;\n"
                           "xwrite MADE to file XTXT ;\nxwrite ZONEMADE to file XTXT ;\n");
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string written = test_support::read_file(dir.file("xout.txt"));
        for (const std::string& line : lines) EXPECT_TRUE(contains(written, line)) << line << "\n" << written;

        for (const char* file : {"output.har", "out.txt", "xout.txt"}) fs::remove(dir.file(file));
        text_in = written;
        const auto again = run("");
        ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
        auto h = output();
        expect_reals(h["BACK"].reals(), {10, 20, 30, 5, 0, 15, 1, 2, 3}, "BACK");
        expect_reals(h["BKSM"].reals(), totals, "BKSM");
    }
}

// A set mapping written whole to a text file: its image numbers, each line spelling the pair
// out, under a long name that describes the mapping; and a set's names, one a line.
TEST_F(extra_statements, a_mapping_and_a_set_are_written_to_a_text_file) {
    const auto r = run("file XTXT = xout.txt ;\nxfile (new, text) XTXT ;\nxwrite KINDOF to file XTXT ;\n"
                       "xwrite (set) WARE to file XTXT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string written = test_support::read_file(dir.file("xout.txt"));
    for (const std::string part : {"\n 3 integer longname\n \"Mapping KINDOF from WARE(3) to KIND(2)\" ;\n"
                                   "1         ! bread maps to basic\n2         ! nails maps to fancy\n"
                                   "2         ! songs maps to fancy\n",
                                   "\n 3 strings length 12 ;\nbread\nnails\nsongs\n"}) {
        EXPECT_TRUE(contains(written, part)) << part << "\n" << written;
    }
    // BY_ELEMENTS writes each image by its name.
    const auto named = run("xfile (new, text) XM \"names.txt\" ;\nxwrite (by_elements) KINDOF to file XM ;\n");
    ASSERT_EQ(named.exit_status, 0) << named.out << named.err;
    const std::string names = test_support::read_file(dir.file("names.txt"));
    EXPECT_TRUE(contains(names, "\n 3 strings length 12 longname\n \"Mapping KINDOF from WARE(3) to KIND(2)\" ;\n"
                                "basic          ! bread maps to basic\nfancy          ! nails maps to fancy\n"))
        << names;
}

// An integer coefficient displayed: its values as integers under the elements' names, and
// the row's total summed as integers.
TEST_F(extra_statements, an_integer_coefficient_is_displayed_with_integer_totals) {
    const auto r = run("xdisplay KINDOF ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string dis = test_support::read_file(dir.file("run.dis"));
    for (const std::string line : {"Display of (all of) 'KINDOF(WARE)'.\n This coefficient is of size 3. integer data.\n",
                                   "\n No.                bread       nails       songs\n"
                                   "         1                 1           2           2           5\n"}) {
        EXPECT_TRUE(contains(dis, line)) << line << "\n" << dis;
    }
}

// A part over a subset written to a text file goes through the subset's map: the rows of
// SHIP's wares (bread, nails) only, each labelled with its ware.
TEST_F(extra_statements, a_part_over_a_subset_is_written_to_a_text_file) {
    const auto r = run("file XTXT = xout.txt ;\nxfile (new, text) XTXT ;\nxwrite MADE(SHIP,ZONE) to file XTXT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string written = test_support::read_file(dir.file("xout.txt"));
    for (const std::string line : {"\n 2 3  real row_order;\n",
                                   "\n  10.000000       5.0000000       1.0000000    ! %1=bread\n",
                                   "\n  20.000000       0.0000000       2.0000000    ! %1=nails\n"}) {
        EXPECT_TRUE(contains(written, line)) << line << "\n" << written;
    }
    EXPECT_FALSE(contains(written, "%1=songs")) << written;
}

// The model's text READ of a matrix takes it in each layout a "how much data" line can give:
// by rows, by columns (each column a run) and free-form in the spreadsheet layout (commas,
// a blank line passed over, a count and an asterisk for copies, the surplus of its last line
// ignored), and with a header and a long name on the size line.
TEST_F(extra_statements, a_text_matrix_is_read_in_each_layout) {
    const std::string totals_line = "3 real ;\n1 2 3\n";
    const std::vector<std::pair<std::string, std::string>> layouts = {
        {"row", "3 3 real row_order ;\n1 2 3\n4 5 6\n7 7 7\n"},
        {"col", "3 3 real col_order ;\n1 4 7\n2 5 7\n3 6 7\n"},
        {"sso", "3 3 real spreadsheet ;\n1, 2, 3\n\n4,5,6\n3*7\n"},
        {"sso with a surplus", "3,3,real,spreadsheet ;\n1,2,3\n4,5,6\n7,7,7,99\n"},
        {"header and long name", "3 3 real row_order header \"TBCK\" longname \"Parts\" ;\n1 2 3\n4 5 6\n7 7 7\n"},
    };
    for (const auto& [name, matrix] : layouts) {
        SCOPED_TRACE(name);
        text_in = matrix + totals_line;
        fs::remove(dir.file("output.har"));
        const auto r = run("");
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        expect_reals(output()["BACK"].reals(), {1, 4, 7, 2, 5, 7, 3, 6, 7}, "BACK");
    }
}

// SUBSET statements whose small set's names or positions are known only at run time are
// checked as the preliminary pass carries them out; a wrong one stops the run with its report.
TEST_F(extra_statements, a_subset_that_does_not_hold_at_run_time_stops_the_run) {
    const std::vector<std::pair<std::string, strings>> cases = {
        {"xset SOME read elements from file INPUT header \"OTHR\" ;\nxsubset SOME is subset of WARE ;\n",
         {" Must stop because set 'SOME' is not", "  a subset of the set 'WARE'. This is because",
          "   element 'milk' of set 'SOME' is not", "    an element of set 'WARE'.",
          " (E-Subset declaration not satisfied)"}},
        {"xset TWO size 2 ;\nxsubset (by_numbers) TWO is subset of ZONE read element numbers from file INPUT"
         " header \"PIK2\" ;\n",
         {"  At header 'PIK2' expected numbers to be distinct,but", "   found two equal to 3.",
          " (E-Values not distinct)"}},
        // The one-element set made for a quoted element of a set named at run time.
        {"xwrite (all,c,WARE) MADE(c,\"mars\") to file OUTPUT header \"MMR\" ;\n",
         {"  Please note that the set 'S@mars' is probably a set",
          "   introduced by MIRTA to handle the quoted element",
          "   \"mars\" in a statement in your MIRTA Input file.", "[TopicID:kvd2.4.2.4]",
          " (E-Subset declaration not satisfied)"}},
        // Two elements whose set names would be cut to one: the second set is S@xxxx1, which a
        // later statement names (the Command file is accepted).
        {"xwrite (all,c,WARE) MADE(c,\"abcdefghijkl\") to file OUTPUT header \"MAL\" ;\n"
         "xwrite (all,c,WARE) MADE(c,\"abcdefghijkm\") to file OUTPUT header \"MAM\" ;\n"
         "xwrite (set) S@xxxx1 to file OUTPUT header \"SX1\" ;\n",
         {"  Please note that the set 'S@abcdefghij' is probably a set", " (E-Subset declaration not satisfied)"}},
    };
    for (const auto& [statements, lines] : cases) {
        const auto r = run(statements);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, finished)) << r.out;  // the Command file itself was fine
        for (const std::string& line : lines) EXPECT_TRUE(contains(r.out, line + "\n")) << line << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("output.har")));
    }
}

// A chain of SUBSET statements: the statements it implies are added, and their maps, built
// from the names or (debug 243) composed from the earlier maps with the linear cross-check
// (debug 249), place the written values alike.
TEST_F(extra_statements, subsets_through_a_chain_of_statements) {
    const std::string chain = "xset CEE (songs, bread, nails) ;\nxsubset CEE is subset of WARE ;\n"
                              "xset BEE (nails, songs) ;\nxsubset BEE is subset of CEE ;\n"
                              "xset AYE (songs) ;\nxsubset AYE is subset of BEE ;\n"
                              "xwrite MADE(AYE,ZONE) to file OUTPUT header \"XAYE\" ;\n"
                              "xwrite MADE(BEE,ZONE) to file OUTPUT header \"XBEE\" ;\n";
    for (const std::string debug : {"", "debug options = 243 249 ;\n"}) {
        const auto r = run(debug + chain);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "[Statement \"AYE is subset of WARE ;\" added by MIRTA.]")) << r.out;
        EXPECT_TRUE(contains(r.out, " 'AYE' as a subset of 'BEE'\n 'AYE' as a subset of 'WARE'\n")) << r.out;
        EXPECT_EQ(count_of(r.out, " 'BEE' as a subset of 'WARE'"), 1u) << r.out;
        auto h = output();
        expect_reals(h["XAYE"].reals(), {30, 15, 3}, "XAYE " + debug);
        expect_reals(h["XBEE"].reals(), {20, 30, 0, 15, 2, 3}, "XBEE " + debug);
    }
}

// A TABLE write under debug option 232 gives one labelled line per value, the first argument
// fastest; a mapping over a subset goes out as the images' names in the subset's order, as
// text and as a character header with the long name built from the sets.
TEST_F(extra_statements, labelled_lines_and_mapping_names_over_a_subset) {
    const auto r = run("debug options = 232 ;\nfile XTXT = xout.txt ;\nxfile (new, text, sse) XTXT ;\n"
                       "xwrite (table) MADE(SHIP,ZONE) to file XTXT ;\n"
                       "xwrite (table) MADE(\"songs\",ZONE) to file XTXT ;\n"
                       "xwrite (by_elements) KINDOF(SHIP) to file XTXT ;\n"
                       "xwrite (by_elements) KINDOF(SHIP) to file OUTPUT header \"XKS\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string written = test_support::read_file(dir.file("xout.txt"));
    for (const std::string& part : strings{
             "\n 2  3  real col_order coefficient MADE ;\n \n"
             "    10.000000    !    (\"bread\",\"hill\")\n"
             "    20.000000    !    (\"nails\",\"hill\")\n"
             "    5.0000000    !    (\"bread\",\"vale\")\n"
             "    0.0000000    !    (\"nails\",\"vale\")\n"
             "    1.0000000    !    (\"bread\",\"coast\")\n"
             "    2.0000000    !    (\"nails\",\"coast\")\n",
             "\n 1  3  real col_order coefficient MADE ;\n \n"
             "    30.000000    !    (\"songs\",\"hill\")\n"
             "    15.000000    !    (\"songs\",\"vale\")\n"
             "    3.0000000    !    (\"songs\",\"coast\")\n",
             "\n2 strings length 12 ;\nbasic\nfancy\n"}) {
        EXPECT_TRUE(contains(written, part)) << part << "\n" << written;
    }
    auto h = output();
    ASSERT_TRUE(h.contains("XKS")) << r.out;
    EXPECT_EQ(h["XKS"].texts(), (strings{"basic", "fancy"}));
    EXPECT_TRUE(h["XKS"].has("longname Mapping KINDOF from WARE(3) to KIND(2)")) << h["XKS"].head;
}

// A TABLE write whose first argument is one element takes that element's row.
TEST_F(extra_statements, a_table_of_one_element_takes_its_row) {
    const auto r = run("file XTXT = xrow.txt ;\nxfile (new, text, sse) XTXT ;\n"
                       "xwrite (table) MADE(\"songs\",ZONE) to file XTXT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string written = test_support::read_file(dir.file("xrow.txt"));
    for (const std::string part : {"! Table has 3 rows which range over (\"songs\":ZONE)",
                                   "(songs:hill) ,    30.000000,", "(songs:vale) ,    15.000000,",
                                   "(songs:coast) ,    3.0000000,"}) {
        EXPECT_TRUE(contains(written, part)) << part << "\n" << written;
    }
    EXPECT_TRUE(contains(r.out, "ArgPos(1,TableNo)=3")) << r.out;
}

// Under debug option 232 a TABLE write of integer values gives labelled integer lines.
TEST_F(extra_statements, labelled_lines_of_integers) {
    const auto r = run("debug options = 232 ;\nfile XTXT = xint.txt ;\nxfile (new, text, sse) XTXT ;\n"
                       "xwrite (table) KINDOF(WARE) to file XTXT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string written = test_support::read_file(dir.file("xint.txt"));
    for (const std::string part : {"! Values of KINDOF(WARE) - an integer array of size 3\n",
                                   "\n 3  integer col_order coefficient KINDOF ;\n \n"
                                   "  1         !    (\"bread\")\n  2         !    (\"nails\")\n"
                                   "  2         !    (\"songs\")\n"}) {
        EXPECT_TRUE(contains(written, part)) << part << "\n" << written;
    }
}

// A mapping written by numbers to a text file: the whole mapping with its long name and each
// element's image as a comment, a part over a subset as a count line and one position per
// line; to a header-array file over a subset as integers.
TEST_F(extra_statements, mapping_numbers_to_text_and_over_a_subset) {
    const auto r = run("file XTXT = xnum.txt ;\nxfile (new, text) XTXT ;\n"
                       "xwrite KINDOF to file XTXT ;\n"
                       "xwrite KINDOF(SHIP) to file XTXT ;\n"
                       "xwrite KINDOF(SHIP) to file OUTPUT header \"XKN\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string written = test_support::read_file(dir.file("xnum.txt"));
    for (const std::string part : {"3 integer longname\n \"Mapping KINDOF from WARE(3) to KIND(2)\" ;\n"
                                   "1         ! bread maps to basic\n2         ! nails maps to fancy\n"
                                   "2         ! songs maps to fancy\n",
                                   "! Values of KINDOF(SHIP) - an array of size 2\n", "2 integer ;\n1\n2\n"}) {
        EXPECT_TRUE(contains(written, part)) << part << "\n" << written;
    }
    auto h = output();
    ASSERT_TRUE(h.contains("XKN")) << r.out;
    EXPECT_EQ(h["XKN"].values, (strings{"1", "2"})) << h["XKN"].head;
}

// The set of one element that an element argument of a set read at run time makes ("hill" of
// ZONE) takes a set, a subset and two statements of the room the start leaves. Under debug
// option 165 (no margins) an earlier SET that implied more subsets than the start counted, or
// POSTSIM statements, which it did not count, took that room, and the DISPLAY was refused at
// its place; the start now counts both, and the DISPLAY runs.
TEST_F(extra_statements, a_set_of_one_element_after_many_implied_subsets_or_postsims_runs) {
    const std::string no_margins = "debug options = 165 ;\n";
    const std::string display = "xdisplay ZONEMADE(\"hill\") ;\n";
    const auto unions = [](int n) {
        static const char* const sets[] = {"WARE", "ZONE", "SHIP", "HAUL", "KEPT",
                                           "BOTH", "EITHER", "MIXED", "KIND", "PAIR"};
        std::string text = "xset MANY = WARE";
        for (int k = 1; k < n; ++k) text += std::string(" union ") + sets[k];
        return text + " ;\n";
    };
    const auto postsims = [](int n) {
        std::string text;
        for (int k = 1; k <= n; ++k) text += k % 2 == 1 ? "xpostsim (begin) ;\n" : "xpostsim (end) ;\n";
        return text;
    };
    for (const std::string& cmf : {no_margins + unions(10) + display, no_margins + postsims(40) + display}) {
        SCOPED_TRACE(cmf);
        const auto r = run(cmf);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "the run has room for")) << r.out;
        EXPECT_FALSE(contains(r.out, "Parameter problem")) << r.out;
    }
}

}  // namespace

// A new file that an extra statement names in quotes is one of the run's results: a second
// result of its name, from a "file" statement or another extra statement, is refused before
// anything is written: the run leaves only its log.
TEST_F(extra_statements, a_new_file_named_twice_through_an_extra_statement_is_refused_first) {
    const struct {
        std::string extra, file;
    } cases[] = {
        {"xfile (new) XH \"output.har\" ;\nxwrite MADE to file XH header \"PRT\" ;\n", "output.har"},
        {"xfile (new) XH \"output.har\" ;\nxwrite MADE to file XH header \"ZZZ1\" ;\n", "output.har"},
        {"xfile (new, gams) XG \"output.har\" ;\nxwrite MADE to file XG ;\n", "output.har"},
        {"xfile (new, gams) XG \"out.txt\" ;\nxwrite MADE to file XG ;\n", "out.txt"},
        {"xfile (new, text, spreadsheet) XT \"out.txt\" ;\nxwrite (table) MADE to file XT ;\n", "out.txt"},
        {"xfile (new) XA \"twice.har\" ;\nxfile (new, gams) XB \"twice.har\" ;\n"
         "xwrite MADE to file XA header \"ZZZ1\" ;\nxwrite MADE to file XB ;\n",
         "twice.har"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        fs::remove_all(dir.str());
        fs::create_directories(dir.str());
        const auto r = run(c.extra);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "E-File name conflict")) << r.out;
        EXPECT_TRUE(contains(r.out, "'" + c.file + "'")) << r.out;
        EXPECT_TRUE(contains(r.out, "(named by an extra statement)")) << r.out;
        strings left;
        for (const auto& e : fs::directory_iterator(dir.str())) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (strings{"in.txt", "input.har", "run.cmf", "run.log", "tmp"}));  // the log is kept
        EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
    }
}

// The values of one PARAMETER of a GAMS file by their element names ("a"."b"), read back
// from its lines.
std::map<std::string, float> gams_values(const std::string& text, const std::string& declaration) {
    std::map<std::string, float> values;
    const auto start = text.find(declaration);
    if (start == std::string::npos) return values;
    std::istringstream lines(text.substr(start, text.find("/;", start) - start));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const auto gap = line.find("  ");
        if (line.empty() || line[0] != '"' || gap == std::string::npos) continue;
        values[line.substr(0, gap)] = std::stof(line.substr(gap));
    }
    return values;
}

// A GAMS-form WRITE of an element or a subset of an argument lists only those values, under
// the names of the full sets.
TEST_F(extra_statements, a_gams_write_of_an_element_or_a_subset_lists_only_its_values) {
    const auto r = run("xfile (new, gams) XG \"songs.gms\" ;\nxwrite MADE(\"songs\",ZONE) to file XG ;\n"
                       "xfile (new, gams) XH \"haul.gms\" ;\nxwrite MADE(HAUL,\"vale\") to file XH ;\n"
                       "xfile (new, gams) XW \"whole.gms\" ;\nxwrite MADE to file XW ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string declared = "PARAMETER MADE(WARE,ZONE)";
    using values = std::map<std::string, float>;
    EXPECT_EQ(gams_values(test_support::read_file(dir.file("songs.gms")), declared),
              (values{{"\"songs\".\"hill\"", 30.0f}, {"\"songs\".\"vale\"", 15.0f}, {"\"songs\".\"coast\"", 3.0f}}));
    EXPECT_EQ(gams_values(test_support::read_file(dir.file("haul.gms")), declared),
              (values{{"\"songs\".\"vale\"", 15.0f}}));
    EXPECT_EQ(gams_values(test_support::read_file(dir.file("whole.gms")), declared).size(), 8u);
}
