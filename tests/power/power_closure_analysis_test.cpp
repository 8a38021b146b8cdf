// Runs of the power program that only write a Solution file for studying a closure
// ("simulation = analyse-closure ;" and "simulation = policy-closure-analyse ;"), and the
// extra pass after each multi-step calculation that writes its updated coefficient values
// (debug option 161 with a UDC file). Run as a user runs them; the files are read back by
// the independent header-array reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using power_test::contains;
using power_test::count_of;

// closure: the statements of the closure and the shocks; extra: anything more.
std::string command_file(const std::string& name, const std::string& closure, const std::string& extra,
                         const std::string& method = "euler", const std::string& steps = "1") {
    power_test::command_options o;
    o.closure = closure + "rest endogenous ;\n";
    return power_test::command_file(name, method, steps, extra, o);
}

const std::string usual_closure = "exogenous c_u p_x ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";

// A base analyse-closure file of the independent writer: the sizes of c_u, c_v, p_x and
// p_y, c_u and p_x exogenous (components `orel` of c_u when it has more than one), the
// shocked counts and the shocks.
std::string base_file(const std::vector<int32_t>& vncp, const std::vector<int32_t>& orel,
                      const std::vector<int32_t>& shck, const std::vector<float>& shoc) {
    const std::vector<std::string> names{"c_u", "c_v", "p_x", "p_y"};
    using har_test::json_int_column, har_test::json_text_header;
    return har_test::json_list(
        {json_text_header("XXWT", 2, {"ha"}), json_text_header("VCNM", 15, names),
         json_text_header("VCS0", 1, {"c", "c", "c", "c"}), json_text_header("MODL", 60, {"", "1", ""}),
         json_text_header("VARS", 15, names), json_int_column("VNCP", vncp), json_int_column("OREX", {1, 0, 1, 0}),
         json_int_column("OREL", orel), json_int_column("SHCK", shck), json_int_column("SHCL", {}),
         R"({"name":"SHOC","layout":"2R","type":"r","dims":[)" + std::to_string(shoc.size()) +
             R"(,1],"values":)" + har_test::json_reals(shoc) + "}"});
}

class power_closure_analysis : public power_test::power_fixture {
protected:
    std::set<std::string> files() {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            if (e.is_regular_file()) out.insert(e.path().filename().string());
        }
        return out;
    }
};

std::vector<int32_t> integers(const har_test::dumped& h) {
    std::vector<int32_t> out;
    for (const std::string& v : h.values) out.push_back(std::stoi(v));
    return out;
}

std::vector<std::string> end_lines(const std::string& statement) {
    return {"%% Have now completed the \"simulation = " + statement + " ;\" case.",
            "Are about to end with a fatal error.",
            "You should be able to load the SL4 and SLC files into Exegor.",
            "Good luck with sorting out your closure problem!",
            "E-Solution contains closure and zero endogenous values"};
}

// "analyse-closure": the top of the Solution file with the current closure and shocks, an
// all-zero cumulative solution and "ANCL" last; the run then ends with a fatal error (exit
// status 1) after keeping the Solution and SLC files. No result, no updated data.
TEST_F(power_closure_analysis, an_analyse_closure_run_keeps_a_solution_file_of_zeros_and_ends_in_error) {
    const auto r = run("anal", command_file("anal", usual_closure, "simulation = analyse-closure ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Creating SLC and SL4 files for closure analysis.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "[This is \"simulation = analyse-closure ;\" run so skipping submatrices.]"));
    for (const std::string& line : end_lines("analyse-closure")) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_TRUE(contains(log("anal"), line)) << line;
    }
    EXPECT_FALSE(contains(r.out, "Beginning the update")) << r.out;

    ASSERT_TRUE(fs::exists(dir.file("anal.sl4")));
    const std::vector<std::string> names = order("anal.sl4");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "ANCL");
    const auto at = [&](const std::string& h) { return std::find(names.begin(), names.end(), h) - names.begin(); };
    EXPECT_LT(at("PCUM"), at("CUMS"));
    EXPECT_LT(at("CUMS"), at("STNM"));  // the sets follow the top ("all")
    const auto h = headers("anal.sl4");
    EXPECT_EQ(h.at("CUMS").reals(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(h.at("ANCL").texts(), std::vector<std::string>{"y"});
    EXPECT_TRUE(h.at("ANCL").has("longname This is an analyse-closure Solution file"));
    EXPECT_EQ(h.at("SHOC").reals(), (std::vector<float>{1.0f, 100.0f}));  // the shocks as given
    EXPECT_EQ(integers(h.at("SHCK")), (std::vector<int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(integers(h.at("OREX")), (std::vector<int32_t>{1, 0, 1, 0}));

    // The SLC file of the first pass goes with it, complete and readable.
    ASSERT_TRUE(fs::exists(dir.file("anal.slc")));
    const auto slc = headers("anal.slc");
    for (const char* value : {"0001", "0002", "0003", "0004"}) EXPECT_TRUE(slc.contains(value)) << value;
    EXPECT_FALSE(fs::exists(dir.file("anal-upd.har")));
    EXPECT_FALSE(fs::exists(dir.file("anal-gap.har")));
}

// With more than one calculation the XAC-retained components are chosen before the top is
// written, in an analysis run as in any other: the choice is reported, and a statement that
// names no variable of the model ends the run before the analysis.
TEST_F(power_closure_analysis, an_analysis_run_makes_the_xac_retained_choice) {
    const auto kept = run("kept", command_file("kept", usual_closure, "simulation = analyse-closure ;\nXAC-retained p_y ;\n",
                                               "gragg", "2 4 6"));
    EXPECT_EQ(kept.exit_status, 1) << kept.out;
    EXPECT_TRUE(contains(kept.out, "be XAC-retained is 1.")) << kept.out;
    EXPECT_TRUE(contains(kept.out, "E-Solution contains closure and zero endogenous values")) << kept.out;

    const auto unknown = run("unknown", command_file("unknown", usual_closure,
                                                     "simulation = analyse-closure ;\nXAC-retained nosuchvar ;\n",
                                                     "gragg", "2 4 6"));
    EXPECT_EQ(unknown.exit_status, 1) << unknown.out;
    EXPECT_TRUE(contains(unknown.out, "(E-Unknown variable)")) << unknown.out;
    EXPECT_FALSE(contains(unknown.out, "Have now completed the")) << unknown.out;
}

// A closure that is not valid (one exogenous variable too many) is what such a run is for:
// its report is printed, the error is passed over, and the Solution file holds that closure.
// Without "analyse-closure" the same closure ends the run before any file is written.
TEST_F(power_closure_analysis, an_invalid_closure_is_written_for_analysis) {
    const std::string too_many = "exogenous c_u c_v p_x ;\nshock c_u = 1 ;\n";
    const auto r = run("bad", command_file("bad", too_many, "simulation = analyse-closure ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "%% E-Environment not ok for using.")) << r.out;
    EXPECT_TRUE(contains(r.out, "will ignore the above errors and continue to write")) << r.out;
    for (const std::string& line : end_lines("analyse-closure")) EXPECT_TRUE(contains(r.out, line)) << line;
    ASSERT_TRUE(fs::exists(dir.file("bad.sl4")));
    const auto h = headers("bad.sl4");
    EXPECT_EQ(integers(h.at("OREX")), (std::vector<int32_t>{1, 1, 1, 0}));
    EXPECT_EQ(h.at("ANCL").texts(), std::vector<std::string>{"y"});
    EXPECT_TRUE(fs::exists(dir.file("bad.slc")));

    const auto plain = run("plain", command_file("plain", too_many, ""));
    EXPECT_EQ(plain.exit_status, 1) << plain.out;
    EXPECT_TRUE(contains(plain.out, "E-Environment not ok for using")) << plain.out;
    EXPECT_FALSE(fs::exists(dir.file("plain.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("plain.slc")));
}

// A closure statement that fails (an unknown variable, a component the variable lacks) is
// what such a run is for too: the failure is reported with the notice, the statements end
// there, and the closure they made so far is judged and written with the Solution and SLC
// files. Without "analyse-closure" the same statement ends the run before any file is written.
TEST_F(power_closure_analysis, a_failing_closure_statement_is_passed_over_for_analysis) {
    const struct {
        const char* name;
        const char* closure;
        const char* error;
    } cases[] = {
        {"nosuch", "exogenous c_u nosuch ;\n", "'nosuch' is not one of the variables (linear or levels)."},
        {"toofar", "exogenous c_u p_x 2 ;\n", "Component number 2 chosen is out of range."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.closure, "simulation = analyse-closure ;\n"));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        const std::size_t error = r.out.find(c.error), notice = r.out.find("will ignore the above errors", error);
        EXPECT_NE(error, std::string::npos) << r.out;
        EXPECT_NE(notice, std::string::npos) << r.out;
        for (const std::string& line : end_lines("analyse-closure")) EXPECT_TRUE(contains(r.out, line)) << line;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        ASSERT_TRUE(fs::exists(dir.file(std::string(c.name) + ".sl4"))) << r.out;
        const auto h = headers(std::string(c.name) + ".sl4");
        EXPECT_EQ(h.at("ANCL").texts(), std::vector<std::string>{"y"});
        EXPECT_EQ(integers(h.at("OREX")).at(0), 1);  // c_u, named before the failure, is exogenous
        EXPECT_TRUE(fs::exists(dir.file(std::string(c.name) + ".slc")));

        const std::string plain = std::string("plain-") + c.name;
        const auto p = run(plain, command_file(plain, c.closure, ""));
        EXPECT_EQ(p.exit_status, 1) << p.out;
        EXPECT_TRUE(contains(p.out, c.error)) << p.out;
        EXPECT_FALSE(contains(p.out, "will ignore the above errors")) << p.out;
        EXPECT_FALSE(fs::exists(dir.file(plain + ".sl4")));
        EXPECT_FALSE(fs::exists(dir.file(plain + ".slc")));
    }
}

// A shock on a variable that the failed closure statement left endogenous fails with the
// closure: it is passed over with the same notice, the other shocks are taken, and the
// Solution and SLC files the notice promises are written.
TEST_F(power_closure_analysis, a_shock_the_failed_closure_refuses_is_passed_over_for_analysis) {
    const std::string closure = "exogenous c_u nosuch ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";
    const auto r = run("shocked", command_file("shocked", closure, "simulation = analyse-closure ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::size_t refused = r.out.find("No components of 'p_x' are exogenous.");
    ASSERT_NE(refused, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("will ignore the above errors", refused), std::string::npos) << r.out;
    EXPECT_FALSE(contains(r.out, "E-Unexpected input in non-recovery mode")) << r.out;
    for (const std::string& line : end_lines("analyse-closure")) EXPECT_TRUE(contains(r.out, line)) << line;
    ASSERT_TRUE(fs::exists(dir.file("shocked.sl4"))) << r.out;
    const auto h = headers("shocked.sl4");
    EXPECT_EQ(h.at("ANCL").texts(), std::vector<std::string>{"y"});
    EXPECT_EQ(integers(h.at("OREX")), (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(h.at("SHOC").reals(), (std::vector<float>{1.0f}));  // c_u's shock only
    EXPECT_TRUE(fs::exists(dir.file("shocked.slc")));
}

// Every column exogenous and shocked, one statement each, then added shocks and targets on
// the same columns: the room for the shocks grows to what the statements need, and the
// Solution file holds them all.
TEST_F(power_closure_analysis, shocks_on_every_column_are_all_written) {
    struct every_case {
        const char* name;
        const char* extra;  // after a shock on each column
        std::vector<float> shoc;
    };
    const std::string all = "exogenous c_u c_v p_x p_y ;\nshock c_u = 1 ;\nshock c_v = 2 ;\nshock p_x = 3 ;\nshock p_y = 4 ;\n";
    for (const every_case& c : {
             every_case{"each", "", {1.0f, 2.0f, 3.0f, 4.0f}},
             every_case{"added", "ashock c_u = 10 ;\nashock c_v = 10 ;\nashock p_x = 10 ;\nashock p_y = 10 ;\n",
                        {11.0f, 12.0f, 13.3f, 14.4f}},  // c_u, c_v add; p_x, p_y compound
             every_case{"target", "tshock c_u = 7 ;\ntshock p_y = 8 ;\n", {7.0f, 2.0f, 3.0f, 8.0f}},
         }) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, all + c.extra, "simulation = analyse-closure ;\n"));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "Need room in SHOCK array")) << r.out;
        EXPECT_TRUE(contains(r.out, "E-Solution contains closure and zero endogenous values")) << r.out;
        ASSERT_TRUE(fs::exists(dir.file(std::string(c.name) + ".sl4")));
        const auto h = headers(std::string(c.name) + ".sl4");
        EXPECT_EQ(integers(h.at("SHCK")), (std::vector<int32_t>{1, 1, 1, 1}));
        EXPECT_EQ(h.at("SHOC").reals(), c.shoc);
    }
}

// In the block-record style (debug option 184) the file ends with the ANCL record too.
TEST_F(power_closure_analysis, a_block_record_solution_file_ends_with_ancl) {
    const auto r = run("blocks", command_file("blocks", usual_closure, "simulation = analyse-closure ;\n"), {"-deb=184"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "E-Solution contains closure and zero endogenous values")) << r.out;
    ASSERT_TRUE(fs::exists(dir.file("blocks.sl4")));
    const std::vector<std::string> records = test_support::framed_records(dir.file("blocks.sl4"));
    const auto tag = std::find(records.begin(), records.end(), "ANCL");
    ASSERT_NE(tag, records.end());
    EXPECT_EQ(records.end() - tag, 3);  // the tag, the strings' description and the string
    EXPECT_NE(std::find(records.begin(), records.end(), "CUMS"), records.end());
    EXPECT_TRUE(fs::exists(dir.file("blocks.slc")));
}

// "policy-closure-analyse": the shocks become markers comparing the current closure with
// the base run's ("s" shocked, "y" exogenous unshocked, "n" endogenous): s/s 333, s/y the
// base shock, y/s the current shock, n/s 222, n/y 111, nothing otherwise. The base run shocks
// c_u by 4 and leaves p_x exogenous unshocked.
TEST_F(power_closure_analysis, a_policy_closure_run_marks_each_column_against_the_base_closure) {
    const auto base = run("base", command_file("base", "exogenous c_u p_x ;\nshock c_u = 4 ;\n",
                                               "simulation = analyse-closure ;\n"));
    ASSERT_EQ(base.exit_status, 1) << base.out;
    ASSERT_TRUE(fs::exists(dir.file("base.sl4")));
    struct policy_case {
        const char* name;
        const char* closure;
        std::vector<int32_t> shck;  // shocked components of c_u, c_v, p_x, p_y
        std::vector<float> shoc;
    };
    for (const policy_case& c : {
             // c_u s/y: the base shock; c_v n/s: 222.
             policy_case{"pol1", "exogenous c_u c_v ;\nshock c_v = 5 ;\n", {1, 1, 0, 0}, {4.0f, 222.0f}},
             // p_x y/s: the current shock; p_y n/y: 111; c_u s/n: none.
             policy_case{"pol2", "exogenous p_x p_y ;\nshock p_x = 50 ;\n", {0, 0, 1, 1}, {50.0f, 111.0f}},
             // c_u s/s: 333 whatever the values; p_x y/s: the current shock.
             policy_case{"pol3", "exogenous c_u p_x ;\nshock c_u = 9 ;\nshock p_x = 8 ;\n", {1, 0, 1, 0},
                         {333.0f, 8.0f}},
             // c_v n/s: 222; p_x y/y: none.
             policy_case{"pol4", "exogenous c_v p_x ;\nshock c_v = 0.5 ;\n", {0, 1, 0, 0}, {222.0f}},
         }) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.closure,
                                                "simulation = policy-closure-analyse ;\n"
                                                "base analyse-closure file = base ;\n"));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : end_lines("policy-closure-analyse")) {
            EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        }
        const std::string sl4 = std::string(c.name) + ".sl4";
        ASSERT_TRUE(fs::exists(dir.file(sl4)));
        const auto h = headers(sl4);
        EXPECT_EQ(integers(h.at("SHCK")), c.shck);
        EXPECT_EQ(h.at("SHOC").reals(), c.shoc);
        EXPECT_EQ(h.at("CUMS").reals(), (std::vector<float>{0.0f, 0.0f}));
        EXPECT_EQ(order(sl4).back(), "ANCL");
    }
}

// The base file must be named on the Command file, must open and must be a header-array file.
TEST_F(power_closure_analysis, a_policy_closure_run_needs_its_base_file) {
    const auto unnamed = run("nobase", command_file("nobase", usual_closure, "simulation = policy-closure-analyse ;\n"));
    EXPECT_EQ(unnamed.exit_status, 1) << unnamed.out;
    EXPECT_TRUE(contains(unnamed.out, "%% Expect statement of the form \"base analyse-closure file = * ;\"   but did "
                                      "not find one on the Command file."))
        << unnamed.out;
    EXPECT_TRUE(contains(unnamed.out, "E-Base analyse-closure file not specified")) << unnamed.out;
    EXPECT_FALSE(fs::exists(dir.file("nobase.sl4")));

    const auto missing = run("missing", command_file("missing", usual_closure,
                                                     "simulation = policy-closure-analyse ;\n"
                                                     "base analyse-closure file = <cmf>-base ;\n"));
    EXPECT_EQ(missing.exit_status, 1) << missing.out;
    // "<cmf>" is the Command file's root; the file opener stops the run (no recovery mode).
    EXPECT_TRUE(contains(missing.out, "UNABLE TO OPEN FILE 'missing-base.sl4'")) << missing.out;
    EXPECT_FALSE(fs::exists(dir.file("missing.sl4")));

    // A base file whose condensed variables differ in size (c_u of two components here,
    // written with the independent writer) is refused before any column is compared.
    const std::vector<std::string> names{"c_u", "c_v", "p_x", "p_y"};
    using har_test::json_int_column, har_test::json_text_header;
    har_test::oracle_write(dir.str(), "alien.sl4", base_file({2, 1, 1, 1}, {2}, {0, 0, 1, 0}, {3.0f}));
    const auto other = run("other", command_file("other", usual_closure,
                                                 "simulation = policy-closure-analyse ;\n"
                                                 "base analyse-closure file = alien ;\n"));
    EXPECT_EQ(other.exit_status, 1) << other.out;
    EXPECT_TRUE(contains(other.out, "E-Base analyse-closure file is for another model")) << other.out;

    // A base file whose SHOC holds fewer shocks than its SHCK counts (c_u and p_x shocked,
    // one value): the user's error naming the header and the file, not the missing shock
    // taken as 0.
    har_test::oracle_write(dir.str(), "short.sl4", base_file({1, 1, 1, 1}, {}, {1, 0, 1, 0}, {3.0f}));
    const auto shorter = run("shorter", command_file("shorter", usual_closure,
                                                     "simulation = policy-closure-analyse ;\n"
                                                     "base analyse-closure file = short ;\n"));
    EXPECT_EQ(shorter.exit_status, 1) << shorter.out;
    for (const std::string line : {"  Header 'SHOC' holds 1 x 1 values where 2 x 1 are expected.",
                                   "(The header is on file 'short.sl4'.)",
                                   "(E-Header of another size than expected)"}) {
        EXPECT_TRUE(contains(shorter.out, line)) << line << "\n" << shorter.out;
    }
    EXPECT_FALSE(contains(shorter.out + shorter.err, "internal program error")) << shorter.out;
    EXPECT_FALSE(fs::exists(dir.file("shorter.sl4")));

    // A base file whose list of exogenous components is longer than this model's room for a
    // list (MMLIST, its columns): the user's error naming the header and the file, not an
    // internal one.
    har_test::oracle_write(
        dir.str(), "long.sl4",
        har_test::json_list({json_text_header("XXWT", 2, {"ha"}), json_text_header("VCNM", 15, names),
                             json_text_header("VCS0", 1, {"c", "c", "c", "c"}), json_text_header("MODL", 60, {"", "1", ""}),
                             json_text_header("VARS", 15, names), json_int_column("VNCP", {1, 1, 1, 1}),
                             json_int_column("OREX", {1, 0, 1, 0}), json_int_column("OREL", std::vector<int32_t>(50, 1))}));
    const auto longer = run("longer", command_file("longer", usual_closure,
                                                   "simulation = policy-closure-analyse ;\n"
                                                   "base analyse-closure file = long ;\n"));
    EXPECT_EQ(longer.exit_status, 1) << longer.out;
    for (const std::string line : {"  Header 'OREL' does not fit the array.", "(The header is on file 'long.sl4'.)",
                                   "(E-Header does not fit array)"}) {
        EXPECT_TRUE(contains(longer.out, line)) << line << "\n" << longer.out;
    }
    EXPECT_FALSE(contains(longer.out + longer.err, "internal program error")) << longer.out;

    // A base file of block records (debug option 184) is the user's to replace.
    const auto blocks = run("blocks", command_file("blocks", "exogenous c_u p_x ;\nshock c_u = 4 ;\n",
                                                   "simulation = analyse-closure ;\n"),
                            {"-deb=184"});
    ASSERT_EQ(blocks.exit_status, 1) << blocks.out;
    const auto from_blocks = run("fromblocks", command_file("fromblocks", usual_closure,
                                                            "simulation = policy-closure-analyse ;\n"
                                                            "base analyse-closure file = blocks ;\n"));
    EXPECT_EQ(from_blocks.exit_status, 1) << from_blocks.out;
    EXPECT_TRUE(contains(from_blocks.out, " %% File 'blocks.sl4' is not a Solution file of header-array style: name "
                                          "one in the statement that gives it."))
        << from_blocks.out;
    EXPECT_TRUE(contains(from_blocks.out, "(E-Can only read HA Solution file)")) << from_blocks.out;
    EXPECT_FALSE(contains(from_blocks.out, "INTERNAL")) << from_blocks.out;
    EXPECT_FALSE(fs::exists(dir.file("fromblocks.sl4")));
    // A header-array file that is no Solution file (no header XXWT: the data file): the user's
    // error naming the file, not an internal one.
    har_test::oracle_write(dir.str(), "notsol.sl4", database);
    const auto data = run("data", command_file("data", usual_closure,
                                               "simulation = policy-closure-analyse ;\n"
                                               "base analyse-closure file = notsol ;\n"));
    EXPECT_EQ(data.exit_status, 1) << data.out << data.err;
    EXPECT_TRUE(contains(data.out, " %% File 'notsol.sl4' is not a Solution file of header-array style: name one "
                                   "in the statement that gives it."))
        << data.out;
    EXPECT_TRUE(contains(data.out, "(E-Can only read HA Solution file)")) << data.out;
    EXPECT_FALSE(contains(data.out + data.err, "internal program error")) << data.out;
}

// Debug option 161 with a UDC file: after the passes of each multi-step calculation (not the
// extrapolation) an extra pass computes the coefficients from the updated data and writes
// them to the temporary UDC file of that calculation, ".uc5" to ".uc7" after the UDC file's
// name; the results are those of the same run without it. The hand values are Euler's with
// n steps: U = X = 2, V = 1 + (3/n) sum (1 + k/n)^2 over k < n, Y = 2n(2n+1)(2n+2)/(n(n+1)(n+2)).
TEST_F(power_closure_analysis, debug_161_writes_each_calculations_updated_values) {
    const std::string udc = "udc file = yes ;\n";
    // Debug option 191 lets Euler's inaccurate extrapolation end the run without its verdict.
    const auto plain = run("plain", command_file("plain", usual_closure, udc, "euler", "2 4 6"), {"-deb=191"});
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto r = run("extra", command_file("extra", usual_closure, udc, "euler", "2 4 6"), {"-deb=161", "-deb=191"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string line = "[Doing extra pass to get updated coefficient values\n    from this solution.]";
    EXPECT_EQ(count_of(r.out, line), 3u) << r.out;
    EXPECT_EQ(count_of(r.out, "(Writing Coefficient values to temporary UDC file.)"), 3u);
    EXPECT_FALSE(contains(plain.out, "[Doing extra pass"));
    for (int steps : {2, 4, 6}) {
        // The extra pass follows the last pass of its calculation and writes before the next.
        const std::string last = "Beginning pass number " + std::to_string(steps) + " of " + std::to_string(steps) +
                                 "-pass calculation.";
        const std::string extra = "Beginning pass number " + std::to_string(steps + 1) + " of " +
                                  std::to_string(steps) + "-pass calculation.";
        const std::size_t a = r.out.find(last), b = r.out.find(line, a), c = r.out.find(extra, b);
        EXPECT_NE(a, std::string::npos) << last;
        EXPECT_NE(b, std::string::npos);
        EXPECT_NE(c, std::string::npos) << extra;
    }

    const struct {
        const char* file;
        double n;
    } calculations[] = {{"extra.uc5", 2}, {"extra.uc6", 4}, {"extra.uc7", 6}};
    for (const auto& c : calculations) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(fs::exists(dir.file(c.file)));
        EXPECT_EQ(order(c.file), (std::vector<std::string>{"0001", "0002", "0003", "0004"}));  // no tables
        const auto h = headers(c.file);
        double v = 1.0;
        for (int k = 0; k < c.n; ++k) v += 3.0 / c.n * (1.0 + k / c.n) * (1.0 + k / c.n);
        const double y = 2 * c.n * (2 * c.n + 1) * (2 * c.n + 2) / (c.n * (c.n + 1) * (c.n + 2));
        const double expected[] = {2.0, v, 2.0, y};
        const char* numbers[] = {"0001", "0002", "0003", "0004"};
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(h.at(numbers[i]).reals().size(), 1u);
            EXPECT_NEAR(h.at(numbers[i]).reals()[0], expected[i], 1e-5 * expected[i]) << numbers[i];
        }
        EXPECT_TRUE(h.at("0002").has("longname V Cube of U")) << h.at("0002").head;
    }
    // The same results, updated data and post-simulation values as without the option.
    for (const auto& [mine, theirs] : {std::pair{"extra.sl4", "plain.sl4"}, std::pair{"extra-upd.har", "plain-upd.har"},
                                       std::pair{"extra-gap.har", "plain-gap.har"}, std::pair{"extra.udc", "plain.udc"}}) {
        SCOPED_TRACE(mine);
        const auto a = headers(mine), b = headers(theirs);
        for (const char* head : {"CUMS", "UVAL", "VVAL", "XVAL", "YVAL", "GAPV", "0001", "0002", "0003", "0004"}) {
            if (!b.contains(head)) continue;
            ASSERT_TRUE(a.contains(head)) << head;
            EXPECT_EQ(a.at(head).values, b.at(head).values) << head;
        }
    }
    // Nothing else is left behind: the files of the plain run, and the three temporary UDC files.
    std::set<std::string> expected;
    for (std::string f : files()) {
        if (f.rfind("plain", 0) != 0) continue;
        expected.insert("extra" + f.substr(5));
    }
    expected.insert({"extra.uc5", "extra.uc6", "extra.uc7"});
    std::set<std::string> got;
    for (const std::string& f : files()) {
        if (f.rfind("extra", 0) == 0) got.insert(f);
    }
    EXPECT_EQ(got, expected);
}

// With one step count the extra pass reads what the calculation's updates left: the
// temporary UDC file holds the values of the updated data file, for every method. Without
// a UDC file the pass runs and writes nothing.
TEST_F(power_closure_analysis, debug_161_starts_from_the_updated_data) {
    for (const char* method : {"euler", "midpoint", "gragg"}) {
        SCOPED_TRACE(method);
        const std::string name = std::string("one") + method;
        const auto r = run(name, command_file(name, usual_closure, "udc file = yes ;\n", method, "2"), {"-deb=161"});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(count_of(r.out, "[Doing extra pass to get updated coefficient values"), 1u);
        EXPECT_FALSE(fs::exists(dir.file(name + ".uc6")));
        const auto uc5 = headers(name + ".uc5"), updated = headers(name + "-upd.har");
        const std::pair<const char*, const char*> pairs[] = {
            {"0001", "UVAL"}, {"0002", "VVAL"}, {"0003", "XVAL"}, {"0004", "YVAL"}};
        for (const auto& [number, header] : pairs) {
            ASSERT_TRUE(uc5.contains(number)) << number;
            EXPECT_EQ(uc5.at(number).values, updated.at(header).values) << number;
        }
    }
    const auto r = run("noudc", command_file("noudc", usual_closure, "", "euler", "2"), {"-deb=161"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, "[Doing extra pass to get updated coefficient values"), 1u);
    EXPECT_FALSE(contains(r.out, "temporary UDC file"));
    EXPECT_FALSE(fs::exists(dir.file("noudc.uc5")));
}

}  // namespace
