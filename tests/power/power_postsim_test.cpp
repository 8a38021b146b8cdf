// The power program's post-simulation part run as a user runs it: GAPV = V - U*U*U computed
// from the updated data and written to the new file POWGAP, in the three passes of the
// post-simulation job after the simulation. The data file is written by the independent
// header-array writer; the Solution, SLC, updated and POWGAP files are read back by the
// independent reader. Also: the closure and shocks of a Command file with an extra WRITE to
// a new file, and "-nps", which leaves the job out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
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

class power_postsim : public power_fixture {};

float scalar(const std::map<std::string, har_test::dumped>& h, const std::string& header) {
    EXPECT_TRUE(h.contains(header)) << header;
    if (!h.contains(header)) return NAN;
    const std::vector<float> v = h.at(header).reals();
    EXPECT_EQ(v.size(), 1u) << header;
    return v.empty() ? NAN : v[0];
}

std::ptrdiff_t position(const std::vector<std::string>& names, const std::string& name) {
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : at - names.begin();
}

const std::vector<std::string> job_lines = {
    "---> Starting the Post-sim Job",
    "[On this pass, do all reads and formulas, starting from the updated data. This finds the post-simulation "
    "values of all Coefficients.]",
    "[On this pass, do all sets, subsets and mappings defined in the PostSim part of the MIR file.]",
    "[On this pass, carry out all actions (reads, formulas, writes etc) in the PostSim part of the MIR file.]",
    "[Finished the Post-sim Job.]",
};

// Each line once, in this order.
void expect_in_order(const std::string& text, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << text;
        if (found == std::string::npos) continue;
        EXPECT_EQ(text.find(line, found + 1), std::string::npos) << "twice: " << line;
        at = found + line.size();
    }
}

// GAPV after the simulation: V - U^3 of the updated data. The hand values come from the
// multi-step solutions of c_v (U always ends at 2, so GAPV = 1 + c_v - 8): Johansen 3,
// Euler 2 steps 4.875, midpoint 2 steps 6.75, Gragg 2 steps 7.125; Gragg 2 4 6
// extrapolated is 7 to within its accuracy.
TEST_F(power_postsim, the_job_writes_the_gap_of_the_updated_data) {
    struct gap_case {
        const char* name;
        const char* method;
        const char* steps;
        double gap;
        double tolerance;
    };
    for (const gap_case& c : {gap_case{"johansen", "euler", "1", -4.0, 0.0},
                              gap_case{"euler2", "euler", "2", -2.125, 1e-5},
                              gap_case{"midpoint2", "midpoint", "2", -0.25, 1e-5},
                              gap_case{"gragg2", "gragg", "2", 0.125, 1e-5},
                              gap_case{"gragg", "gragg", "2 4 6", 0.0, 1e-3}}) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.method, c.steps));
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        if (r.exit_status != 0) continue;
        // Three passes, each with its line, in the job and only there.
        expect_in_order(r.out, job_lines);
        expect_in_order(log(c.name), job_lines);
        const std::size_t job = r.out.find(job_lines[0]);
        for (int pass = 1; pass <= 3; ++pass) {
            const std::string line = "Beginning pass number " + std::to_string(pass) + " of 3-pass calculation.";
            EXPECT_NE(r.out.find(line, job), std::string::npos) << line;
        }
        const auto updated = headers(std::string(c.name) + "-upd.har");
        const double u = scalar(updated, "UVAL"), v = scalar(updated, "VVAL");
        EXPECT_NEAR(u, 2.0, 1e-5);
        const auto gap = headers(std::string(c.name) + "-gap.har");
        ASSERT_TRUE(gap.contains("GAPV")) << r.out;
        EXPECT_TRUE(gap.at("GAPV").has("longname V less the cube of U, after the simulation")) << gap.at("GAPV").head;
        const float g = scalar(gap, "GAPV");
        EXPECT_NEAR(g, v - u * u * u, 1e-5 * std::max(1.0, std::fabs(v)));
        EXPECT_NEAR(g, c.gap, c.tolerance);
    }
}

// With the job, the Solution file's top leaves the set headers out; the job's third pass
// writes them after the results. Without it ("-nps") they come with the top, before the
// variables' headers and the results.
TEST_F(power_postsim, the_solution_file_gets_its_sets_in_the_third_pass) {
    const std::vector<std::string> set_headers = {"STNM", "SSZ",  "STLB", "SIST", "STIM", "ELST", "STEL",
                                                  "ELAD", "STTP", "SSLS", "SSBS", "SSIO", "SSMS", "SSMP"};
    for (const bool job : {true, false}) {
        SCOPED_TRACE(job ? "with the job" : "-nps");
        const std::vector<std::string> words = job ? std::vector<std::string>{} : std::vector<std::string>{"-nps"};
        const auto r = run("sets", command_file("sets", "euler", "1"), words);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::vector<std::string> names = order("sets.sl4");
        const std::ptrdiff_t variables = position(names, "VCNA"), results = position(names, "CUMS");
        ASSERT_GE(variables, 0);
        ASSERT_GT(results, variables);
        std::ptrdiff_t last = -1;
        for (const std::string& s : set_headers) {
            SCOPED_TRACE(s);
            const std::ptrdiff_t at = position(names, s);
            ASSERT_GE(at, 0);
            EXPECT_EQ(std::count(names.begin(), names.end(), s), 1);
            EXPECT_GT(at, last);  // in the writer's order
            last = at;
            if (job) {
                EXPECT_GT(at, results);
            } else {
                EXPECT_LT(at, variables);
            }
        }
        const std::vector<float> cums = headers("sets.sl4").at("CUMS").reals();
        EXPECT_EQ(cums, (std::vector<float>{3.0f, 300.0f}));
    }
}

// The SLC file of a run with the job: the tables but the sets in the first pass with the
// pre-simulation values ("0001" ...); the updated values under letter headers ("U001" ...)
// in the job's first pass; the sets and the post-simulation coefficient in its third.
TEST_F(power_postsim, the_slc_file_is_completed_by_the_job) {
    const auto r = run("johansen", command_file("johansen", "euler", "1"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Writing the Solution Coefficients (SLC) file.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "(Completing the Solution Coefficients (SLC) file.)")) << r.out;
    const std::vector<std::string> names = order("johansen.slc");
    const std::vector<std::string> tables_and_values = {
        "VRNO", "RDTX", "RDLN", "LCNH", "CSNM", "CSNI", "CSSN", "CSLB", "CSTP", "CSMD", "CSMC", "CSPS", "IGPS", "CSCL",
        "0001", "0002", "0003", "0004", "U001", "U002", "U003", "U004",
        "SZUB", "SSZ",  "SIST", "STNM", "STTP", "STIM", "ELST", "STLB", "ELAD", "STEL", "LSTL",
        "SSMP", "SSIO", "SSMS", "SSLS", "SSBS", "STPS", "SSPS", "0005"};
    const auto from = std::find(names.begin(), names.end(), "VRNO");
    ASSERT_NE(from, names.end());
    EXPECT_EQ(std::vector<std::string>(from, names.end()), tables_and_values);

    const auto h = headers("johansen.slc");
    EXPECT_EQ(h.at("VRNO").values, std::vector<std::string>{"6"});
    EXPECT_EQ(h.at("LCNH").values, std::vector<std::string>{"5"});
    EXPECT_EQ(h.at("CSNM").texts(), (std::vector<std::string>{"U", "V", "X", "Y", "GAPV"}));
    EXPECT_EQ(h.at("CSPS").texts(), (std::vector<std::string>{"n", "n", "n", "n", "y"}));
    EXPECT_EQ(h.at("CSTP").texts(), (std::vector<std::string>(5, "r")));
    // Written with the first pass's tables: GAPV is not computed in that pass.
    EXPECT_EQ(h.at("CSCL").texts(), (std::vector<std::string>{"y", "y", "y", "y", "n"}));
    std::vector<std::string> igps(12, "n");
    igps[10] = igps[11] = "y";  // the formula and the write of GAPV
    EXPECT_EQ(h.at("IGPS").texts(), igps);
    EXPECT_EQ(h.at("RDTX").values.size(), 4u);
    EXPECT_EQ(h.at("STNM").values.size(), 0u);  // no sets
    struct value_header {
        const char* header;
        float value;
        const char* longname;
    };
    for (const value_header& v : {value_header{"0001", 1.0f, "U Base of the cube in changes"},
                                  value_header{"0002", 1.0f, "V Cube of U"},
                                  value_header{"0003", 1.0f, "X Base of the cube in percentage changes"},
                                  value_header{"0004", 1.0f, "Y Cube of X"},
                                  value_header{"U001", 2.0f, "[Updated] U Base of the cube in changes"},
                                  value_header{"U002", 4.0f, "[Updated] V Cube of U"},
                                  value_header{"U003", 2.0f, "[Updated] X Base of the cube in percentage changes"},
                                  value_header{"U004", 4.0f, "[Updated] Y Cube of X"},
                                  value_header{"0005", -4.0f,
                                               "GAPV [Postsim] V less the cube of U, after the simulation"}}) {
        SCOPED_TRACE(v.header);
        EXPECT_EQ(scalar(h, v.header), v.value);
        ASSERT_TRUE(h.contains(v.header));
        EXPECT_TRUE(h.at(v.header).has(std::string("longname ") + v.longname)) << h.at(v.header).details.front();
    }
}

// An extra WRITE of the Command file to a new file: the closure and the shocks are set up
// after it (the last WRITE to a new file of the pass), in the replay of the extra
// statements, and the run gives the same results.
TEST_F(power_postsim, an_extra_write_to_a_new_file_moves_the_closure_after_it) {
    const std::string extra = "xfile (new) XPOW ;\nfile XPOW = extra-x.har ;\nxwrite V to file XPOW header \"XVV\" ;\n";
    const auto plain = run("plain", command_file("plain", "gragg", "2 4 6"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto r = run("extra", command_file("extra", "gragg", "2 4 6", extra));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string closure = "CHOICE OF ECONOMIC ENVIRONMENT", shocks = "(Total number of nonzero shocks is 2.)";
    const std::size_t written = r.out.find("Writing V");
    ASSERT_NE(written, std::string::npos) << r.out;
    EXPECT_GT(r.out.find(closure), written) << r.out;
    EXPECT_GT(r.out.find(shocks), r.out.find(closure)) << r.out;
    // In the plain run the closure follows the reads.
    EXPECT_LT(plain.out.find(closure), plain.out.find("(Writing the Solution Coefficients (SLC) file.)"));
    EXPECT_EQ(scalar(headers("extra-x.har"), "XVV"), 1.0f);  // the first pass: the data as read
    for (const auto& [mine, theirs] : {std::pair{"extra.sl4", "plain.sl4"}, std::pair{"extra-upd.har", "plain-upd.har"},
                                       std::pair{"extra-gap.har", "plain-gap.har"}}) {
        SCOPED_TRACE(mine);
        const auto a = headers(mine), b = headers(theirs);
        for (const char* head : {"CUMS", "UVAL", "VVAL", "XVAL", "YVAL", "GAPV"}) {
            if (!b.contains(head)) continue;
            ASSERT_TRUE(a.contains(head)) << head;
            EXPECT_EQ(a.at(head).values, b.at(head).values) << head;
        }
    }
    EXPECT_TRUE(headers("extra.sl4").contains("CUMS"));
    EXPECT_TRUE(headers("extra-gap.har").contains("GAPV"));
}

// "-nps" or "postsim = no ;": no post-simulation job. The run ends after the simulation with
// its results and updated data; POWGAP, which only the job writes, is not created (the log
// says so), and the SLC file has only the pre-simulation values.
const std::string not_created = "(New data file with logical name 'POWGAP' not created:\n"
                                "   its only WRITEs are post-simulation ones, which this run does not do.)";

TEST_F(power_postsim, nps_leaves_the_job_out) {
    const struct {
        std::string name, statement;
        std::vector<std::string> words;
        std::string said;
    } cases[] = {
        {"nps", "", {"-nps"}, "[Postsim processing suppressed (from command line)]"},
        {"nopostsim", "postsim = no ;\n", {}, "\n  (Will NOT do postsim processing.)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "euler", "1", c.statement), c.words);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.said)) << r.out;
        for (const std::string& line : job_lines) EXPECT_FALSE(contains(r.out, line)) << line;
        EXPECT_FALSE(contains(r.out, "Formula for 'GAPV'"));
        EXPECT_EQ(headers(c.name + ".sl4").at("CUMS").reals(), (std::vector<float>{3.0f, 300.0f}));
        EXPECT_EQ(scalar(headers(c.name + "-upd.har"), "VVAL"), 4.0f);
        EXPECT_FALSE(fs::exists(dir.file(c.name + "-gap.har")));
        EXPECT_TRUE(contains(log(c.name), not_created)) << r.out;
        const std::vector<std::string> names = order(c.name + ".slc");
        EXPECT_GE(position(names, "0004"), 0);
        EXPECT_EQ(position(names, "0005"), -1);
        EXPECT_EQ(position(names, "U001"), -1);
        EXPECT_LT(position(names, "STNM"), position(names, "CSNM"));  // "all": the sets with the other tables
    }
}

// Without a simulation the post-simulation part is left out too, and POWGAP is not created.
TEST_F(power_postsim, a_run_without_simulation_does_not_create_the_gap_file) {
    const auto r = run("nosim", command_file("nosim", "euler", "1", "simulation = no ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Are not doing a simulation so the postsim")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("nosim-gap.har")));
    EXPECT_TRUE(contains(log("nosim"), not_created)) << r.out;
}

// POWGAP is a new file without a name in the model: a Command file must name it, and the
// name it gives is the file the run writes.
TEST_F(power_postsim, a_command_file_must_name_the_gap_file) {
    std::string cmf = command_file("unnamed", "euler", "1");
    cmf.erase(cmf.find("file POWGAP"), cmf.find('\n', cmf.find("file POWGAP")) - cmf.find("file POWGAP") + 1);
    const auto r = run("unnamed", cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "No name has been given to data file with logical name 'POWGAP'")) << r.out;
    EXPECT_TRUE(contains(r.out, "E-One data file not named")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("unnamed.sl4")));

    const auto named = run("named", cmf + "file POWGAP = gap-of-unnamed.har ;\n");
    ASSERT_EQ(named.exit_status, 0) << named.out;
    EXPECT_TRUE(headers("gap-of-unnamed.har").contains("GAPV"));
}

}  // namespace

namespace {

// With UDC and AVC files asked for, the job's first pass writes the post-simulation values
// to the UDC file and its third the averages of the pre- and post-simulation values to the
// AVC file, each under the coefficient's number.
TEST_F(power_postsim, the_udc_and_avc_files_hold_the_post_simulation_values_and_the_averages) {
    const auto r = run("avg", command_file("avg", "gragg", "2 4 6", "udc file = yes ;\navc file = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto updated = headers("avg-upd.har");
    const auto udc = headers("avg.udc");
    const auto avc = headers("avg.avc");
    const struct {
        const char* number;
        const char* original;
    } rows[] = {{"0001", "UVAL"}, {"0002", "VVAL"}, {"0003", "XVAL"}, {"0004", "YVAL"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        const float after = scalar(updated, row.original);
        EXPECT_EQ(scalar(udc, row.number), after);
        EXPECT_FLOAT_EQ(scalar(avc, row.number), static_cast<float>((1.0 + after) / 2.0));
        const auto& details = avc.at(row.number).details;
        EXPECT_TRUE(std::any_of(details.begin(), details.end(),
                                [](const std::string& d) { return contains(d, "(Average values)"); }));
    }
}

}  // namespace

namespace {

// The Extrapolation Accuracy file reports each retained result: the three calculations'
// solutions, the extrapolated value and its accuracy code with the figures it is judged to.
TEST_F(power_postsim, the_extrapolation_accuracy_file_reports_each_result) {
    const auto r = run("xac", command_file("xac", "gragg", "2 4 6", "extrapolation accuracy file = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string xac = test_support::read_file(dir.file("xac.xac"));
    EXPECT_TRUE(contains(xac, "  ---> EXTRAPOLATION RESULTS.")) << xac;
    EXPECT_TRUE(contains(xac, "  -->  Variable c_v Change in V")) << xac;
    const std::string line = " c_v                           7.12500         7.03125         7.01389"
                             "         7.00000     XMA 6";
    EXPECT_TRUE(contains(xac, line)) << xac;
    EXPECT_TRUE(contains(xac, "  XMA  Three extrapolations equal to machine accuracy       1         6")) << xac;
    EXPECT_TRUE(contains(xac, " (The summary above covers the XAC-retained variables.)")) << xac;

    // Debug option 1 adds every step's solution of the retained components: the first of
    // Gragg's 2 steps gives c_v = 3 U^2 c_u = 1.5 and p_y = 3 p_x = 150.
    const auto steps = run("xacsteps", command_file("xacsteps", "gragg", "2 4 6",
                                                    "extrapolation accuracy file = yes ;\n"),
                           {"-deb=1"});
    ASSERT_EQ(steps.exit_status, 0) << steps.out << steps.err;
    const std::string each = test_support::read_file(dir.file("xacsteps.xac"));
    EXPECT_TRUE(contains(each, "  FULSOL\n   --> variable 'c_v'\n     1.50000    \n   --> variable 'p_y'\n     150.000"))
        << each;

    // With a subtotal per shock each subtotal's step solution comes under its own heading, and
    // the running solutions follow the cumulative step, each slot a line: c_v from U's shock
    // alone, p_y from X's.
    const auto sub = run("xacsub", command_file("xacsub", "gragg", "2 4 6",
                                                "extrapolation accuracy file = yes ;\nsubtotal c_u = from U ;\n"
                                                "subtotal p_x = from X ;\n"),
                         {"-deb=1"});
    ASSERT_EQ(sub.exit_status, 0) << sub.out << sub.err;
    const std::string slots = test_support::read_file(dir.file("xacsub.xac"));
    EXPECT_TRUE(contains(slots, "  ------> KSTEP =   1 NSTEP =   3 SUBTOTAL =   1\n\n  FULSOL\n   --> variable 'c_v'\n"
                                "     1.50000    \n   --> variable 'p_y'\n     0.00000    ")) << slots;
    EXPECT_TRUE(contains(slots, "  MSTSOL\n\n  ------> KSTEP =   1 NSTEP =   3\n   --> variable 'c_v'\n     1.50000    \n"
                                "     1.50000    \n     0.00000    \n   --> variable 'p_y'\n     150.000    \n"
                                "     0.00000    \n     150.000    ")) << slots;
    // Without debug option 164 only the cumulative results are reported; with it every subtotal too.
    EXPECT_FALSE(contains(slots, "SUBTOTAL number")) << slots;
    const auto all = run("xac164", command_file("xac164", "gragg", "2 4 6",
                                                "extrapolation accuracy file = yes ;\nsubtotal c_u = from U ;\n"
                                                "subtotal p_x = from X ;\ndebug options = 164 ;\n"));
    ASSERT_EQ(all.exit_status, 0) << all.out << all.err;
    const std::string reported = test_support::read_file(dir.file("xac164.xac"));
    for (const char* slot : {"        SUBTOTAL number 1.", "        SUBTOTAL number 2.", "        Cumulative results."}) {
        EXPECT_TRUE(contains(reported, "  ---> EXTRAPOLATION RESULTS.\n" + std::string(slot))) << slot << "\n" << reported;
    }

    // Two calculations: the two solutions and the extrapolated value, no code.
    const auto two = run("xactwo", command_file("xactwo", "gragg", "2 4", "extrapolation accuracy file = yes ;\n"));
    ASSERT_EQ(two.exit_status, 0) << two.out << two.err;
    const std::string pair = test_support::read_file(dir.file("xactwo.xac"));
    EXPECT_TRUE(contains(pair, "  -->  Variable c_v Change in V\n     7.12500         7.03125         7.00000    \n")) << pair;
}

}  // namespace

namespace {

// The Set/Variable Information file lists the result variables; the Closure Information
// file marks each exogenous ("X") or endogenous ("N") in the closure just set up; the
// Condensation Information file gives the status of every equation and variable.
TEST_F(power_postsim, the_information_files_describe_the_variables_and_the_closure) {
    const auto r = run("info", command_file("info", "euler", "1",
                                            "SVI file = info-svi ;\nclosure information file = info-cli ;\n"
                                            "condensation information file = info-cdi ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    // The user is told where each file is.
    EXPECT_TRUE(contains(r.out, "Closure Information file is")) << r.out;
    EXPECT_TRUE(contains(r.out, "Set/Variable Information file is")) << r.out;
    const std::string cli = test_support::read_file(dir.file("info-cli"));
    const std::string svi = test_support::read_file(dir.file("info-svi"));
    for (const char* line : {"#SETS", "#VARIABLES", "#VCSTAT", "#VCTP", "#SUBSETS", "#NCVARIABLES"}) {
        EXPECT_TRUE(contains(cli, line)) << line << "\n" << cli;
        EXPECT_TRUE(contains(svi, line)) << line << "\n" << svi;
    }
    EXPECT_TRUE(contains(cli, "    1 c_u                      1     0 XChange in U")) << cli;
    EXPECT_TRUE(contains(cli, "    2 c_v                      1     0 NChange in V")) << cli;
    EXPECT_TRUE(contains(cli, "cccc\n#VCTP\nccpp")) << cli;
    // The SVI file says nothing of the closure: "?" for every variable.
    EXPECT_TRUE(contains(svi, "    1 c_u                      1     0 ?Change in U")) << svi;
    EXPECT_TRUE(contains(svi, "    2 c_v                      1     0 ?Change in V")) << svi;
    // The Condensation Information file: both equations and all four variables condensed.
    const std::string cdi = test_support::read_file(dir.file("info-cdi"));
    EXPECT_TRUE(contains(cdi, " E_v                  |          1 |In condensed system")) << cdi;
    EXPECT_TRUE(contains(cdi, " Number of equations in condensed system is 2")) << cdi;
    EXPECT_TRUE(contains(cdi, " Number of variables in condensed system is 4")) << cdi;
}

// The post-simulation statements read the updated data: a simulation that writes none
// ("nud = yes ;") stops at its start, with no file of results.
TEST_F(power_postsim, a_simulation_without_updated_data_cannot_do_the_job) {
    const auto r = run("nud", command_file("nud", "euler", "1", "nud = yes ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "%% Cannot do postsim statements since you are not writing updated data.  [Remove "
                                "\"nud = yes ;\" from your Command file if it is there.]"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "E-Must do updated data for postsim statements"));
    EXPECT_FALSE(contains(r.out, "Beginning the preliminary pass"));
    for (const char* file : {"nud.sl4", "nud-upd.har", "nud-gap.har"}) EXPECT_FALSE(fs::exists(dir.file(file))) << file;
}

// "slc file = no ;": the SLC file is still made, for the first subinterval's calculations to
// start from, and goes once the last of them has made its first step; the post-simulation job
// then writes no SLC file. Under debug option 124 the file is kept. The results are those of a
// run that keeps its SLC file.
TEST_F(power_postsim, an_slc_file_not_asked_for_goes_after_the_last_calculations_first_step) {
    const auto kept = run("kept", command_file("kept", "gragg", "2 4 6"));
    ASSERT_EQ(kept.exit_status, 0) << kept.out;
    const auto r = run("noslc", command_file("noslc", "gragg", "2 4 6", "slc file = no ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string deleted = " Deleted new SLC file";
    EXPECT_EQ(count_of(r.out, deleted), 1u) << r.out;
    const std::size_t at = r.out.find(deleted);
    EXPECT_LT(r.out.find("(Beginning the update after pass 1 of this 7-pass calculation.)"), at);
    EXPECT_LT(at, r.out.find(" --->  Beginning pass number 2 of 7-pass calculation."));
    EXPECT_TRUE(contains(r.out.substr(at, r.out.find('\n', at) - at), "noslc.slc")) << r.out;
    EXPECT_FALSE(contains(r.out, "Closing and deleting new SLC file"));
    EXPECT_FALSE(contains(r.out.substr(at), "Solution Coefficients (SLC) file")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("noslc.slc")));
    EXPECT_EQ(headers("noslc.sl4").at("CUMS").reals(), headers("kept.sl4").at("CUMS").reals());
    EXPECT_EQ(headers("noslc-upd.har").at("VVAL").reals(), headers("kept-upd.har").at("VVAL").reals());
    EXPECT_EQ(headers("noslc-gap.har").at("GAPV").reals(), headers("kept-gap.har").at("GAPV").reals());

    const auto debug = run("keep124", command_file("keep124", "gragg", "2 4 6", "slc file = no ;\ndebug options = 124 ;\n"));
    ASSERT_EQ(debug.exit_status, 0) << debug.out;
    EXPECT_FALSE(contains(debug.out, deleted)) << debug.out;
    EXPECT_FALSE(contains(debug.out, "Closing and deleting new SLC file"));
}

// With automatic accuracy the SLC file that "slc file = no ;" did not want stays for the redone
// subintervals; the post-simulation job completes it and then deletes it.
TEST_F(power_postsim, an_unwanted_slc_file_kept_for_automatic_accuracy_goes_when_complete) {
    const auto r = run("auto", command_file("auto", "gragg", "2 4 6", "automatic accuracy = yes ;\nslc file = no ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string deleting = "Closing and deleting new SLC file";
    EXPECT_EQ(count_of(r.out, deleting), 1u) << r.out;
    EXPECT_LT(r.out.find("(Completing the Solution Coefficients (SLC) file.)"), r.out.find(deleting));
    EXPECT_FALSE(contains(r.out, " Deleted new SLC file"));
    EXPECT_FALSE(fs::exists(dir.file("auto.slc")));
    EXPECT_TRUE(fs::exists(dir.file("auto.sl4")));
}

// A UDC file without an SLC file ("slc file = no ;", the SLC file gone after the first step):
// the post-simulation job gives the UDC file what it gives it beside an SLC file, the
// coefficients' tables and their post-simulation values with the sets, in the same order,
// with the job's three passes and with "-nps" (its first pass only).
TEST_F(power_postsim, a_udc_file_without_an_slc_file_has_its_tables_and_values) {
    for (const std::vector<std::string>& words : {std::vector<std::string>{}, std::vector<std::string>{"-nps"}}) {
        SCOPED_TRACE(words.empty() ? "job" : "-nps");
        const auto both = run("both", command_file("both", "euler", "1", "udc file = yes ;\n"), words);
        ASSERT_EQ(both.exit_status, 0) << both.out << both.err;
        const auto alone = run("alone", command_file("alone", "euler", "1", "udc file = yes ;\nslc file = no ;\n"), words);
        ASSERT_EQ(alone.exit_status, 0) << alone.out << alone.err;
        EXPECT_FALSE(fs::exists(dir.file("alone.slc")));
        const std::vector<std::string> names = order("alone.udc");
        EXPECT_EQ(names, order("both.udc"));
        EXPECT_GE(position(names, "VRNO"), 0);
        EXPECT_GE(position(names, "CSNM"), 0);
        const auto udc = headers("alone.udc");
        const auto updated = headers("alone-upd.har");
        for (const auto& [number, original] : {std::pair{"0001", "UVAL"}, std::pair{"0002", "VVAL"},
                                               std::pair{"0003", "XVAL"}, std::pair{"0004", "YVAL"}}) {
            EXPECT_EQ(scalar(udc, number), scalar(updated, original)) << number;
        }
        EXPECT_EQ(udc.contains("0005"), words.empty());  // GAPV, computed in the job's third pass
    }
}

// The AVC file averages the SLC file's values with the UDC file's: an SLC file that is not
// asked for ("slc file = no ;") is refused with it at the start, before the simulation, not
// found missing at the end of the run.
TEST_F(power_postsim, an_avc_file_without_an_slc_file_is_refused_at_the_start) {
    const auto r = run("noavc", command_file("noavc", "euler", "1", "slc file = no ;\nudc file = yes ;\navc file = yes ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "%% Can only write AVC file if producing both SLC and UDC files.")) << r.out;
    EXPECT_TRUE(contains(r.out, "E-AVC/SLC/UDC problem")) << r.out;
    EXPECT_FALSE(contains(r.out, "Beginning pass number")) << r.out;
}

// GAPV = V - U*U*U overflows after a shock of 1e13 to U: the fatal problem comes in the job's
// last pass, with the Solution and SLC files not yet complete, so the run keeps none of its
// results. Each one it made is named as not kept, an earlier file of its name stays as it was,
// and only the inputs, the log and the file of failed assertions are left.
TEST_F(power_postsim, a_fatal_problem_in_the_job_names_every_result_it_removes) {
    const std::vector<std::string> results = {"ovf.sl4", "ovf.slc", "ovf-gap.har", "ovf-upd.har"};
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier files" : "no earlier files");
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        if (earlier) {
            for (const std::string& name : results) std::ofstream(dir.file(name)) << "earlier " << name;
        }
        command_options o;
        o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1e13 ;\nshock p_x = 100 ;\n";
        const auto r = run("ovf", command_file("ovf", "euler", "1", "", o));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(E-Arithmetic problem - arithmetic overflow)")) << r.out;
        EXPECT_FALSE(contains(r.out, "are kept.)")) << r.out;
        for (const std::string& name : results) {
            const std::string said = "(Ran with error so new file " + name + " is not kept" +
                                     (earlier ? ";\n  the earlier file of that name stays as it was.)" : ".)");
            EXPECT_EQ(count_of(r.out, said), 1u) << said << "\n" << r.out;
        }
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
        std::vector<std::string> want = {"ovf-assert-arith-fail.har", "ovf.cmf", "ovf.log", "power.har", "tmp"};
        if (earlier) want.insert(want.end(), results.begin(), results.end());
        std::sort(left.begin(), left.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(left, want);
        if (earlier) {
            for (const std::string& name : results) {
                EXPECT_EQ(test_support::read_file(dir.file(name)), "earlier " + name) << name;
            }
        }
    }
}

}  // namespace
