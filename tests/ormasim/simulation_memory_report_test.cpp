// "debug options = 96 ;" on the main model: once the preliminary pass knows the sets, the
// run estimates the memory of its coefficient and simulation arrays and of its model tables,
// and every memory report of the run is built on those estimates. The figures are worked out
// here from the sizes the MODEL REPORT prints (4-byte reals and integers) and compared with
// what the run allocates.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include "ormasim/simulation_fixture.h"

namespace {

using namespace ormasim_run;

// The condensed system and the backsolved variables, as the MODEL REPORT gives them.
struct model_sizes {
    double columns = 0, rows = 0, backsolved = 0, substituted = 0;
    double results() const { return columns + backsolved; }  // endogenous and backsolved components
};

double number(const std::smatch& m, int k) { return std::stod(m[k].str()); }

model_sizes model_report(const std::string& out) {
    model_sizes z;
    std::smatch m;
    const std::size_t condensed = out.find("So the condensed model contains:");
    EXPECT_NE(condensed, std::string::npos) << out;
    if (condensed == std::string::npos) return z;
    const std::string tail = out.substr(condensed);
    if (std::regex_search(tail, m, std::regex(R"((\d+) variables comprising (\d+) components\s+and (\d+) equation )"
                                              R"(blocks comprising (\d+) separate equations)"))) {
        z.columns = number(m, 2);
        z.rows = number(m, 4);
    }
    if (std::regex_search(out, m, std::regex(R"(\(comprising (\d+) components\) will be backsolved for)"))) {
        z.backsolved = number(m, 1);
    }
    if (std::regex_search(out, m, std::regex(R"(\(comprising (\d+) components\) were substituted out)"))) {
        z.substituted = number(m, 1);
    }
    EXPECT_GT(z.columns, 0) << out;
    EXPECT_GT(z.rows, 0) << out;
    return z;
}

// The bytes behind one line "   LABEL = ... MB (... bytes)" of the estimates; -1 when missing.
double part(const std::string& out, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("\n    " + label + R"( = \S+ MB \((\S+) bytes\))"))) return -1;
    return number(m, 1);
}

// A figure in megabytes after `head` (the first one in the output).
double megabytes_after(const std::string& out, const std::string& head) {
    const std::size_t at = out.find(head);
    if (at == std::string::npos) return -1;
    return std::stod(out.substr(at + head.size()));
}

void expect_bytes(const std::string& out, const std::string& label, double want) {
    EXPECT_NEAR(part(out, label), want, 1e-6 * want + 0.5) << label;
}

// The parts of the estimate that follow from the sizes of the condensed system, for a run of
// `calculations` multi-step calculations with `slots` step solutions per column (3 for
// Gragg's method, 2 for Euler's), no subtotals and one subinterval without automatic accuracy.
void expect_parts(const std::string& out, const model_sizes& z, int calculations, int slots) {
    const double r = 4, i = 4, results = z.results();
    expect_bytes(out, "XMNROWMEM", r * z.rows + i);
    expect_bytes(out, "XMNCOLMEM", (2 * i + 6 + 3 * r) * z.columns + 1);
    expect_bytes(out, "MMLISTMEM", 4 * (z.columns + 1) * i);
    expect_bytes(out, "XBNCOLMEM", 2 * results * r);
    expect_bytes(out, "DIMMVMEM", i + 1 + 4 * r);
    expect_bytes(out, "VNFGAMEM", 6);
    expect_bytes(out, "LEVRESMEM", results * r);
    expect_bytes(out, "SOL1MEM", slots * results * r);
    const double mstsol = calculations * results * r;
    expect_bytes(out, "MSTSOLMEM", mstsol);
    expect_bytes(out, "SIMWKMEM", z.columns * (i + 5 + 4 * r));
    // The LU solve's work: 19 rows + 7 integers and 11 rows reals (unscaled equations).
    const double solve = (19 * z.rows + 7) * i + 11 * z.rows * r;
    expect_bytes(out, "Sim1Mem", solve);
    expect_bytes(out, "LUSolveMemExcMMNZ", solve + mstsol);
    // The variables: every endogenous, backsolved and substituted component.
    const double variables = (results + z.substituted) * r / 1048576.0;
    EXPECT_NEAR(megabytes_after(out, "[It also includes "), variables, 2e-6 * variables);
}

// The estimates stand between the model report and the first memory report, which is built
// on them: its figures are no longer 0.
void expect_reports(const std::string& out) {
    const std::size_t report = out.find("END OF MODEL REPORT");
    const std::size_t mgmem1 = out.find("arrays (MGMEM1 part) in this program will be");
    const std::size_t mgmem2 = out.find("(the MGMEM2 part) in this program will be approximately ");
    const std::size_t total = out.find("Total memory currently used for all arrays is approximately ");
    ASSERT_NE(mgmem1, std::string::npos) << out.substr(report, 3000);
    ASSERT_NE(mgmem2, std::string::npos);
    ASSERT_NE(total, std::string::npos);
    EXPECT_TRUE(report < mgmem1 && mgmem1 < mgmem2 && mgmem2 < total);
    EXPECT_GT(megabytes_after(out, "Total memory currently used for all arrays is approximately "), 0.1);
    EXPECT_GT(megabytes_after(out, "[FormulasMem="), 0.0);
    const double solve = part(out, "LUSolveMemExcMMNZ") / 1048576.0;
    EXPECT_NEAR(megabytes_after(out, " LUSolveMemExcMMNZ="), solve, 2e-6 * solve);
}

// The model tables' part in kilobytes.
double tables_kilobytes(const std::string& out) {
    return megabytes_after(out, "(the MGMEM2 part) in this program will be approximately ");
}

TEST_F(simulation, the_memory_estimates_follow_the_sizes_of_the_condensed_system) {
    const auto r = run("memory", command_file("memory", "gragg", "2 4 6", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                              "debug options = 96 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    expect_reports(r.out);
    expect_parts(r.out, model_report(r.out), 3, 3);
    EXPECT_GT(tables_kilobytes(r.out), 10.0);
}

// The extra statements of the Command file add to the model tables: an extra file 2 integers
// and 1231 characters, an extra WRITE 2 integers and 4 characters, each extra statement 1
// integer and 3 characters.
TEST_F(simulation, extra_statements_add_their_tables_to_the_estimate) {
    const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";
    const auto plain = run("tables", command_file("tables", "euler", "1", shock, "debug options = 96 ;\n"));
    const auto extra = run("xtables", command_file("xtables", "euler", "1", shock,
                                                   "debug options = 96 ;\nfile XOUT = xtables-x.har ;\n"
                                                   "xfile (new) XOUT ;\n"
                                                   "xwrite (all,q,LANDS) SAVE(q) to file XOUT header \"XS01\" ;\n"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    ASSERT_EQ(extra.exit_status, 0) << extra.out;
    const double bytes = (2 * 1 + 1 + 1 + 2) * 4 + (2 * 3 + 4 + 1231);
    EXPECT_NEAR(tables_kilobytes(extra.out) - tables_kilobytes(plain.out), bytes / 1024.0, 0.011);
}

// On a larger database the coefficients and updated coefficients that the estimate counts
// are those the run allocates (in tenths of a megabyte, after the step's updates and before
// the post-simulation passes bring in coefficients of their own).
TEST(larger_memory, the_coefficient_estimates_are_what_the_run_allocates) {
    test_support::scratch_dir dir;
    write_database(dir.path(), 10, 20);
    if (::testing::Test::HasFatalFailure()) return;
    fs::create_directories(dir.path() / "tmp");
    std::ofstream(dir.path() / "large.cmf")
        << command_file("large", "euler", "1", "shock pxwwld = 10 ;\n", "debug options = 96 ;\n");
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "large.cmf"}, dir.str(), "",
                                           {"TEMP=" + (dir.path() / "tmp").string()});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    expect_reports(r.out);
    expect_parts(r.out, model_report(r.out), 1, 2);
    const double coefficients = megabytes_after(r.out, "[This includes ");
    const double updated = megabytes_after(r.out, "MB for the Coefficients and");
    std::smatch m;
    const std::regex allocated(R"(Coefficients is about +(\S+) and +(\S+) MB respectively)");
    const std::string simulation = r.out.substr(0, r.out.find("This finds the post-simulation values"));
    std::string last;
    for (std::sregex_iterator k(simulation.begin(), simulation.end(), allocated), end; k != end; ++k) {
        last = (*k)[0].str();
    }
    ASSERT_TRUE(std::regex_search(last, m, allocated)) << r.out;
    EXPECT_GT(coefficients, 0.5);
    EXPECT_NEAR(coefficients, number(m, 1), 0.05);
    EXPECT_GT(updated, 0.1);
    EXPECT_NEAR(updated, number(m, 2), 0.05);
}

}  // namespace
