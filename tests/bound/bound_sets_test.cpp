// The complementarity over sets: bound_model with its complementarity's coefficients and
// variables declared over three, six or seven sets (tests/bound/sets_model), run on descriptions
// that the description writer makes here from the model's source. Over six sets of one element
// the run completes and its SLC file holds the complementarity's state table, one dimension
// more; over seven that table does not fit a header, so the run ends at the end of the
// simulation as the user's error (exit status 1, never the banner that asks for a report), with
// a line naming the complementarity and the limit. Over an empty set and two of 50000 elements
// (read from the data file) the complementarity has no components, but the sizes multiply past
// the largest integer: the user's error at the end of the first step, naming the product. Over
// three sets of 712546 elements in all the LHS of the first step is large enough for debug
// option 39, which then wants a Command file whose name ends in ".cmf". Over sets the data leave
// empty a run ends well, or as the user's error when nothing is left to solve.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "bound/bound_levels_oracle.h"
#include "har/oracle_files.h"
#include "support/child.h"

namespace bound_test {
namespace {

using nlohmann::json;

// The model's source with PSTD, PFLR, GSUP, CSTA, p_std and the complementarity's expression
// and dummy variables over `sets`, defined by `definitions` (SET statements after the model's
// eleven); its equations keep no terms (the program computes every entry). A scalar equation
// E_mrk, p_aux = p_mrk, keeps a row in the system when the sets are empty. With `everything`
// PMRK, p_mrk, $del_Comp, p_aux and E_mrk are over the sets too (for the program
// bound_sets3_everything_test_model).
json over_sets(const json& sets, const json& definitions, bool everything = false) {
    json source = json::parse(test_support::read_file(BOUND_MODEL_SOURCE));
    for (json& c : source["coefficients"]) {
        if (c["name"] != "PMRK" || everything) c["args"] = sets;
    }
    for (json& v : source["variables"]) {
        if (v["name"] == "p_std" || v["name"] == "$sup_StdFloor" || v["name"] == "$dum_StdFloor" || everything) {
            v["args"] = sets;
        }
    }
    source["variables"].push_back({{"name", "p_aux"}, {"type", "percent"}, {"status", "c"}, {"label", "The market price again"}});
    if (everything) source["variables"].back()["args"] = sets;
    for (json& s : source["statements"]) {
        if (!s.contains("equation")) continue;
        s["equation"].erase("terms");
        s["equation"]["args"] = sets;
    }
    for (const json& set : definitions) source["statements"].push_back({{"set", set}});
    source["statements"].push_back(
        {{"equation", {{"name", "E_mrk"}, {"status", "c"}, {"submatrices", 2}, {"label", "The market price again"}}}});
    if (everything) source["statements"].back()["equation"]["args"] = sets;
    return source;
}

// Sets S1 to Sn of one element each.
json one_element_sets(int n, json& sets) {
    json definitions = json::array();
    for (int k = 1; k <= n; ++k) {
        sets.push_back("S" + std::to_string(k));
        definitions.push_back({{"name", sets.back()}, {"label", "One element"}, {"elements", {"e" + std::to_string(k)}}});
    }
    return definitions;
}

class BoundSets : public bound_run {
protected:
    // The program over n sets under `name`, its description written from `source` beside it,
    // run on the committed Command file, its files named after the run and BNDDATA `data`.
    test_support::child_result run_over(int n, const std::string& name, const json& source,
                                        const std::string& data = "test_bound.har") {
        describe(std::to_string(n), name, source);
        std::string cmf = model_file("fall.cmf");
        for (std::size_t at = cmf.find("= fall"); at != std::string::npos; at = cmf.find("= fall", at)) {
            cmf.replace(at + 2, 4, name);
        }
        cmf.replace(cmf.find("test_bound.har"), 14, data);
        return run_described(name, name + ".cmf", cmf);
    }

    // The program bound_sets<sets>_test_model under `name`, its description written from
    // `source` beside it.
    void describe(const std::string& sets, const std::string& name, const json& source) {
        std::ofstream(dir.file(name + ".json")) << source.dump();
        const auto written = test_support::run_child(DESCRIBE_PROGRAM, {name + ".json", name}, dir.str());
        EXPECT_EQ(written.exit_status, 0) << written.out << written.err;
        fs::copy_file(test_support::test_program("bound_sets" + sets + "_test_model"), dir.file(name));
    }

    // The described program `name` run on the Command file `command_file` holding `cmf`.
    test_support::child_result run_described(const std::string& name, const std::string& command_file,
                                             const std::string& cmf) {
        std::ofstream(dir.file(command_file)) << cmf;
        return test_support::run_child(dir.file(name), {"-cmf", command_file}, dir.str(), "",
                                       {"TEMP=" + dir.file("tmp")});
    }
};

TEST_F(BoundSets, AComplementarityOverSixSetsRunsAndOverSevenIsTheUsersError) {
    json six_sets = json::array(), seven_sets = json::array();
    const json six_definitions = one_element_sets(6, six_sets), seven_definitions = one_element_sets(7, seven_sets);
    const auto six = run_over(6, "six", over_sets(six_sets, six_definitions));
    ASSERT_EQ(six.exit_status, 0) << six.out << six.err;
    EXPECT_TRUE(fs::exists(dir.file("six.sl4")));
    EXPECT_TRUE(fs::exists(dir.file("six-upd.har")));
    const auto slc = headers("six.slc");
    ASSERT_TRUE(slc.contains("C001"));
    // the six sets, then the eight rows of states and values (the lower bound's two among them)
    EXPECT_TRUE(contains(slc.at("C001").head, "dims=1,1,1,1,1,1,8")) << slc.at("C001").head;

    const auto seven = run_over(7, "seven", over_sets(seven_sets, seven_definitions));
    EXPECT_EQ(seven.exit_status, 1) << seven.out << seven.err;
    EXPECT_TRUE(contains(seven.out,
                         "  %% Complementarity \"StdFloor\" ranges over 7 sets: its state table, one dimension more,\n"
                         "     does not fit the 7 dimensions of a header of the SLC file. Declare it over at most 6 "
                         "sets.\n"))
        << seven.out;
    EXPECT_TRUE(contains(seven.out, "(E-ACDIM=7 so cannot write CPINFO to SLC file)")) << seven.out;
    EXPECT_FALSE(contains(seven.out + seven.err, "send email")) << seven.out << seven.err;
    EXPECT_FALSE(fs::exists(dir.file("seven.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("seven-upd.har")));
}

// A coefficient of strings over the empty set and six of ten elements, read from the data file
// (the complementarity over three sets of one element): its read is reported in one line, "(Read
// array of strings, each of length L, size 0x10x10x10x10x10x10, header ...)", which the longest
// string length leaves no room for. Then the run ends at the read as the user's error, with the
// line and what to change.
TEST_F(BoundSets, TheReportOfAReadOfLongStringsMustFitItsLine) {
    json complementarity_sets = json::array();
    json definitions = one_element_sets(3, complementarity_sets);
    json note_sets = json::array({"NONE"});
    definitions.push_back(
        {{"name", "NONE"}, {"label", "Read"}, {"read", {{"file", "BNDDATA"}, {"header", "NONE"}}}, {"size", 10}});
    for (int k = 1; k <= 6; ++k) {
        note_sets.push_back("T" + std::to_string(k));
        json elements = json::array();
        for (int j = 1; j <= 10; ++j) elements.push_back("t" + std::to_string(k) + "e" + std::to_string(j));
        definitions.push_back({{"name", note_sets.back()}, {"label", "Ten"}, {"elements", elements}});
    }
    struct scalar {
        const char* name;
        float value;
    };
    std::string headers;
    for (const scalar& c : {scalar{"PMRK", 4.0f}, {"PSTD", 4.0f}, {"PFLR", 3.0f}, {"GSUP", 0.0f}}) {
        headers += R"({"name":")" + std::string(c.name) + R"(","layout":"RE","type":"r","dims":[1],"values":)" +
                   har_test::json_reals({c.value}) + "},";
    }
    headers += R"({"name":"NONE","layout":"1C","strlen":12,"dims":[0],"values":[]},)";
    headers += R"({"name":"NOTE","layout":"1C","strlen":12,"dims":[0],"values":[]})";
    har_test::oracle_write(dir.str(), "notes.har", "[" + headers + "]");

    for (const int length : {8, 1000000000}) {
        SCOPED_TRACE(length);
        json source = over_sets(complementarity_sets, definitions);
        source["coefficients"].push_back({{"name", "NOTE"},
                                          {"type", "string"},
                                          {"string_length", length},
                                          {"args", note_sets},
                                          {"label", "Notes"}});
        source["statements"].push_back({{"read", "NOTE"}, {"file", "BNDDATA"}, {"header", "NOTE"}});
        const std::string name = "notes" + std::to_string(length);
        const auto r = run_over(3, name, source, "notes.har");
        const std::string line =
            "(Read array of strings, each of length " + std::to_string(length) + ", size 0x10x10x10x10x10x10";
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        if (length == 8) {
            EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
            EXPECT_TRUE(contains(r.out, " " + line + ", header \"NOTE\".)\n")) << r.out;
            EXPECT_TRUE(fs::exists(dir.file(name + ".sl4")));
            continue;
        }
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  %% The report of header \"NOTE\" does not fit a line of 78 characters:\n   " +
                                        line + "\n   Give the array shorter strings or fewer or smaller sets.\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-LINWID too small)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
    }
}

// The empty set first or last: an array over it has no components wherever it stands, so the
// size checks of the arrays pass it (with the empty set last the partial product of the two
// large sets once overflowed and refused the empty arrays as too large).
TEST_F(BoundSets, SetsWhoseSizesMultiplyPastTheLargestIntegerAreTheUsersError) {
    for (const bool empty_first : {true, false}) {
        SCOPED_TRACE(empty_first ? "empty set first" : "empty set last");
        const json sets = empty_first ? json{"NONE", "BIGA", "BIGB"} : json{"BIGA", "BIGB", "NONE"};
        json definitions = json::array();
        for (const std::string set : sets) {
            definitions.push_back(
                {{"name", set}, {"label", "Read"}, {"read", {{"file", "BNDDATA"}, {"header", set}}}, {"size", 50000}});
        }
        std::vector<std::string> a, b;
        for (int k = 1; k <= 50000; ++k) a.push_back("a" + std::to_string(k)), b.push_back("b" + std::to_string(k));
        std::string headers = R"([{"name":"PMRK","layout":"RE","type":"r","dims":[1],"values":)" +
                              har_test::json_reals({4.0f}) + "}";
        const std::string dims = empty_first ? "[0,50000,50000]" : "[50000,50000,0]";
        for (const char* name : {"PSTD", "PFLR", "GSUP"}) {
            headers += R"(,{"name":")" + std::string(name) + R"(","layout":"RE","type":"r","dims":)" + dims +
                       R"(,"values":[]})";
        }
        headers += R"(,{"name":"NONE","layout":"1C","strlen":12,"dims":[0],"values":[]})";
        headers +=
            R"(,{"name":"BIGA","layout":"1C","strlen":12,"dims":[50000],"values":)" + har_test::json_texts(a) + "}";
        headers +=
            R"(,{"name":"BIGB","layout":"1C","strlen":12,"dims":[50000],"values":)" + har_test::json_texts(b) + "}]";
        const std::string stem = empty_first ? "big" : "biglast";
        har_test::oracle_write(dir.str(), stem + ".har", headers);

        const auto r = run_over(3, stem, over_sets(sets, definitions), stem + ".har");
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  %% Complementarity \"StdFloor\": the sizes of its sets multiply to 2500000000\n"
                                    "     (an empty set counted as 1), more than 2147483647. Give it smaller sets.\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-IntI8 is too large)")) << r.out;
        EXPECT_FALSE(contains(r.out, "E-One array too large")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file(stem + ".sl4")));
    }
}

// Descriptions the writer accepts but that do not fit the program's compiled equation E_mrk
// (equation 3, a scalar): one that leaves E_mrk out, and one that puts it over an empty set,
// so that its only row lies outside its block, with and without an Equations file. Each run
// ends before the matrix is used, as the user's error naming the submatrix, the equation and
// the description files (p_aux, in no equation of those descriptions, is made exogenous).
TEST_F(BoundSets, DescriptionsWithoutTheProgramsEquationRowsAreTheUsersError) {
    json sets = json::array();
    const json definitions = one_element_sets(3, sets);
    struct other_description {
        std::string name;
        bool equations_file;
        std::vector<std::string> lines;
    };
    const std::vector<other_description> cases = {
        {"without", false,
         {" %% The program's submatrix \"E_mrk p_mrk\" is in its equation number 3, which is not among the 2 "
          "equations of the description files '",
          "(E - eqno out of range)"}},
        {"empty", false,
         {" %% The program's submatrix \"E_mrk p_mrk\" forms row 1 of equation \"E_mrk\", which has 0 rows in the "
          "description files '",
          "(E-Equation row outside its block)"}},
        {"emptyeq", true, {" forms row 1 of equation \"E_mrk\", which has 0 rows in ", "(E-Equation row outside its block)"}},
    };
    for (const other_description& c : cases) {
        SCOPED_TRACE(c.name);
        json source = over_sets(sets, definitions);
        if (c.name == "without") {
            source["statements"].erase(source["statements"].size() - 1);
        } else {
            source["statements"].back()["equation"]["args"] = json::array({"NONE"});
            source["statements"].push_back({{"set", {{"name", "NONE"}, {"label", "Empty"}, {"elements", json::array()}}}});
        }
        describe("3", c.name, source);
        std::string cmf = model_file("fall.cmf");
        for (std::size_t at = cmf.find("= fall"); at != std::string::npos; at = cmf.find("= fall", at)) {
            cmf.replace(at + 2, 4, c.name);
        }
        cmf.replace(cmf.find("exogenous p_mrk ;"), 17, "exogenous p_mrk p_aux ;");
        if (c.equations_file) cmf += "equations file = " + c.name + " ;\n";
        const auto r = run_described(c.name, c.name + ".cmf", cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "': they are not the files the program was made with, or are damaged.\n")) << r.out;
        EXPECT_FALSE(contains(r.out, "E-Matrix entry outside its rows and columns")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file(c.name + ".sl4")));
    }
}

// Debug option 39 on the classic road omits entries of an LHS of exactly 3562731 nonzeros at
// the positions of a file named after the Command file, with ".omt" in place of ".cmf". Over
// sets of 2, 37 and 9629 elements (712546 in all) with zero entries kept in the first step and
// p_aux exogenous the LHS has 5 x 712546 + 1 entries: E_sup's in p_mrk, p_std and $sup_StdFloor,
// E_floor's in p_std and $sup_StdFloor, and p_mrk in E_mrk. A Command file whose name does not
// end in ".cmf" names no such file: the user's error, with a line saying what to change; from
// one that does the run looks for that file.
TEST_F(BoundSets, OmittedEntriesFromACommandFileNotEndingInCmfAreTheUsersError) {
    const std::vector<std::pair<std::string, int>> sizes{{"TIER", 2}, {"AISLE", 37}, {"STALL", 9629}};
    json sets = json::array(), definitions = json::array();
    std::vector<int> dims;
    int elements = 1;
    for (const auto& [set, size] : sizes) {
        std::vector<std::string> names;
        for (int k = 1; k <= size; ++k) names.push_back(set.substr(0, 1) + std::to_string(k));
        sets.push_back(set);
        definitions.push_back({{"name", set}, {"label", "Stalls of a market"}, {"elements", names}});
        dims.push_back(size);
        elements *= size;
    }
    describe("3", "stalls", over_sets(sets, definitions));
    std::string headers = R"([{"name":"PMRK","layout":"RE","type":"r","dims":[1],"values":)" +
                          har_test::json_reals({4.0f}) + "}";
    const std::vector<std::pair<std::string, float>> values{{"PSTD", 4.0f}, {"PFLR", 3.0f}, {"GSUP", 0.0f}};
    for (const auto& [name, value] : values) {
        headers += R"(,{"name":")" + name + R"(","layout":"RE","type":"r","dims":)" + json(dims).dump() +
                   R"(,"values":)" + har_test::json_reals(std::vector<float>(elements, value)) + "}";
    }
    har_test::oracle_write(dir.str(), "stalls.har", headers + "]");
    const std::string cmf =
        "file BNDDATA = stalls.har ;\nupdated file BNDDATA = stalls-upd.har ;\nsolution file = stalls ;\n"
        "display file = stalls.dis ;\nverbal description = The market price rises ;\nmethod = euler ;\n"
        "steps = 1 ;\nKorvineLU = no ;\nIZ1 = no ;\nexogenous p_aux ;\nrest endogenous ;\nshock p_aux = 10 ;\n"
        "debug options = 39 ;\n";
    const auto r = run_described("stalls", "stalls.cmd", cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "in the left hand side matrix is 3562731.)")) << r.out;
    EXPECT_TRUE(contains(r.out, " %% Debug option 39 reads the positions to omit from the file named after the "
                                "Command file, with \".omt\" in place of \".cmf\": run from a Command file whose "
                                "name ends in \".cmf\", or remove debug option 39.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-CMRTOK is false)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("stalls.sl4")));
    // the same statements from "stalls.cmf" look for "stalls.omt"
    const auto named = run_described("stalls", "stalls.cmf", cmf);
    EXPECT_EQ(named.exit_status, 1) << named.out << named.err;
    EXPECT_TRUE(contains(named.out, "(E-OmitUnit not opened)")) << named.out;
    EXPECT_FALSE(contains(named.out, "E-CMRTOK is false")) << named.out;
}

// Sets the data leave empty: NONE, read from a header without elements, among PAIR (two
// elements) and ONE. With the complementarity's quantities over them the committed Command file
// (a 10-pass approximate run, then the accurate one) runs to the end: the updated coefficients
// copy no values, and the complementarity's state table in the SLC file has no components, the
// empty set's dimension 0 wherever it stands (the run once asked room for one value at pass 2,
// and wrote a table of the other sets' sizes that its values did not fill). With every
// coefficient, variable and equation over them (bound_sets3_everything_test_model) nothing is
// left to solve: $del_Comp has no component to shock, the levels of variables without
// components take no room, and both roads of the solve end as the user's error saying that the
// left hand side matrix is empty (the classic road once stopped in the factorisation with the
// banner asking for a report).
TEST_F(BoundSets, ModelsOverAnEmptySetRunOrEndAsTheUsersError) {
    struct empty_case {
        const char* name;
        std::vector<std::string> sets;
        bool everything;
        const char* closure;  // in place of the committed closure and shock
        int status;
        const char* slc_dims;  // of the state table, when the run ends well
        const char* routine;   // that ends the run, when it does not
    };
    const char* committed = "exogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n";
    const char* nothing_endogenous = "rest exogenous ;\nshock p_mrk = uniform 1 ;\n";
    const std::vector<empty_case> cases{
        {"first", {"NONE", "PAIR", "ONE"}, false, committed, 0, "dims=0,2,1,8", ""},
        {"last", {"PAIR", "ONE", "NONE"}, false, committed, 0, "dims=2,1,0,8", ""},
        {"everything", {"NONE", "PAIR", "ONE"}, true, nothing_endogenous, 1, "", "MGSIM_KVLU48"},
        {"classic", {"NONE", "PAIR", "ONE"}, true,
         "rest exogenous ;\nshock p_mrk = uniform 1 ;\nKorvineLU = no ;\nIZ1 = no ;\n", 1, "", "MGSIM"},
    };
    const json definitions = json::array(
        {{{"name", "NONE"}, {"label", "Read"}, {"read", {{"file", "BNDDATA"}, {"header", "NONE"}}}, {"size", 10}},
         {{"name", "PAIR"}, {"label", "Two"}, {"elements", {"p1", "p2"}}},
         {{"name", "ONE"}, {"label", "One"}, {"elements", {"o1"}}}});
    for (const empty_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("empty") + c.name;
        json dims = json::array();
        for (const std::string& set : c.sets) dims.push_back(set == "NONE" ? 0 : set == "PAIR" ? 2 : 1);
        std::string headers = R"([{"name":"NONE","layout":"1C","strlen":12,"dims":[0],"values":[]})";
        for (const char* coefficient : {"PMRK", "PSTD", "PFLR", "GSUP"}) {
            const bool scalar = std::string(coefficient) == "PMRK" && !c.everything;
            headers += R"(,{"name":")" + std::string(coefficient) + R"(","layout":"RE","type":"r","dims":)" +
                       (scalar ? "[1]" : dims.dump()) + R"(,"values":)" +
                       (scalar ? har_test::json_reals({4.0f}) : "[]") + "}";
        }
        har_test::oracle_write(dir.str(), name + ".har", headers + "]");
        describe(c.everything ? "3_everything" : "3", name, over_sets(json(c.sets), definitions, c.everything));
        std::string cmf = model_file("fall.cmf");
        for (std::size_t at = cmf.find("= fall"); at != std::string::npos; at = cmf.find("= fall", at)) {
            cmf.replace(at + 2, 4, name);
        }
        cmf.replace(cmf.find("test_bound.har"), 14, name + ".har");
        cmf.replace(cmf.find(committed), std::string(committed).size(), c.closure);
        const auto r = run_described(name, name + ".cmf", cmf);
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        if (c.status == 0) {
            const auto slc = bound_run::headers(name + ".slc");
            ASSERT_TRUE(slc.contains("C001"));
            EXPECT_TRUE(contains(slc.at("C001").head, c.slc_dims)) << slc.at("C001").head;
            const auto updated = bound_run::headers(name + "-upd.har");
            ASSERT_TRUE(updated.contains("PSTD"));
            EXPECT_TRUE(contains(updated.at("PSTD").head, "dims=" + dims.dump().substr(1, 5)))
                << updated.at("PSTD").head;
            EXPECT_TRUE(updated.at("PSTD").reals().empty());
            continue;
        }
        EXPECT_TRUE(contains(r.out, "there are 0 exogenous and 0 endogenous.]")) << r.out;
        EXPECT_TRUE(contains(
            r.out,
            "  %% The left hand side matrix is empty: the condensed system has no equations (each is\n"
            "    over a set the data leave empty, or was condensed out), so no component is endogenous\n"
            "    and there is nothing to solve. Give the sets of the model's equations elements.\n"))
            << r.out;
        const std::string ending = " (ERROR RETURN FROM ROUTINE:" + std::string(c.routine) + ")\n (E-LHS matrix is empty)";
        EXPECT_TRUE(contains(r.out, ending)) << r.out;
        EXPECT_FALSE(contains(r.out, "automatically shocked")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
    }
}

}  // namespace
}  // namespace bound_test
