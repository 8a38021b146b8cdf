// The power program over several subintervals, fixed or chosen by automatic accuracy, run as
// a user runs it and read back with the independent header-array reader. The exact answer is
// known (c_v = 7, p_y = 700; U and X end at 2, V and Y at 8), so splitting the simulation
// must bring the results at least as close to it as one subinterval does. A subinterval that
// automatic accuracy rejects and repeats must start again from exactly the state its first
// attempt started from: the run gives, bit for bit, what a run that took the repeat's length
// at once gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using namespace power_test;

std::string command_file(const std::string& name, const std::string& method, const std::string& steps,
                         const std::string& extra) {
    command_options o;
    o.description = "subintervals of the power model";
    return power_test::command_file(name, method, steps, extra, o);
}

// What a run left: the cumulative results c_v and p_y, and U, V, X, Y updated.
struct results {
    std::vector<float> cums;
    std::array<float, 4> data{};
};

class power_accuracy : public power_fixture {
protected:
    results read(const std::string& name) {
        results r;
        const auto sl4 = har_test::headers_of(dir.str(), name + ".sl4");
        EXPECT_TRUE(sl4.contains("CUMS")) << name;
        if (sl4.contains("CUMS")) r.cums = sl4.at("CUMS").reals();
        const auto upd = har_test::headers_of(dir.str(), name + "-upd.har");
        const std::array<std::string, 4> heads{"UVAL", "VVAL", "XVAL", "YVAL"};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(upd.contains(heads[i])) << name << " " << heads[i];
            if (upd.contains(heads[i]) && !upd.at(heads[i]).reals().empty()) r.data[i] = upd.at(heads[i]).reals()[0];
        }
        return r;
    }

    std::string text_of(const std::string& file) {
        std::ifstream in(dir.file(file));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The independent reader's dump of a file with what names the run or its time taken out.
    // The command line and the Command file's text differ by design.
    std::vector<std::string> comparable_dump(const std::string& file, const std::string& name) {
        std::vector<std::string> out;
        bool skip = false;
        for (std::string line : har_test::oracle_dump_lines(dir.str(), file)) {
            if (line.starts_with("header ")) skip = line.starts_with("header CMDL ") || line.starts_with("header CMDF ");
            if (!(skip && line.starts_with("values"))) out.push_back(neutral(line, name));
        }
        return out;
    }

    std::vector<std::string> comparable_lines(const std::string& file, const std::string& name) {
        std::vector<std::string> out;
        for (const std::string& line : test_support::lines_of(text_of(file))) out.push_back(neutral(line, name));
        return out;
    }

    static std::string neutral(std::string line, const std::string& name) {
        static const std::regex time("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
        line = std::regex_replace(line, time, "hh:mm:ss");
        for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at)) {
            line.replace(at, name.size(), "RUN");
        }
        return line;
    }
};

constexpr double exact_cv = 7.0, exact_py = 700.0;
constexpr std::array<double, 4> exact_data{2.0, 8.0, 2.0, 8.0};

double error_of(const results& r) {
    if (r.cums.size() != 2) return 1e30;
    double e = std::max(std::fabs(r.cums[0] - exact_cv) / exact_cv, std::fabs(r.cums[1] - exact_py) / exact_py);
    for (std::size_t i = 0; i < 4; ++i) e = std::max(e, std::fabs(r.data[i] - exact_data[i]) / exact_data[i]);
    return e;
}

// The updated data agree with the results: V moves by c_v, Y by the percentage p_y.
void expect_consistent(const results& r, const std::string& what) {
    ASSERT_EQ(r.cums.size(), 2u) << what;
    EXPECT_NEAR(r.data[1], 1.0 + r.cums[0], 2e-6 * 8.0) << what;
    EXPECT_NEAR(r.data[3], 1.0 + r.cums[1] / 100.0, 2e-6 * 8.0) << what;
}

TEST_F(power_accuracy, fixed_subintervals_come_at_least_as_close_to_the_exact_answer) {
    // Euler's method with two step counts: three would judge its accuracy too low to go on
    // after the first subinterval.
    struct method_case {
        const char* method;
        const char* steps;
        double worst;  // the relative error one subinterval may have at most
    };
    for (const method_case& m : {method_case{"gragg", "2 4 6", 5e-2}, method_case{"euler", "4 8", 1e-1},
                                 method_case{"midpoint", "2 4 6", 1e-1}}) {
        double before = 0.0;
        for (int subintervals = 1; subintervals <= 3; ++subintervals) {
            const std::string name = std::string(m.method) + std::to_string(subintervals);
            SCOPED_TRACE(name);
            const auto r = run(name, command_file(name, m.method, m.steps,
                                                  "subintervals = " + std::to_string(subintervals) + " ;\n"));
            ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
            if (subintervals > 1) {
                EXPECT_TRUE(contains(r.out, " +++>  Beginning subinterval number " + std::to_string(subintervals) + "."));
                EXPECT_TRUE(contains(r.out, "-pass calculation, subinterval 2."));
                EXPECT_TRUE(contains(r.out, "(Writing the Interval Work file.)"));
            } else {
                EXPECT_FALSE(contains(r.out, "Beginning subinterval number"));
            }
            const results got = read(name);
            expect_consistent(got, name);
            const double e = error_of(got);
            EXPECT_LT(e, m.worst);
            // Splitting never moves away from the answer (beyond the rounding of the results).
            if (subintervals > 1) {
                EXPECT_LE(e, before + 2e-6) << e << " after " << before;
            }
            before = e;
        }
        EXPECT_LT(before, m.worst / 5);
    }
}

TEST_F(power_accuracy, subtotals_over_subintervals_add_up) {
    const auto r = run("split", command_file("split", "gragg", "2 4 6",
                                             "subintervals = 3 ;\nsubtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = har_test::headers_of(dir.str(), "split.sl4");
    ASSERT_TRUE(h.contains("001S") && h.contains("002S") && h.contains("CUMS"));
    const std::vector<float> s1 = h.at("001S").reals(), s2 = h.at("002S").reals(), cums = h.at("CUMS").reals();
    ASSERT_EQ(s1.size(), 2u);
    ASSERT_EQ(s2.size(), 2u);
    // The shock to U moves only c_v, the shock to X only p_y.
    EXPECT_EQ(s1[0], cums[0]);
    EXPECT_EQ(s1[1], 0.0f);
    EXPECT_EQ(s2[0], 0.0f);
    EXPECT_EQ(s2[1], cums[1]);
    EXPECT_NEAR(cums[1], exact_py, 0.5);
}

TEST_F(power_accuracy, automatic_accuracy_reaches_the_required_figures_and_reports_them) {
    const auto r = run("auto", command_file("auto", "gragg", "2 4 6", "automatic accuracy = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    // Subintervals grow or shrink as the figures allow; each accepted one is announced and
    // logged, and the last reports the whole simulation done.
    const std::size_t accepted = count_of(r.out, " is sufficient - accuracy was ");
    EXPECT_GE(accepted, 2u) << r.out;
    EXPECT_EQ(count_of(r.out, " +++>  Redoing subinterval number "), count_of(r.out, " not sufficient - accuracy was "));
    EXPECT_TRUE(contains(r.out, " (Now have completed the whole simulation.)"));
    // Every factorisation says where the subinterval stands in the simulation.
    EXPECT_EQ(count_of(r.out, " [Completed "), count_of(r.out, " (Calculating the LU decomposition.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "\n  [Completed 0.000000 percent of the whole sim. Subint 1 will do ")) << r.out;
    // Each subinterval's figures are condensed into its face numbers before the verdict.
    EXPECT_GE(count_of(r.out, " Variable accuracy \"face\" number is "), accepted);
    EXPECT_TRUE(contains(r.out, "[Deallocated MMNZ memory before MGCMST call (MGGSEND1).]"));
    EXPECT_FALSE(contains(r.out, "(MGGSBS1)"));
    const std::vector<std::string> aal = test_support::lines_of(text_of("auto.aal"));
    ASSERT_EQ(aal.size(), accepted);
    for (std::size_t i = 0; i < aal.size(); ++i) {
        EXPECT_TRUE(aal[i].starts_with(" Subinterval " + std::to_string(i + 1) + ". Completed ")) << aal[i];
    }
    EXPECT_TRUE(contains(aal.back(), ". Completed 100")) << aal.back();
    const results got = read("auto");
    expect_consistent(got, "auto");
    // At least as close as the fixed split into two.
    const auto fixed = run("two", command_file("two", "gragg", "2 4 6", "subintervals = 2 ;\n"));
    ASSERT_EQ(fixed.exit_status, 0) << fixed.out;
    EXPECT_LE(error_of(got), error_of(read("two")) + 2e-6);
    EXPECT_LT(error_of(got), 1e-5);
}

// Automatic accuracy cannot work with Newton's method or with solutions saved at the steps:
// such a run is refused before its first pass and leaves no results. (Without the final
// updates the power model's post-simulation statements refuse the run first.)
TEST_F(power_accuracy, automatic_accuracy_is_refused_with_options_it_cannot_work_with) {
    const struct {
        std::string name;
        std::string statement;
        std::string message;
        std::string error;
    } cases[] = {
        {"autnwt", "NWT = yes ;\n", " %% Automatic accuracy cannot be used with Newton's method.",
         "E-Aut acc and Newton incompatible"},
        {"autsup", "SUP = all ;\n", " %% Automatic accuracy cannot be used when SUP or SSL are selected.",
         "E-Aut acc and SUP,SSL incompatible"},
        {"autssl", "SSL = last ;\n", " %% Automatic accuracy cannot be used when SUP or SSL are selected.",
         "E-Aut acc and SUP,SSL incompatible"},
    };
    for (const auto& c : cases) {
        const auto r =
            run(c.name, command_file(c.name, "gragg", "2 4 6", "automatic accuracy = yes ;\n" + c.statement));
        EXPECT_EQ(r.exit_status, 1) << c.name << "\n" << r.out;
        EXPECT_EQ(count_of(r.out, c.message), 1u) << c.name << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, c.error)) << c.name << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning pass number")) << c.name;
        EXPECT_FALSE(fs::exists(dir.file(c.name + ".sl4"))) << c.name;
        EXPECT_FALSE(fs::exists(dir.file(c.name + "-upd.har"))) << c.name;
    }
}

// The first subinterval (half the simulation) has 3 of its 4 data values at 4 figures: with
// 100 per cent required it is repeated at (75/100) 0.5/1.5 = 0.25, the length a run that
// starts with four subintervals takes at once.
TEST_F(power_accuracy, a_repeated_first_subinterval_gives_what_its_length_gives_at_once) {
    // With subtotals the results of the subintervals also pass through the ENS and PNS work
    // files.
    for (const std::string subtotals : {"", "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n"}) {
        SCOPED_TRACE(subtotals.empty() ? "without subtotals" : "with subtotals");
        const std::string settings = "automatic accuracy = yes ;\naccuracy percent = 100 ;\n"
                                     "extrapolation accuracy file = yes ;\n" + subtotals;
        const auto redone = run("q1rej", command_file("q1rej", "gragg", "2 4 6", settings + "subintervals = 2 ;\n"));
        ASSERT_EQ(redone.exit_status, 0) << redone.out << redone.err;
        ASSERT_TRUE(contains(redone.out, " Reducing subinterval length from 0.5000000 to 0.2500000.")) << redone.out;
        ASSERT_EQ(count_of(redone.out, " +++>  Redoing subinterval number 1."), 1u);
        const auto direct = run("q1dir", command_file("q1dir", "gragg", "2 4 6", settings + "subintervals = 4 ;\n"));
        ASSERT_EQ(direct.exit_status, 0) << direct.out << direct.err;
        EXPECT_FALSE(contains(direct.out, "Redoing"));
        for (const char* suffix : {".sl4", "-upd.har", ".slc"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(comparable_dump(std::string("q1rej") + suffix, "q1rej"),
                      comparable_dump(std::string("q1dir") + suffix, "q1dir"));
        }
        EXPECT_EQ(comparable_lines("q1rej.aal", "q1rej"), comparable_lines("q1dir.aal", "q1dir"));
        // The rejected report is gone from the accuracy file; the repeat is noted in its place.
        std::vector<std::string> xac = comparable_lines("q1rej.xac", "q1rej");
        const auto note = std::find(xac.begin(), xac.end(),
                                    " [Next subinterval was redone. Subinterval length reduced to 0.2500000.]");
        ASSERT_NE(note, xac.end());
        xac.erase(note - 1, note + 1);  // the note and the blank line written before it
        EXPECT_EQ(xac, comparable_lines("q1dir.xac", "q1dir"));
        if (!subtotals.empty()) {
            const auto h = har_test::headers_of(dir.str(), "q1rej.sl4");
            ASSERT_TRUE(h.contains("001S") && h.contains("002S"));
            EXPECT_EQ(h.at("001S").reals().at(0) + h.at("002S").reals().at(0), h.at("CUMS").reals().at(0));
            EXPECT_EQ(h.at("001S").reals().at(1) + h.at("002S").reals().at(1), h.at("CUMS").reals().at(1));
        }
    }
}

// The part of the output from the redo of a subinterval to the second pass of its first
// calculation: the redo's first step.
std::string first_step_of_redo(const std::string& out, int subinterval) {
    const std::size_t redo = out.find(" +++>  Redoing subinterval number " + std::to_string(subinterval) + ".");
    if (redo == std::string::npos) return "";
    const std::size_t second = out.find(" --->  Beginning pass number 2 of ", redo);
    return out.substr(redo, second == std::string::npos ? std::string::npos : second - redo);
}

// The test switch "-csiflud=K,M" cuts subinterval K short after the updates of the last pass
// of its calculation M, once: the subinterval is redone and the run ends as usual.
TEST_F(power_accuracy, the_command_line_cuts_a_subinterval_short_after_a_calculation) {
    const auto r = run("cut", command_file("cut", "gragg", "2 4 6", "automatic accuracy = yes ;\n"), {"-csiflud=1,2"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string line = "[CONTSI,RTSIOK set false after this KMSTSL (command line).]";
    EXPECT_EQ(count_of(r.out, line), 1u) << r.out;
    const std::size_t cut = r.out.find(line);
    ASSERT_NE(cut, std::string::npos);
    // After the last of the five passes of the 4-step calculation, before the 6-step one.
    EXPECT_LT(r.out.rfind(" --->  Beginning pass number 5 of 5-pass calculation", cut), cut);
    EXPECT_EQ(r.out.substr(0, cut).find("of 7-pass calculation"), std::string::npos);
    EXPECT_NE(r.out.find(" +++>  Redoing subinterval number 1.", cut), std::string::npos) << r.out;
    // Neither the 6-step calculation nor the extrapolation of the subinterval cut short is made.
    EXPECT_EQ(r.out.find("of 7-pass calculation", cut), r.out.find("of 7-pass calculation", r.out.find("Redoing", cut)));
    const std::vector<float> cums = headers("cut.sl4").at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    EXPECT_NEAR(cums[0], 7.0f, 1e-3f);
    EXPECT_NEAR(cums[1], 700.0f, 0.1f);
}

// Integer lists on the command line with more items, or more characters, than their readers
// hold are the user's error, refused as the list's own, not ended as an internal error.
TEST_F(power_accuracy, command_line_lists_too_long_for_their_readers_are_refused) {
    std::string many_steps = "-steps=1";
    for (int k = 0; k < 24; ++k) many_steps += ",1";
    const struct {
        std::string word, error;
    } cases[] = {
        {"-csiflud=1,2,3,4", "(E-Expect two integers after \"-csiflud=\")"},
        {"-csiflud=" + std::string(130, '1'), "(E-Expect two integers after \"-csiflud=\")"},
        {many_steps, "(E-Expect up to 3 integers after \"-steps=\" on command line)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto r = run("long", command_file("long", "gragg", "2 4 6", "automatic accuracy = yes ;\n"), {c.word});
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.error)) << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("long.sl4")));
    }
}

// A "-csiflud=" word that is not two whole numbers says what it was given.
TEST_F(power_accuracy, a_wrong_csiflud_word_says_what_it_was_given) {
    const struct {
        std::string value, given;
    } cases[] = {
        {"1,2,3,4", "but it was given 4 values: \"1,2,3,4\"."},
        {"2", "but it was given 1 value: \"2\"."},
        {"1,x", "but one of its two values is not a whole number: \"1,x\"."},
        {std::string(24, ',') + "3", "but it was given 25 values: \"" + std::string(24, ',') + "3\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto r = run("bad", command_file("bad", "gragg", "2 4 6", "automatic accuracy = yes ;\n"),
                           {"-csiflud=" + c.value});
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "  %% \"-csiflud=\" takes two whole numbers separated by a comma "
                                    "(subinterval,calculation),\n    " + c.given + "\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Expect two integers after \"-csiflud=\")")) << r.out;
    }
}

// A redo starts from the first step of its first attempt: the factors of its matrix come from
// the pivot work file, its right-hand sides from the shocked columns kept on the Equations work
// file (or from the Equations file the run saves), and its reads and formulas are not done
// again. Its results are those of a redo that computes everything again (debug switch 74),
// bit for bit, in the first subinterval and in a later one.
TEST_F(power_accuracy, a_redo_reuses_the_first_step_of_its_subinterval) {
    const std::string settings = "automatic accuracy = yes ;\n";
    const std::string pwk = " (Read LU decomposition from PWK file.)";
    const std::string reads = "[CPU for reads, formulas etc is ";
    struct reuse_case {
        std::string name, extra;
        std::vector<std::string> words;
        int subinterval;
    };
    const std::vector<reuse_case> cases{
        {"first", "accuracy percent = 100 ;\nsubintervals = 2 ;\n", {}, 1},
        // The first subinterval of a run that saves its Equations file takes the matrix from it.
        {"saved", "accuracy percent = 100 ;\nsubintervals = 2 ;\nequations file = eqsaved ;\n", {}, 1},
        {"later", "accuracy percent = 50 ;\nsubintervals = 4 ;\n", {"-aaflsi=3"}, 3},
    };
    for (const reuse_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reused = run(c.name, command_file(c.name, "gragg", "2 4 6", settings + c.extra), c.words);
        ASSERT_EQ(reused.exit_status, 0) << reused.out << reused.err;
        const std::string redo = first_step_of_redo(reused.out, c.subinterval);
        ASSERT_FALSE(redo.empty()) << reused.out;
        EXPECT_EQ(count_of(reused.out, pwk), 1u) << reused.out;
        EXPECT_TRUE(contains(redo, pwk)) << redo;
        EXPECT_FALSE(contains(redo, reads)) << redo;
        EXPECT_FALSE(contains(redo, "(Calculating the LU decomposition.)")) << redo;

        const std::string again = c.name + "74";
        const auto computed = run(again, command_file(again, "gragg", "2 4 6", settings + c.extra + "debug options = 74 ;\n"),
                                  c.words);
        ASSERT_EQ(computed.exit_status, 0) << computed.out << computed.err;
        const std::string redo74 = first_step_of_redo(computed.out, c.subinterval);
        ASSERT_FALSE(redo74.empty()) << computed.out;
        EXPECT_FALSE(contains(computed.out, pwk));
        EXPECT_TRUE(contains(redo74, reads)) << redo74;
        EXPECT_TRUE(contains(redo74, "(Calculating the LU decomposition.)")) << redo74;
        // The Command files differ by their last line.
        const auto results_of = [this](const std::string& file, const std::string& name) {
            std::vector<std::string> lines = comparable_dump(file, name);
            std::erase_if(lines, [](const std::string& line) { return line.starts_with("header CMDF "); });
            return lines;
        };
        for (const char* suffix : {".sl4", "-upd.har"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(results_of(c.name + suffix, c.name), results_of(again + suffix, again));
        }
    }
}

// A later subinterval deemed inaccurate from the command line, with half again the figures
// required, is repeated at the same length: the repeat must change nothing at all, the
// coefficients, extrapolated data and accuracy records it starts from included.
TEST_F(power_accuracy, a_repeated_later_subinterval_changes_nothing) {
    const std::string settings = "automatic accuracy = yes ;\naccuracy percent = 50 ;\nsubintervals = 4 ;\n"
                                 "extrapolation accuracy file = yes ;\n";
    struct switch_case {
        std::string word, which, deemed;
    };
    const std::vector<switch_case> cases{
        {"-aaflsi=2", "2", "[This subinterval deemed not sufficiently accurate (command line).]"},
        {"-aaflsi=3", "3", "[This subinterval deemed not sufficiently accurate (command line).]"},
        {"-aafllast", "", "[This subinterval (would have been the last) deemed"},
    };
    for (const switch_case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string name = "q2rej" + std::to_string(&c - cases.data());
        const auto redone = run(name, command_file(name, "gragg", "2 4 6", settings), {c.word});
        ASSERT_EQ(redone.exit_status, 0) << redone.out << redone.err;
        ASSERT_TRUE(contains(redone.out, c.deemed)) << redone.out;
        ASSERT_EQ(count_of(redone.out, " +++>  Redoing subinterval number " + c.which), 1u) << redone.out;
        EXPECT_FALSE(contains(redone.out, "Reducing subinterval length"));
        if (!fs::exists(dir.file("q2one.sl4"))) {
            const auto once = run("q2one", command_file("q2one", "gragg", "2 4 6", settings));
            ASSERT_EQ(once.exit_status, 0) << once.out << once.err;
            EXPECT_FALSE(contains(once.out, "Redoing"));
        }
        for (const char* suffix : {".sl4", "-upd.har", ".slc"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(comparable_dump(name + suffix, name), comparable_dump(std::string("q2one") + suffix, "q2one"));
        }
        EXPECT_EQ(comparable_lines(name + ".xac", name), comparable_lines("q2one.xac", "q2one"));
        EXPECT_EQ(comparable_lines(name + ".aal", name), comparable_lines("q2one.aal", "q2one"));
    }
}

// Debug switch 6 keeps the intermediate files; a last subinterval deemed inaccurate is still
// redone from an updated file cut back, so the run ends as it does without the switch.
TEST_F(power_accuracy, a_redone_last_subinterval_under_debug_6_writes_its_updated_file_once) {
    const std::string settings = "automatic accuracy = yes ;\n";
    const auto plain = run("l6no", command_file("l6no", "gragg", "2 4 6", settings), {"-aafllast"});
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto kept = run("l6yes", command_file("l6yes", "gragg", "2 4 6", settings + "debug options = 6 ;\n"),
                          {"-aafllast"});
    ASSERT_EQ(kept.exit_status, 0) << kept.out << kept.err;
    EXPECT_FALSE(contains(kept.out, "Duplicate headers")) << kept.out;
    // The Command files differ by their last line.
    const auto results_of = [this](const std::string& file, const std::string& name) {
        std::vector<std::string> lines = comparable_dump(file, name);
        std::erase_if(lines, [](const std::string& line) { return line.starts_with("header CMDF "); });
        return lines;
    };
    for (const char* suffix : {".sl4", "-upd.har", ".slc", "-gap.har"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(results_of("l6yes" + std::string(suffix), "l6yes"), results_of("l6no" + std::string(suffix), "l6no"));
    }
    EXPECT_EQ(order("l6yes-upd.har"), order("l6no-upd.har"));
}

// The power model with a Newton variable: each equation carries its levels error times
// $del_Newton, so a correction pass takes V back to U^3 and Y back to X^3 from where the
// Euler steps left them.
std::string newton_command_file(const std::string& name, const std::string& method, const std::string& extra,
                                const std::string& steps = "4") {
    command_options o;
    o.closure = "exogenous c_u p_x $del_Newton ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";
    o.description = "Newton corrections";
    o.gap_file = false;
    return power_test::command_file(name, method, steps, extra, o);
}

// The NWT option: the corrections are asked for at the terminal at each Euler step (here a
// correction added to the first step and one more pass after it, the usual shocks alone
// afterwards), and Euler's method is needed.
TEST_F(power_accuracy, the_nwt_option_asks_for_the_corrections_of_each_step) {
    const std::string program = test_support::test_program("newton_test_model");
    const auto asked = run("asked", newton_command_file("asked", "euler", "NWT = yes ;\n"), {}, program,
                           "c\n1\nu\n0\nu\n0\nu\n0\n");
    ASSERT_EQ(asked.exit_status, 0) << asked.out << asked.err;
    const std::string question = "  Do you want to\n     give the usual shocks                        [u] or\n"
                                 "     add a Newton correction to the usual shocks  [c], or";
    EXPECT_EQ(count_of(asked.out, question), 4u) << asked.out;
    EXPECT_EQ(count_of(asked.out, "  How many (if any) subsequent Newton corrections do you want?"), 4u) << asked.out;
    EXPECT_EQ(count_of(asked.out, " --->  Beginning Newton correction step number 1 after 1 Euler steps."), 1u) << asked.out;
    EXPECT_FALSE(contains(asked.out, "after 2 Euler steps.")) << asked.out;
    EXPECT_TRUE(contains(asked.out, "(Beginning the update after pass 5 of this 5-pass calculation.)")) << asked.out;

    const auto gragg = run("nwtgragg", newton_command_file("nwtgragg", "gragg", "NWT = yes ;\n"), {}, program);
    EXPECT_EQ(gragg.exit_status, 1) << gragg.out;
    EXPECT_TRUE(contains(gragg.out, "  For Newton solution, you must select Newton's  method or Euler's method.")) << gragg.out;
    EXPECT_TRUE(contains(gragg.out, "(E - Newton solution needs Euler method)")) << gragg.out;
    // The check is made in the preliminary pass, before its reads.
    EXPECT_TRUE(contains(gragg.out, "Beginning the preliminary pass")) << gragg.out;
    EXPECT_FALSE(contains(gragg.out, "Reading U")) << gragg.out;
    EXPECT_FALSE(contains(gragg.out, "MODEL REPORT")) << gragg.out;
}

// A correction typed at the first step of three calculations whose right-hand sides the
// equations leave to the solve (the first step saves an Equations file): the solve cannot
// form the later calculations' right-hand sides with it, and the run ends as the user's error.
TEST_F(power_accuracy, a_typed_correction_at_the_first_of_several_calculations_is_refused) {
    const auto r = run("nwtcalcs", newton_command_file("nwtcalcs", "euler", "NWT = yes ;\nequations file = nwteq ;\n",
                                                       "2 4 6"),
                       {}, test_support::test_program("newton_test_model"), "c\n0\n");
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:MGSIM1)\n (E-NEWTAN should not be c here)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("nwtcalcs.sl4")));
}

// Under the NWT option the extrapolation pass of each subinterval asks nothing and takes no
// Euler step: the 12 Euler steps of the two subintervals ask once each, and with the usual
// shocks alone the run does the arithmetic of the run without the option.
TEST_F(power_accuracy, the_nwt_option_asks_nothing_on_the_extrapolation_passes) {
    const std::string program = test_support::test_program("newton_test_model");
    const std::string steps = "subintervals = 2 ;\n";
    std::string answers;
    for (int k = 0; k < 12; ++k) answers += "u\n0\n";
    const auto asked = run("nwtext", newton_command_file("nwtext", "euler", "NWT = yes ;\n" + steps, "2 4"), {},
                           program, answers);
    ASSERT_EQ(asked.exit_status, 0) << asked.out << asked.err;
    EXPECT_EQ(count_of(asked.out, "  How many (if any) subsequent Newton corrections do you want?"), 12u) << asked.out;
    EXPECT_EQ(count_of(asked.out, "---> Beginning the extrapolation."), 2u) << asked.out;
    EXPECT_FALSE(contains(asked.out, "Newton correction step")) << asked.out;
    const auto plain = run("nwtnone", newton_command_file("nwtnone", "euler", steps, "2 4"), {}, program);
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_EQ(comparable_dump("nwtext-upd.har", "nwtext"), comparable_dump("nwtnone-upd.har", "nwtnone"));
}

// Newton's method chosen by "method = newton ;" (no option needed) does not go with automatic
// accuracy either: the step statements refuse the pair before the set-up could (one step
// count against three), whether the steps are given or not.
TEST_F(power_accuracy, automatic_accuracy_is_refused_with_the_newton_method) {
    command_options o;
    o.closure = "exogenous c_u p_x $del_Newton ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";
    o.gap_file = false;
    for (const char* steps : {"2 4 6", "4"}) {
        SCOPED_TRACE(steps);
        const auto r = run("autmeth", power_test::command_file("autmeth", "newton", steps, "automatic accuracy = yes ;\n", o),
                           {}, test_support::test_program("newton_test_model"));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Newton's method and nmstsl > 1)") ||
                    contains(r.out, "(E-Unexpected number of steps specified)"))
            << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning the preliminary pass")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("autmeth.sl4")));
    }
}

TEST_F(power_accuracy, newton_corrections_bring_the_levels_back_to_the_model) {
    const std::string program = test_support::test_program("newton_test_model");
    const auto run_newton = [&](const std::string& name, const std::string& method, const std::string& extra) {
        return run(name, newton_command_file(name, method, extra), {}, program);
    };
    const auto euler = run_newton("plain", "euler", "");
    ASSERT_EQ(euler.exit_status, 0) << euler.out << euler.err;
    EXPECT_FALSE(contains(euler.out, "Newton correction step"));
    const auto r = run_newton("newton", "newton",
                              "newton steps-per-euler = 1 ;\nnewton extra-steps-at-end = 1 ;\n"
                              "report newton errors = all ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  (Method is newton.\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "  (Doing a single 4-step euler solution.)\n  (Each euler step followed by 1 newton "
                                "corrections,\n   with 1 extra newton corrections after the last step.)\n"))
        << r.out;
    // One correction after each of the 4 Euler steps and one more after the last: the pass
    // count grows with each, the step count does not. The corrections are numbered from 1
    // after each Euler step, as the solve counts them.
    for (int k = 1; k <= 4; ++k) {
        const std::string after = " after " + std::to_string(k) + " Euler steps.";
        EXPECT_EQ(count_of(r.out, " --->  Beginning Newton correction step number 1" + after), 1u) << r.out;
        EXPECT_EQ(count_of(r.out, " [After Newton correction number 1" + after + "]"), 1u) << r.out;
        EXPECT_TRUE(contains(r.out, " [This is actual Euler step number " + std::to_string(k) + ".]"));
    }
    EXPECT_EQ(count_of(r.out, " --->  Beginning Newton correction step number 2 after 4 Euler steps."), 1u);
    EXPECT_EQ(count_of(r.out, " [After Newton correction number 2 after 4 Euler steps.]"), 1u);
    EXPECT_EQ(count_of(r.out, " --->  Beginning Newton correction step number 2"), 1u);
    EXPECT_FALSE(contains(r.out, "Newton correction step number 3"));
    // The lines of each correction follow one another: its banner, then its solve's line.
    const std::size_t banner = r.out.find(" --->  Beginning Newton correction step number 1 after 3 Euler steps.");
    ASSERT_NE(banner, std::string::npos);
    EXPECT_EQ(r.out.find(" [After Newton correction number ", banner),
              r.out.find(" [After Newton correction number 1 after 3 Euler steps.]"));
    // The last Euler step is pass 7 (three corrections before it); its two corrections make 9.
    EXPECT_TRUE(contains(r.out, "Beginning pass number 7 of 7-pass calculation"));
    EXPECT_TRUE(contains(r.out, "(Beginning the update after pass 9 of this 9-pass calculation.)"));
    // The error report: nothing at the start (the data satisfy the levels), the levels errors
    // the first Euler step left (V = 1.75 against U^3 = 1.953125) before the first correction.
    EXPECT_TRUE(contains(r.out, " Newton error terms (based on initial data)."));
    EXPECT_TRUE(contains(r.out, " Newton error terms (as at the start of this Newton correction step)."));
    EXPECT_TRUE(contains(r.out, " Newton error = -0.2031250 in equation")) << r.out;
    EXPECT_TRUE(contains(r.out, " Largest $del_Newton term is in equation"));
    // Each Euler step is compared with the Euler step before it, not with the small solution
    // of the correction between them: no convergence warning.
    EXPECT_FALSE(contains(r.out, "Variation in endogenous values")) << r.out;
    EXPECT_TRUE(contains(r.out, "(The program has completed without warnings.)")) << r.out;
    // Euler's 4 steps alone miss the answer; with the corrections the levels are exact.
    const auto plain = har_test::headers_of(dir.str(), "plain.sl4").at("CUMS").reals();
    const auto cums = har_test::headers_of(dir.str(), "newton.sl4").at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_LT(std::fabs(cums[0] - exact_cv), std::fabs(plain[0] - exact_cv));
    EXPECT_LT(std::fabs(cums[1] - exact_py), std::fabs(plain[1] - exact_py));
    EXPECT_NEAR(cums[0], exact_cv, 1e-5);
    EXPECT_NEAR(cums[1], exact_py, 1e-3);
    const auto upd = har_test::headers_of(dir.str(), "newton-upd.har");
    const std::array<std::string, 4> heads{"UVAL", "VVAL", "XVAL", "YVAL"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(upd.at(heads[i]).reals().at(0), exact_data[i], 1e-5) << heads[i];
    // Newton's method needs Euler's steps.
    const auto gragg = run_newton("nogragg", "gragg", "newton steps-per-euler = 1 ;\n");
    EXPECT_EQ(gragg.exit_status, 1) << gragg.out;
    EXPECT_TRUE(contains(gragg.out, "E - wrong method for newton step-per-euler command")) << gragg.out;
    // Nor do subtotals go with it: the Command file's reader lets them by, the first pass stops
    // the run as the user's error.
    const auto subtotals = run_newton("nosub", "newton", "newton steps-per-euler = 1 ;\nsubtotal c_u = shock to U ;\n");
    EXPECT_EQ(subtotals.exit_status, 1) << subtotals.out;
    EXPECT_FALSE(contains(subtotals.out, "internal program error")) << subtotals.out;
    EXPECT_TRUE(contains(subtotals.out, "E-Subtotals and Newton's method not compatible")) << subtotals.out;
    EXPECT_FALSE(fs::exists(dir.file("nosub.sl4")));
}

// The NWT option: with Euler's method the user is asked at each Euler step for its shocks and
// for the corrections that follow it; with "method = newton ;", which needs no option, the
// run is refused before any step.
TEST_F(power_accuracy, newton_option_asks_at_each_step_and_is_refused_with_the_newton_method) {
    const std::string program = test_support::test_program("newton_test_model");
    const auto refused = run("nwtmeth", newton_command_file("nwtmeth", "newton", "NWT = yes ;\n"), {}, program);
    EXPECT_EQ(refused.exit_status, 1) << refused.out;
    EXPECT_TRUE(contains(refused.out, "NWT = yes ; or NWT option can not be used with \"method = newton\" statement."))
        << refused.out;
    EXPECT_TRUE(contains(refused.out, "E-NWT not needed with method=newton")) << refused.out;
    EXPECT_FALSE(contains(refused.out, "Beginning pass number"));
    EXPECT_FALSE(fs::exists(dir.file("nwtmeth.sl4")));

    // Euler step k: the usual shocks and k - 1 corrections (none after the first step).
    std::string answers;
    for (int k = 1; k <= 4; ++k) answers += "u\n" + std::to_string(k - 1) + "\n";
    const auto asked = run("nwtask", newton_command_file("nwtask", "euler", "NWT = yes ;\n"), {}, program, answers);
    ASSERT_EQ(asked.exit_status, 0) << asked.out << asked.err;
    EXPECT_TRUE(contains(asked.out, "(Using Newtons method.)")) << asked.out;
    EXPECT_EQ(count_of(asked.out, " How many (if any) subsequent Newton corrections do you want?"), 4u) << asked.out;
    EXPECT_EQ(count_of(asked.out, "    add a Newton correction to the usual shocks  [c], or"), 4u);
    EXPECT_EQ(count_of(asked.out, " --->  Beginning Newton correction step number "), 6u) << asked.out;
    EXPECT_TRUE(contains(asked.out, " --->  Beginning Newton correction step number 1 after 2 Euler steps."));
    EXPECT_TRUE(contains(asked.out, " --->  Beginning Newton correction step number 3 after 4 Euler steps."));
    EXPECT_FALSE(contains(asked.out, "Newton correction step number 1 after 1 Euler steps"));
    EXPECT_FALSE(contains(asked.out, "Newton correction step number 4"));
    // The pass count grows by each step's corrections: 4 Euler steps and 6 corrections.
    EXPECT_TRUE(contains(asked.out, "(Beginning the update after pass 10 of this 10-pass calculation.)")) << asked.out;
}

// The Newton error terms after the simulation: the post-simulation job builds the equations
// once more from the updated data and reports them without a solve (Euler steps with the
// correction added to their shocks, no correction pass). A run that does not simulate under
// the NWT option reports the errors of its initial data (here V = 1.5 against U^3 = 1).
TEST_F(power_accuracy, newton_error_terms_are_reported_at_the_end_and_without_a_simulation) {
    const std::string program = test_support::test_program("newton_test_model");
    const std::string no_passes = "newton steps-per-euler = 0 ;\nnewton extra-steps-at-end = 0 ;\n";
    const auto r = run("final", newton_command_file("final", "newton", no_passes + "report newton errors = final ;\n"),
                       {}, program);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Report Newton errors after the simulation)")) << r.out;
    const std::size_t job = r.out.find(" ---> Starting the Post-sim Job");
    ASSERT_NE(job, std::string::npos) << r.out;
    const std::size_t heading = r.out.find(" Final Newton error terms (based on updated data).");
    ASSERT_NE(heading, std::string::npos) << r.out;
    EXPECT_LT(job, heading);
    EXPECT_LT(heading, r.out.find(" [Finished the Post-sim Job.]"));
    EXPECT_EQ(count_of(r.out, " Final Newton error terms"), 1u);
    EXPECT_NE(r.out.find(" Newton error = -0.3437500 in equation E_v.", heading), std::string::npos)
        << r.out.substr(heading);
    EXPECT_NE(r.out.find(" Largest $del_Newton term is in equation E_y.", heading), std::string::npos);
    // The report's pass makes no solve and changes no result.
    EXPECT_EQ(r.out.find("Calculating the LU decomposition", heading), std::string::npos) << r.out.substr(heading);
    const auto plain = run("plain", newton_command_file("plain", "newton", no_passes), {}, program);
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    EXPECT_FALSE(contains(plain.out, "Final Newton error terms"));
    EXPECT_EQ(headers("final.sl4").at("CUMS").reals(), headers("plain.sl4").at("CUMS").reals());
    EXPECT_EQ(headers("final-upd.har").at("VVAL").reals(), headers("plain-upd.har").at("VVAL").reals());

    database = database_json({{"UVAL", 1.0f}, {"VVAL", 1.5f}, {"XVAL", 1.0f}, {"YVAL", 1.0f}});
    const auto none = run("nosim", "file POWDATA = power.har ;\nlog file = nosim.log ;\nsimulation = no ;\nNWT = yes ;\n",
                          {}, program);
    ASSERT_EQ(none.exit_status, 0) << none.out << none.err;
    EXPECT_TRUE(contains(none.out, "(Using Newtons method.)")) << none.out;
    EXPECT_EQ(count_of(none.out, " Newton error terms (based on initial data)."), 1u) << none.out;
    EXPECT_TRUE(contains(none.out, " Newton error = ")) << none.out;
    EXPECT_TRUE(contains(none.out, " Largest $del_Newton term is in equation E_v.")) << none.out;
    EXPECT_FALSE(contains(none.out, "Calculating the LU decomposition")) << none.out;
}

// Newton's corrections are counted in the passes of their calculation, a 32-bit count: a
// count that would not fit is refused, from the Command file before any pass, from the
// prompt before it is added.
TEST_F(power_accuracy, newton_corrections_beyond_the_pass_count_are_refused) {
    const std::string program = test_support::test_program("newton_test_model");
    for (const char* count : {"2147483647", "2147483646", "1073741824"}) {
        SCOPED_TRACE(count);
        const auto r = run("huge", newton_command_file("huge", "newton", std::string("newton steps-per-euler = ") + count + " ;\n"),
                           {}, program);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Too many steps)")) << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning pass number")) << r.out;
        EXPECT_FALSE(contains(r.out, "-pass calculation")) << r.out;
    }
    const auto asked = run("askhuge", newton_command_file("askhuge", "euler", "NWT = yes ;\n"), {}, program,
                           "u\n2147483647\n");
    EXPECT_EQ(asked.exit_status, 1) << asked.out;
    EXPECT_TRUE(contains(asked.out, " %% Too many Newton corrections: the calculation would need more than 2147483647 "
                                    "passes."))
        << asked.out;
    EXPECT_TRUE(contains(asked.out, "(E-Too many steps)")) << asked.out;
    EXPECT_FALSE(contains(asked.out, "Beginning Newton correction step")) << asked.out;
    EXPECT_FALSE(fs::exists(dir.file("askhuge.sl4")));
}

// The Newton variable is shocked by the corrections only: a Command file that shocks it is
// refused as the user's error.
TEST_F(power_accuracy, a_shocked_newton_variable_is_refused_as_the_users_error) {
    command_options o;
    o.closure = "exogenous c_u p_x $del_Newton ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n"
                "shock $del_Newton = 1 ;\n";
    o.gap_file = false;
    const auto r = run("shocknwt", power_test::command_file("shocknwt", "newton", "4", "", o), {},
                       test_support::test_program("newton_test_model"));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Newton variable should not be shocked)")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("shocknwt.sl4")));
}

// At the minimum length a failing subinterval is accepted when the Command file says so, and
// the run goes on at that length: here the fixed split into two halves.
TEST_F(power_accuracy, minimum_length_failures_may_continue) {
    const auto r = run("keepon", command_file("keepon", "gragg", "2 4 6",
                                              "automatic accuracy = yes ;\nsubintervals = 2 ;\n"
                                              "minimum subinterval length = 0.5 ;\nminimum subinterval fails = continue ;\n"
                                              "accuracy figures = 6 ;\naccuracy percent = 100 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Accepting these results (even though this interval not really successful)"));
    EXPECT_FALSE(contains(r.out, "Redoing"));
    const auto two = run("halves", command_file("halves", "gragg", "2 4 6", "subintervals = 2 ;\n"));
    ASSERT_EQ(two.exit_status, 0) << two.out;
    const results a = read("keepon"), b = read("halves");
    EXPECT_EQ(a.cums, b.cums);
    EXPECT_EQ(a.data, b.data);
}

TEST_F(power_accuracy, bad_settings_end_the_run_with_their_message) {
    struct refusal {
        const char* what;
        std::string method, steps, extra;
        std::vector<std::string> words;
        std::string message;
    };
    const std::vector<refusal> cases = {
        {"subintervals of a single calculation", "euler", "4", "subintervals = 2 ;\n", {},
         "E-Subinterval/steps problem"},
        // The power program has no Newton variable.
        {"Newton's method without the Newton variable", "newton", "4", "", {}, "E-Newton variable not found"},
        {"a percentage above 100", "gragg", "2 4 6", "automatic accuracy = yes ;\naccuracy percent = 120 ;\n", {},
         "E-Unexpected Accuracy percent"},
        {"an unknown criterion", "gragg", "2 4 6", "automatic accuracy = yes ;\naccuracy criterion = neither ;\n", {},
         "E-Unexpected accuracy criterion"},
        {"a failure action that is neither", "gragg", "2 4 6",
         "automatic accuracy = yes ;\nminimum subinterval fails = shrug ;\n", {}, "E-Unexpected min subint fails value"},
        // Half the simulation is the shortest allowed, and 6 figures everywhere cannot be had.
        {"the minimum length fails", "gragg", "2 4 6",
         "automatic accuracy = yes ;\nsubintervals = 2 ;\nminimum subinterval length = 0.5 ;\n"
         "accuracy figures = 6 ;\naccuracy percent = 100 ;\n",
         {}, "E-Insufficient accuracy"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run("bad", command_file("bad", c.method, c.steps, c.extra), c.words);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("bad-upd.har")));
    }
}


// The face numbers of the variables and the data judge each subinterval and the whole run:
// without automatic accuracy a too-low face in a subinterval before the last stops the run at
// once, without its result files; the command-line minimums stop a run whose faces are not
// too low ("-minoallvf" and "-minoalldf" only on the overall faces at the end). Gragg 2 4 6 over two
// subintervals gives faces 5 and 6; Euler 1 2 3 over three gives 2 in the first subinterval.
TEST_F(power_accuracy, face_numbers_stop_a_run_too_inaccurate_for_them) {
    struct verdict {
        const char* what;
        std::string method, steps;
        std::vector<std::string> words;
        std::vector<std::string> lines;  // in the output, in this order
        int exit_status;
        bool deferred = false;  // the verdict waits for the end: the result files are complete
    };
    const std::string gragg_faces = "  Variable accuracy \"face\" number is 5 (out of 10).\n"
                                    "  Data accuracy \"face\" number is 6 (out of 10).";
    const std::vector<verdict> cases = {
        {"a subinterval before the last", "euler", "1 2 3", {"subintervals = 3 ;\n"},
         {"  Variable accuracy \"face\" number is 2 (out of 10).",
          "  %% Stopping because accuracy is too low.\n   Check the latest \"face\" number(s) and the\n"
          "   accuracy summaries just above.",
          "(E-Accuracy too low)"},
         1},
        {"faces at their minimums", "gragg", "2 4 6", {"subintervals = 2 ;\n", "-minvf=5", "-mindf=6"},
         {gragg_faces}, 0},
        {"a variable face below its minimum", "gragg", "2 4 6", {"subintervals = 2 ;\n", "-minvf=6"},
         {gragg_faces, "VarFaceNo=5 is less than MinVFaceIntCommandLine=6",
          "(E-VarFaceNo less than MinVFaceIntCommandLine)"},
         1},
        {"a data face below its minimum", "gragg", "2 4 6", {"subintervals = 2 ;\n", "-mindf=7"},
         {gragg_faces, "DataFaceNo=6 is less than MinDFaceIntCommandLine=7",
          "(E-DataFaceNo less than MinDFaceIntCommandLine)"},
         1},
        {"an overall face below its minimum", "gragg", "2 4 6", {"subintervals = 2 ;\n", "-minoallvf=6"},
         {gragg_faces, gragg_faces, "  Variable accuracy \"face\" number is 5 (out of 10).\n",
          "VarFaceNo=5 is less than MinOALLVFaceIntCommandLine=6",
          "(E-VarFaceNo less than MinOALLVFaceIntCommandLine)"},
         1},
        {"an overall data face below its minimum", "gragg", "2 4 6", {"subintervals = 2 ;\n", "-minoalldf=7"},
         {gragg_faces, "  Data accuracy \"face\" number is 6 (out of 10).",
          "DataFaceNo=6 is less than MinOALLDFaceIntCommandLine=7", "(E-DataFaceNo less than MinOALLDFaceIntCommandLine)"},
         1},
        // Debug option 171: every too-low subinterval goes on as the last one would; the run
        // fails at its very end, in the words of a run that was too inaccurate more than once.
        {"too low subintervals carried to the end", "euler", "1 2 3", {"subintervals = 3 ;\ndebug options = 171 ;\n"},
         {"  %%WARNING. Accuracy is too low - see the", " Since this is the last subinterval, will continue to the end",
          "  %% Stopping with a fatal error since accuracy\n   was too low at the end of one subinterval.\n"
          "  Check the \"face\" numbers and the accuracy summaries\n   at the end of each subinterval.",
          "(E-Accuracy too low)"},
         1, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const verdict& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string name = "faces" + std::to_string(i);
        const std::vector<std::string> words(c.words.begin() + 1, c.words.end());
        const auto r = run(name, command_file(name, c.method, c.steps, c.words.front()), words);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.out << r.err;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            at = r.out.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << r.out;
            at += line.size();
        }
        EXPECT_EQ(fs::exists(dir.file(name + ".sl4")), c.exit_status == 0 || c.deferred);
    }
}

// A data value that is not a number stays one through its update in every calculation, so the
// figures to which its three extrapolations agree cannot be found: the user's error naming the
// coefficient, not a fault of the program.
TEST_F(power_accuracy, data_that_are_not_numbers_cannot_be_extrapolated) {
    database = database_json({{"UVAL", 1.0f}, {"VVAL", 1.0f}, {"XVAL", std::nanf("")}, {"YVAL", 1.0f}});
    const auto r = run("nan", command_file("nan", "gragg", "2 4 6", ""));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  %% The figures of agreement of the three results of the updated values of "
                                "coefficient X\n   (NaN, NaN and NaN) cannot be found: a value is not a number, or their "
                                "extrapolations\n   pass the range of single precision. Change the data or the shocks "
                                "that give them.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Arithmetic problems in MGNFA)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("nan-upd.har")));
}

}  // namespace
