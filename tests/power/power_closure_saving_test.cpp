// Saving the settled closure as a user asks for it: an Environment file written, announced
// and closed; an LU file refused where the factorisation is of the transposed matrix, before
// any file of it is made; neither saved by a run without a simulation, unless it starts from
// an Equations file. A damaged Solution file is refused as the closure of a later run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "har/oracle_files.h"
#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_closure_saving : public power_fixture {};

TEST_F(power_closure_saving, an_environment_file_is_saved_and_announced) {
    const auto r = run("envsave", command_file("envsave", "euler", "1", "save environment file kept ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Saved Environment file 'kept.en4'")) << r.out;
    const std::string dump = har_test::oracle_dump(dir.str(), "kept.en4");
    EXPECT_TRUE(contains(dump, "header XXVN")) << dump;
    EXPECT_TRUE(contains(dump, "Environment file Version number")) << dump;
}

// The Environment file a closure comes from cannot be saved over, under its own name or
// another path to it: the run stops before its shocks and the simulation, naming both
// statements, and the old file stays as it was. The same name, or another path to the file,
// is refused with the other names of the run before its first file; the name in other letter
// case once the closure is known.
TEST_F(power_closure_saving, saving_over_the_environment_file_of_the_closure_is_refused_at_set_up) {
    const auto first = run("envA", command_file("envA", "euler", "1", "save environment file envA ;\n"));
    ASSERT_EQ(first.exit_status, 0) << first.out << first.err;
    const std::string saved = test_support::read_file(dir.file("envA.en4"));
    struct attempt {
        std::string source, save, stop;
    };
    const std::vector<attempt> cases = {
        {"take closure from environment file envA", "envA", "E-File name conflict"},
        {"take closure from environment file envA", "./envA", "E-File name conflict"},
        {"use environment file envA", "ENVA", "E-File name conflict"},
        {"modify closure from environment file envA", "./envA", "E-File name conflict"},
    };
    command_options no_closure;
    no_closure.closure = "shock c_u = 1 ;\nshock p_x = 100 ;\n";
    for (const attempt& a : cases) {
        SCOPED_TRACE(a.source + " / " + a.save);
        const std::string extra = a.source + " ;\nsave environment file " + a.save + " ;\n" +
                                  (a.source.starts_with("modify") ? "exogenous c_u ;\n" : "");
        const auto r = run("again", command_file("again", "euler", "1", extra, no_closure));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, a.source + " ;\"")) << r.out;
        EXPECT_TRUE(contains(r.out, " file " + a.save + " ;\"")) << r.out;
        EXPECT_TRUE(contains(r.out, " (" + a.stop + ")\n")) << r.out;
        EXPECT_FALSE(contains(r.out, "SHOCKS")) << r.out;
        EXPECT_EQ(test_support::read_file(dir.file("envA.en4")), saved);
    }
}

TEST_F(power_closure_saving, an_lu_file_of_a_transposed_factorisation_is_refused) {
    const auto r = run("lu", command_file("lu", "euler", "1", "save LU file saved ;\n"), {"-tr"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Cannot save an LU file when are LU decomposing transpose of LHS Matrix.")) << r.out;
    EXPECT_TRUE(contains(r.out, "E-Cannot save LU file when LU decompose transpose")) << r.out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_NE(e.path().filename().string().rfind("saved", 0), 0u) << e.path();
    }
    EXPECT_FALSE(fs::exists(dir.file("lu.sl4")));
}

// Without a simulation no closure is set up: a request to save it ends the run at set-up
// with its reason, instead of a silent run that writes nothing.
TEST_F(power_closure_saving, saving_a_closure_without_a_simulation_is_refused) {
    const struct {
        const char* name;
        const char* statement;
        const char* said;
        const char* error;
    } cases[] = {
        {"nosimlu", "save LU file nosimkept ;\n", "Cannot save an LU file when are not doing a simulation.",
         "(E-Cannot save LU file when no sim)"},
        {"nosimenv", "save environment file nosimkept ;\n",
         "%% Cannot carry out the statement \"save Environment file ...\" with \"simulation = no ;\":",
         "(E-Cannot save Environment file when no sim)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "euler", "1", std::string("simulation = no ;\n") + c.statement));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.said)) << r.out;
        EXPECT_TRUE(contains(r.out, c.error)) << r.out;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            EXPECT_NE(e.path().filename().string().rfind("nosimkept", 0), 0u) << e.path();
        }
    }
}

// A run without a simulation saves the closure of the Equations file it starts from, which
// needs that file's coefficient values: a run that saved its Equations file without a
// simulation wrote them to its CVL file (the content of an SLC file), which the statement
// "use slc file" names. Without it the run looks for an SLC file named after the Equations
// file, which no run without a simulation writes, and stops at set-up.
TEST_F(power_closure_saving, a_run_without_simulation_saves_the_closure_of_its_equations_file) {
    const auto made = run("made", "file POWDATA = power.har ;\nfile POWGAP = made-gap.har ;\nsimulation = no ;\n"
                                  "equations file = nseq ;\n"
                                  "CVL file = nseq ;\nlog file = made.log ;\n");
    ASSERT_EQ(made.exit_status, 0) << made.out << made.err;
    ASSERT_TRUE(fs::exists(dir.file("nseq.cvl")));
    EXPECT_FALSE(fs::exists(dir.file("nseq.slc")));
    const std::string closure = "exogenous c_u p_x ;\nrest endogenous ;\n";
    const std::string from = "file POWDATA = power.har ;\nfile POWGAP = from-gap.har ;\nsimulation = no ;\n"
                             "use equations file nseq ;\n";

    const auto lacking = run("lacking", from + closure + "save environment file lackenv ;\nlog file = lacking.log ;\n");
    EXPECT_EQ(lacking.exit_status, 1) << lacking.out;
    EXPECT_TRUE(contains(lacking.out, "%% UNABLE TO OPEN FILE 'nseq.slc'.")) << lacking.out;
    EXPECT_FALSE(fs::exists(dir.file("lackenv.en4")));

    const auto r = run("saving", from + "use slc file nseq.cvl ;\n" + closure +
                                     "save environment file nosimenv ;\nlog file = saving.log ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Saved Environment file 'nosimenv.en4'")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("saving.sl4")));
    const auto again = run("again", command_file("again", "euler", "1", "",
                                                 {.closure = "take closure from environment file nosimenv ;\n"
                                                             "shock c_u = 1 ;\nshock p_x = 100 ;\n"}));
    ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
    const auto plain = run("plain", command_file("plain", "euler", "1"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    EXPECT_EQ(headers("again.sl4").at("CUMS").values, headers("plain.sl4").at("CUMS").values);
}

}  // namespace

// A Solution file whose first record's trailing length word is damaged is refused when a
// later run takes its closure from it: the user's error naming the file, not an internal
// error, and the earlier run's files as they were.
TEST_F(power_closure_saving, a_closure_from_a_damaged_solution_file_is_refused_naming_it) {
    auto r = run("johansen", command_file("johansen", "johansen", "1"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    std::string bytes = test_support::read_file(dir.file("johansen.sl4"));
    int32_t first = 0;
    std::memcpy(&first, bytes.data(), 4);
    const int32_t five = 5;
    std::memcpy(bytes.data() + 4 + first, &five, 4);
    std::ofstream(dir.file("bad.sl4"), std::ios::binary) << bytes;
    const std::string kept = test_support::read_file(dir.file("johansen.sl4"));
    r = run("again", command_file("again", "johansen", "1", "", {.closure = "take closure from solution file bad ;\n"
                                                                             "shock c_u = 1 ;\nshock p_x = 100 ;\n"}));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " of file 'bad.sl4' opens with length 4 but closes with 5")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Mismatch in records length)")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("again.sl4")));
    EXPECT_EQ(test_support::read_file(dir.file("johansen.sl4")), kept);
}
