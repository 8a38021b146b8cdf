// Naming and opening the model's description files: a servant's copies, the program's own
// path, the "Auxiliary files" statement, the name passed by the program, and missing files.
#include "runfiles/auxiliary_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "run_files_fixture.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"

namespace {

using run_state::contains;

class Auxiliary : public run_files_test::fixture {
protected:
    run_state::outcome open_both(const char* caller, bool iscmdf) {
        return run_state::run([&] { mgoaxf(caller, axsfil, axtfil, iscmdf, errmes); });
    }
    // The pair of description files `stem`.axs (no statements) and `stem`.axt.
    void description_files(const std::string& stem) {
        std::ofstream(stem + ".axs", std::ios::binary);
        const int32_t u = take();
        bool openok = false;
        opflpn(u, stem + ".axt", "new", "header", openok, errmes);
        ASSERT_TRUE(openok);
        const std::vector<std::string> dtxt{fixed::make("model test_small 1.0", 40)};
        putcv(u, "DTXT", dtxt, 1, 1, 1, 40, "description", errmes);
        clnwhf(u, "keep", errmes);
    }
    std::string axsfil = fixed::make("prog", 512);
    std::string axtfil = fixed::make("prog", 512);
};

TEST_F(Auxiliary, NamesChosenByTheFirstRuleThatApplies) {
    struct row {
        bool servant;            // the master's copies are named in the servant's directory
        const char* path;        // program path ("" unknown)
        const char* statement;   // Auxiliary files statement ("" none)
        const char* expected;    // name of the statement file looked for
    };
    const row rows[] = {
        {true, "/opt/bin/sim", "Auxiliary files = other ;", "servant1/servant-xs.axs"},
        {false, "/opt/bin/sim.EXE", "Auxiliary files = other ;", "/opt/bin/sim.axs"},
        {false, "/opt/bin/sim", "", "/opt/bin/sim.axs"},
        {false, "", "Auxiliary files = <cmf>-model ;", "runs-model.axs"},
        {false, "", "", "prog.axs"},
    };
    for (const row& r : rows) {
        fresh();
        axsfil = axtfil = fixed::make("prog", 512);
        auto& v = kvbas1_variables::vars();
        v.programfullpathnameknown = r.path[0] != '\0';
        fixed::assign(v.programfullpathname, r.path);
        auto& ms = mslave::vars();
        ms.isslave = r.servant;
        fixed::assign(ms.thisslavexsfile, r.servant ? "servant1/servant-xs" : "");
        fixed::assign(ms.thisslavextfile, r.servant ? "servant1/servant-xt" : "");
        command_file(std::string(r.statement) + "\nlog file = run.log ;", "runs.cmf");
        const auto o = open_both("mg", true);
        EXPECT_EQ(o.status, 1) << r.expected;
        EXPECT_TRUE(contains(o.out, std::string("Unable to open Auxiliary Statement file: ") + r.expected)) << r.expected << o.out;
        EXPECT_TRUE(contains(o.out, "Inputs have been taken from the Command file: runs.cmf")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Unable to open Auxiliary Statement file")) << o.out;
    }
}

TEST_F(Auxiliary, InterpreterNeedsTheStatementWithACommandFile) {
    command_file("log file = run.log ;");
    const auto o = open_both("pv", true);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Auxiliary file names not specified"));
}

TEST_F(Auxiliary, MissingTableFileStopsAfterTheStatementFile) {
    std::ofstream("prog.axs", std::ios::binary);
    const auto o = open_both("mg", false);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Unable to open Auxiliary Table file: prog.axt")) << o.out;
}

TEST_F(Auxiliary, BothFilesAreLeftOpenAndTheCompilerIsReported) {
    description_files("prog");
    const auto o = open_both("mg", false);
    ASSERT_EQ(o.status, -1) << o.out;
    const auto& b = run_files::vars();
    EXPECT_TRUE(b.mglg1.axsop && b.mglg1.axtop);
    EXPECT_NE(b.mgun1.axsun, b.mgun1.axtun);
    EXPECT_TRUE(contains(o.out, "Auxiliary Table File was created by MIRTA model test_small 1.0")) << o.out;
    EXPECT_EQ(trim(axsfil), "prog");
}

}  // namespace
