// Runs that do the same arithmetic give the same bits: a run that takes its first factors from
// an LU file (with the Equations and SLC files of the run that saved it) against that run, on
// both roads, over the options such a run meets; a run with debug switch 53 against the run
// without it on the classic road under automatic accuracy; and the solutions kept for exactly
// the calculations a run does.
#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/text_search.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\nshock pnum = 10 ;\n";
const std::string large = "shock supf(\"toil\",\"dale\") = 200 ;\nshock pnum = 10 ;\n";
const std::string accuracy =
    "automatic accuracy = yes ;\nsubintervals = 2 ;\naccuracy figures = 3 ;\naccuracy percent = 100 ;\n";

class trade_saved_lu_pairs : public trade_run {
protected:
    // The headers of the Solution file and the updated data that carry results.
    void expect_same_results(const std::string& got, const std::string& want) {
        const auto g = headers(got + ".sl4"), w = headers(want + ".sl4");
        for (const char* header : {"CUMS", "SHCK"}) {
            if (!w.contains(header)) continue;
            ASSERT_TRUE(g.contains(header)) << header;
            EXPECT_EQ(g.at(header).reals(), w.at(header).reals()) << header;
        }
        const auto ug = headers(got + "-upd.har"), uw = headers(want + "-upd.har");
        for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV"}) {
            EXPECT_EQ(ug.at(header).reals(), uw.at(header).reals()) << header;
        }
    }
};

struct pair_case {
    const char* name;
    const char* method;
    const char* steps;
    std::string options;  // in both runs
    // Scaling asked for in one run only: the LU file settles it for the run that uses it.
    enum class scaling { both_alike, saving_only, using_only } scale = scaling::both_alike;
};

// The run that saves the LU, Equations and SLC files, and the run without its closure that
// uses them, agree bit for bit: the scaling the file settles (on where the saving run scaled,
// off where it did not) holds for every later step, on either road.
TEST_F(trade_saved_lu_pairs, a_run_from_a_saved_lu_file_gives_the_results_of_the_run_that_saved_it) {
    const std::string classic = "KorvineLU = no ;\n", scaled = "scale equations = yes ;\n";
    const std::string norupiv = "NRP = yes ;\n";
    using scaling = pair_case::scaling;
    const std::vector<pair_case> cases = {
        {"classic-gragg", "gragg", "2 4 6", classic},
        {"classic-gragg-scaled", "gragg", "2 4 6", classic + scaled},
        {"classic-gragg-scaled-by-file", "gragg", "2 4 6", classic, scaling::saving_only},
        {"classic-gragg-unscaled-by-file", "gragg", "2 4 6", classic, scaling::using_only},
        {"classic-midpoint-scaled-by-file", "midpoint", "2 4 6", classic, scaling::saving_only},
        {"classic-subintervals", "euler", "1 2 3", classic + "subintervals = 2 ;\n"},
        {"classic-subintervals-scaled-by-file", "midpoint", "2 4", classic + "subintervals = 2 ;\n",
         scaling::saving_only},
        {"classic-accuracy", "euler", "1 2 3", classic + accuracy},
        {"classic-accuracy-scaled-by-file", "euler", "1 2 3", classic + accuracy, scaling::saving_only},
        {"classic-lu28-scaled-by-file", "gragg", "2 4 6", classic + "M28 = yes ;\n", scaling::saving_only},
        {"default-gragg-nrp", "gragg", "2 4 6", norupiv},
        {"default-johansen-scaled-by-file", "johansen", "1", "", scaling::saving_only},
        {"default-gragg-scaled-by-file-nrp", "gragg", "2 4 6", norupiv, scaling::saving_only},
        {"default-gragg-unscaled-by-file-nrp", "gragg", "2 4 6", norupiv, scaling::using_only},
        {"default-subintervals-nrp", "euler", "1 2 3", "subintervals = 2 ;\n" + norupiv},
        {"default-accuracy-nrp", "euler", "1 2 3", accuracy + norupiv},
        {"default-gragg", "gragg", "2 4 6", ""},
        {"default-gragg-scaled", "gragg", "2 4 6", scaled},
        {"default-gragg-scaled-by-file", "gragg", "2 4 6", "", scaling::saving_only},
        {"default-gragg-unscaled-by-file", "gragg", "2 4 6", "", scaling::using_only},
        {"default-subintervals", "euler", "1 2 3", "subintervals = 2 ;\n"},
        {"default-accuracy", "euler", "1 2 3", accuracy},
        {"default-gragg-unrefined", "gragg", "2 4 6", "NIR = yes ;\nNWE = yes ;\n"},
    };
    for (const pair_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string saving = std::string(c.name) + "-saving", files = std::string(c.name) + "-kept";
        const std::string& shock = c.options.find("automatic accuracy") != std::string::npos ? large : shocks;
        const std::string saving_scale = c.scale == scaling::saving_only ? scaled : "";
        const std::string using_scale = c.scale == scaling::using_only ? scaled : "";
        const auto saved = run(saving, command_file(saving, c.method, c.steps, shock,
                                                    c.options + saving_scale + "equations file = " + files + " ;\nsave LU file " +
                                                        files + " ;\n"));
        ASSERT_EQ(saved.exit_status, 0) << saved.out << saved.err;
        fs::copy_file(dir.file(saving + ".slc"), dir.file(files + ".slc"));
        const std::string using_name = std::string(c.name) + "-using";
        const auto used = run(using_name, command_file(using_name, c.method, c.steps, shock,
                                                       c.options + using_scale + "use equations file " + files + " ;\nuse slc file " +
                                                           files + " ;\nuse LU file " + files + " ;\n",
                                                       ""));
        ASSERT_EQ(used.exit_status, 0) << used.out << used.err;
        EXPECT_TRUE(contains(used.out, "(Old LU decomposition read.)")) << used.out;
        expect_same_results(using_name, saving);
    }
}

// Debug switch 53 hands the saving of the pivots to the analysis on the classic road; the step
// still writes the first step's factors that a redone subinterval of automatic accuracy reads
// back (with and without reuse of pivots), so the run redoes its subintervals and ends with
// the results of the run without the switch.
TEST_F(trade_saved_lu_pairs, debug_switch_53_keeps_the_first_factors_for_a_redone_subinterval) {
    for (const std::string reuse : {"", "NRP = yes ;\n"}) {
        SCOPED_TRACE(reuse);
        const std::string options = "KorvineLU = no ;\n" + accuracy + reuse;
        const std::string plain = reuse.empty() ? "plain" : "plain-nrp", with = reuse.empty() ? "d53" : "d53-nrp";
        const auto want = run(plain, command_file(plain, "euler", "1 2 3", large, options));
        ASSERT_EQ(want.exit_status, 0) << want.out << want.err;
        const auto got = run(with, command_file(with, "euler", "1 2 3", large, options + "debug options = 53 ;\n"));
        ASSERT_EQ(got.exit_status, 0) << got.out << got.err;
        EXPECT_GE(test_support::count_of(got.out, " +++>  Redoing subinterval number"), 1u) << got.out;
        expect_same_results(with, plain);
    }
}

// A real number as the listing writes it: digits with a point, perhaps an exponent.
bool listed_real(const std::string& word) {
    if (word.find('.') == std::string::npos) return false;
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

// The numbers of each run of lines of numbers only in a run's output.
std::vector<std::size_t> number_runs(const std::string& out) {
    std::vector<std::size_t> runs;
    std::size_t current = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::size_t count = 0;
        bool numbers = true;
        for (std::string w; numbers && words >> w;) {
            numbers = listed_real(w);
            ++count;
        }
        if (numbers && count > 0) {
            current += count;
        } else if (current > 0) {
            runs.push_back(current);
            current = 0;
        }
    }
    if (current > 0) runs.push_back(current);
    return runs;
}

// The solutions of the calculations are kept for the calculations the run does: debug switch
// 123 lists them whole at every use, each list as long as the variables' components times the
// subtotal slots times the calculations (lists printed back to back make runs of multiples).
TEST_F(trade_saved_lu_pairs, the_solutions_are_kept_for_the_calculations_the_run_does) {
    struct steps_case {
        const char* steps;
        std::size_t calculations;
    };
    for (const steps_case& c : {steps_case{"2", 1}, steps_case{"2 4", 2}, steps_case{"2 4 6", 3}}) {
        SCOPED_TRACE(c.steps);
        const std::string name = "kept-" + std::to_string(c.calculations);
        const auto r = run(name, command_file(name, "euler", c.steps, shocks,
                                              "subtotal supf = shock to supf ;\ndebug options = 123 ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        std::size_t components = 0;
        const auto solution = headers(name + ".sl4");
        for (const std::string& n : solution.at("VNCP").values) components += std::stoul(n);
        const std::vector<std::size_t> runs = number_runs(r.out);
        ASSERT_FALSE(runs.empty()) << r.out;
        std::size_t unit = 0;
        for (std::size_t n : runs) unit = std::gcd(unit, n);
        EXPECT_EQ(unit, components * 2 * c.calculations);
    }
}

}  // namespace
