// Runs that start from the Equations file and the BCV file (the SLC file) of an earlier run,
// on the power model without its post-simulation part (a model with post-simulation
// statements may not start so): the program run as a user runs it, its files read back by
// the independent header-array reader. A run from the saved files repeats the first run's
// results bit for bit; a first-step matrix written independently is the one solved; damaged
// files end the run with exit status 1, their message and no Solution file or updated data.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using namespace power_test;

// V = U^3 in changes (E_v: c_v - 3 U U c_u = 0) and Y = X^3 in percentage changes (E_y:
// p_y - 3 p_x = 0), every value 1 at the start; c_u and p_x shocked by 1 and 100.
// A Command file; `start` names the files the run starts from (or saves).
std::string command_file(const std::string& name, const std::string& method, const std::string& steps,
                         const std::string& start) {
    command_options o;
    o.start = start;
    o.gap_file = false;
    return power_test::command_file(name, method, steps, "", o);
}
std::string saving(const std::string& eqfile) { return "file POWDATA = power.har ;\nequations file = " + eqfile + " ;\n"; }
std::string from(const std::string& eqfile, const std::string& slcfile = "") {
    return "use equations file " + eqfile + " ;\n" + (slcfile.empty() ? "" : "use slc file " + slcfile + " ;\n");
}

// The condensed system of the model as an Equations file written by the independent writer:
// rows E_v, E_y; columns c_u, c_v, p_x, p_y; the entries column after column. Every count
// can be changed to make a damaged file.
struct equations_file {
    std::string model = "cubes";
    std::vector<std::string> variables{"c_u", "c_v", "p_x", "p_y"};
    std::vector<int32_t> ncp{1, 1, 1, 1};
    int32_t rows = 2;
    std::vector<float> nonz{-3.0f, 1.0f, -3.0f, 1.0f};
    std::vector<int32_t> rpos{1, 1, 2, 2};
    std::vector<int32_t> cptr{1, 2, 3, 4};

    std::string json() const {
        const std::string reals = R"({"name":"NONZ","layout":"2R","type":"r","dims":[)" + std::to_string(nonz.size()) +
                                  R"(,1],"values":)" + har_test::json_reals(nonz) + "}";
        return har_test::json_list({har_test::json_text_header("XXWT", 2, {"ha"}),
                                    har_test::json_text_header("MODL", 60, {model, "62", "written independently"}),
                                    har_test::json_text_header("STNM", 12, {}),
                                    har_test::json_int_column("VCAR", {}),
                                    har_test::json_text_header("EQNM", 20, {"E_v", "E_y"}),
                                    har_test::json_int_column("EQAR", {}),
                                    har_test::json_text_header("VARS", 15, variables),
                                    har_test::json_int_column("VNCP", ncp),
                                    har_test::json_int_column("NROW", {rows}),
                                    reals,
                                    har_test::json_int_column("RPOS", rpos),
                                    har_test::json_int_column("CPTR", cptr)});
    }
};

class power_equations_file : public power_fixture {
protected:
    test_support::child_result run(const std::string& name, const std::string& cmf,
                                   const std::string& program = test_support::test_program("cubes_test_model"),
                                   const std::vector<std::string>& words = {}) {
        return power_fixture::run(name, cmf, words, program);
    }
    // The first run: the results and the Equations and SLC files that later runs start from.
    void first_run(const std::string& method, const std::string& steps) {
        const auto r = run("base", command_file("base", method, steps, saving("base")));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        ASSERT_TRUE(fs::exists(dir.file("base.eq4")));
        ASSERT_TRUE(fs::exists(dir.file("base.slc")));
    }
    // Every real header of a file as the reader dumps it, its values as bit patterns.
    std::map<std::string, std::vector<std::string>> real_headers(const std::string& file) {
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& [name, h] : har_test::headers_of(dir.str(), file)) {
            if (contains(h.head, "type=r")) out[name] = h.values;
        }
        return out;
    }
    std::vector<float> cums(const std::string& name) {
        return har_test::headers_of(dir.str(), name + ".sl4").at("CUMS").reals();
    }
    void copy(const std::string& from_name, const std::string& to_name) {
        fs::copy_file(dir.file(from_name), dir.file(to_name), fs::copy_options::overwrite_existing);
    }
    // A copy of a file with every occurrence of `what` replaced by `by` (same length).
    void patched_copy(const std::string& from_name, const std::string& to_name, const std::string& what,
                      const std::string& by) {
        std::string bytes = test_support::read_file(dir.file(from_name));
        for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + by.size())) {
            bytes.replace(at, what.size(), by);
        }
        std::ofstream(dir.file(to_name), std::ios::binary) << bytes;
    }
    void truncated_copy(const std::string& from_name, const std::string& to_name) {
        const std::string bytes = test_support::read_file(dir.file(from_name));
        std::ofstream(dir.file(to_name), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
};

// The saved file holds the whole condensed matrix of the first step, the exogenous columns
// too, in compressed columns: E_v = c_v - 3 U U c_u and E_y = p_y - 3 p_x at U = 1. Saving it
// changes no result.
TEST_F(power_equations_file, the_saved_file_holds_the_first_steps_whole_matrix) {
    for (const char* steps : {"1", "2 4 6"}) {
        SCOPED_TRACE(steps);
        first_run("gragg", steps);
        const auto h = har_test::headers_of(dir.str(), "base.eq4");
        EXPECT_EQ(h.at("VARS").texts(), (std::vector<std::string>{"c_u", "c_v", "p_x", "p_y"}));
        EXPECT_EQ(h.at("NROW").values, (std::vector<std::string>{"2"}));
        EXPECT_EQ(h.at("NONZ").reals(), (std::vector<float>{-3.0f, 1.0f, -3.0f, 1.0f}));
        EXPECT_EQ(h.at("RPOS").values, (std::vector<std::string>{"1", "1", "2", "2"}));
        EXPECT_EQ(h.at("CPTR").values, (std::vector<std::string>{"1", "2", "3", "4"}));
        EXPECT_EQ(h.at("EQNM").texts(), (std::vector<std::string>{"E_v", "E_y"}));
        const auto r = run("plain", "file POWDATA = power.har ;\n" + command_file("plain", "gragg", steps, ""));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("plain.eq4")));
        EXPECT_EQ(real_headers("plain.sl4"), real_headers("base.sl4"));
        EXPECT_EQ(real_headers("plain-upd.har"), real_headers("base-upd.har"));
    }
}

// From the saved Equations file, with the SLC file found beside it or named as the BCV file,
// every method gives the first run's Solution file and updated data to the last bit.
TEST_F(power_equations_file, runs_from_the_saved_files_repeat_the_first_run_bit_for_bit) {
    first_run("euler", "1");
    struct method_case {
        const char* method;
        const char* steps;
    };
    for (const method_case& c : {method_case{"euler", "1"}, method_case{"midpoint", "2 4 6"},
                                 method_case{"midpoint", "3"}, method_case{"gragg", "2 4 6"}}) {
        SCOPED_TRACE(std::string(c.method) + " " + c.steps);
        first_run(c.method, c.steps);
        copy("base.slc", "kept.slc");
        const auto again = run("again", command_file("again", c.method, c.steps, from("base")));
        ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
        const auto bcv = run("bcv", command_file("bcv", c.method, c.steps, from("base", "kept")));
        ASSERT_EQ(bcv.exit_status, 0) << bcv.out << bcv.err;
        for (const auto* r : {&again, &bcv}) {
            // The sets and values came from the BCV file, the first step's matrix from the
            // Equations file.
            EXPECT_TRUE(contains(r->out, "(Reading pre-sim values from the old SLC file.)")) << r->out;
            EXPECT_TRUE(contains(r->out, " The model has 4 variables and 2 equations.")) << r->out;
        }
        EXPECT_TRUE(contains(bcv.out, "kept.slc")) << bcv.out;
        const auto solution = real_headers("base.sl4");
        ASSERT_TRUE(solution.contains("CUMS"));
        EXPECT_EQ(real_headers("again.sl4"), solution);
        EXPECT_EQ(real_headers("bcv.sl4"), solution);
        const auto data = real_headers("base-upd.har");
        ASSERT_EQ(data.size(), 4u);
        EXPECT_EQ(real_headers("again-upd.har"), data);
        EXPECT_EQ(real_headers("bcv-upd.har"), data);
    }
    // Johansen's exact one-step results.
    first_run("euler", "1");
    EXPECT_EQ(cums("base"), (std::vector<float>{3.0f, 300.0f}));
}

// A run without simulation saves the Equations file of its data: the file a simulation
// saves, header for header, whether or not the run writes its coefficients' values too. A
// later simulation from it, with the values of such a run (its CVL file, which holds what an
// SLC file holds) as the BCV file, gives the results of a simulation that builds its
// equations, to the last bit.
TEST_F(power_equations_file, a_run_without_simulation_saves_the_file_a_later_run_uses) {
    first_run("gragg", "2 4 6");
    const auto simulated = har_test::headers_of(dir.str(), "base.eq4");
    for (const std::string values : {"", "CVL file = nseq ;\n"}) {
        SCOPED_TRACE(values);
        fs::remove(dir.file("nseq.eq4"));
        const auto r = run("nosim", "file POWDATA = power.har ;\nsimulation = no ;\nequations file = nseq ;\n" +
                                        values + "log file = nosim.log ;\n");
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " (Writing the Equations file.)")) << r.out;
        EXPECT_TRUE(contains(r.out, "(New Equations file is 'nseq.eq4'.)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("nosim.sl4")));
        const auto saved = har_test::headers_of(dir.str(), "nseq.eq4");
        std::size_t compared = 0;
        for (const auto& [name, h] : simulated) {
            if (name.rfind("XX", 0) == 0) continue;  // when and how the file was made
            ++compared;
            ASSERT_TRUE(saved.contains(name)) << name;
            EXPECT_EQ(saved.at(name).head, h.head) << name;
            EXPECT_EQ(saved.at(name).values, h.values) << name;
        }
        EXPECT_GE(compared, 10u);
    }

    copy("nseq.cvl", "values.slc");  // a BCV file is named with its suffix ".slc"
    const auto again = run("again", command_file("again", "gragg", "2 4 6", from("nseq", "values")));
    ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
    EXPECT_TRUE(contains(again.out, "(Reading pre-sim values from the old SLC file.)")) << again.out;
    const auto solution = real_headers("base.sl4");
    ASSERT_TRUE(solution.contains("CUMS"));
    EXPECT_EQ(real_headers("again.sl4"), solution);
    EXPECT_EQ(real_headers("again-upd.har"), real_headers("base-upd.har"));
}

// Debug switch 9 deletes the new Equations file at the end of the run, and says so.
TEST_F(power_equations_file, debug_9_deletes_the_new_equations_file) {
    const auto r = run("gone", "file POWDATA = power.har ;\nsimulation = no ;\nequations file = gone ;\n"
                               "debug options = 9 ;\nlog file = gone.log ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " (Writing the Equations file.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "(Deleted new Equations file 'gone.eq4'.)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("gone.eq4")));
}

// Memory sharing ("share_memory yes ;" of the classic solver) goes with a simulation or with
// saving an Equations file, not with both and not with a run from the saved files; without
// either it is dropped.
TEST_F(power_equations_file, memory_sharing_is_refused_where_it_cannot_work) {
    first_run("euler", "1");
    const std::string share = "KorvineLU = no ;\nshare_memory yes ;\n";
    const auto both = run("both", command_file("both", "euler", "1", saving("botheq") + share));
    EXPECT_EQ(both.exit_status, 1) << both.out;
    EXPECT_TRUE(contains(both.out, "  %% When sharing memory, cannot save an Equations file\n")) << both.out;
    EXPECT_TRUE(contains(both.out, "(E-Sharing memory. Do sim or save Eq file (not both))")) << both.out;
    EXPECT_FALSE(fs::exists(dir.file("both.sl4")));

    const auto saved = run("saved", command_file("saved", "euler", "1", share + from("base")));
    EXPECT_EQ(saved.exit_status, 1) << saved.out;
    EXPECT_TRUE(contains(saved.out, "  %% Cannot share memory when use existing Eq and BCV files.\n")) << saved.out;
    EXPECT_TRUE(contains(saved.out, "(E-Sharing memory not compatible with old EQ,BCV files.)")) << saved.out;

    const auto data = run("data", "file POWDATA = power.har ;\nsimulation = no ;\n" + share + "log file = data.log ;\n");
    ASSERT_EQ(data.exit_status, 0) << data.out << data.err;
    EXPECT_TRUE(contains(data.out, " [Memory sharing not relevant since not doing simulation or saving Equations file.]"))
        << data.out;
}

// A run from the saved files whose own SLC file would take the old SLC file's name is refused
// before it begins.
TEST_F(power_equations_file, a_new_slc_file_may_not_take_the_old_one_s_name) {
    first_run("euler", "1");
    copy("base.slc", "clash.slc");
    const auto r = run("clash", command_file("clash", "euler", "1", from("base", "clash")));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "  %% The same file has been given for the SLC file, named after the Solution file "
                                "(\"solution file = clash ;\")\n   'clash.slc' and the SLC file (\"use slc file clash ;\")\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-File name conflict)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("clash.sl4")));
    EXPECT_TRUE(fs::exists(dir.file("clash.slc")));
}

// Every power program's run without simulation reads the values its submatrices need, so
// its saved matrix holds -3 U U for c_u (and the Newton model's levels errors come out 0,
// not from values never read).
TEST_F(power_equations_file, each_power_program_saves_the_whole_first_step_matrix) {
    for (const char* program : {"cubes_test_model", "newton_test_model", "range_test_model"}) {
        SCOPED_TRACE(program);
        const auto r = run("nosim", "file POWDATA = power.har ;\nsimulation = no ;\nequations file = nseq ;\n"
                                    "log file = nosim.log ;\n",
                           test_support::test_program(program));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(har_test::headers_of(dir.str(), "nseq.eq4").at("NONZ").reals(),
                  (std::vector<float>{-3.0f, 1.0f, -3.0f, 1.0f}));
        fs::remove(dir.file("nseq.eq4"));
    }
}

// A run without simulation from a saved Equations file and its BCV file takes its sets and
// values from the BCV file, sets up and checks the closure (saving it when asked), and ends
// there: no reads, no equations, no Solution file; the files it started from stay as they
// were. A closure the Equations file cannot take ends it with the closure's own error.
TEST_F(power_equations_file, a_run_without_simulation_from_the_saved_files_checks_its_closure) {
    first_run("euler", "1");
    const std::string eq4 = test_support::read_file(dir.file("base.eq4"));
    const std::string slc = test_support::read_file(dir.file("base.slc"));
    const std::string start = from("base") + "simulation = no ;\nlog file = check.log ;\n";
    const auto r = run("check", start + "exogenous c_u p_x ;\nrest endogenous ;\nsave environment file chk ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Using existing Equations file 'base.eq4'.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "(Using existing SLC file 'base.slc'.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "(Reading pre-sim values from the old SLC file.)")) << r.out;
    EXPECT_FALSE(contains(r.out, "Reading UVAL")) << r.out;  // the values come from the BCV file
    EXPECT_FALSE(contains(r.out, "cannot carry out the statement")) << r.out;
    EXPECT_FALSE(contains(r.out, "Beginning the backsolve")) << r.out;
    EXPECT_TRUE(fs::exists(dir.file("chk.en4"))) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("check.sl4")));
    EXPECT_EQ(test_support::read_file(dir.file("base.eq4")), eq4);
    EXPECT_EQ(test_support::read_file(dir.file("base.slc")), slc);

    // The saved closure is the one a later simulation from the same files uses.
    const auto again = run("again", power_test::command_file("again", "euler", "1", "",
                                                             {.closure = "use environment file chk ;\nshock c_u = 1 ;\n"
                                                                         "shock p_x = 100 ;\n",
                                                              .start = from("base"),
                                                              .gap_file = false}));
    ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
    EXPECT_EQ(cums("again"), cums("base"));

    const auto wrong = run("wrong", start + "exogenous c_u ;\nrest endogenous ;\n");
    EXPECT_EQ(wrong.exit_status, 1) << wrong.out << wrong.err;
    EXPECT_FALSE(contains(wrong.out, "cannot carry out the statement")) << wrong.out;
    EXPECT_FALSE(fs::exists(dir.file("wrong.sl4")));

    // Without a simulation there is no factorisation to put in an LU file.
    const auto lu = run("lu", start + "exogenous c_u p_x ;\nrest endogenous ;\nsave LU file chklu ;\n");
    EXPECT_EQ(lu.exit_status, 1) << lu.out << lu.err;
    EXPECT_TRUE(contains(lu.out, "Cannot save an LU file when are not doing a simulation.")) << lu.out;
    EXPECT_TRUE(contains(lu.out, "E-Cannot save LU file when no sim")) << lu.out;
    EXPECT_FALSE(fs::exists(dir.file("chklu.lu4")));
}

// An Equations file in block records (debug switch 184 writes the run's files so) is read in
// its own style and gives the same results.
TEST_F(power_equations_file, a_file_in_block_records_gives_the_same_results) {
    first_run("euler", "1");
    first_run("gragg", "2 4 6");
    auto r = run("blocks", command_file("blocks", "gragg", "2 4 6", saving("blocks")),
                 test_support::test_program("cubes_test_model"), {"-deb=184"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    r = run("again", command_file("again", "gragg", "2 4 6", from("blocks", "base")));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Opened, as binary, existing file 'blocks.eq4'.)")) << r.out;
    EXPECT_TRUE(contains(r.out, " The model has 4 variables and 2 equations.")) << r.out;
    EXPECT_EQ(real_headers("again.sl4"), real_headers("base.sl4"));
    EXPECT_EQ(real_headers("again-upd.har"), real_headers("base-upd.har"));
}

// The first step solves the matrix on the Equations file, not the one the data give: an
// independently written file whose E_v entry of c_u is -6 instead of -3 doubles c_v's first
// step; the later steps are built from the updated data again.
TEST_F(power_equations_file, the_first_step_solves_the_matrix_on_the_file) {
    first_run("euler", "1");
    first_run("euler", "1");
    equations_file f;
    har_test::oracle_write(dir.str(), "same.eq4", f.json());
    auto r = run("same", command_file("same", "euler", "1", from("same", "base")));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(cums("same"), (std::vector<float>{3.0f, 300.0f}));

    f.nonz[0] = -6.0f;
    har_test::oracle_write(dir.str(), "steeper.eq4", f.json());
    r = run("steeper", command_file("steeper", "euler", "1", from("steeper", "base")));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(cums("steeper"), (std::vector<float>{6.0f, 300.0f}));
    // Two Euler steps: the first (c_u = 0.5) from the file gives 3, the second from U = 1.5
    // gives 3 * 1.5^2 * 0.5 = 3.375.
    r = run("steeper2", command_file("steeper2", "euler", "2", from("steeper", "base")));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    ASSERT_EQ(cums("steeper2").size(), 2u);
    EXPECT_FLOAT_EQ(cums("steeper2")[0], 6.375f);
}

// A damaged Equations file or BCV file ends the run with exit status 1 and the reader's
// message, before any result is written.
TEST_F(power_equations_file, damaged_files_end_the_run_without_result_files) {
    first_run("euler", "1");
    first_run("euler", "1");
    const auto independent = [this](const std::string& name, auto change) {
        equations_file f;
        change(f);
        har_test::oracle_write(dir.str(), name, f.json());
    };
    struct damage {
        const char* what;
        std::function<void()> make;  // writes bad.eq4 and bad.slc
        std::vector<std::string> messages;
    };
    const std::string mismatch =
        "  Is count mismatch between some features of the\n   Equations file being used and the Auxiliary files.\n";
    const std::vector<damage> cases = {
        {"truncated Equations file", [&] { truncated_copy("base.eq4", "bad.eq4"), copy("base.slc", "bad.slc"); },
         {"(E-End of file during read)"}},
        {"Equations file without its values",
         [&] { patched_copy("base.eq4", "bad.eq4", "NONZ", "NONX"), copy("base.slc", "bad.slc"); },
         {"Header \"NONZ\" not found."}},
        {"Equations file with a row more",
         [&] { independent("bad.eq4", [](equations_file& f) { f.rows = 3; }), copy("base.slc", "bad.slc"); },
         {mismatch, "E-Eq file not compatible with Auxiliary files"}},
        {"Equations file with a row number beyond its rows",
         [&] { independent("bad.eq4", [](equations_file& f) { f.rpos[2] = 3; }), copy("base.slc", "bad.slc"); },
         {"**STOP because a row is out of range.", "When I = 3 IRN(I) = 3", "E--TYPE: 2"}},
        {"Equations file with decreasing column pointers",
         [&] { independent("bad.eq4", [](equations_file& f) { f.cptr = {1, 3, 2, 4}; }), copy("base.slc", "bad.slc"); },
         {"**STOP because inconsistent column pointer (COLPTR) input.", "When I = 2 COLPTR(I) = 3", "E--TYPE: 2"}},
        {"another model's Equations file",
         [&] {
             independent("bad.eq4", [](equations_file& f) {
                 f.model = "gears";
                 f.variables = {"gshift", "gout", "gprice"};
                 f.ncp = {1, 1, 2};
                 f.cptr = {1, 2, 3, 4};
             });
             copy("base.slc", "bad.slc");
         },
         {mismatch, "E-Eq file not compatible with Auxiliary files"}},
        {"truncated BCV file", [&] { copy("base.eq4", "bad.eq4"), truncated_copy("base.slc", "bad.slc"); },
         {"(E-End of file during read)"}},
        {"BCV file of another release",
         [&] { copy("base.eq4", "bad.eq4"), patched_copy("base.slc", "bad.slc", "VRNO", "VRNX"); },
         {"This BCV file cannot be used.", "E-Not current BCV file"}},
        {"BCV file without its coefficients' statuses",
         [&] { copy("base.eq4", "bad.eq4"), patched_copy("base.slc", "bad.slc", "CSCL", "CSCX"); },
         {"There is no header 'CSCL' on the file."}},
        {"another model's BCV file (one coefficient more)",
         [&] {
             const std::string cmf = "file POWDATA = power.har ;\nfile POWGAP = other-gap.har ;\n" +
                                     command_file("other", "euler", "1", "equations file = other ;\n");
             const auto r = run("other", cmf, POWER_PROGRAM);
             ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
             copy("base.eq4", "bad.eq4");
             copy("other.slc", "bad.slc");
         },
         {"Incompatible number of strings on 'CSCL'."}},
    };
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const auto r = run("from", command_file("from", "euler", "1", from("bad")));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
        EXPECT_FALSE(fs::exists(dir.file("from-upd.har")));
    }
    // The statement of older releases is refused as such.
    std::string cmf = command_file("from", "euler", "1", from("base") + "use bcv file base ;\n");
    const auto r = run("from", cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "E-Use BCV file no longer supported")) << r.out;
    EXPECT_TRUE(contains(r.out, "no longer supported.\n    It was replaced in Release 10 by \"use slc file\".")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
}

// Subtotals and the Command file's extra statements do not go with a start from such files.
TEST_F(power_equations_file, subtotals_and_extra_statements_are_refused) {
    first_run("euler", "1");
    struct refusal {
        const char* what;
        std::string statements;
        int status;
        std::vector<std::string> messages;
        std::vector<std::string> absent;
    };
    // The extra statements are refused by the run's set-up, before any pass.
    const std::vector<refusal> cases = {
        {"subtotals", "subtotal c_u = shock to U ;\n", 1, {"E-Subtotals and reusing old Eq file not compatible"},
         {"internal program error"}},
        {"extra statements", "xfile (new) XPOW ;\nfile XPOW = extra-x.har ;\nxwrite V to file XPOW header \"XVV\" ;\n",
         1,
         {"  Using existing BCV file is not compatible with\n   extra MIRTA-like statements on Command file.\n",
          "E-BCV and extra statements not compatible"},
         {"Beginning the preliminary pass"}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run("from", command_file("from", "euler", "1", from("base")) + c.statements);
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        for (const std::string& m : c.absent) EXPECT_FALSE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
        EXPECT_FALSE(fs::exists(dir.file("from-upd.har")));
    }
}

// A run from the saved files computes its first step from them and has no first solve after
// which servants could start: it may not be a master, and stops before any result file.
TEST_F(power_equations_file, a_run_from_the_saved_files_is_no_master) {
    first_run("euler", "1");
    const auto r = run("from", command_file("from", "euler", "2 4", from("base")) + "servants = 1 ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "E-Cannot be a master since are using existing EQ/BCV files")) << r.out;
    EXPECT_FALSE(contains(r.out, "Beginning the preliminary pass"));
    EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("from-ms1")));
}

// The power model itself has post-simulation statements, so it may not start from such files.
TEST_F(power_equations_file, a_model_with_post_simulation_statements_is_refused) {
    first_run("euler", "1");
    const std::string cmf = "file POWGAP = refused-gap.har ;\n" + command_file("refused", "euler", "1", from("base"));
    const auto r = run("refused", cmf, POWER_PROGRAM);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "E-Using Eq,SLC not allowed with postsim sets")) << r.out;
    // The refusal's text speaks of sets; the line after it says what the test is on.
    EXPECT_TRUE(contains(r.out, "\n  %% Sorry, you cannot start from Equations and BCV files\n"
                                "    since there are postsim sets in the model.\n"
                                "  \n  (The model has post-simulation statements: a run from existing Equations and SLC "
                                "files\n    cannot do them.)\n"))
        << r.out;
    EXPECT_FALSE(fs::exists(dir.file("refused.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("refused-upd.har")));
}

}  // namespace

// A run without simulation that saves its Equations file may share memory on the classic
// road. Sharing the coefficients' memory too, it keeps them (only a simulation frees them for
// the solve), so it writes no Update Work file; sharing only the nonzero store, it frees every
// coefficient before the solve (traced as MGDAAC). Either way it completes and saves the file
// the run without sharing saves.
TEST_F(power_equations_file, a_run_without_simulation_saves_its_equations_while_sharing_memory) {
    struct row {
        std::string share;
        const char* sharing_line;  // blank without sharing
        bool frees_coefficients;
    };
    const std::vector<row> rows = {{"", "", false},
                                   {"KorvineLU = no ;\nshare_memory yes ;\n", " [Sharing memory.]", false},
                                   {"KorvineLU = no ;\nshare_memory yes no_coeff ;\n",
                                    " [Sharing memory, but coefficients do not.]", true}};
    std::map<std::string, har_test::dumped> want;
    for (const row& c : rows) {
        SCOPED_TRACE(c.share);
        fs::remove(dir.file("nseq.eq4"));
        const auto r = run("nosim", "file POWDATA = power.har ;\nsimulation = no ;\nequations file = nseq ;\n" +
                                        c.share + "log file = nosim.log ;\n",
                           test_support::test_program("cubes_test_model"), {"--trace=1"});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(New Equations file is 'nseq.eq4'.)")) << r.out;
        EXPECT_EQ(contains(r.out, " [Sharing memory"), !c.share.empty()) << r.out;
        if (!c.share.empty()) {
            EXPECT_TRUE(contains(r.out, c.sharing_line)) << r.out;
        }
        EXPECT_EQ(contains(r.out, ">MGDAAC"), c.frees_coefficients) << r.out;
        EXPECT_FALSE(contains(r.out, "Update Work file")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("nseq.uwk")));
        auto saved = har_test::headers_of(dir.str(), "nseq.eq4");
        std::erase_if(saved, [](const auto& h) { return h.first.rfind("XX", 0) == 0; });  // when it was made
        if (want.empty()) want = saved;
        ASSERT_EQ(saved.size(), want.size());
        for (const auto& [name, h] : want) {
            ASSERT_TRUE(saved.contains(name)) << name;
            EXPECT_EQ(saved.at(name).values, h.values) << name;
        }
    }
}
