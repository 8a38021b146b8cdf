// Closure analyses ("simulation = analyse-closure ;") of a closure that fails: the standard
// closure with the numeraire (pxwwld) left out, so that the closure check refuses it and the
// run goes on past its error. A shock, subtotal or closure statement that fails then, in any
// of their forms, is passed over whole with the same notice: the statements after it are read,
// the run ends as the user's error (status 1) with its Solution and SLC files, and leaves no
// work file or lock behind. Each such statement follows the one shock that holds,
// qe("hands","amber") = 10, which must be the only shock the Solution file holds: a statement
// that failed half way through left its half in the shock list, and the run crashed at a
// subtotal (status 139) or stopped as an internal error (status 4).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"

namespace {

using namespace ormasim_run;

// The example's Command file with the closure that fails, a closure analysis, the shock that
// holds and `statements`.
std::string analysis(const std::string& name, const std::string& statements) {
    std::string closure = source_file("closure.inc");
    const std::string numeraire = "          pxwwld ;\n";
    const std::size_t at = closure.find(numeraire);
    EXPECT_NE(at, std::string::npos);
    closure.replace(at, numeraire.size(), "          ;\n");
    return "file ORMASETS = sets.har ;\nfile ORMADATA = data.har ;\nfile ORMAPARM = par.har ;\n"
           "file ORMAOUT = " + name + "-out.har ;\nupdated file ORMADATA = " + name + "-upd.har ;\n"
           "solution file = " + name + " ;\nlog file = " + name + ".log ;\nmethod = euler ;\nsteps = 1 ;\n" +
           closure + "simulation = analyse-closure ;\nverbal description = " + name + " ;\n" +
           "shock qe(\"hands\",\"amber\") = 10 ;\n" + statements;
}

struct statement_case {
    const char* name;
    std::string statements;
    int subtotals;  // the subtotal columns that hold
};

TEST_F(simulation, statements_a_failed_closure_makes_unusable_are_passed_over_whole) {
    const std::vector<statement_case> cases = {
        // The shocks: every form on the variable the closure left endogenous, one value for
        // several components, too many or too few values, a name that is no variable's, a
        // file that is not there, a component shocked twice.
        {"shock", "shock pxwwld = 1 ;\n", 0},
        {"final", "final_level pxwwld = 1 ;\n", 0},
        {"change", "change pxwwld = 1 ;\n", 0},
        {"percent", "percent_change pxwwld = 1 ;\n", 0},
        {"ashock", "ashock pxwwld = 1 ;\n", 0},
        {"achange", "achange pxwwld = 1 ;\n", 0},
        {"apercent", "apercent_change pxwwld = 1 ;\n", 0},
        {"tshock", "tshock pxwwld = 1 ;\n", 0},
        {"tfinal", "tfinal_level pxwwld = 1 ;\n", 0},
        {"tchange", "tchange pxwwld = 1 ;\n", 0},
        {"tpercent", "tpercent_change pxwwld = 1 ;\n", 0},
        {"onevalue", "shock pop = 1 ;\n", 0},
        {"twovalues", "shock qe 2 = 1 2 ;\n", 0},
        {"onefortwo", "shock qe 2 3 = 1 ;\n", 0},
        {"nosuch", "shock nosuchvar = 1 ;\n", 0},
        {"nofile", "shock pop = file nosuch.txt ;\n", 0},
        {"twice", "shock qe(\"hands\",\"amber\") = 5 ;\n", 0},
        // The subtotals: the crash of a subtotal after a passed-over shock (debug option 97),
        // one of a variable not shocked, of no variable, of nothing, and the one that holds
        // after one passed over, which takes the first number.
        {"crash", "debug options = 97 ;\nshock pxwwld = 1 ;\nsubtotal qe = q ;\n", 1},
        {"unshocked", "subtotal pxwwld = x ;\n", 0},
        {"nosuchsub", "subtotal nosuchvar = n ;\n", 0},
        {"nothing", "subtotal %none = n ;\n", 0},
        {"afterone", "subtotal pxwwld = x ;\nsubtotal qe(\"hands\",\"amber\") = h ;\n", 1},
        // The closure statements: one that fails ends the closure statements there.
        {"swap", "swap pop = nosuchvar ;\n", 0},
        {"component", "exogenous qe 999 ;\n", 0},
    };
    for (const statement_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sub = std::string("failed-") + c.name;
        const auto r = run(c.name, analysis(c.name, c.statements), {}, sub);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "will ignore the above errors")) << r.out;
        EXPECT_TRUE(contains(r.out, "E-Solution contains closure and zero endogenous values")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out;
        EXPECT_TRUE(contains(r.out, "(Number of subtotal columns is " + std::to_string(c.subtotals) + ".)") ||
                    c.subtotals == 0)
            << r.out;
        const auto h = headers(std::string(c.name) + ".sl4", sub);
        if (!h.contains("ANCL")) {
            ADD_FAILURE() << r.out;
            continue;
        }
        EXPECT_EQ(h.at("SHOC").reals(), std::vector<float>{10.0f});
        EXPECT_TRUE(fs::exists(fs::path(in(sub)) / (std::string(c.name) + ".slc")));
        for (const char* left : {".lock", ".swk", ".pwk", ".dwk", ".en0"}) {
            EXPECT_FALSE(fs::exists(fs::path(in(sub)) / (std::string(c.name) + left))) << left;
        }
    }
}

}  // namespace
