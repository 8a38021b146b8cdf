// Extra WRITEs of variables after the simulation: a GAMS file gets each variable's own name,
// label and results (not those of the coefficient with the same number, nor a stop for the
// last variable, whose number no coefficient has), and the terminal writes of a run that
// writes at every step pass over the variables when the simulation's end writes the updated
// values of its coefficients again; a table led by a variable is written as a table under the
// switch that writes a table as labelled lines of its first coefficient.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "trade_fixture.h"

namespace trade_test {
namespace {

const std::string shock = "shock supf(\"toil\",\"dale\") = 20 ;\n";

// The value lines of the GAMS declaration that begins with `declaration`, up to its "/;".
std::vector<std::string> declared(const std::string& gams, const std::string& declaration) {
    std::vector<std::string> out;
    const auto at = gams.find("\n" + declaration + "\n");
    if (at == std::string::npos) return out;
    std::istringstream lines(gams.substr(at + declaration.size() + 2));
    for (std::string line; std::getline(lines, line) && line != "/;";) {
        if (line.find_first_not_of(' ') != std::string::npos) out.push_back(line);
    }
    return out;
}

TEST_F(trade_run, a_gams_file_gets_each_variable_its_own_name_label_and_results) {
    const auto r = run("gams", command_file("gams", "euler", "1", shock,
                                            "file XG = gams.gms ;\nxfile (new, gams) XG ;\n"
                                            "xwrite (postsim) xprod to file XG ;\n"
                                            "xwrite (postsim) pnum to file XG ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string gams = test_support::read_file(dir.file("gams.gms"));
    EXPECT_FALSE(contains(gams, "VFAC")) << gams;

    const std::vector<double> xprod = results_of(headers("gams.sl4")).at("xprod");
    ASSERT_EQ(xprod.size(), static_cast<std::size_t>(wares * areas));
    const std::vector<std::string> lines = declared(gams, "PARAMETER xprod(WARE,AREA) Output of the ware /");
    ASSERT_EQ(lines.size(), xprod.size()) << gams;
    const char* ware[] = {"grain", "cloth", "tools"};
    const char* area[] = {"dale", "fen"};
    for (int s = 0; s < areas; ++s) {
        for (int i = 0; i < wares; ++i) {
            const std::string& line = lines[static_cast<std::size_t>(at_is(i, s))];
            const std::string elements = "\"" + std::string(ware[i]) + "\".\"" + area[s] + "\"";
            ASSERT_EQ(line.substr(0, elements.size()), elements) << line;
            EXPECT_FLOAT_EQ(std::stof(line.substr(elements.size())), static_cast<float>(xprod[at_is(i, s)])) << line;
        }
    }
    // pnum is exogenous and not shocked.
    EXPECT_EQ(declared(gams, "SCALAR pnum Price of the numeraire /"),
              std::vector<std::string>{"   0.000000000000E+00"})
        << gams;
}

// Only coefficients have updated values to write again at the simulation's end.
TEST_F(trade_run, terminal_writes_at_every_step_pass_over_the_variables_among_the_updated_values) {
    const auto r = run("steps", command_file("steps", "euler", "1", shock,
                                             "DWS = yes ;\nxwrite (postsim) pnum to terminal ;\n"
                                             "xwrite (postsim) xprod to terminal ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "The program has completed without error.")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "! Values of pnum  (a single real)")) << r.out;
    EXPECT_TRUE(contains(r.out, "! Values of xprod(WARE,AREA) - a real array of size 3x2")) << r.out;
}

// Under debug switch 232 a table goes out as labelled lines of its first column, which must be
// a coefficient: one whose first column is a variable is written as without the switch.
TEST_F(trade_run, a_table_led_by_a_variable_is_written_alike_under_the_labelled_lines_switch) {
    std::vector<std::string> tables;
    for (const std::string options : {"", "debug options = 232 ;\n"}) {
        const std::string name = options.empty() ? "plain" : "switched";
        const auto r = run(name, command_file(name, "euler", "1", shock,
                                              options + "file XS = " + name + ".csv ;\nxfile (new, text, sse) XS ;\n"
                                              "xwrite (postsim, table) xprod : PLEV to file XS ;\n"
                                              "xwrite (postsim, table) pnum : GAPL to file XS ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string text = test_support::read_file(dir.file(name + ".csv"));
        const auto at = text.find("! Table with 2 columns of values");
        ASSERT_NE(at, std::string::npos) << text;
        tables.push_back(text.substr(at));
    }
    EXPECT_TRUE(contains(tables[0], "(grain:dale) ,    11.300558,    1.0776948,")) << tables[0];
    EXPECT_EQ(tables[1], tables[0]);
}

}  // namespace
}  // namespace trade_test
