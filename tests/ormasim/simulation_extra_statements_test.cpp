// Extra WRITE and DISPLAY statements of the simulation program's Command file over one, two
// and three indices, and what the description files hold for them and for the
// arithmetic-error report: the index names of the model and the stored expressions of the
// formulas whose divisions can be refused.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "simulation_fixture.h"

namespace ormasim_run {
namespace {

// One Johansen step: the extra statements run in the one pass, on the data as read.
TEST_F(simulation, extra_writes_and_displays_run_over_one_two_and_three_indices) {
    const std::string extras =
        "file XOUT = extra.har ;\nxfile (new) XOUT ;\n"
        "xwrite (all,q,LANDS) SAVE(q) to file XOUT header \"XS01\" ;\n"
        "xwrite (all,g,GOODS) (all,r,LANDS) VDGB(g,r) to file XOUT header \"XS02\" ;\n"
        "xwrite (all,g,GOODS) (all,m,MADEGOODS) (all,r,LANDS) VDFB(g,m,r) to file XOUT header \"XS03\" ;\n"
        "xdisplay (all,r,LANDS) SAVE(r) ;\n"
        "xdisplay (all,g,GOODS) (all,m,MADEGOODS) VDFB(g,m,\"amber\") ;\n"
        "xdisplay (all,g,GOODS) (all,m,MADEGOODS) (all,r,LANDS) VDFB(g,m,r) ;\n";
    const auto r = run("extra", command_file("extra", "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n", extras));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "The program has completed without error.")) << r.out;

    auto written = headers("extra.har");
    auto data = headers("data.har");
    for (const auto& [header, source] : std::vector<std::pair<std::string, std::string>>{
             {"XS01", "D039"}, {"XS02", "D021"}, {"XS03", "D010"}}) {
        SCOPED_TRACE(header);
        ASSERT_TRUE(written.contains(header));
        EXPECT_FALSE(written[header].values.empty());
        EXPECT_EQ(written[header].values, data[source].values) << written[header].head;
    }
    const std::string dis = test_support::read_file(in("extra.dis"));
    for (const char* what : {"Display of (all of) 'SAVE(LANDS)'", "VDFB(GOODS,MADEGOODS,\"amber\")",
                             "Display of (all of) 'VDFB(GOODS,MADEGOODS,LANDS)'"}) {
        EXPECT_TRUE(contains(dis, what)) << what;
    }
}

// The investment rules' switch (P06 of the parameters, an integer) in a WRITE with the TABLE
// qualifier: a value below zero keeps its sign.
TEST_F(simulation, a_table_write_gives_an_integer_its_sign) {
    for (const auto& [value, row] : std::vector<std::pair<int32_t, std::string>>{{1, "  1,"}, {-1, "  -1,"}}) {
        SCOPED_TRACE(value);
        const fs::path where = dir_->path() / ("switch" + std::to_string(value));
        files_with_switch(dir_->path(), where, value);
        std::ofstream(where / "run.cmf") << command_file("run", "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                                         "file XT = table.txt ;\nxfile (new, text, sse) XT ;\n"
                                                         "xwrite (table) AUX00272 to file XT ;\n");
        const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "run.cmf"}, where.string(), "",
                                               {"TEMP=" + (where / "tmp").string()});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string table = test_support::read_file((where / "table.txt").string());
        EXPECT_TRUE(contains(table, "\n        , AUX00272, \n     1 ," + row + "\n")) << table;
    }
}

// The switch read as the most negative integer of 32 bits, which has no positive counterpart:
// the table write ends as the user's error, naming the value to change.
TEST_F(simulation, a_table_write_of_the_most_negative_integer_is_the_users_error) {
    const fs::path where = dir_->path() / "switch-most-negative";
    files_with_switch(dir_->path(), where, -2147483647 - 1);
    std::ofstream(where / "run.cmf") << command_file("run", "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                                     "file XT = table.txt ;\nxfile (new, text, sse) XT ;\n"
                                                     "xwrite (table) AUX00272 to file XT ;\n");
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "run.cmf"}, where.string(), "",
                                           {"TEMP=" + (where / "tmp").string()});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const std::string line :
         {"The integer -2147483648 cannot be written as text: change the value to one from -2147483647 to 2147483647.",
          "(E-At line __LINE__: Negative integer not allowed in kvpitc)"}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// A variable displayed after the simulation, named with a set argument and no quantifier:
// its number of three digits takes more token records negated (as displayed) than as the
// object, and the statement still runs.
TEST_F(simulation, an_extra_display_of_a_variable_numbered_above_99_runs) {
    const auto r = run("xvar", command_file("xvar", "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                            "xdisplay (postsim) p(LANDS) ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "E-NREC mismatch")) << r.out;
    const std::string dis = test_support::read_file(in("xvar.dis"));
    EXPECT_TRUE(contains(dis, "p(LANDS)")) << dis;
}

// Variables that an extra statement cannot write or display: one substituted out of the model
// (status "o") has no values, one outside a post-simulation statement none yet. The statement
// is refused as the Command file is checked, naming the variable or saying why, and the run
// ends with status 1 before its first pass.
TEST_F(simulation, extra_writes_and_displays_of_variables_without_values_are_refused) {
    struct row {
        std::string name, extras;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows = {
        {"subbed_display", "xdisplay (postsim) xv007 ;\n",
         {"%% Sorry, cannot write or display values of variable \"xv007",
          "since it has been substituted out of the model.", "(E-Cannot write subbed out variable)"}},
        {"subbed_write",
         "file XOUT = subbed.har ;\nxfile (new) XOUT ;\nxwrite (postsim) xv021 to file XOUT header \"XV21\" ;\n",
         {"%% Sorry, cannot write or display values of variable \"xv021",
          "since it has been substituted out of the model.", "(E-Cannot write subbed out variable)"}},
        {"not_postsim", "xdisplay p(LANDS) ;\n",
         {"Can only write/display a Variable in a post-sim statement.",
          "(E-Errors found in \"extra\" statements on Command file)"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name,
                           command_file(c.name, "johansen", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n", c.extras),
                           {}, c.name);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning pass")) << r.out;
        EXPECT_FALSE(fs::exists(in(c.name) + "/subbed.har"));
    }
}

// The headers the program writes itself on a file it makes: the creation information on
// every new header-array file (XXCR, XXCD, XXCP, which the parameter file, another program's
// output, carries too) and the history besides on an updated data file (XXHS, which an
// earlier run's updated data carries). A TRANSFER onto one of them is refused as the Command
// file is checked, in any case of letters and with (IFHEADEREXISTS) too, so the run ends with
// status 1 before its first pass instead of after the simulation with none of its files kept.
// The history is no header of a new file: a TRANSFER of it there copies it.
TEST_F(simulation, transfers_onto_the_programs_own_headers_are_refused_as_the_command_file_is_checked) {
    const std::string sub = "stamped", shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";
    const auto earlier = run("earlier", command_file("earlier", "johansen", "1", shock), {}, sub);
    ASSERT_EQ(earlier.exit_status, 0) << earlier.out << earlier.err;
    const auto stamped = headers("earlier-upd.har", sub);
    ASSERT_TRUE(stamped.contains("XXHS") && stamped.contains("XXCD"));
    // The runs below read the earlier run's updated data as their data.
    const auto on_earlier_data = [&](const std::string& name, const std::string& extras) {
        std::string cmf = command_file(name, "johansen", "1", shock, extras);
        const std::string data = "ORMADATA = data.har ;";
        cmf.replace(cmf.find(data), data.size(), "ORMADATA = earlier-upd.har ;");
        return run(name, cmf, {}, sub);
    };
    const std::string new_file = "xfile (new) XTA \"xta.har\" ;\n";
    const std::vector<std::pair<std::string, std::string>> refused = {
        {new_file + "xtransfer (ifheaderexists) \"XXCR\" from file ORMAPARM to file XTA ;\n",
         "same header \"XXCR\" on this file 'XTA'."},
        {new_file + "xtransfer \"xxcp\" from file ORMAPARM to file XTA ;\n", "same header \"xxcp\" on this file 'XTA'."},
        {"xtransfer \"XXHS\" from file ORMADATA to updated file ;\n",
         "same header \"XXHS\" on updated file 'ORMADATA'."},
        {"xtransfer (ifheaderexists) \"XXCD\" from file ORMADATA to updated file ;\n",
         "same header \"XXCD\" on updated file 'ORMADATA'."},
    };
    for (const auto& [extras, line] : refused) {
        SCOPED_TRACE(extras);
        const auto r = on_earlier_data("refused", extras);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " The program itself writes to the")) << r.out;
        EXPECT_TRUE(contains(r.out, line)) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning pass")) << r.out;
        EXPECT_FALSE(fs::exists(in(sub) + "/xta.har"));
    }

    const auto r = on_earlier_data("history", "xfile (new) XTB \"xtb.har\" ;\n"
                                              "xtransfer \"XXHS\" from file ORMADATA to file XTB ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto copied = headers("xtb.har", sub);
    ASSERT_TRUE(copied.contains("XXHS"));
    EXPECT_EQ(copied.at("XXHS").values, stamped.at("XXHS").values);
}

// The table file: every index name the model's statements use (its equations' and their
// sums' included), numbered from the formulas' own, and the expressions of the formulas
// whose zero divisors are errors.
TEST(simulation_description, holds_the_index_names_and_the_refusable_formulas_expressions) {
    const auto t = har_test::headers_of(fs::path(ORMASIM_PROGRAM).parent_path().string(), "ormasim.axt");
    ASSERT_TRUE(t.contains("INNM"));
    const std::vector<std::string> names = t.at("INNM").texts();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), (std::vector<std::string>{"r", "c", "k"}));
    // RNREG (coefficient 9) := 1 / SUM(r, LANDS, 1); CONSHR (114) over NONFUELS (set 56) and
    // LANDS := VPP (77) of (c,r) over its sum over NONFUELS, each quantifier closed by EALL.
    // A text token ends in NULs.
    using records = std::vector<std::string>;
    const std::string one("R1\0\0", 4);
    ASSERT_TRUE(t.contains("FM12"));
    EXPECT_EQ(t.at("FM12").texts(), (records{"OBFM", "C9", "O:=", one, "O/", "XRSU", "I1", "S1", one, "XESU", "OEFM"}));
    ASSERT_TRUE(t.contains("FM93"));
    EXPECT_EQ(t.at("FM93").texts(),
              (records{"OBFM", "OALL", "I2", "S56", "OALL", "I1", "S1", "C114", "I2", "I1", "O:=", "C77", "I2", "I1",
                       "O/", "XRSU", "I3", "S56", "C77", "I3", "I1", "XESU", "XEAL", "XEAL", "OEFM"}));
}

}  // namespace
}  // namespace ormasim_run
