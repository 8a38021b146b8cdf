// A log named like a file the run reads is refused before anything is written, whatever
// statement names that file: a shock file (text, header-array, "select from"), an
// Environment file used or taken a closure from, the Solution or LU file a closure is taken
// from, the base analyse-closure Solution file, and the Equations and SLC files a run starts
// from; as "log file", "log only" and the command line's "-log". Every file stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_conflict_runs.h"

namespace {

namespace fs = std::filesystem;

const std::string start =
    "file POWDATA = power.har ;\nupdated file POWDATA = run-upd.har ;\nfile POWGAP = run-gap.har ;\n"
    "solution file = run ;\nmethod = euler ;\nsteps = 1 ;\nverbal description = run ;\nshock p_x = 100 ;\n";
const std::string closure = "exogenous c_u p_x ;\nrest endogenous ;\n";

// The files the runs read beside the data, each the user's own.
void users_files(const fs::path& d) {
    for (const char* f : {"s1.txt", "env.en4", "sol.sl4", "lu.lu4", "eqs.eq4", "eqs.slc", "base.sl4"}) {
        std::ofstream(d / f) << "the user's own " << f << "\n";
    }
    fs::copy_file(d / "power.har", d / "shk.har");
}

TEST(power_log_over_inputs, a_log_named_like_a_file_the_run_reads_is_refused) {
    struct log_case {
        std::string what, log, statements;
    };
    const std::vector<log_case> cases = {
        {"text shock file", "s1.txt", closure + "shock c_u = file s1.txt ;\n"},
        {"quoted shock file, other letter case", "s1.txt", closure + "Shock c_u = file \"s1.txt\" ;\n"},
        {"select from a shock file", "s1.txt", closure + "shock c_u = select from file s1.txt ;\n"},
        {"header-array shock file", "shk.har", closure + "shock c_u = file shk.har header \"UVAL\" ;\n"},
        {"shock file, log only", "s1.txt", closure + "shock c_u = file s1.txt ;\n"},
        {"Environment file a closure is taken from", "env.en4", "take closure from environment file env ;\n"},
        {"Environment file used", "env.en4", "use environment file env ;\n"},
        {"Solution file a closure is taken from", "sol.sl4", "take closure from solution file sol ;\n"},
        {"LU file a closure is taken from", "lu.lu4", "take closure from LU file lu ;\n"},
        {"base analyse-closure Solution file", "base.sl4",
         "simulation = policy-closure-analyse ;\nbase analyse-closure file = base ;\n" + closure},
        {"Equations file", "eqs.eq4", "use equations file eqs ;\n" + closure},
        {"the SLC file beside the Equations file", "eqs.slc", "use equations file eqs ;\n" + closure},
    };
    const std::string database = std::string(POWER_EXAMPLE_DIR) + "/power.har";
    for (const log_case& c : cases) {
        const std::string log_statement =
            (c.what.ends_with("log only") ? "log only = " : "log file = ") + c.log + " ;\n";
        test_support::expect_conflict_refused(POWER_PROGRAM, {database},
                                              {c.what, start + log_statement + c.statements, c.log, users_files});
        // The same log named on the command line.
        test_support::expect_conflict_refused(
            POWER_PROGRAM, {database},
            {c.what + ", -log", start + c.statements, c.log, users_files, {"-log", c.log}});
    }
}

}  // namespace
