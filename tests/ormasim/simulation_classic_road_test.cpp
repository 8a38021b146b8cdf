// The main model on the classic solve road ("KorvineLU = no ;"): a later step's LHS has an
// entry that the first step's lacked, which the reuse of pivots takes into the saved pivot
// information, and the store grows exactly as far as the LU48 routines ask (debug switch
// 128), in the analysis and in the factorisation; the reports of the debug switches and
// options of the reuse and the scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/text_search.h"

namespace {

using namespace ormasim_run;
using test_support::count_of;

const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";

class classic_road : public simulation {
protected:
    static std::vector<float> cums(const std::string& name) { return headers(name + ".sl4").at("CUMS").reals(); }
    // The run's output; it must end well.
    static std::string ran(const std::string& name, const std::string& extra) {
        const auto r = run(name, command_file(name, "gragg", "2 4 6", shock, "KorvineLU = no ;\n" + extra));
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "The program has completed without error.")) << r.out;
        return r.out;
    }
};

// "pivots modify LU48 = yes ;": the new entry of a later step is inserted by the standard
// method, by the one-at-a-time method (debug switch 108), or by both (90: the one-at-a-time
// method runs with its messages, then the standard method makes the insertion); the map is a
// permutation every time (94), and the three runs give the same results.
TEST_F(classic_road, every_method_of_modifying_the_pivot_information_gives_the_same_results) {
    struct method_case {
        const char* name;
        const char* switches;
        bool one_at_a_time;
    };
    const std::vector<method_case> methods = {
        {"standard", "94", false}, {"both", "90 94", true}, {"one-at-a-time", "108 94", true}};
    std::vector<float> want;
    for (const method_case& m : methods) {
        SCOPED_TRACE(m.name);
        const std::string out = ran(m.name, "pivots modify LU48 = yes ;\ndebug options = " +
                                                 std::string(m.switches) + " ;\n");
        const std::size_t modified = count_of(out, " [ModifyPivotInfo is true. Writing pivot info in MGSIM.]");
        EXPECT_GT(modified, 0u) << out;
        EXPECT_EQ(count_of(out, "Checking new EQCOL values are a permutation"), modified) << out;
        EXPECT_EQ(count_of(out, " MGSIM3MI. LhsnzPivot="), m.one_at_a_time ? modified : 0u) << out;
        const std::vector<float> got = cums(m.name);
        if (want.empty()) want = got;
        EXPECT_EQ(got, want);
    }
}

// Switches of the reuse of pivots and of the scaling, each added to a run without it: the LHS
// kept for the check of a failed reuse listed (debug 32 with 54), the pivot information saved
// at once after the analysis (53), the diagonal blocks that the new entries fall into (153),
// the ranges of the scale factors (73), LU28 ("M28 = yes ;"), whose reuse of the pivots fails
// for the new entry and which analyses afresh from the LHS put back, and no modification of the
// pivot information for new entries in a diagonal block ("pivots modify LU48 = above ;", which
// analyses afresh too). Each
// prints what it names; the listings change no result, the others the results by rounding
// only.
TEST_F(classic_road, switches_of_the_reuse_and_the_scaling_report_what_they_name) {
    struct switch_case {
        const char* name;
        const char* statements;  // in both runs
        const char* added;       // in the second run only
        std::vector<std::string> shown;
        bool exact;
    };
    const std::vector<switch_case> cases = {
        {"old-lhs", "", "debug options = 32 54 ;\n",
         {"DEBG(32) output from MGSIM3", "End of DEBG(32) output from MGSIM3"}, true},
        {"saved-pivots", "", "debug options = 3 53 ;\n", {"(Reusing pivots successful in LU48B.)"}, true},
        {"new-in-blocks", "", "debug options = 153 ;\n",
         {"Found \"new\" entries in ", " non-triangluar blocks of total size "}, true},
        {"scaling", "scale equations = yes ;\n", "debug options = 73 ;\n",
         {" [Equation row scalings vary from ", " [Equation column scalings vary from "}, true},
        {"lu28", "", "M28 = yes ;\n",
         {"  (For information only - reusing pivots unsuccessful. IFLAG = -13.)\n  (Although reusing pivots was "
          "unsuccessful, we can continue the"},
         false},
        {"only-above", "", "pivots modify LU48 = above ;\n",
         {"  [Not reusing pivots since are \"new\" entries in\n    the diagonal blocks.]\n   [See Section 9.2.1 of the "
          "KORVINE Manual, \"New entries in the diagonal\n    blocks\".][TopicID:kvd9.5.2]"},
         false},
    };
    for (const switch_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = std::string(c.name) + "-base";
        const std::string plain = ran(base, c.statements);
        const std::string out = ran(c.name, std::string(c.statements) + c.added);
        for (const std::string& s : c.shown) {
            EXPECT_GT(count_of(out, s), 0u) << s << "\n" << out;
            EXPECT_EQ(count_of(plain, s), 0u) << s;
        }
        const std::vector<float> want = cums(base), got = cums(c.name);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            if (c.exact) {
                EXPECT_EQ(got[k], want[k]) << k;
            } else {  // other pivots: the arithmetic differs
                EXPECT_NEAR(got[k], want[k], 1e-4f * std::max(1.0f, std::fabs(want[k]))) << k;
            }
        }
    }
}

// Debug switch 180: each fresh analysis after an attempt to reuse the pivots takes the pivot
// sequence held (JOB=2). A later step's new pivot LHS ends the work file before the pivot
// information it followed, so that sequence has to be taken before; every setting of the
// modification runs to the end with the results of the run without the switch.
TEST_F(classic_road, debug_switch_180_analyses_with_the_pivot_sequence_held) {
    for (const char* setting : {"yes", "above", "no"}) {
        SCOPED_TRACE(setting);
        const std::string name = std::string("held-") + setting;
        const std::string statement = "pivots modify LU48 = " + std::string(setting) + " ;\n";
        const std::string plain = ran(name + "-base", statement);
        const std::string out = ran(name, statement + "debug options = 180 ;\n");
        EXPECT_EQ(count_of(plain, "Calling LU48AG with JOB=2"), 0u);
        EXPECT_GT(count_of(out, "Calling LU48AG with JOB=2"), 0u) << out;
        const std::vector<float> want = cums(name + "-base"), got = cums(name);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {  // the held sequence against pivots found afresh
            EXPECT_NEAR(got[k], want[k], 1e-4f * std::max(1.0f, std::fabs(want[k]))) << k;
        }
    }
}

// The listings and traces of the reuse of pivots and of the modification of the pivot
// information ("pivots modify LU48 = yes ;"), each against one run without them: every new
// entry traced and located in the permuted matrix (147), the column array marked before the
// insertion (48), the room behind the matrix part made for entries in the blocks too (34),
// the modified arrays listed (93), the time of the reordering (104), the
// columns whose first entry is off the diagonal (151), and the new entries' visit in permuted
// column order without modification (92, "pivots modify LU48 = no ;"), the compressions of each
// analysis (113) and their suppression (115 with 113). None changes a result.
TEST_F(classic_road, listings_of_the_reuse_and_the_modification_change_no_result) {
    struct listing_case {
        const char* name;
        const char* modify;  // the setting of "pivots modify LU48", also that of the run without
        const char* switches;
        std::vector<std::string> shown;
    };
    const std::vector<listing_case> cases = {
        {"listed-147", "yes", "147",
         {"[MGSIM3. \"New\" entry ", "Increasing NumberNewEntries to 1", "[Added single entry ",
          " This entry would be in row ", " This entry would be below diagonal blocks in permuted matrix."}},
        {"listed-34-48-93-104-151", "yes", "34 48 93 104 151",
         {"[DEBG(48). Initialised all of EQCOL to -120.]", ". New EQCOEF values are:", ". New EQROW values are:",
          ". New EQCOL values are:", "CPU for ModifyPivotInfo reordering for LU48B is ", " ?? First entry of col "}},
        {"listed-92", "no", "92", {}},
        {"listed-113", "yes", "113", {" [There were 0 compressions in LU48AG.]"}},
        {"listed-113-115", "yes", "113 115", {" [0 compressions in LU48AG were suppressed by DEBG(115).]"}},
    };
    std::map<std::string, std::string> plain;  // the run without, per setting
    for (const listing_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string modify = "pivots modify LU48 = " + std::string(c.modify) + " ;\n";
        const std::string base = "listed-base-" + std::string(c.modify);
        if (!plain.contains(base)) plain[base] = ran(base, modify);
        const std::string out = ran(c.name, modify + "debug options = " + c.switches + " ;\n");
        for (const std::string& text : c.shown) {
            EXPECT_GT(count_of(out, text), 0u) << text << "\n" << out;
            EXPECT_EQ(count_of(plain[base], text), 0u) << text;
        }
        EXPECT_EQ(cums(c.name), cums(base));
    }
}

// "pivots keep adding LU48 = yes ;" over two subintervals: the first step of the second only
// enlarges the analysed structure and analyses afresh; under debug switch 120 it reuses the
// pivots held instead. The results agree to rounding.
TEST_F(classic_road, debug_switch_120_reuses_the_pivots_at_the_first_step_of_a_later_subinterval) {
    const std::string adding = "subintervals = 2 ;\npivots keep adding LU48 = yes ;\npivots modify LU48 = yes ;\n";
    const auto first_step_of_the_second = [](const std::string& out) {
        const std::size_t at = out.find("[KSTEPA=1, NPASSA=3]", out.find("Beginning subinterval number 2."));
        return at == std::string::npos ? std::string() : out.substr(at, 120);
    };
    const std::string enlarging = first_step_of_the_second(ran("first-enlarging", adding));
    const std::string reusing = first_step_of_the_second(ran("first-reusing", adding + "debug options = 120 ;\n"));
    EXPECT_TRUE(contains(enlarging, "[Calling LU48AG with LHSNZ=")) << enlarging;
    EXPECT_TRUE(contains(reusing, "(Calculating the LU decomposition reusing pivots.)")) << reusing;
    const std::vector<float> want = cums("first-enlarging"), got = cums("first-reusing");
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {  // reused pivots against fresh ones
        EXPECT_NEAR(got[k], want[k], 1e-4f * std::max(1.0f, std::fabs(want[k]))) << k;
    }
}

// Shared memory with the published LU48 routines and a small store: the factorisation asks for
// more room and the step is redone, which finds the simulation's work arrays already on their
// work file. The run ends with the results of the run with a store to spare, bit for bit: both
// keep no new entries in the pivot LHS, as sharing memory does by default, so both do the same
// arithmetic.
TEST_F(classic_road, a_step_redone_under_shared_memory_keeps_the_simulation_arrays) {
    const std::string original = "lu48 use_original = yes ;\npivots keep adding LU48 = no ;\n";
    ran("unshared", original);
    const std::string out = ran("shared-small", original + "share_memory yes ;\nstart with MMNZ = 26100 ;\n"
                                                           "start with MMNZ1 = 26100 ;\n");
    EXPECT_TRUE(contains(out, "(Redoing simulation with MMNZ allocation number ")) << out;
    EXPECT_EQ(cums("shared-small"), cums("unshared"));
}

// Debug switch 112 names every non-triangular diagonal block before its analysis: within each
// fresh analysis the largest order named and the sum of the orders are those the block report
// of debug switch 2 gives afterwards.
TEST_F(classic_road, debug_switch_112_names_every_block_that_is_analysed) {
    const std::string out = ran("blocks", "debug options = 2 112 ;\n");
    static const std::regex block(R"( \[LU48AX\. Calling LU50AX, JB=(\d+), NR=(\d+)\.\])");
    std::size_t analyses = 0;
    for (std::size_t at = out.find("[Calling LU48AG with LHSNZ="); at != std::string::npos;
         at = out.find("[Calling LU48AG with LHSNZ=", at + 1), ++analyses) {
        const std::size_t report = out.find(" (Largest non-triangular diag block is of order ", at);
        ASSERT_NE(report, std::string::npos);
        const std::string named = out.substr(at, report - at);
        long largest = 0, sum = 0, blocks = 0;
        for (auto it = std::sregex_iterator(named.begin(), named.end(), block); it != std::sregex_iterator(); ++it) {
            largest = std::max(largest, std::stol((*it)[2]));
            sum += std::stol((*it)[2]);
            ++blocks;
        }
        EXPECT_GT(blocks, 1) << named;
        long order = 0, orders = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + report,
                              " (Largest non-triangular diag block is of order %ld.)\n (Sum of orders of all "
                              "non-triangular diag blocks is %ld.)",
                              &order, &orders),
                  2);
        EXPECT_EQ(largest, order);
        EXPECT_EQ(sum, orders);
    }
    EXPECT_GT(analyses, 1u) << out;
}

// The "from" and "at least" lengths of every growth that the LU48 analysis asks for.
std::vector<std::pair<long, long>> analysis_growths(const std::string& out) {
    static const std::regex growth(R"(\[Exit from LU50AG since must increase MMNZ, MMNZ1 and MMNZ2\n +from (\d+) to at least (\d+)\.\])");
    std::vector<std::pair<long, long>> found;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), growth); it != std::sregex_iterator(); ++it) {
        found.emplace_back(std::stol((*it)[1]), std::stol((*it)[2]));
    }
    return found;
}

// A store just long enough for the LHS (twice its entries, debug switch 106, and shared memory
// so that nothing adds the number of rows) and no compression: the analysis stops and asks for
// more room. By the run's increase rate the store grows past what was asked; with debug switch
// 128 to exactly that, so each later request starts from the length the one before asked for.
TEST_F(classic_road, debug_switch_128_grows_the_store_to_exactly_what_the_analysis_asks) {
    const std::string small = "share_memory yes ;\nlu48 compress = no ;\nstart with MMNZ = 26100 ;\n"
                              "start with MMNZ1 = 26100 ;\n";
    const auto by_rate = analysis_growths(ran("by-rate", small + "debug options = 106 ;\n"));
    ASSERT_FALSE(by_rate.empty());
    const auto exact = analysis_growths(ran("exact", small + "debug options = 106 128 ;\n"));
    ASSERT_GT(exact.size(), by_rate.size());
    for (std::size_t k = 1; k < exact.size(); ++k) EXPECT_EQ(exact[k].first, exact[k - 1].second) << k;
    if (by_rate.size() > 1) {
        EXPECT_GT(by_rate[1].first, by_rate[0].second);
    }
}

// Debug switch 113 counts the compactions that the analysis on the store made: none when the
// Command file forbids them, though the store was short and grew; some when it allows them.
TEST_F(classic_road, the_compression_count_is_of_compactions_made) {
    const std::string small = "share_memory yes ;\nstart with MMNZ = 26100 ;\nstart with MMNZ1 = 26100 ;\n"
                              "debug options = 106 113 ;\n";
    const std::string none = ran("none", small + "lu48 compress = no ;\n");
    EXPECT_TRUE(contains(none, " [Exit from LU50AG since must increase MMNZ, MMNZ1 and MMNZ2")) << none;
    EXPECT_EQ(count_of(none, " [There were 0 compressions in LU48AG.]"), count_of(none, " [Calling LU48AG with LHSNZ="))
        << none;
    const std::string some = ran("some", small + "lu48 compress = yes ;\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(some, m, std::regex(R"( \[There were (\d+) compressions in LU48AG\.\])"))) << some;
    EXPECT_GT(std::stoi(m[1].str()), 0) << some;
}

// The factorisation's growth is exact under debug switch 128 too, so the store holds the
// factors with no room behind them; a later step whose new entry goes into a diagonal block
// then enlarges the store for it and the run ends as a run with a store to spare does.
TEST_F(classic_road, a_store_grown_exactly_to_the_factors_takes_a_new_entry) {
    const std::string start = "start with MMNZ = 30000 ;\nstart with MMNZ1 = 30000 ;\n";
    ran("roomy", start);
    const std::string out = ran("tight", start + "debug options = 128 ;\n");
    EXPECT_TRUE(contains(out, "[Increasing size of EQROW to at least ")) << out;
    EXPECT_EQ(cums("tight"), cums("roomy"));
}


// A store started small with debug switch 106 (twice the entries, no room for the rows): the
// pivot reuse's check asks for the room of the entries and the rows, and the store grows by the
// rate of "lu48 increase_mmnz =": slow exactly to the request, medium to 1.1 times it (tested at
// 1.2), fast to 1.25 times (tested at 1.3), veryfast (the default) to 1.5 times.
TEST_F(classic_road, the_store_grows_by_the_rate_the_command_file_sets) {
    struct rate_case {
        const char* statement;
        float kept;
    };
    for (const rate_case& c : {rate_case{"lu48 increase_mmnz = slow ;\n", 1.0f},
                               rate_case{"lu48 increase_mmnz = medium ;\n", (1.2f + 1.0f) / 2.0f},
                               rate_case{"lu48 increase_mmnz = fast ;\n", (5.0f * 1.3f + 1.0f) / 6.0f},
                               rate_case{"lu48 increase_mmnz = veryfast ;\n", 1.5f}, rate_case{"", 1.5f}}) {
        SCOPED_TRACE(c.statement);
        const auto r = run("rate", command_file("rate", "euler", "2", shock,
                                                std::string("KorvineLU = no ;\nstart with MMNZ = 1000 ;\n"
                                                            "debug options = 106 ;\n") +
                                                    c.statement));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::smatch asked = [&] {
            std::smatch m;
            std::regex_search(r.out, m, std::regex(R"(\[Need to increase MinMMNZ to at least (\d+) \(MGSIM3\)\.\])"));
            return m;
        }();
        ASSERT_FALSE(asked.empty()) << r.out;
        const int request = std::stoi(asked[1].str());
        // The column array grows only there: the next memory report shows its length.
        std::smatch grown;
        const std::string after = r.out.substr(static_cast<std::size_t>(asked.position(0)));
        ASSERT_TRUE(std::regex_search(after, grown, std::regex(R"(current values:    MMNZ=\d+, MMNZ1=\d+ and MMNZ2=(\d+)\.)")))
            << after;
        EXPECT_EQ(std::stoi(grown[1].str()), static_cast<int>(c.kept * static_cast<float>(request))) << request;
    }
}


// The LU48 controls the classic road sets, as the analysis's own report in the log gives them
// (debug switch 49: print level 3 on the log's unit; 50: level 4): the density for dense
// processing 0.4, 0.5 under debug switch 207 and 1.0 under 140, the pivot threshold 0.1, the
// search of three columns, or a full Markowitz search ("Markowitz pivots in LU48 = yes ;").
// Diagonal pivots only (debug switch 154) print nothing and need far more room. Every choice
// solves the same system.
TEST_F(classic_road, the_lu48_controls_follow_the_switches_and_statements) {
    struct control_case {
        const char* statements;
        const char* cntl;   // CNTL(1:4) as the analysis prints them, "" for no report
        const char* icntl;  // ICNTL(3:4)
    };
    const char* plain_cntl = "CNTL (1:4) =  4.0000E-01  1.0000E-01  0.0000E+00  0.0000E+00";
    const std::string size_line = "(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is ";
    const auto minimum_size = [&](const std::string& out) {
        const std::size_t at = out.find(size_line);
        return at == std::string::npos ? -1L : std::stol(out.substr(at + size_line.size()));
    };
    const auto plain = run("plain", command_file("plain", "johansen", "1", shock, "KorvineLU = no ;\n"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const long plain_size = minimum_size(plain.out);
    ASSERT_GT(plain_size, 0) << plain.out;
    const std::vector<float> want = cums("plain");
    for (const control_case& c :
         {control_case{"debug options = 49 ;\n", plain_cntl, "3       3"},
          control_case{"debug options = 50 ;\n", plain_cntl, "4       3"},
          control_case{"debug options = 49 207 ;\n", "CNTL (1:4) =  5.0000E-01  1.0000E-01", "3       3"},
          control_case{"debug options = 49 140 ;\n", "CNTL (1:4) =  1.0000E+00  1.0000E-01", "3       3"},
          control_case{"Markowitz pivots in LU48 = yes ;\ndebug options = 49 ;\n", plain_cntl, "3       0"},
          control_case{"debug options = 154 ;\n", "", ""}}) {
        SCOPED_TRACE(c.statements);
        const auto r = run("controlled", command_file("controlled", "johansen", "1", shock,
                                                      std::string("KorvineLU = no ;\n") + c.statements));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string log = test_support::read_file(dir_->file("controlled.log"));
        if (*c.cntl == '\0') {
            EXPECT_FALSE(contains(log, " Entering LU48A with\n")) << log;
            EXPECT_GT(minimum_size(r.out), 10 * plain_size) << r.out;
        } else {
            const std::size_t at = log.find(" Entering LU48A with\n");
            ASSERT_NE(at, std::string::npos) << log;
            EXPECT_EQ(log.find(std::string(" ") + c.cntl, at), log.find(" CNTL (1:4) =", at)) << log.substr(at, 400);
            EXPECT_TRUE(std::regex_search(log.substr(at, 400),
                                          std::regex(std::string(R"(\n ICNTL\(1:4\) = +\d+ +\d+ +)") + c.icntl + "\n")))
                << log.substr(at, 400);
        }
        const std::vector<float> got = cums("controlled");
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Other controls pick other pivots: the arithmetic differs.
            EXPECT_NEAR(got[i], want[i], 1e-3f * std::max(1.0f, std::fabs(want[i]))) << i;
        }
    }
}


// "lu48 use_original = yes ;": the classic road analyses and factorises with the LU48 routines
// that take the matrix as it is given (no growth of the store in the middle of the analysis);
// the second step refactorises on the first step's pivots, and the results are those of the
// routines on the store.
TEST_F(classic_road, the_original_lu48_routines_solve_as_the_routines_on_the_store_do) {
    const auto on_store = run("stored", command_file("stored", "euler", "2", shock, "KorvineLU = no ;\n"));
    ASSERT_EQ(on_store.exit_status, 0) << on_store.out << on_store.err;
    EXPECT_EQ(count_of(on_store.out, "[Calling LU48AG with LHSNZ="), 1u) << on_store.out;
    const auto r = run("original", command_file("original", "euler", "2", shock,
                                                "KorvineLU = no ;\nlu48 use_original = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Will use original version of LU48 routines.)")) << r.out;
    EXPECT_EQ(count_of(r.out, "\n  [Calling LU48A.]\n"), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "\n  [Calling LU48B.]\n"), 2u) << r.out;
    EXPECT_FALSE(contains(r.out, "[Calling LU48AG")) << r.out;
    EXPECT_FALSE(contains(r.out, "[Calling LU48BG")) << r.out;
    EXPECT_EQ(cums("original"), cums("stored"));
}


// LU28 ("M28 = yes ;") refactorises each later step on the first step's pivots; a step whose
// LHS has an entry outside their pattern (outside the factors, or in a block the form left
// empty) says which, and its LU28A starts afresh; the results are the default road's.
TEST_F(classic_road, lu28_starts_afresh_where_a_later_step_leaves_its_pattern) {
    const auto base = run("lu48", command_file("lu48", "gragg", "2 4 6", shock));
    ASSERT_EQ(base.exit_status, 0) << base.out << base.err;
    const auto r = run("lu28", command_file("lu28", "gragg", "2 4 6", shock, "KorvineLU = no ;\nM28 = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::regex left(
        R"(\n  \((Element \d+, \d+ was not in L/U pattern|Is nonzero \d+, \d+ in zero off-diagonal block)\.\)\n)");
    const auto found = std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), left), std::sregex_iterator());
    EXPECT_GT(found, 0) << r.out;
    const std::size_t refused = count_of(r.out, "\n  (For information only - reusing pivots unsuccessful. IFLAG = -13.)\n"
                                                "  (Although reusing pivots was unsuccessful, we can continue the\n"
                                                "   simulation by recomputing the LU decomposition from scratch.)\n");
    EXPECT_EQ(refused, static_cast<std::size_t>(found)) << r.out;
    // The first step's analysis and one more for every refusal.
    EXPECT_EQ(count_of(r.out, "(After LU decomposition by LU28A, the total number of"), 1 + refused) << r.out;
    const std::vector<float> want = cums("lu48"), got = cums("lu28");
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {  // another road's factors
        EXPECT_NEAR(got[i], want[i], 1e-3f * std::max(1.0f, std::fabs(want[i]))) << i;
    }
}


// Debug switches 117 and 114: the analysis reports each non-triangular block it searched (those
// that debug switch 112 names) with its order and type, and the factorisation names each block
// before and reports it after its factorisation; debug switch 20 marks every fiftieth step of
// a block's factorisation.
TEST_F(classic_road, debug_switches_117_and_114_report_every_block) {
    const std::string out = ran("reported", "debug options = 112 114 117 20 ;\n");
    static const std::regex named(R"( \[LU48AX\. Calling LU50AX, JB=(\d+), NR=(\d+)\.\])");
    static const std::regex searched(R"(\n LU48AG\. Block (\d+), size (\d+) \(non-triangular      \)\. CPU=\S+ seconds\n)");
    static const std::regex calling(R"(\n  \[LU48BG\. Calling LU50BG, JB=(\d+), NR=(\d+)\.\]\n)");
    static const std::regex factorised(R"(\n LU48BG\. Block (\d+), size (\d+) \(non-triangular      \)\. CPU=\S+ seconds\n)");
    const auto blocks = [](const std::string& text, const std::regex& re, int first, int second) {
        std::vector<std::pair<int, int>> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
            found.emplace_back(std::stoi((*it)[first]), std::stoi((*it)[second]));
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    // Within the first analysis and the first factorisation, which follows it.
    const std::size_t analysis = out.find("[Calling LU48AG with LHSNZ=");
    const std::size_t factorisation = out.find("[Calling LU48BG.]", analysis);
    ASSERT_NE(analysis, std::string::npos) << out;
    ASSERT_NE(factorisation, std::string::npos) << out;
    const std::string analysed = out.substr(analysis, factorisation - analysis);
    const std::string rest = out.substr(factorisation);
    const std::string factorised_part = rest.substr(0, rest.find("(Minimum size of MMNZ and MMNZ1"));
    const auto want = blocks(analysed, named, 1, 2);
    ASSERT_GT(want.size(), 1u) << analysed;
    EXPECT_EQ(blocks(analysed, searched, 1, 2), want) << analysed;
    EXPECT_EQ(blocks(factorised_part, calling, 1, 2), want) << factorised_part;
    EXPECT_EQ(blocks(factorised_part, factorised, 1, 2), want) << factorised_part;
    static const std::regex progress(R"(\n LU50BG\. When K=(\d+), INFO\(4\)=\d+\n)");
    std::size_t steps = 0;
    for (auto it = std::sregex_iterator(factorised_part.begin(), factorised_part.end(), progress);
         it != std::sregex_iterator(); ++it, ++steps) {
        EXPECT_EQ(std::stoi((*it)[1]) % 50, 0) << (*it)[0];
    }
    EXPECT_GT(steps, 0u) << factorised_part;
}


// Debug switch 46 makes the fresh analysis of the first subinterval's second step find the LHS
// numerically singular. Without automatic accuracy the run ends with that error and no
// results; with it the subinterval is redone, as for a singular LHS the factorisation found,
// and the run completes.
TEST_F(classic_road, a_simulated_singular_lhs_is_redone_under_automatic_accuracy) {
    const std::string singular = "KorvineLU = no ;\nNRP = yes ;\ndebug options = 46 ;\n";
    const auto ended = run("ended", command_file("ended", "euler", "2", shock, singular));
    EXPECT_EQ(ended.exit_status, 1) << ended.out << ended.err;
    EXPECT_TRUE(contains(ended.out, "\n (E-LHS numerically singular - DEBG(46))\n")) << ended.out;
    EXPECT_FALSE(fs::exists(dir_->file("ended.sl4")));

    const auto redone =
        run("redone", command_file("redone", "euler", "1 2 3", shock, singular + "automatic accuracy = yes ;\n"));
    ASSERT_EQ(redone.exit_status, 0) << redone.out << redone.err;
    const std::size_t found = redone.out.find("(E-LHS numerically singular - DEBG(46))");
    const std::size_t again = redone.out.find("(Will redo this subinterval to try to avoid this singularity.)");
    ASSERT_NE(found, std::string::npos) << redone.out;
    EXPECT_LT(found, again) << redone.out;
    EXPECT_LT(again, redone.out.find("+++>  Redoing subinterval number 1.")) << redone.out;
    EXPECT_TRUE(contains(redone.out, "The program has completed without error.")) << redone.out;
    EXPECT_TRUE(fs::exists(dir_->file("redone.sl4")));
}


// The LU28 road's debug switches: 8 gives the growth estimate of each factorisation (LU28A at the
// first step, LU28B on its pivots at the second, which 3 says it read), 113 the compressions of
// each, 206 the right-hand side handed to the solve.
TEST_F(classic_road, the_lu28_road_reports_what_its_debug_switches_ask) {
    const auto r = run("lu28", command_file("lu28", "euler", "2", shock,
                                            "KorvineLU = no ;\nM28 = yes ;\ndebug options = 3 8 113 206 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::regex growth(R"(\n  \("Growth" estimate from (LU28A|LU28B) is \S+\.\)\n)");
    std::vector<std::string> from;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), growth); it != std::sregex_iterator(); ++it) {
        from.push_back((*it)[1]);
    }
    EXPECT_EQ(from, (std::vector<std::string>{"LU28A", "LU28B"})) << r.out;
    const std::size_t read = r.out.find("\n  (Pivot info read from 'PIV1', ready for LU28B.)\n  (Calculating the LU "
                                        "decomposition reusing pivots.)\n");
    ASSERT_NE(read, std::string::npos) << r.out;
    EXPECT_LT(read, r.out.find("estimate from LU28B"));
    const std::regex compressions(R"(\n  Compressions in LU28: IRNCP = \d+, ICNCP = \d+\.\n)");
    EXPECT_EQ(std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), compressions), std::sregex_iterator()), 2)
        << r.out;
    EXPECT_EQ(count_of(r.out, "\n DEBG(206). CUMCOL (RHS entries) going to MGS3C follow\n"), 2u) << r.out;
}

}  // namespace

namespace {

// An equations-only run of the main model may share memory on the classic road: it keeps
// its coefficients, writes no Update Work file, and saves the Equations file the run
// without sharing saves.
TEST_F(classic_road, an_equations_only_run_saves_its_file_while_sharing_memory) {
    std::map<std::string, har_test::dumped> want;
    for (const std::string share : {"", "KorvineLU = no ;\nshare_memory yes ;\n"}) {
        SCOPED_TRACE(share);
        const std::string name = share.empty() ? "eqonly" : "eqshared";
        const auto r = run(name, "file ORMASETS = sets.har ;\nfile ORMADATA = data.har ;\nfile ORMAPARM = par.har ;\n"
                                 "file ORMAOUT = " + name + "-out.har ;\nlog file = " + name + ".log ;\n"
                                 "simulation = no ;\nequations file = " + name + " ;\n" + share);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(contains(r.out, " [Sharing memory.]"), !share.empty()) << r.out;
        EXPECT_FALSE(contains(r.out, "Update Work file")) << r.out;
        auto saved = headers(name + ".eq4");
        std::erase_if(saved, [](const auto& h) { return h.first.rfind("XX", 0) == 0; });  // when it was made
        ASSERT_TRUE(saved.contains("NONZ"));
        if (want.empty()) want = saved;
        ASSERT_EQ(saved.size(), want.size());
        for (const auto& [head, h] : want) {
            ASSERT_TRUE(saved.contains(head)) << head;
            EXPECT_EQ(saved.at(head).values, h.values) << head;
        }
    }
}

}  // namespace

namespace {

using namespace ormasim_run;

// A copy of the program beside a table file whose occurrence list (EOIN) names another variable
// of the equation E_ueprivev in place of ypbv: the later step's new entry of ypbv in that
// equation then finds no submatrix to add under debug switch 149, a damaged table file the
// run names by its headers, ending as the user's error.
TEST_F(classic_road, a_table_file_without_the_submatrix_of_a_new_entry_is_the_users_error) {
    const fs::path built = fs::path(ORMASIM_PROGRAM).parent_path();
    const auto tables = har_test::headers_of(built.string(), "ormasim.axt");
    const std::vector<std::string> variables = tables.at("VCNM").texts(), equations = tables.at("EQNM").texts();
    const std::vector<std::string>& counts = tables.at("ENSB").values;
    const std::vector<std::string>& occurrences = tables.at("EOIN").values;
    const auto number = [](const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int32_t>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
    };
    const int32_t equation = number(equations, "E_ueprivev"), variable = number(variables, "ypbv"),
                  other = number(variables, "uepribv");
    std::size_t before = 0;
    for (int32_t e = 1; e < equation; ++e) before += std::stoul(counts[static_cast<std::size_t>(e - 1)]);
    const std::size_t end = before + std::stoul(counts[static_cast<std::size_t>(equation - 1)]);
    std::size_t triple = before;
    while (triple < end && std::stoi(occurrences[3 * triple]) != variable) ++triple;
    ASSERT_LT(triple, end);

    // Integers of a header start 32 bytes into its data record.
    std::string axt = test_support::read_file((built / "ormasim.axt").string());
    const std::size_t at = test_support::body_after_record(axt, "EOIN", 2) + 32 + 4 * 3 * triple;
    int32_t word = 0;
    std::memcpy(&word, axt.data() + at, 4);
    ASSERT_EQ(word, variable);
    test_support::set_word(axt, at, other);
    const fs::path where = in("eoin");
    fs::create_directories(where / "tmp");
    for (const char* f : {"sets.har", "data.har", "par.har"}) fs::copy_file(in(f), where / f);
    fs::copy_file(ORMASIM_PROGRAM, where / "ormasim");
    fs::copy_file(built / "ormasim.axs", where / "ormasim.axs");
    std::ofstream(where / "ormasim.axt", std::ios::binary) << axt;
    std::ofstream(where / "eoin.cmf")
        << command_file("eoin", "gragg", "2 4 6", shock, "KorvineLU = no ;\ndebug options = 149 ;\n");
    const auto r = test_support::run_child((where / "ormasim").string(), {"-cmf", "eoin.cmf"}, where.string(), "",
                                           {"TEMP=" + (where / "tmp").string()});
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, " %% Headers 'ENSB' and 'EOIN' of the auxiliary table file list no submatrix of "
                                "variable 'ypbv' in equation 'E_ueprivev', where the LHS has an entry of it: the "
                                "table file is damaged.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:MGSIM3SM)\n (E-Did not find submatrix)\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(where / "eoin.sl4"));
}

}  // namespace

namespace {

// Debug switch 53 hands the saving of the pivots to the analysis; the pivots modified in memory
// at a later step (a new entry in the diagonal blocks at step 2 of an Euler 3) are still
// written, so step 3 reads them back and the run ends with the results of the run without the
// switch, bit for bit (the factorisation with the saved pivots does the same arithmetic).
TEST_F(classic_road, debug_switch_53_still_writes_the_pivots_modified_in_memory) {
    const auto plain = run("plain", command_file("plain", "euler", "3", shock, "KorvineLU = no ;\n"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    const auto with = run("d53", command_file("d53", "euler", "3", shock, "KorvineLU = no ;\ndebug options = 53 ;\n"));
    ASSERT_EQ(with.exit_status, 0) << with.out;
    EXPECT_TRUE(contains(with.out, " [ModifyPivotInfo is true. Writing pivot info in MGSIM.]")) << with.out;
    EXPECT_EQ(cums("d53"), cums("plain"));
}

}  // namespace
