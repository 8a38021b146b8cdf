// The trade program run on description files that the description writer makes anew from the
// trade model's source with some of its names or terms changed, as a user's own model would
// have them: the binary copied beside them with the database. Each run ends as the user's
// error, saying what to change, never as an internal error, and leaves no Solution file; a run
// without the debug option that stopped one completes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/text_search.h"
#include "trade_fixture.h"

namespace trade_test {
namespace {

class described_anew : public trade_run {
protected:
    // The trade model described from its source after `edit`, the program beside the files:
    // trade's, or the test program made from the changed source where its code or what it
    // declares to the start-up check differ from trade's.
    void describe(const std::function<void(std::string&)>& edit, const std::string& program = TRADE_PROGRAM) {
        std::string source = test_support::read_file(TRADE_MODEL_SOURCE);
        edit(source);
        std::ofstream(dir.file("model.json")) << source;
        const auto described = test_support::run_child(DESCRIBE_PROGRAM, {"model.json", "trade"}, dir.str());
        ASSERT_EQ(described.exit_status, 0) << described.err;
        fs::copy_file(program, dir.file("trade"));
    }

    test_support::child_result run_copy(const std::string& name, const std::string& extra) {
        std::ofstream(dir.file(name + ".cmf"))
            << command_file(name, "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n", extra);
        return test_support::run_child(dir.file("trade"), {"-cmf", name + ".cmf"}, dir.str());
    }

    void expect_refused(const test_support::child_result& r, const std::string& name,
                        const std::vector<std::string>& shown) {
        EXPECT_EQ(r.exit_status, 1) << r.out;
        const std::string* missing = test_support::first_missing_in_order(r.out, shown);
        EXPECT_EQ(missing, nullptr) << (missing ? *missing : "") << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
    }

    // Refused as the table file is read: the line naming the header, then the stop.
    void expect_table_file_refused(const test_support::child_result& r, const std::string& name,
                                   const std::string& header, const std::string& complaint) {
        expect_refused(r, name,
                       {" %% Header '" + header + "' of auxiliary table file '" + dir.file("trade.axt") + "': " +
                            complaint,
                        "(E-Bad auxiliary table file)"});
    }
};

// Every quoted occurrence of each name replaced.
void rename(std::string& source, const std::vector<std::pair<std::string, std::string>>& names) {
    for (const auto& [old_name, new_name] : names) {
        const std::string from = "\"" + old_name + "\"", to = "\"" + new_name + "\"";
        for (std::size_t at = source.find(from); at != std::string::npos; at = source.find(from, at + to.size())) {
            source.replace(at, from.size(), to);
        }
    }
}

// A model of blocs: the set WARE named BLOCS and the variable xprod (over WARE and AREA) named
// del_nctaxb, the variable the tear case "blocs" puts in the border. Its last argument ranges
// over AREA, which BLOCS does not cover: the run names the variable, its set and the tear set
// and says what to change. The program is the one of those names (tests/trade/blocs).
TEST_F(described_anew, a_border_variable_of_the_tear_case_whose_last_argument_the_tear_set_lacks) {
    describe([](std::string& s) { rename(s, {{"WARE", "BLOCS"}, {"xprod", "del_nctaxb"}}); },
             test_support::test_program("blocs_test_model"));
    const auto r = run_copy("torn", "tear-case = blocs ;\ndebug options = 259 ;\n");
    expect_refused(r, "torn",
                   {" LastSetNo=1 \"AREA\", TearSetNo=2 \"BLOCS\"\n Variable is \"del_nctaxb\"\n"
                    "  The tear case puts variable \"del_nctaxb\" in the border, so its last argument must range "
                    "over the tear set \"BLOCS\" or a subset of it.\n  Name another case in \"tear-case = "
                    "<TearCase> ;\" or remove debug option 259.\n",
                    " (ERROR RETURN FROM ROUTINE:MGTearCVE)\n (E-Last set argument not subset of TearSet [cvc])\n"});
}

// A set BLOCS added behind the model's statements, as a user adds one to the source and
// describes it anew without building the program again: the trade program never runs that
// statement, so the set has no elements in the run, and the tear case "blocs" would make no
// block at all.
TEST_F(described_anew, a_tear_set_without_elements) {
    describe([](std::string& s) {
        const std::size_t end = s.rfind(']');
        ASSERT_NE(end, std::string::npos);
        s.insert(s.rfind('}', end) + 1, ",\n    {\"set\": {\"name\": \"BLOCS\", \"label\": \"Blocs\", "
                                        "\"expression\": [\"WARE\", \"\\\\\", \"WARE\"]}}");
    });
    const auto r = run_copy("empty", "tear-case = blocs ;\ndebug options = 259 ;\n");
    expect_refused(r, "empty",
                   {"  The tear case \"blocs\" makes one block for each element of the set \"BLOCS\", which has none "
                    "in this run.\n  Name another case in \"tear-case = <TearCase> ;\" or remove debug option 259.\n",
                    " (ERROR RETURN FROM ROUTINE:MGTearCVE)\n (E-Tear set has no elements)\n"});
}

// The set WARE listed without elements: its SET statement takes the empty block where the
// next set's names start, and the run goes on until the data file's wares do not fit.
TEST_F(described_anew, a_listed_set_without_elements) {
    describe([](std::string& s) {
        const std::string wares = "\"elements\": [\"grain\", \"cloth\", \"tools\"]";
        const std::size_t at = s.find(wares);
        ASSERT_NE(at, std::string::npos);
        s.replace(at, wares.size(), "\"elements\": []");
    });
    const auto r = run_copy("nowares", "");
    expect_refused(r, "nowares",
                   {" Set 'WARE'\n   [Set has size 0.]\n Set 'INPUT'\n   [Set has size 2.]\n",
                    "    Dimensions on file       : 2 x 3 x 2\n    Dimensions of coefficient: 2 x 0 x 2\n",
                    " (E-Mismatch between on file dimensions and coefficient dimensions)\n"});
    EXPECT_FALSE(contains(r.out, "ELAD")) << r.out;
}

// The equation E_xprod given its term in xprod twice, as a submatrix of its own each.
void xprod_twice_in_its_equation(std::string& s) {
    const std::string term = "{\"variable\": \"xprod\", \"args\": [\"i\", \"s\"], \"coefficient\": \"VOUT\", "
                             "\"coefficient_args\": [\"i\", \"s\"]}";
    const std::size_t at = s.find(term);
    ASSERT_NE(at, std::string::npos);
    s.insert(at + term.size(), ", " + term);
    const std::string count = "\"indices\": [\"i\", \"s\"], \"status\": \"c\", \"submatrices\": 2";
    const std::size_t c = s.rfind(count, at);
    ASSERT_NE(c, std::string::npos);
    s.replace(c + count.size() - 1, 1, "3");
}

// The two entries of each row and column of xprod are refused alike on every road, before any
// factorisation (the classic road stopped in its analysis, the default road summed them and
// its flag counted them, LU28 summed them and flagged that there were some). The program forms
// both terms (tests/trade/xprod_twice): trade's, which forms one, is refused at start.
TEST_F(described_anew, a_variable_with_two_submatrices_in_one_equation) {
    describe(xprod_twice_in_its_equation, test_support::test_program("xprod_twice_test_model"));
    const struct {
        std::string name, extra;
    } roads[] = {{"classic", "KorvineLU = no ;\n"}, {"default", ""}, {"lu28", "KorvineLU = no ;\nM28 = yes ;\n"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        expect_refused(run_copy(road.name, road.extra), road.name,
                       {" of the LHS stand in the same row 1 and column 1 (xprod(\"grain\",\"dale\")): the model's "
                        "description files give a variable more than one submatrix in an equation, or the Equations "
                        "file in use holds an entry twice. Mend the description or the Equations file.",
                        " (ERROR RETURN FROM ROUTINE:", "(E-Duplicate entry)"});
    }
}

// A WRITE inside a LOOP that picks its element by the loop's index, added behind the model's
// statements: no loop of the program gives its index a value, so the writing would have no
// element ("E-Do not expect ArgEltNo negative" had it run). The description writer refuses such
// a selection; a table file that holds one anyway (here its argument columns given as they
// are: the first argument LOOP record 1 over INPUT, set 3, the second the whole of AREA, set 1)
// is refused as it is read, naming the header and the loop, before anything is computed.
TEST_F(described_anew, a_write_that_picks_its_element_by_a_loop_index) {
    const auto looped = [](const std::string& write) {
        return [write](std::string& s) {
            const std::size_t end = s.rfind(']');
            ASSERT_NE(end, std::string::npos);
            s.insert(s.rfind('}', end) + 1,
                     ",\n    {\"loop\": {\"index\": \"f\", \"over\": \"INPUT\", \"name\": \"EACHINPUT\"}, \"body\": "
                     "[{\"write\": \"WLEV\", \"file\": \"terminal\", " + write + "}]}");
        };
    };
    std::string source = test_support::read_file(TRADE_MODEL_SOURCE);
    looped("\"select\": [{\"index\": \"f\"}, \"AREA\"]")(source);
    std::ofstream(dir.file("selected.json")) << source;
    const auto refused = test_support::run_child(DESCRIBE_PROGRAM, {"selected.json", "selected"}, dir.str());
    EXPECT_EQ(refused.exit_status, 1) << refused.err;
    EXPECT_TRUE(contains(refused.err, "(write), select 1: 'f' is a loop index, which has no value in the programs: "
                                      "select the whole set or name the element"))
        << refused.err;
    EXPECT_FALSE(fs::exists(dir.file("selected.axt")));

    describe(looped("\"columns\": {\"WRAG\": [1, 1, 0, 0, 0, 0, 0], \"WREI\": [3, 0, 0, 0, 0, 0, 0]}"));
    const auto r = run_copy("looped", "");
    expect_table_file_refused(r, "looped", "WRAG",
                              "entry 1 of a WRITE picks its element by the index of LOOP 'EACHINPUT' (record 1), "
                              "which has no value in this program: write the whole set or name the element.");
}

// An old text file of updated data added to the model, and the formula of VOUT made an initial
// one whose updated values go to it: the updated text file had no layout for them (a text
// file's comes from the READ that read it), and the run stopped after the simulation as the
// internal error "E - bad call to RWRICTX". The table file is refused as it is read.
TEST_F(described_anew, a_formula_whose_updated_values_go_to_a_text_file) {
    describe([](std::string& s) {
        const std::pair<std::string, std::string> edits[] = {
            {R"({"name": "TRADATA", "kind": "old", "format": "h", "updated_data": true})",
             R"({"name": "TRADATA", "kind": "old", "format": "h", "updated_data": true},
    {"name": "TRATEXT", "kind": "old", "format": "t", "updated_data": true})"},
            {R"({"formula": "VOUT", "uses": ["VFAC"]})",
             R"({"formula": "VOUT", "uses": ["VFAC"], "initial": true,
     "updated_data": {"file": "TRATEXT", "header": "VOUT"}})"}};
        for (const auto& [from, to] : edits) {
            ASSERT_NE(s.find(from), std::string::npos) << from;
            s.replace(s.find(from), from.size(), to);
        }
    });
    std::ofstream(dir.file("text.txt")) << "1 real ;\n0.0\n";
    const auto r = run_copy("texts", "file TRATEXT = text.txt ;\nupdated file TRATEXT = text-upd.txt ;\n");
    expect_table_file_refused(r, "texts", "FMIF",
                              "entry 1 is 2, a file of kind \"old\" and form \"t\", where header 'FMIU' sends the "
                              "formula's updated values to an old or \"wuv\" header-array file.");
    EXPECT_FALSE(fs::exists(dir.file("text-upd.txt")));
}

// The trade model over three areas and four wares (the database writer's larger database),
// the elasticity of the second ware 0: the first step drops the entries that elasticity
// multiplies, and with zero entries kept in later steps ("KZ2 = yes ;") the second step brings
// them back. The classic road takes them into the pivots of the first step's analysis, which
// with "Pivot parameter = 1.0 ;" has a pivot where one of them stands and the first step's LHS
// had none; debug option 152 stops there, in the standard insertion and in the one-at-a-time
// one (debug option 108), naming the entry. Without the option the run completes.
TEST_F(described_anew, a_new_entry_on_a_pivot_the_first_step_lacks_under_debug_option_152) {
    describe([](std::string& s) {
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"[\"dale\", \"fen\"]", "[\"dale\", \"fen\", \"ar03\"]"},
                 {"[\"grain\", \"cloth\", \"tools\"]", "[\"grain\", \"cloth\", \"tools\", \"wa04\"]"}}) {
            const std::size_t at = s.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            s.replace(at, from.size(), to);
        }
    });
    const auto written = test_support::run_child(TRADE_DATABASE_PROGRAM, {"larger.har", "3", "4"}, dir.str());
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    // The same headers with SIGW("cloth") 0.
    const auto larger = har_test::headers_of(dir.str(), "larger.har");
    std::vector<std::string> data;
    for (const std::string name : {"VFAC", "VFLO", "SIGW", "WLEV", "PLEV", "GAPL"}) {
        ASSERT_TRUE(larger.contains(name)) << name;
        const har_test::dumped& h = larger.at(name);
        const std::size_t dims = h.head.find("dims=") + 5;
        std::vector<std::string> values = h.values;
        if (name == "SIGW") values.at(1) = har_test::hex_of(0.0f);
        data.push_back(R"({"name":")" + name + R"(","layout":")" + (name == "GAPL" ? "2R" : "RE") +
                       R"(","type":"r","dims":[)" + h.head.substr(dims) + R"(],"values":)" +
                       har_test::json_texts(values) + "}");
    }
    har_test::oracle_write(dir.str(), "trade.har", har_test::json_list(data));

    const std::string settings = "KorvineLU = no ;\nKZ2 = yes ;\nPivot parameter = 1.0 ;\n";
    const auto run_euler = [&](const std::string& name, const std::string& extra) {
        std::ofstream(dir.file(name + ".cmf"))
            << command_file(name, "euler", "4", "shock supf(\"toil\",\"dale\") = 20 ;\n", settings + extra);
        return test_support::run_child(dir.file("trade"), {"-cmf", name + ".cmf"}, dir.str());
    };
    const std::string named =
        " %% This step's LHS has an entry of pprod(\"cloth\",\"ar03\") in E_flow(\"cloth\",\"ar03\",\"fen\") where "
        "the LHS whose pivots are reused has none and its factors have a pivot: debug option 152 stops at such an "
        "entry. Remove debug option 152 to take it in.\n";
    const struct {
        const char* name;
        const char* options;
        const char* stop;
    } insertions[] = {
        {"standard", "debug options = 152 ;\n", "(E-new entry on diagonal in permuted matrix [2])"},
        {"single", "debug options = 152 108 ;\n", "(E-new entry on diagonal in permuted matrix [1])"},
    };
    for (const auto& c : insertions) {
        SCOPED_TRACE(c.name);
        const auto r = run_euler(c.name, c.options);
        expect_refused(r, c.name,
                       {" Are 0 \"new\" entries below the diagonal blocks.\n", named,
                        std::string(" (ERROR RETURN FROM ROUTINE:MGSIM3M)\n ") + c.stop + "\n"});
    }
    // Without the option the entries are taken in, and the results are those of a run that
    // analyses every step afresh.
    const auto plain = run_euler("plain", "");
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    const auto fresh = run_euler("fresh", "NRP = yes ;\n");
    ASSERT_EQ(fresh.exit_status, 0) << fresh.out;
    const results taken = results_of(headers("plain.sl4")), analysed = results_of(headers("fresh.sl4"));
    ASSERT_EQ(taken.size(), analysed.size());
    for (const auto& [name, values] : analysed) {
        ASSERT_TRUE(taken.contains(name)) << name;
        ASSERT_EQ(taken.at(name).size(), values.size()) << name;
        for (std::size_t k = 0; k < values.size(); ++k) {
            // Reused pivots against pivots found afresh: the arithmetic differs.
            EXPECT_NEAR(taken.at(name)[k], values[k], 1e-4 * std::max(1.0, std::fabs(values[k]))) << name << " " << k;
        }
    }
}

}  // namespace
}  // namespace trade_test
