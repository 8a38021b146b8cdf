// Start-up of a generated program: its own command-line words, the table capacities with
// room for extra statements, and whole start-ups of a program with a Command file and
// description files written by the description writer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "driver/run_startup.h"
#include "driver/run_startup_options.h"
#include "har/oracle_files.h"
#include "tables/run_options.h"
#include "base/mgdebg.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/run_state.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using run_state::contains;

// The words as the library's start-up leaves them.
void set_words(const std::vector<std::string>& words, bool cmfcml) {
    auto& kv = kvbas1_variables::vars();
    kv.cmfcml = cmfcml;
    kv.pgmaxotherwordscommandline = 15;
    kv.pgnumotherwordscommandline = static_cast<int32_t>(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) kv.pgotherwordscommandline.at(i) = fixed::make(words[i], 512);
}

class command_words : public run_state::test {};

TEST_F(command_words, accepted_words_and_their_settings) {
    set_words({"-SI=3", "-p3=10.5", "-deb=400", "-tr", "-m28", "-nosim", "-shm", "-csiflud=2,1", "-aaflsia=4",
               "-minvf=7", "-newcmf=", "-serv2", "-meth=gragg"},
              true);
    run_startup::command_line_settings s;
    std::string errmes(70, ' ');
    const auto o = run_state::run([&] { run_startup::read_command_words(run_startup::identity{}, s, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(s.numsubintsetcommandline);
    EXPECT_EQ(s.numsubintcommandline, 3);
    const auto& p = mgbas1::cmf();
    EXPECT_EQ(fixed::trim(p.cmfparam[3]), "10.5");
    EXPECT_TRUE(p.cmfparamset[3]);
    EXPECT_EQ(p.lencmfparam[3], 4);
    EXPECT_TRUE(mgdebg::is_on(400));
    EXPECT_TRUE(s.ludecomposetranspose && s.uselu28 && s.nosim);
    EXPECT_EQ(s.csiflud_ksint, 2);
    EXPECT_EQ(s.csiflud_kmstsl, 1);
    EXPECT_TRUE(s.autaccfailsiasetcommandline);
    EXPECT_EQ(s.autaccfailsiaintegercommandline, 4);
    EXPECT_TRUE(mgbas1::vars().minvfacesetcommandline);
    EXPECT_EQ(mgbas1::vars().minvfaceintcommandline, 7);
    EXPECT_TRUE(p.newcmfsetcommandline);
    EXPECT_TRUE(fixed::is_blank(p.newcmfnamecommandline));
    EXPECT_TRUE(s.ismastersetcommandline);
    EXPECT_EQ(s.numberslavessetcommandline, 2);
    EXPECT_EQ(fixed::trim(s.solutionmethodcommandline), "gragg");
    EXPECT_TRUE(contains(o.out, "[DEBG(400) set (from command line)]"));
    EXPECT_TRUE(contains(o.out, " [CSIFLUD set to KSINT=2, KMSTSL=1 (command line)]"));
    EXPECT_TRUE(contains(o.out, " [Set MinVFaceInt=7 on command line]"));
}

TEST_F(command_words, refused_words) {
    struct row {
        std::vector<std::string> words;
        bool cmfcml;
        std::string message;
    };
    const std::vector<row> rows = {
        {{"-tr"}, false, "E-Options on command line allowed only if also have \"-cmf\""},
        {{"-TR"}, true, "E-Unexpected option on command line: TR"},
        {{"-mmtog=3"}, true, "E-Unexpected option on command line: mmtog"},
        {{"-si=x"}, true, "E-si string not a positive integer"},
        {{"-p3="}, true, "E-Expecting \"=\" when using command-line parameters"},
        {{"-deb=401"}, true, "E-\"-deb=\" value out of range"},
        {{"-deb=0"}, true, "E-\"-deb=\" value out of range"},
        {{"-csiflud=2,1,3"}, true, "E-Expect two integers after \"-csiflud=\""},
        {{"-aaflsix=3"}, true, "E-Unexpected AAFLSI word:aaflsix"},
        {{"-aaflsi=x"}, true, "E-aaflsi string not a positive integer"},
        {{"-ap=abc"}, true, "E-ap string not a positive integer"},
        {{"-servant4=dir"}, true, "E-Unexpected -servantx on command line"},
        {{"-servant1"}, true, "E-Expect \"=\" after -servantx on command line"},
        {{"2>", "err.txt"}, true, "E-Found unknown options on command line"},
        // The redirection is accepted from a servant; the missing work directory then stops it.
        {{"-servant1=no-such-dir/", "2>", "err.txt"}, false, "E-Could not open Servant Running file"},
        {{"-servant1=work/", "stray"}, false, "E-Found unknown options on command line"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.words.front());
        run_state::reset_all();
        process_exit::throw_on_exit();
        set_words(r.words, r.cmfcml);
        run_startup::command_line_settings s;
        std::string errmes(70, ' ');
        const auto o = run_state::must_stop([&] { run_startup::read_command_words(run_startup::identity{}, s, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
    }
}

TEST_F(command_words, missing_equals_sign_of_a_parameter_is_shown) {
    set_words({"-p3"}, true);
    run_startup::command_line_settings s;
    std::string errmes(70, ' ');
    const auto o = run_state::must_stop([&] { run_startup::read_command_words(run_startup::identity{}, s, errmes); });
    EXPECT_TRUE(contains(o.out, "%% Expecting \"=\" when using command-line parameters, for example -p1=10.5."));
}

TEST(table_capacities, margins_for_extra_statements) {
    axs_head h;
    h.numig = 10;
    h.numst = 4;
    h.numss = 2;
    h.numfl = 3;
    h.tcsrig = 20;
    h.numwr = 5;
    h.numin = 3;
    startup_checks::extra_statement_counts none;
    auto c = run_startup::capacities(h, none, false);
    EXPECT_EQ(c.statements, 10 + 3050);
    EXPECT_EQ(c.sets, 4 + 50);
    EXPECT_EQ(c.subsets, 2 + 3000);
    EXPECT_EQ(c.coefficients_per_statement, 20 + 100);
    EXPECT_EQ(c.files, 6);
    EXPECT_EQ(c.index_names, 3);
    startup_checks::extra_statement_counts x;
    x.nexwr = 2;
    x.nexds = 1;
    x.nexst = 1;
    x.nexig = 4;
    x.nexfl = 1;
    c = run_startup::capacities(h, x, true);
    EXPECT_EQ(c.statements, 10 + 4 + 14 * 3);
    EXPECT_EQ(c.sets, 4 + 1 + 7 * 3);
    EXPECT_EQ(c.coefficients_per_statement, 20 + 2 * (1 + 21) + 3);
    EXPECT_EQ(c.writes, 7);
    EXPECT_EQ(c.displays, 1);
    EXPECT_EQ(c.files, 3 + 1 + 3);
    // Seven quantifiers at most in each extra WRITE or DISPLAY, each index name new.
    EXPECT_EQ(c.index_names, 3 + 7 * 3);
}

// Whole start-ups: the test child copied into a fresh directory as "ormasim" and running its
// driver_program_run, with its description files beside it and a Command file.
// A WRITE(TABLE) takes, at each argument of each later name, its first name's element as a
// new set of one element: seven more sets, subsets and pairs of statement rows for each.
TEST(table_capacities, room_for_each_later_name_of_a_table_write) {
    // One extra WRITE(TABLE) of three names, "VALA(\"r1\",\"c1\") : VALB : VALC".
    axs_head h;
    h.numig = 10;
    h.numst = 4;
    h.numss = 2;
    h.tcsrig = 20;
    startup_checks::extra_statement_counts x;
    x.nexwr = 1;
    x.nexig = 1;
    x.nexwrnames = 2;
    const auto c = run_startup::capacities(h, x, true);
    EXPECT_EQ(c.sets, 4 + 7 * (1 + 2));
    EXPECT_EQ(c.subsets, 2 + 7 * (1 + 2));
    EXPECT_EQ(c.statements, 10 + 1 + 14 * (1 + 2));
    EXPECT_EQ(c.coefficients_per_statement, 20 + 2 * 7 * (1 + 2) + 1);
    EXPECT_EQ(c.index_names, 7);
}

class program_start : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    static fs::path build_dir() { return fs::path(test_support::test_child()).parent_path().parent_path(); }

    void describe(const std::string& source_path) {
        const auto r = test_support::run_child((build_dir() / "tools" / "describe").string(), {source_path, "ormasim"},
                                               dir.str());
        ASSERT_EQ(r.exit_status, 0) << r.err;
    }
    // The model and the data file its READ takes its values from.
    void describe_text(const std::string& json) {
        std::ofstream(dir.file("model.json")) << json;
        describe(dir.file("model.json"));
        har_test::oracle_write(dir.str(), "in.har", R"([{"name":"HA","layout":"RE","type":"r","dims":[2],"values":)" +
                                                        har_test::json_reals({1.0f, 2.0f}) + "}]");
        files = "file IN = in.har ;\n";
    }
    // The data file of describe_text with the names `names` at header `header`.
    void write_data_with_names(const std::string& header, const std::vector<std::string>& names) {
        std::string values;
        for (const std::string& n : names) values += (values.empty() ? "\"" : ",\"") + n + "\"";
        har_test::oracle_write(dir.str(), "in.har",
                               R"([{"name":"HA","layout":"RE","type":"r","dims":[2],"values":)" +
                                   har_test::json_reals({1.0f, 2.0f}) + R"(}, {"name":")" + header +
                                   R"(","layout":"1C","dims":[)" + std::to_string(names.size()) +
                                   R"(],"strlen":12,"values":[)" + values + "]}]");
    }
    // Runs held to 2 GB of address space, which the address sanitizer does not allow.
    static test_support::child_limits within_two_gigabytes() {
        test_support::child_limits limits;
#if !defined(__SANITIZE_ADDRESS__)
        limits.address_space = 2UL << 30;
#endif
        return limits;
    }
    std::string files;  // the Command file's statements naming the model's data files
    std::string program = "driver_program_run";  // the test program run as "ormasim"
    test_support::child_result run(const std::vector<std::string>& args, const std::string& cmf = "",
                                   const test_support::child_limits& limits = {}) {
        // Copied once: a program that has just ended may still hold its file busy.
        if (!fs::exists(dir.file("ormasim"))) fs::copy_file(test_support::test_child(), dir.file("ormasim"));
        std::ofstream(dir.file("run.cmf")) << files << cmf;
        fs::create_directory(dir.file("tmp"));
        return test_support::run_child(dir.file("ormasim"), test_support::child_program_args(program, args),
                                       dir.str(), "", {"TEMP=" + dir.file("tmp")}, limits);
    }
    static std::vector<std::string> phases(const std::string& err) {
        std::vector<std::string> out;
        for (const auto& line : test_support::lines_of(err)) {
            if (line.rfind("phase ", 0) == 0) out.push_back(line.substr(6));
        }
        return out;
    }
};

const std::string equations_model = R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}],
  "coefficients": [{"name": "A", "args": ["S"]}],
  "variables": [{"name": "x", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"equation": {"name": "E_x", "args": ["S"]}}]})";

TEST_F(program_start, data_only_model_runs_to_the_end) {
    const fs::path source_dir = fs::path(TEST_DATA_DIR).parent_path().parent_path().parent_path();
    describe((source_dir / "models" / "test_small" / "test_small.json").string());
    // The zones are read from the data file in the preliminary pass.
    har_test::oracle_write(dir.str(), "in.har",
                           R"([{"name":"ZONS","layout":"1C","dims":[2],"strlen":12,"values":["hill","vale"]},)"
                           R"( {"name":"MADE","layout":"RE","type":"r","dims":[3,2],"values":)" +
                               har_test::json_reals({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) + "}]");
    const auto r = run({"-cmf", "run.cmf"}, "log file = run.log ;\nfile INPUT = in.har ;\nfile OUTPUT = out.har ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.err, "coefficients MADE PART ZONEMADE")) << r.err;
    const std::vector<std::string> expected = {
        "identity", "start_values", "library_startup", "command_words", "options", "model_tables", "run_setup",
        "subinterval_top", "attempt_top", "calculation_top", "pass_top", "coordination", "preliminary_pass",
        "reads_and_formulas", "equations_entry", "pass_top", "coordination", "pass_banner", "restart_from_files",
        "reads_and_formulas", "equations_entry", "calculation_end", "end_of_run"};
    EXPECT_EQ(phases(r.err), expected);
    EXPECT_TRUE(contains(r.out, "When MIRTA was run, KVDIR=\"C:\\KV\"")) << r.out;
    EXPECT_TRUE(contains(r.out, "[Set has size 2.]")) << r.out;
    EXPECT_TRUE(fs::exists(dir.file("run.log")));
}

TEST_F(program_start, stops_and_settings_of_the_start_up) {
    describe_text(equations_model);
    struct row {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string text;
        std::string last_phase;
    };
    const std::vector<row> rows = {
        {"simulation without steps", {"-cmf", "run.cmf"}, 1, "E-Number of steps not specified", "run_setup"},
        {"no simulation", {"-cmf", "run.cmf", "-nosim"}, 0, "[Not doing a simulation (command line)]", "end_of_run"},
        {"LU28 transposed", {"-cmf", "run.cmf", "-tr", "-m28"}, 1, "E-Cannot LU decomp tranpose if using LU28",
         "options"},
        {"debug 260", {"-cmf", "run.cmf", "-deb=260"}, 1, "E-Error because DEBG(260) is set", "model_tables"},
        {"word without Command file", {"-nosim"}, 1, "E-Options on command line allowed only if also have",
         "command_words"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto c = run(r.args);
        EXPECT_EQ(c.exit_status, r.status) << c.out << c.err;
        EXPECT_TRUE(contains(c.out + c.err, r.text)) << c.out << c.err;
        const auto seen = phases(c.err);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), r.last_phase);
    }
    const auto c = run({"-cmf", "run.cmf", "-tr", "-m28"});
    EXPECT_TRUE(contains(c.out, "Sorry. You cannot LU decompose the tranpose of the LHS Matrix"));
}

// The description files must come from the same model-compiler run as the program, unless
// debug switch 26 skips the check.
TEST_F(program_start, creation_stamp_of_the_description_files) {
    std::string other = equations_model;
    other.replace(other.find("09:05:48"), 8, "10:00:00");
    describe_text(other);
    const auto refused = run({"-cmf", "run.cmf", "-nosim"});
    EXPECT_NE(refused.exit_status, 0);
    EXPECT_EQ(phases(refused.err).back(), "model_tables");
    const auto skipped = run({"-cmf", "run.cmf", "-nosim", "-deb=26"});
    EXPECT_EQ(skipped.exit_status, 0) << skipped.out;
}

// Command-file parameters go into a new Command file, which the run then reads.
TEST_F(program_start, new_command_file_with_parameters) {
    describe_text(equations_model);
    const auto c = run({"-cmf", "run.cmf", "-nosim", "-p1=mine", "-newcmf=new.cmf"}, "log file = <p1>.log ;\n");
    ASSERT_EQ(c.exit_status, 0) << c.out;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("new.cmf")), "log file = mine.log ;"));
    EXPECT_TRUE(fs::exists(dir.file("mine.log")));
    EXPECT_EQ(test_support::read_file(dir.file("run.cmf")), "file IN = in.har ;\nlog file = <p1>.log ;\n");
}

// A model with one statement of every kind whose table columns hold numbers of files,
// coefficients and sets; `columns` sets columns of one entry directly, as a damaged or
// foreign table file would hold them.
std::string numbered_model(const std::string& entry, const std::string& columns) {
    const auto with = [&](const std::string& name) {
        return name == entry ? R"(, "columns": )" + columns : std::string();
    };
    return R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["S"])" + with("coefficient") + R"(}, {"name": "B", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"set": {"name": "T", "elements": ["s1"]}},
    {"subset": {"small": "T", "big": "S")" + with("subset") + R"(}},
    {"read": "A", "file": "IN", "header": "HA")" + with("read") + R"(},
    {"formula": "B", "uses": ["A"])" + with("formula") + R"(},
    {"write": "B", "file": "OUT", "header": "HB")" + with("write") + R"(},
    {"display": "B")" + with("display") + R"(},
    {"transfer": "HC", "from": "IN", "to": "OUT", "if_exists": true)" + with("transfer") + R"(}]})";
}

// Numbers in the table file that name no file, coefficient or set of the model end the run
// while the tables are read, naming the header, before anything can index with them.
TEST_F(program_start, numbers_outside_the_model_in_the_table_file_are_refused) {
    describe_text(numbered_model("", ""));
    const std::string out = "file OUT = out.har ;\n";
    const auto sound = run({"-cmf", "run.cmf"}, out);
    ASSERT_EQ(sound.exit_status, 0) << sound.out << sound.err;

    struct row {
        std::string entry, columns, header, complaint;
    };
    const std::vector<row> rows = {
        {"write", R"({"WRFN": 3})", "WRFN", "entry 1 is 3, not a file number (1 to 2, or -1)"},
        {"write", R"({"WRFN": 0})", "WRFN", "entry 1 is 0, not a file number (1 to 2, or -1)"},
        {"write", R"({"WRCN": 3})", "WRCN", "entry 1 is 3, not a coefficient number (1 to 2)"},
        {"read", R"({"RDFN": -2})", "RDFN", "entry 1 is -2, not a file number (1 to 2, or -1)"},
        {"formula", R"({"FMLC": -1})", "FMLC", "entry 1 is -1, not a coefficient number (0 to 2)"},
        {"display", R"({"DSCN": -1})", "DSCN", "entry 1 is -1, not minus a variable number (there is none)"},
        {"transfer", R"({"TRF2": 0})", "TRF2", "entry 1 is 0, not plus or minus a file number (1 to 2)"},
        {"transfer", R"({"TRF1": 7})", "TRF1", "entry 1 is 7, not a file number (1 to 2)"},
        {"subset", R"({"SSBS": 3})", "SSBS", "entry 1 is 3, not a set number (1 to 2)"},
        {"coefficient", R"({"CSMD": -1})", "CSMD", "entry 1 is -1, not a set number (0 to 2)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.header + " " + r.columns);
        describe_text(numbered_model(r.entry, r.columns));
        const auto c = run({"-cmf", "run.cmf"}, out);
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        EXPECT_TRUE(contains(c.out, " %% Header '" + r.header + "' of auxiliary table file '")) << c.out;
        EXPECT_TRUE(contains(c.out, "ormasim.axt': " + r.complaint + ".")) << c.out;
        EXPECT_TRUE(contains(c.out, "(E-Bad auxiliary table file)")) << c.out;
        EXPECT_TRUE(contains(c.out, "(The program terminated with an error.)")) << c.out;
        EXPECT_EQ(phases(c.err).back(), "model_tables");
    }
}

// A set T after S and the READ of A(S), defined by `definition`, some of its columns set
// directly by `columns` as damaged description files would hold them.
std::string set_model(const std::string& definition, const std::string& columns) {
    return R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["S"]}, {"name": "N", "type": "integer"}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"set": {"name": "T", )" + definition + R"(, "columns": )" + columns + R"(}},
    {"write": "A", "file": "OUT", "header": "HB"}]})";
}

// A SET statement whose columns ask for what no set can be ends the run as the user's error
// naming the set and the description files, where the run ended as an internal error.
TEST_F(program_start, a_set_the_description_files_cannot_define_is_refused) {
    struct row {
        std::string definition, columns, complaint, text;
    };
    const std::string expression = R"("expression": ["S"])";
    const std::vector<row> rows = {
        {R"("size_coefficient": "N", "size": 4)", R"({"STZC": 1})",
         "takes a size or an end from coefficient 'A', which is not an integer coefficient",
         "(E-Expect integer coefficient)"},
        {R"("intertemporal": {"stem": "t", "start": 0, "end": 3})", R"({"SZUB": 5})",
         "has the fixed size 5 but its range from 0 to 3 holds 4 elements", "(E-Size and Max size expected equal)"},
        {R"("elements": ["s1"])", R"({"STZC": -210, "STIS": -210, "STIE": -210, "STSI": 1, "STEI": 1, "STTM": "u", "STTP": "i"})",
         "is intertemporal but defined from other sets", "(E-Unexpected ISCOMP/SETCND,TYPE)"},
        {expression, R"({"STZS": "c"})", "takes its size from a coefficient but names none", "(E-Unexpected SZCN)"},
        {expression, R"({"STZS": "x"})", "has a size kind \"x\" that its definition cannot give",
         "(E-Unexpected TYPE, SZST and/or ELST)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        describe_text(set_model(r.definition, r.columns));
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        EXPECT_TRUE(contains(c.out, " %% Set 'T' of the description files ")) << c.out;
        EXPECT_TRUE(contains(c.out, r.complaint + ".")) << c.out;
        EXPECT_TRUE(contains(c.out, r.text)) << c.out;
        EXPECT_FALSE(contains(c.out + c.err, "internal program error")) << c.out << c.err;
    }
}

// A set ranked by the values of A(S) (its three codes those of a ranked set, S in STSI), its
// ranking and direction in STEI and STTM: one that names no coefficient or variable, or no
// direction, or one with room (SZUB) for fewer elements than S has, or one whose names come
// from A (ELST "R") while its SET statement does not list A, ends the run as the table file is
// read, where it ended as an internal error when the set was made.
TEST_F(program_start, a_ranking_the_table_file_cannot_give_is_refused) {
    const std::string ranked = R"("STZC": -210, "STIS": -210, "STIE": -210, "STSI": 1)";
    describe_text(set_model(R"("elements": ["s1", "s2"])", "{" + ranked + R"(, "STEI": 1, "STTM": "d"})"));
    const auto sound = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
    ASSERT_EQ(sound.exit_status, 0) << sound.out << sound.err;
    EXPECT_TRUE(contains(sound.out, "Set 'T'")) << sound.out;
    struct row {
        std::string columns, header, complaint;
        std::string definition = R"("elements": ["s1", "s2"])";
    };
    const std::vector<row> rows = {
        {R"("STEI": 0, "STTM": "d")", "STEI", "entry 2 is 0, neither a coefficient number nor minus a variable number"},
        {R"("STEI": 3, "STTM": "d")", "STEI", "entry 2 is 3, neither a coefficient number nor minus a variable number"},
        {R"("STEI": 1, "STTM": "x")", "STTM", "set 2 is ranked \"x\", not \"u\" or \"d\""},
        // T ranks S (2 elements) with room for 1.
        {R"("STEI": 1, "STTM": "d", "SZUB": 1, "ELST": "R")", "SZUB", "entry 2 is 1, a ranking of set 1, whose entry is 2",
         R"("equal_to": "S")"},
        // T ranks S by A, with room enough, but its SET statement does not list A.
        {R"("STEI": 1, "STTM": "d", "SZUB": 2, "ELST": "R")", "CSRI",
         "statement 3 (\"st\") does not list coefficient 1, by which set 2 is ranked", R"("equal_to": "S")"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.columns);
        describe_text(set_model(r.definition, "{" + ranked + ", " + r.columns + "}"));
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        EXPECT_TRUE(contains(c.out, " %% Header '" + r.header + "' of auxiliary table file '")) << c.out;
        EXPECT_TRUE(contains(c.out, "ormasim.axt': " + r.complaint + ".")) << c.out;
        EXPECT_TRUE(contains(c.out, "(E-Bad auxiliary table file)")) << c.out;
        EXPECT_EQ(phases(c.err).back(), "model_tables");
    }
}

// Set T listing one name after S's two (the table file's STEL holds the three), its count
// (SZUB) as a damaged table file holds it: the run ends as the table file is read, naming the
// header and the set, where it sized the element store by the count before it read the names
// (a count far past memory ended as the kernel killed the run). A count lowered within the
// names ends the run as the names are stored, naming the header and the sum of the counts.
// The runs are held to 2 GB of address space, which the address sanitizer does not allow.
TEST_F(program_start, listed_names_the_table_file_does_not_hold_are_refused) {
    const test_support::child_limits limits = within_two_gigabytes();
    const std::string listed = R"("elements": ["s1"])";
    describe_text(set_model(listed, "{}"));
    const auto sound = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n", limits);
    ASSERT_EQ(sound.exit_status, 0) << sound.out << sound.err;
    struct row {
        std::string count, complaint, stop, phase;
    };
    const std::string bad = "(E-Bad auxiliary table file)";
    const row rows[] = {
        // Far past memory, one past the names, negative.
        {"2000000000", "entry 2 is 2000000000, the count of set 2's names in STEL, which holds 3", bad, "model_tables"},
        {"4", "entry 2 is 4, the count of set 2's names in STEL, which holds 3", bad, "model_tables"},
        {"-1", "entry 2 is -1, the count of set 2's names in STEL, which holds 3", bad, "model_tables"},
        // Lowered: the counts leave a name of STEL to no set.
        {"0", "the counts of the sets with listed names add up to 2; STEL holds 3 names",
         "(E-Element names on table file do not match their sets)", "run_setup"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.count);
        describe_text(set_model(listed, R"({"SZUB": )" + r.count + "}"));
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n", limits);
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        EXPECT_TRUE(contains(c.out, " %% Header 'SZUB' of auxiliary table file '")) << c.out;
        EXPECT_TRUE(contains(c.out, "ormasim.axt': " + r.complaint + ".")) << c.out;
        EXPECT_TRUE(contains(c.out, r.stop)) << c.out;
        EXPECT_EQ(phases(c.err).back(), r.phase);
    }
}

// A set whose names are read from a data file has a bound (SZUB) that the model gives as a
// maximum: one far past memory is no damage, and the run, held to 2 GB of address space as
// above, makes T of the three names it reads.
TEST_F(program_start, set_read_with_a_bound_past_memory_takes_room_for_its_names) {
    const test_support::child_limits limits = within_two_gigabytes();
    describe_text(set_model(R"("read": {"file": "IN", "header": "TT"}, "size": 2000000000)", "{}"));
    write_data_with_names("TT", {"t1", "t2", "t3"});
    const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n", limits);
    ASSERT_EQ(c.exit_status, 0) << c.out << c.err;
    EXPECT_TRUE(contains(c.out, "[Set has size 3.]")) << c.out;
}

// A product of two sets read with bounds whose product passes the largest 4-byte count: the
// description writer holds the product's bound at that count, as the program holds that of a
// product it defines itself, and the run takes the files and makes the nine pairs.
TEST_F(program_start, product_with_a_bound_past_four_bytes_takes_its_pairs) {
    const test_support::child_limits limits = within_two_gigabytes();
    describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"set": {"name": "T", "read": {"file": "IN", "header": "TT"}, "size": 65536}},
    {"set": {"name": "U", "read": {"file": "IN", "header": "TT"}, "size": 65536}},
    {"set": {"name": "P", "product": ["T", "U"]}},
    {"write": "A", "file": "OUT", "header": "HB"}]})");
    write_data_with_names("TT", {"t1", "t2", "t3"});
    const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n", limits);
    ASSERT_EQ(c.exit_status, 0) << c.out << c.err;
    EXPECT_TRUE(contains(c.out, "[Set has size 9.]")) << c.out;
}

// A set D defined as S without L, where L is sized by a coefficient and has no names: its
// names cannot be worked out, which the description writer does not see (an expression), nor
// can a complement of names not known be taken from an intertemporal S (D's columns those of
// such a complement). The run ends as the user's error naming the sets, where it ended as an
// internal error.
TEST_F(program_start, a_set_without_a_set_of_unknown_names_whose_names_are_asked_for_is_refused) {
    struct row {
        std::string s, d_columns, what, text;
    };
    const std::vector<row> rows = {
        {R"("elements": ["s1", "s2"])", "{}", "but its names are to be worked out from theirs",
         "(E-Expect stelstUnknown)"},
        {R"("intertemporal": {"stem": "t", "start": 1, "end": 2})",
         R"({"STZC": -100, "STIS": -100, "STIE": -100, "ELST": "u", "STSI": 1, "STEI": 2})",
         "and one of them is intertemporal", "(E-Expect Non-Intertemporal sets)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["S"]}, {"name": "N", "type": "integer"}],
  "statements": [
    {"set": {"name": "S", )" + r.s + R"(}},
    {"read": "N", "file": "IN", "header": "NN"},
    {"set": {"name": "L", "size_coefficient": "N", "size": 5}},
    {"set": {"name": "D", "expression": ["S", "-", "L"], "columns": )" + r.d_columns + R"(}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"write": "A", "file": "OUT", "header": "HB"}]})");
        har_test::oracle_write(dir.str(), "in.har",
                               R"([{"name":"HA","layout":"RE","type":"r","dims":[2],"values":)" +
                                   har_test::json_reals({1.0f, 2.0f}) +
                                   R"(}, {"name":"NN","layout":"2I","type":"i","dims":[1],"values":[1]}])");
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        EXPECT_TRUE(contains(c.out, " %% Set 'D' of the description files ")) << c.out;
        EXPECT_TRUE(contains(c.out, " is set 'S' without set 'L', whose names are not known, " + r.what + ".")) << c.out;
        EXPECT_TRUE(contains(c.out, r.text)) << c.out;
        EXPECT_FALSE(contains(c.out + c.err, "internal program error")) << c.out << c.err;
    }
}

// Sets L1 and L3 of sizes 1 and 2 without names (sized by coefficients), and a SUBSET statement
// of L1 in L3 whose map is to be composed along earlier SUBSET statements ("kind": "s"), which
// give no chain to compose: the run ends as the user's error naming the statement, where it
// ended as an internal error.
TEST_F(program_start, a_subset_composed_along_no_chain_of_subsets_is_refused) {
    struct row {
        std::string earlier, what, text;
    };
    const std::vector<row> rows = {
        {"", "none leads from the one set to the other", R"((E-Expect subset in ThisSSTP="s" case))"},
        {R"({"subset": {"small": "L1", "big": "L3", "read": {"file": "IN", "header": "SUBM"}}},)",
         "one of them declares it already", R"((E-Expect LEVEL>1 ThisSSTP="s" case))"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["L3"]}, {"name": "N", "type": "integer"}, {"name": "M", "type": "integer"}],
  "statements": [
    {"read": "N", "file": "IN", "header": "NN"},
    {"read": "M", "file": "IN", "header": "MM"},
    {"set": {"name": "L1", "size_coefficient": "N", "size": 5}},
    {"set": {"name": "L3", "size_coefficient": "M", "size": 5}},
    )" + r.earlier + R"({"subset": {"small": "L1", "big": "L3", "kind": "s"}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"write": "A", "file": "OUT", "header": "HB"}]})");
        const auto integer = [](const char* name, int value) {
            return std::string(R"({"name":")") + name + R"(","layout":"2I","type":"i","dims":[1],"values":[)" +
                   std::to_string(value) + "]}";
        };
        har_test::oracle_write(dir.str(), "in.har",
                               R"([{"name":"HA","layout":"RE","type":"r","dims":[2],"values":)" +
                                   har_test::json_reals({1.0f, 2.0f}) + "}, " + integer("NN", 1) + ", " +
                                   integer("MM", 2) + ", " + integer("SUBM", 2) + "]");
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        EXPECT_TRUE(contains(c.out, " %% The SUBSET statement of set 'L1' in set 'L3' of the description files ")) << c.out;
        EXPECT_TRUE(contains(c.out, " takes its map along a chain of earlier SUBSET statements, but " + r.what + "."))
            << c.out;
        EXPECT_TRUE(contains(c.out, r.text)) << c.out;
        EXPECT_FALSE(contains(c.out + c.err, "internal program error")) << c.out << c.err;
    }
}

// A READ of the main part of a coefficient over a post-simulation set, whose size is not known
// before the post-simulation part: the description writer accepts it, and the run ends as the
// user's error naming the coefficient and the set, where it ended as an internal error.
TEST_F(program_start, an_object_over_a_set_not_made_yet_is_refused) {
    describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["T"]}],
  "statements": [
    {"set": {"name": "T", "read": {"file": "IN", "header": "TNAM"}, "size": 5}, "post_sim": true},
    {"read": "A", "file": "IN", "header": "HA"},
    {"write": "A", "file": "OUT", "header": "HB"}]})");
    write_data_with_names("TNAM", {"t1", "t2"});
    const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    EXPECT_TRUE(contains(c.out, " %% Coefficient 'A' of the description files ")) << c.out;
    EXPECT_TRUE(contains(c.out, " is over set 'T', whose SET statement has not run when a statement needs its size."))
        << c.out;
    EXPECT_TRUE(contains(c.out, "(E-Set size should not be negative)")) << c.out;
    EXPECT_FALSE(contains(c.out + c.err, "internal program error")) << c.out << c.err;
}

// The same for a variable over a post-simulation set, whose 32-bit size the simulation asks
// for as it sets up the storage of the variables.
TEST_F(program_start, a_variable_over_a_set_not_made_yet_is_refused) {
    describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}],
  "coefficients": [{"name": "A", "args": ["S"]}],
  "variables": [{"name": "x", "args": ["S"]}, {"name": "z", "args": ["T"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"set": {"name": "T", "read": {"file": "IN", "header": "TNAM"}, "size": 5}, "post_sim": true},
    {"read": "A", "file": "IN", "header": "HA"},
    {"equation": {"name": "E_x", "args": ["S"]}},
    {"update": "A", "kind": "c", "uses": [{"variable": "x"}]}]})");
    const auto c = run({"-cmf", "run.cmf"}, "updated file IN = up.har ;\nmethod = johansen ;\nsteps = 1 ;\n"
                                            "exogenous x ;\nrest endogenous ;\nshock x = 1 ;\n");
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    EXPECT_TRUE(contains(c.out, " %% Variable 'z' of the description files ")) << c.out;
    EXPECT_TRUE(contains(c.out, " is over set 'T', whose SET statement has not run when a statement needs its size."))
        << c.out;
    EXPECT_TRUE(contains(c.out, "(ERROR RETURN FROM ROUTINE:MGCVSIZ)\n (E-Set size should not be negative)")) << c.out;
    EXPECT_FALSE(contains(c.out + c.err, "internal program error")) << c.out << c.err;
}

// A count of the statement file's head larger than the description files could describe
// (here the condensed variables, which size tables of long names) ends the run before any
// table is allocated with it.
TEST_F(program_start, a_count_beyond_the_description_files_is_refused) {
    describe_text(numbered_model("", ""));
    std::string axs = test_support::read_file(dir.file("ormasim.axs"));
    // The marker record "BENF" is followed by a record of four characters and NUMCVC.
    const std::size_t marker = axs.find("BENF");
    ASSERT_NE(marker, std::string::npos);
    const int32_t numcvc = 50000000;
    std::memcpy(axs.data() + marker + 16, &numcvc, sizeof numcvc);
    std::ofstream(dir.file("ormasim.axs"), std::ios::binary | std::ios::trunc) << axs;
    const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    EXPECT_TRUE(contains(c.out, " %% Count NUMCVC = 50000000 on AXS/PVS file '")) << c.out;
    EXPECT_TRUE(contains(c.out, "is larger than its description files can describe.")) << c.out;
    EXPECT_TRUE(contains(c.out, "(E-Bad count on AXS/PVS file)")) << c.out;
    EXPECT_EQ(phases(c.err).back(), "model_tables");
}

// Counts of the table file that size tables before the headers they count are read (the
// updates, entry 11 of PGCN, and the mapping functions, NOMF): one larger than the description
// files could describe ends the run naming the header, never as an allocation the system
// refuses; a negative one too.
TEST_F(program_start, a_table_file_count_beyond_the_description_files_is_refused) {
    struct row {
        std::string header;
        std::size_t entry;
        int32_t value;
        std::string what;
    };
    const std::vector<row> rows = {{"PGCN", 10, 268435456, "268435456 updates"},
                                   {"PGCN", 10, -1, "a negative number of updates"},
                                   {"NOMF", 0, 50000000, "50000000 mapping functions"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.header + " " + std::to_string(r.value));
        describe_text(numbered_model("", ""));
        std::string axt = test_support::read_file(dir.file("ormasim.axt"));
        // Integers follow 32 bytes of a data record.
        const std::size_t at = test_support::body_after_record(axt, r.header, 2) + 32 + 4 * r.entry;
        test_support::set_word(axt, at, r.value);
        std::ofstream(dir.file("ormasim.axt"), std::ios::binary | std::ios::trunc) << axt;
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        const std::string line = " %% Header '" + r.header + "' of auxiliary table file '" +
                                 dir.file("ormasim.axt") + "': " + r.what +
                                 (r.value > 0 ? ", more than description files of " : ".");
        EXPECT_TRUE(contains(c.out, line)) << line << "\n" << c.out;
        EXPECT_TRUE(contains(c.out, "(E-Bad auxiliary table file)")) << c.out;
        EXPECT_FALSE(contains(c.out + c.err, "Unable to allocate")) << c.out;
        EXPECT_FALSE(contains(c.out + c.err, "internal program error")) << c.out << c.err;
        EXPECT_EQ(phases(c.err).back(), "model_tables");
    }
}

// The faulty run's model: a new file whose second WRITE names the fault to meet.
std::string faulty_run_description(const std::string& fault) {
    return R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
          "files": [{"name": "OUT", "kind": "new"}],
          "coefficients": [{"name": "A", "args": ["S"]}],
          "statements": [
            {"set": {"name": "S", "elements": ["s1", "s2"]}},
            {"write": {"set": "S"}, "file": "OUT", "header": "HA"},
            {"write": {"set": "S"}, "file": "OUT", "header": ")" + fault + R"("}]})";
}

// An exception that nothing catches (here a model-table column read past its end, as a
// faulty program would) ends the run as an internal error: the report, the banner asking
// for a report of the fault, exit status 4, and the new file the first WRITE made removed.
// Thrown where no exception may leave, it ends the run the same way.
TEST_F(program_start, exception_in_a_run_is_an_internal_error) {
    program = "driver_faulty_run";
    for (const std::string second : {"HB", "TERM"}) {
        SCOPED_TRACE(second);
        describe_text(faulty_run_description(second));
        files.clear();
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, 4) << c.out << c.err;
        for (const std::string m : {"A fatal error has occurred while running this program.",
                                    "(E-Uncaught exception: ", "(Ran with error so new file out.har is not kept.)",
                                    "(The program terminated with an error.)"}) {
            EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out << c.err;
        }
        EXPECT_FALSE(fs::exists(dir.file("out.har")));
    }
}

// An allocation that the system refuses, wherever it is met (a container anywhere, or where
// no exception may leave), ends the run with the allocation error: the memory report that
// says memory ran out, exit status 1, no internal-error banner, the new file removed.
TEST_F(program_start, refused_allocation_is_the_allocation_error) {
    program = "driver_faulty_run";
    for (const std::string second : {"MEM", "MEMT"}) {
        SCOPED_TRACE(second);
        describe_text(faulty_run_description(second));
        files.clear();
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        for (const std::string m : {" %% Unable to allocate sufficient memory.", " (IOSTAT value is 12.)",
                                    "(E-Insufficient memory)",
                                    "(Ran with error so new file out.har is not kept.)",
                                    "(The program terminated with an error.)"}) {
            EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out << c.err;
        }
        EXPECT_FALSE(contains(c.out, "already allocated")) << c.out;
        EXPECT_FALSE(contains(c.out, "A fatal error has occurred while running this program.")) << c.out;
        EXPECT_FALSE(fs::exists(dir.file("out.har")));
    }
}

}  // namespace

// The program flags of the statement file that no run can work with stop it while the tables
// are read, as input errors: a program generated for low memory, and switches that no program
// of the library has (a damaged or foreign statement file, named in the message).
TEST_F(program_start, program_flags_the_run_cannot_work_with_are_refused) {
    struct row {
        const char* flag;
        int status;
        std::string error;
    };
    const std::vector<row> rows = {{"LOWMEM", 1, "E-LOWMEM and RUNTSS incompatible"}, {"UCSHM", 1, "E-Expect UCSHM false"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.flag);
        std::string model = numbered_model("", "");
        model.insert(model.find('{') + 1, std::string(R"("flags": {")") + r.flag + R"(": true}, )");
        describe_text(model);
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, r.status) << c.out << c.err;
        EXPECT_TRUE(contains(c.out, r.error)) << c.out;
        EXPECT_EQ(phases(c.err).back(), "model_tables");
        EXPECT_FALSE(fs::exists(dir.file("out.har")));
    }
}

// A model whose set LOTS takes its size (or its end) from the integer coefficient NLOTS, read
// from IN before the SET statement or after it.
std::string sized_set_model(const std::string& set, bool read_first) {
    const std::string read_size = R"({"read": "NLOTS", "file": "IN", "header": "NLOT"},)";
    return R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "NLOTS", "type": "integer"}, {"name": "A", "args": ["LOTS"]}],
  "statements": [)" + (read_first ? read_size : "") + R"({"set": )" + set + "}," + (read_first ? "" : read_size) +
           R"({"read": "A", "file": "IN", "header": "HA"},
    {"write": "A", "file": "OUT", "header": "HB"}]})";
}

// A set whose size or end comes from an integer coefficient that no READ before its SET
// statement has given values (the description reads it only later) ends the run as the
// user's error in the preliminary pass, naming the set and the coefficient; read before,
// the coefficient gives the size.
TEST_F(program_start, set_sized_by_a_coefficient_without_values_is_refused) {
    struct row {
        const char* name;
        std::string set;
    };
    const std::vector<row> rows = {
        {"size", R"({"name": "LOTS", "size_coefficient": "NLOTS", "size": 5})"},
        {"intertemporal end",
         R"({"name": "LOTS", "intertemporal": {"stem": "w", "start": 1, "end": 0, "end_coefficient": "NLOTS"},)"
         R"( "size": 5})"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        describe_text(sized_set_model(r.set, true));
        har_test::oracle_write(dir.str(), "in.har",
                               R"([{"name":"NLOT","layout":"2I","type":"i","dims":[1],"values":[2]},)"
                               R"( {"name":"HA","layout":"RE","type":"r","dims":[2],"values":)" +
                                   har_test::json_reals({1.0f, 2.0f}) + "}]");
        const auto read_first = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(read_first.exit_status, 0) << read_first.out << read_first.err;
        EXPECT_TRUE(contains(read_first.out, "[Set has size 2.]")) << read_first.out;
        fs::remove(dir.file("out.har"));

        describe_text(sized_set_model(r.set, false));
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        for (const std::string m : {"Set 'LOTS' takes its size from coefficient 'NLOTS', which has no values yet.",
                                    "(Read that coefficient before the SET statement.)",
                                    "(E-Set size coefficient has no values)"}) {
            EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out;
        }
        EXPECT_FALSE(contains(c.out, "A fatal error has occurred while running this program.")) << c.out;
        EXPECT_EQ(phases(c.err).back(), "reads_and_formulas");
        EXPECT_FALSE(fs::exists(dir.file("out.har")));
    }
}

// Strings read from a text data file are read without an order: a "how much data" line that
// asks for them in spreadsheet order ends the run as the user's error and says so; without
// the order the same strings are read.
TEST_F(program_start, strings_in_spreadsheet_order_on_a_text_file_are_refused) {
    describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "TIN", "format": "t"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "TAGS", "args": ["S"], "type": "string", "string_length": 8}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"read": "TAGS", "file": "TIN", "header": "TG"},
    {"write": "TAGS", "file": "OUT", "header": "HB"}]})");
    files = "file TIN = tin.txt ;\nfile OUT = out.har ;\n";
    std::ofstream(dir.file("tin.txt")) << "2 strings length 8 spreadsheet ;\nfirst\nsecond\n";
    const auto c = run({"-cmf", "run.cmf"});
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    for (const std::string m : {" The \"how much data\" line on the text file asks for strings in spreadsheet order; "
                                "strings are read without an order (\"<n> strings length <l> ;\").",
                                R"((E-When reading strings, DFTOPT cannot be "sso"))"}) {
        EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out;
    }
    EXPECT_FALSE(contains(c.out, "A fatal error has occurred while running this program.")) << c.out;
    EXPECT_FALSE(fs::exists(dir.file("out.har")));

    std::ofstream(dir.file("tin.txt")) << "2 strings length 8 ;\nfirst\nsecond\n";
    const auto plain = run({"-cmf", "run.cmf"});
    EXPECT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_TRUE(contains(plain.out, "(Read array of strings, each of length 8, size 2.)")) << plain.out;
}

// A string coefficient declared longer than the text reader takes ends the run as the user's
// error when it is read from a text data file, saying how long its strings may be.
TEST_F(program_start, strings_longer_than_the_text_reader_takes_are_refused) {
    describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "TIN", "format": "t"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "TAGS", "args": ["S"], "type": "string", "string_length": 5000}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"read": "TAGS", "file": "TIN", "header": "TG"},
    {"write": "TAGS", "file": "OUT", "header": "HB"}]})");
    files = "file TIN = tin.txt ;\nfile OUT = out.har ;\n";
    std::ofstream(dir.file("tin.txt")) << "2 strings length 8 ;\nfirst\nsecond\n";
    const auto c = run({"-cmf", "run.cmf"});
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    for (const std::string m : {" Strings of length 5000 are to be read from the text file; at most 4096 characters "
                                "can be: the coefficient's string length must be at most 4096.",
                                "(E-MaxStringLength is too small)"}) {
        EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out;
    }
    EXPECT_FALSE(contains(c.out, "A fatal error has occurred while running this program.")) << c.out;
    EXPECT_FALSE(fs::exists(dir.file("out.har")));
}

// A string coefficient declared longer than a header-array record holds, read from a
// header-array file, ends its WRITE to a header-array file as the user's error, saying how
// long its strings may be.
TEST_F(program_start, strings_longer_than_a_header_record_holds_are_refused) {
    program = "driver_read_check_run";
    describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "HIN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "TAGS", "args": ["S"], "type": "string", "string_length": 30000}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"read": "TAGS", "file": "HIN", "header": "TG"},
    {"write": "TAGS", "file": "OUT", "header": "HB"}]})");
    har_test::oracle_write(dir.str(), "hin.har", "[" + har_test::json_text_header("TG", 8, {"first", "second"}) + "]");
    files = "file HIN = hin.har ;\nfile OUT = out.har ;\n";
    const auto c = run({"-cmf", "run.cmf"});
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    for (const std::string m : {"Writing TAGS(S)",
                                " %% Strings of 30000 characters cannot be written to file 'out.har': a header-array "
                                "file holds strings of 1 to 29996 characters (the description must declare them "
                                "shorter).",
                                "(E-String length 30000 does not fit a 1C record)"}) {
        EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out;
    }
    EXPECT_FALSE(contains(c.out, "A fatal error has occurred while running this program.")) << c.out;
    EXPECT_FALSE(fs::exists(dir.file("out.har")));
}

// Strings are read from a text data file only over the coefficient's own sets: a READ over a
// subset of them ends the run as the user's error and says what the statement must do.
TEST_F(program_start, strings_read_over_a_subset_from_a_text_file_are_refused) {
    describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "TIN", "format": "t"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "TAGS", "args": ["S"], "type": "string", "string_length": 8}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2", "s3"]}},
    {"set": {"name": "T", "elements": ["s1", "s2"]}},
    {"subset": {"small": "T", "big": "S"}},
    {"read": "TAGS", "file": "TIN", "header": "TG", "select": ["T"]},
    {"write": "TAGS", "file": "OUT", "header": "HB"}]})");
    files = "file TIN = tin.txt ;\nfile OUT = out.har ;\n";
    std::ofstream(dir.file("tin.txt")) << "2 strings length 8 ;\nfirst\nsecond\n";
    const auto c = run({"-cmf", "run.cmf"});
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    for (const std::string m : {"Reading TAGS(T)",
                                " Strings are read from a text file only over the coefficient's own argument sets, "
                                "not over a subset of them: the READ statement must read the whole coefficient.",
                                "(E-Not implemented (read char strings when USESSMAP is true))"}) {
        EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out;
    }
    EXPECT_FALSE(contains(c.out, "A fatal error has occurred while running this program.")) << c.out;
    EXPECT_FALSE(fs::exists(dir.file("out.har")));
}

// In a double-precision model an integer coefficient with a range restriction cannot be
// range-tested: the check of its initial values ends the run as the user's error, naming it.
TEST_F(program_start, range_restriction_of_an_integer_coefficient_is_refused) {
    program = "driver_read_check_run";
    describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025", "double_precision": true,
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "NLOTS", "type": "integer", "range": [">=0"]}],
  "statements": [
    {"read": "NLOTS", "file": "IN", "header": "NLOT"},
    {"write": "NLOTS", "file": "OUT", "header": "HB"}]})");
    har_test::oracle_write(dir.str(), "in.har", R"([{"name":"NLOT","layout":"2I","type":"i","dims":[1],"values":[2]}])");
    const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.har ;\n");
    EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
    for (const std::string m : {" Coefficient 'NLOTS' has a range restriction but is not real: only real values are "
                                "range-tested (the description must drop the restriction).",
                                "(E-Expect real values here)"}) {
        EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out;
    }
    EXPECT_FALSE(contains(c.out, "A fatal error has occurred while running this program.")) << c.out;
    EXPECT_FALSE(fs::exists(dir.file("out.har")));
}

// A set given only its size (by a coefficient) has no element names: a WRITE of its elements,
// or of a coefficient over it to a g file (which names every element), ends the run as the
// user's error and says what the WRITE must be.
TEST_F(program_start, writes_that_need_names_of_a_set_without_them_are_refused) {
    program = "driver_read_check_run";
    struct row {
        const char* name;
        std::string format;
        std::string write;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows = {
        {"set elements", "h", R"({"set": "LOTS"})",
         {"Writing elements of set \"LOTS\"",
          " The elements of set 'LOTS' have no names, so they cannot be written: the WRITE must name a set whose "
          "elements are listed or read.",
          "(E-Unexpected STELST u)"}},
        {"coefficient to a g file", "g", R"("A")",
         {"Writing A(LOTS)",
          " Coefficient 'A' is written over set 'LOTS', whose elements have no names: a g file names every element, "
          "so the WRITE must be of a coefficient whose sets are listed or read.",
          "(E-The elements of one of the sets have not been specified)"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        describe_text(R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new", "format": ")" + r.format + R"("}],
  "coefficients": [{"name": "NLOTS", "type": "integer"}, {"name": "A", "args": ["LOTS"]}],
  "statements": [
    {"read": "NLOTS", "file": "IN", "header": "NLOT"},
    {"set": {"name": "LOTS", "size_coefficient": "NLOTS", "size": 5}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"write": )" + r.write + R"(, "file": "OUT", "header": "HB"}]})");
        har_test::oracle_write(dir.str(), "in.har",
                               R"([{"name":"NLOT","layout":"2I","type":"i","dims":[1],"values":[2]},)"
                               R"( {"name":"HA","layout":"RE","type":"r","dims":[2],"values":)" +
                                   har_test::json_reals({1.0f, 2.0f}) + "}]");
        const auto c = run({"-cmf", "run.cmf"}, "file OUT = out.dat ;\n");
        EXPECT_EQ(c.exit_status, 1) << c.out << c.err;
        for (const std::string& m : r.lines) EXPECT_TRUE(contains(c.out, m)) << m << "\n" << c.out;
        EXPECT_FALSE(contains(c.out, "A fatal error has occurred while running this program.")) << c.out;
        EXPECT_FALSE(fs::exists(dir.file("out.dat")));
    }
}
