// The classic solve road ("KorvineLU = no ;", with "M28 = yes ;" its LU28 form) against the
// default road on the power model: every solution method gives the same Solution file and
// updated data on all three roads, and the logs show how often each road analysed the LHS.
// The LHS of the power model is diagonal with entries of order one (condition about 3 in
// the worst step), so the roads agree to a few units in the last place of a float.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

struct road {
    const char* tag;
    const char* statements;
};

const std::vector<road> roads = {
    {"default", ""},
    {"lu48", "KorvineLU = no ;\n"},
    {"lu28", "KorvineLU = no ;\nM28 = yes ;\n"},
};

struct method_case {
    const char* name;
    const char* method_word;
    const char* steps;
    int factorised_calls;  // steps that factorise: the first step of calculations 2 and 3 reuse calculation 1's
};

// Gragg's calculations have one pass more than their steps.
const std::vector<method_case> methods = {
    {"johansen", "johansen", "1", 1},
    {"euler", "euler", "2 4 6", 1 + 1 + 3 + 5},
    {"midpoint", "midpoint", "2 4 6", 1 + 1 + 3 + 5},
    {"gragg", "gragg", "2 4 6", 1 + 2 + 4 + 6},
};

void expect_close(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Each road factorises by its own routines: the arithmetic differs.
        EXPECT_NEAR(got[i], want[i], 4.0f * 1.2e-7f * std::max(1.0f, std::fabs(want[i]))) << what << " " << i;
    }
}

class power_classic_road : public power_fixture {};

TEST_F(power_classic_road, every_method_agrees_with_the_default_road) {
    for (const method_case& m : methods) {
        SCOPED_TRACE(m.name);
        std::vector<float> cums_default;
        std::vector<std::vector<float>> data_default;
        int status_default = -1;
        for (const road& r : roads) {
            SCOPED_TRACE(r.tag);
            const std::string name = std::string(m.name) + "-" + r.tag;
            const auto result = run(name, command_file(name, m.method_word, m.steps, r.statements));
            const auto h = headers(name + ".sl4");
            ASSERT_TRUE(h.contains("CUMS")) << result.out;
            const auto u = headers(name + "-upd.har");
            std::vector<std::vector<float>> data;
            for (const char* head : {"UVAL", "VVAL", "XVAL", "YVAL"}) data.push_back(u.at(head).reals());
            if (std::string(r.tag) == "default") {
                status_default = result.exit_status;
                cums_default = h.at("CUMS").reals();
                data_default = data;
                continue;
            }
            EXPECT_EQ(result.exit_status, status_default) << result.out;
            expect_close(h.at("CUMS").reals(), cums_default, "CUMS");
            for (std::size_t i = 0; i < data.size(); ++i) expect_close(data[i], data_default[i], "updated data");
        }
    }
}

// Both classic forms analyse the first step only and refactorise every later one with its
// pivots (the first step of calculations 2 and 3 is solved with calculation 1's); with
// "NRP = yes ;" they analyse every step. Each factorised step says which it did.
// "share_memory yes ;" lets the solve have the coefficients' memory: before each solve their
// values go to the Update Work file and the coefficients are freed, after it they are
// allocated again and read back. The results are those of the default road only if every
// value came back; the file is removed after each read unless debug option 124 keeps it.
TEST_F(power_classic_road, shared_coefficient_memory_sets_the_values_aside_over_each_solve) {
    const auto plain = run("plain", command_file("plain", "gragg", "2 4 6"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "removed");
        const std::string name = keep ? "kept" : "shared";
        const std::string extra = std::string("KorvineLU = no ;\nshare_memory yes ;\n") +
                                  (keep ? "debug options = 124 ;\n" : "");
        const auto r = run(name, command_file(name, "gragg", "2 4 6", extra));
        ASSERT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, " [Sharing memory.]"));
        // Gragg's 2, 4 and 6 steps solve 3 + 5 + 7 times; each write is read back before the next.
        const std::string write = "(Writing the Update Work file.)";
        const std::string read = "(Reading the Update Work file.)";
        EXPECT_EQ(count_of(r.out, write), 15u) << r.out;
        EXPECT_EQ(count_of(r.out, read), 15u);
        for (std::size_t at = r.out.find(write); at != std::string::npos; at = r.out.find(write, at + 1)) {
            const std::size_t back = r.out.find(read, at);
            ASSERT_NE(back, std::string::npos);
            EXPECT_LT(back, r.out.find(write, at + 1));
        }
        expect_close(headers(name + ".sl4").at("CUMS").reals(), headers("plain.sl4").at("CUMS").reals(), "CUMS");
        const auto u = headers(name + "-upd.har");
        const auto want = headers("plain-upd.har");
        for (const char* head : {"UVAL", "VVAL", "XVAL", "YVAL"}) {
            expect_close(u.at(head).reals(), want.at(head).reals(), head);
        }
        EXPECT_EQ(fs::exists(dir.file(name + ".uwk")), keep);
    }
}

TEST_F(power_classic_road, later_steps_reuse_the_first_steps_pivots) {
    struct reuse_case {
        const char* tag;
        const char* statements;
        const char* analysis_line;
        bool reuse;
    };
    const char* lu48_analysis = " [Calling LU48AG with LHSNZ=2.]";
    const char* lu28_analysis = "(After LU decomposition by LU28A, the total number of";
    const std::vector<reuse_case> cases = {
        {"lu48-reuse", "KorvineLU = no ;\n", lu48_analysis, true},
        {"lu48-nrp", "KorvineLU = no ;\nNRP = yes ;\n", lu48_analysis, false},
        {"lu28-reuse", "KorvineLU = no ;\nM28 = yes ;\n", lu28_analysis, true},
        {"lu28-nrp", "KorvineLU = no ;\nM28 = yes ;\nNRP = yes ;\n", lu28_analysis, false},
    };
    for (const method_case& m : methods) {
        for (const reuse_case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + " " + c.tag);
            const std::string name = std::string(m.name) + "-" + c.tag;
            run(name, command_file(name, m.method_word, m.steps, c.statements));
            const std::string text = log(name);
            const std::size_t fresh = count_of(text, c.analysis_line);
            const std::size_t reused = count_of(text, "(Calculating the LU decomposition reusing pivots.)");
            const auto calls = static_cast<std::size_t>(m.factorised_calls);
            EXPECT_EQ(fresh + reused, calls) << text;
            EXPECT_EQ(fresh, c.reuse ? 1u : calls) << text;
            EXPECT_EQ(count_of(text, "(For information only - reusing pivots unsuccessful."), 0u) << text;
        }
    }
}

// Until the Command file says otherwise the classic road keeps adding to the entries whose
// pivots it holds (the store is not shared): debug switch 47 names the strategy in force at
// every step, and only the statements "pivots keep adding LU48" and "pivots modify LU48" turn
// to the other strategies.
TEST_F(power_classic_road, the_pivot_reuse_strategy_by_default_and_as_the_command_file_sets_it) {
    const char* keep_adding = "[Release 10 reuse of pivots idea - always increase";
    const char* not_adding = "** KeepAddingToRUPivLHSLU48 is false. **";
    const char* release9 = "so get Rel 9 reuse of pivots strategy. **";
    struct strategy_case {
        const char* tag;
        const char* statements;
        const char* said;
    };
    const std::vector<strategy_case> cases = {
        {"default", "", keep_adding},
        {"keep-adding-yes", "pivots keep adding LU48 = yes ;\n", keep_adding},
        {"keep-adding-no", "pivots keep adding LU48 = no ;\n", not_adding},
        {"neither", "pivots keep adding LU48 = no ;\npivots modify LU48 = no ;\n", release9},
    };
    for (const strategy_case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string name = std::string("strategy-") + c.tag;
        const auto r = run(name, command_file(name, "euler", "2", std::string("KorvineLU = no ;\ndebug options = 47 ;\n") +
                                                                     c.statements));
        EXPECT_EQ(r.exit_status, 0) << r.out;
        const std::string text = log(name);
        for (const char* line : {keep_adding, not_adding, release9}) {
            EXPECT_EQ(count_of(text, line), line == c.said ? 2u : 0u) << line << "\n" << text;
        }
    }
}

// The developer switches of the formed LHS: 177 factorises the first LHS six ways, reports
// each way's time and least store sizes in the passes' order and ends the run normally; 101
// ends the run at once with its error.
TEST_F(power_classic_road, the_lu_alternatives_test_and_the_stop_switch) {
    const auto r = run("alternatives", command_file("alternatives", "euler", "2", "KorvineLU = no ;\ndebug options = 177 ;\n"));
    EXPECT_EQ(r.exit_status, 0) << r.out;
    const std::vector<std::string> lines = {
        "CPU for LU decomp of LHS using LU48 was ",
        "CPU for LU decomp of transpose of LHS using LU48 was ",
        "CPU for LU decomp of LHS using LU28 was ",
        "CPU for LU decomp of transpose of LHS using LU28 was ",
        "CPU for LU decomp via LU48 and Markowitz pivots was ",
        "CPU for LU decomp of transpose via LU48 and Markowitz was ",
    };
    std::size_t at = 0;
    for (std::size_t pass = 0; pass < lines.size(); ++pass) {
        SCOPED_TRACE(pass + 1);
        const std::size_t found = r.out.find(lines[pass], at);
        ASSERT_NE(found, std::string::npos) << r.out;
        const std::string sizes = r.out.substr(found, r.out.find('.', r.out.find("Min value", found) + 30) - found);
        EXPECT_TRUE(contains(sizes, pass == 2 || pass == 3 ? "Min value of MMNZ1=MMNZ2 is " : "Min value of MMNZ=MMNZ1 is "))
            << sizes;
        at = found + 1;
    }
    EXPECT_EQ(count_of(r.out, "(Beginning simulation for pass number 2"), 0u) << r.out;

    const auto stop = run("stop101", command_file("stop101", "euler", "2", "KorvineLU = no ;\ndebug options = 101 ;\n"));
    EXPECT_EQ(stop.exit_status, 1) << stop.out;
    EXPECT_TRUE(contains(stop.out, " (ERROR RETURN FROM ROUTINE:MGSIM)\n (E-Need to fix up DEBG option 101 - open transparent)"))
        << stop.out;
    EXPECT_FALSE(contains(stop.out, "(Calculating the LU decomposition.)")) << stop.out;

    // Switch 170 lists the formed LHS of each step: E_v = c_v - 3 U U c_u and E_y = p_y - 3 p_x
    // have the endogenous columns c_v and p_y, one entry of 1 each.
    const auto dump = run("dump170", command_file("dump170", "euler", "2", "KorvineLU = no ;\ndebug options = 170 ;\n"));
    EXPECT_EQ(dump.exit_status, 0) << dump.out;
    EXPECT_EQ(count_of(dump.out, "\n DEBG(170). 2 (TOTROW+1) COLPTR values follow:\n"), 2u) << dump.out;
    EXPECT_EQ(count_of(dump.out, "\n LHSNZ=2, TOTROW=2. Nonzeros in LHS follow in order EQCOEF,EQROW.\n"), 2u) << dump.out;
}

// Debug switch 170 lists the left-hand side before its factorisation: the column pointers,
// then the nonzeros and their rows, each as a plain array listing (five to a row).
TEST_F(power_classic_road, debug_switch_170_lists_the_left_hand_side) {
    const auto r = run("listed", command_file("listed", "euler", "1", "KorvineLU = no ;\ndebug options = 170 ;\n"));
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "\n DEBG(170). 2 (TOTROW+1) COLPTR values follow:\n   1  2  3\n"
                                " LHSNZ=2, TOTROW=2. Nonzeros in LHS follow in order EQCOEF,EQROW.\n"
                                "   1.0000000       1.0000000\n   1  2\n"))
        << r.out;
}

// Each pass of the alternatives test reports its factorisation as a step does: the least
// store sizes (LU48) or the number of entries (LU28A), the CPU time and, under debug switch 2,
// the statistics of the diagonal and off-diagonal blocks, before the next pass begins.
TEST_F(power_classic_road, each_pass_of_the_lu_alternatives_test_reports_its_factorisation) {
    const std::string name = "alternatives-statistics";
    const auto r = run(name, command_file(name, "euler", "2", "KorvineLU = no ;\ndebug options = 177 2 ;\n"));
    EXPECT_EQ(r.exit_status, 0) << r.out;
    const std::string text = log(name);
    const std::vector<std::string> headings = {
        "---> LU decomposing LHS using LU48\n",
        "---> LU decomposing transpose of LHS using LU48\n",
        "---> LU decomposing LHS using LU28\n",
        "---> LU decomposing transpose of LHS using LU28\n",
        "---> LU decomposing LHS using LU48 and Markowitz pivots\n",
        "---> LU decomposing transpose of LHS using LU48 and Markowitz pivots\n",
        "CPU for LU decomp of LHS using LU48 was ",
    };
    std::vector<std::size_t> at;
    for (const std::string& h : headings) {
        at.push_back(text.find(h, at.empty() ? 0 : at.back()));
        ASSERT_NE(at.back(), std::string::npos) << h << "\n" << text;
    }
    for (std::size_t pass = 0; pass < 6; ++pass) {
        SCOPED_TRACE(pass + 1);
        const std::string part = text.substr(at[pass], at[pass + 1] - at[pass]);
        const bool lu28 = pass == 2 || pass == 3;
        const std::vector<std::string> lines =
            lu28 ? std::vector<std::string>{"(After LU decomposition by LU28A, the total number of",
                                            " [CPU time for LU decomposition is ",
                                            "[Information about diagonal and off-diagonal blocks.] ----",
                                            " (Largest diagonal block is of order ",
                                            " (Largest number of nonzeros in diagonal block after LU is ",
                                            "[End of info about diagonal and off-diagonal blocks.] ----"}
                 : std::vector<std::string>{" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is ",
                                            " [CPU time for LU decomposition is ",
                                            "[Information about diagonal and off-diagonal blocks.] ----",
                                            " (Largest number of nonzeros in non-triang block before LU is ",
                                            " nonzeros in the off-diagonal blocks.)",
                                            "[End of info about diagonal and off-diagonal blocks.] ----"};
        std::size_t from = 0;
        for (const std::string& line : lines) {
            const std::size_t found = part.find(line, from);
            EXPECT_NE(found, std::string::npos) << line << "\n" << part;
            if (found != std::string::npos) from = found + 1;
        }
    }
}

// Debug option 170 on the classic road lists the LHS before its factorisation: the column
// starts and the rows as integers, the values as reals, five a line.
TEST_F(power_classic_road, debug_170_lists_the_lhs) {
    const auto r = run("listed", command_file("listed", "johansen", "1", "KorvineLU = no ;\ndebug options = 170 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " DEBG(170). 2 (TOTROW+1) COLPTR values follow:\n   1  2  3\n"
                                " LHSNZ=2, TOTROW=2. Nonzeros in LHS follow in order EQCOEF,EQROW.\n"
                                "   1.0000000       1.0000000\n   1  2\n"))
        << r.out;
}

}  // namespace

// Automatic accuracy that redoes the first subinterval on the classic road with shared
// memory: the redo gives the nonzero store back, and the redone first step takes the
// attempt's matrix and factors back from the work files without organising any equations.
// Each form ends as the run without sharing does (3 figures at 100 % are out of reach, so
// "E-Accuracy too low"), with the same results.
TEST_F(power_classic_road, a_subinterval_redone_under_shared_memory_ends_as_without_it) {
    const std::string accuracy = "automatic accuracy = yes ;\naccuracy figures = 3 ;\naccuracy percent = 100 ;\n"
                                 "KorvineLU = no ;\n";
    for (const char* form : {"", "M28 = yes ;\n", "NRP = yes ;\n"}) {
        SCOPED_TRACE(form);
        std::vector<float> cums[2];
        for (const bool shared : {false, true}) {
            const std::string name = shared ? "shared" : "plain";
            const auto r = run(name, command_file(name, "euler", "1 2 3",
                                                  accuracy + form + (shared ? "share_memory yes ;\n" : "")));
            EXPECT_EQ(r.exit_status, 1) << r.out;
            EXPECT_TRUE(contains(r.out, "+++>  Redoing subinterval number 1.")) << r.out;
            EXPECT_TRUE(contains(r.out, "(E-Accuracy too low)")) << r.out;
            const auto h = headers(name + ".sl4");
            ASSERT_TRUE(h.contains("CUMS")) << r.out;
            cums[shared ? 1 : 0] = h.at("CUMS").reals();
        }
        EXPECT_EQ(cums[1], cums[0]);
    }
}

// Automatic accuracy keeps the first step's factors for the later calculations; with scaled
// equations their scale factors are kept beside them. Each classic form with shared memory
// ends with the results of the run without it, bit for bit.
TEST_F(power_classic_road, scaled_first_step_factors_under_shared_memory_give_the_same_results) {
    const std::string options = "automatic accuracy = yes ;\nscale equations = yes ;\nKorvineLU = no ;\n";
    for (const char* form : {"", "M28 = yes ;\n"}) {
        SCOPED_TRACE(form);
        for (const char* sharing : {"share_memory yes ;\n", "share_memory yes no_coeff ;\n"}) {
            SCOPED_TRACE(sharing);
            std::vector<float> cums[2];
            for (const bool shared : {false, true}) {
                const std::string name = shared ? "shared" : "plain";
                const auto r = run(name, command_file(name, "gragg", "2 4 6",
                                                      options + form + (shared ? sharing : "")));
                ASSERT_EQ(r.exit_status, 0) << r.out;
                cums[shared ? 1 : 0] = headers(name + ".sl4").at("CUMS").reals();
            }
            EXPECT_EQ(cums[1], cums[0]);
        }
    }
}

// The command-line keys -likeserv1 and -likeserv2 make a single run start the second step of
// a calculation from the first step's pivots, as a servant does: -likeserv1 only in the last
// calculation, -likeserv2 in every later one; the LU48 road says so just before that step.
TEST_F(power_classic_road, like_servant_keys_start_second_steps_from_the_first_steps_pivots) {
    struct key_case {
        std::vector<std::string> words;
        const char* message;
        std::vector<const char*> steps;  // the step whose begin message follows each
    };
    const char* second_of_5 = "(Beginning simulation for pass number 2 of a 5-pass simulation.)";
    const char* second_of_7 = "(Beginning simulation for pass number 2 of a 7-pass simulation.)";
    const std::vector<key_case> cases = {
        {{}, " LikeServ", {}},
        {{"-likeserv1"}, " LikeServ1 set so starting this KMSTSL at PIV1, LH1\n", {second_of_7}},
        {{"-likeserv2"}, " LikeServ2 set so starting this KMSTSL at PIV1, LH1\n", {second_of_5, second_of_7}},
    };
    std::vector<float> want;
    for (const key_case& c : cases) {
        const std::string name = c.words.empty() ? "single" : c.words[0].substr(1);
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "gragg", "2 4 6", "KorvineLU = no ;\n"), c.words);
        ASSERT_EQ(r.exit_status, 0) << r.out;
        ASSERT_EQ(count_of(r.out, c.message), c.steps.size()) << r.out;
        std::size_t at = 0;
        for (const char* step : c.steps) {
            at = r.out.find(c.message, at) + std::string(c.message).size();
            EXPECT_EQ(r.out.find(step, at), r.out.find("(Beginning simulation", at)) << r.out.substr(at, 300);
        }
        const auto cums = headers(name + ".sl4").at("CUMS").reals();
        if (want.empty()) want = cums;
        else expect_close(cums, want, "CUMS");
    }
}
