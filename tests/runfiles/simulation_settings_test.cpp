// How a simulation is solved, from its Command file and command line: the method, the step
// counts of the multi-step calculations, extrapolation, subintervals, automatic accuracy,
// the range tests and Newton's corrections, with every refusal's message and exit status.
#include "runfiles/simulation_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/mgdebg.h"
#include "files/run_files_fixture.h"
#include "multistep/newton_settings.h"
#include "runfiles/run_new_files.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;
using nf = run_new_files::settings;
using command_line_setup = std::function<void(nf&)>;

// Runs the method-and-steps reader on one settings object, `s`, and leaves that object for the
// test to inspect. A test therefore checks three things after a call: the outcome's status, its
// printed text, and what was settled in `s` or in the shared newton and assertion variables. The
// tests expect status -1 for accepted settings and 1 for refused ones.
class SimulationSettings : public run_files_test::fixture {
protected:
    // A simulation from the Command file `cmf`, after `setup` has given the command line.
    run_state::outcome read(const std::string& cmf, const command_line_setup& setup = {}) {
        fresh();
        // Several tests call read() more than once, so `s` is rebuilt here; otherwise a value such
        // as accuracy figures 6 from one Command file could pass for the default of the next.
        s = nf();
        s.pgdsim = s.pgdoeq = true;
        s.iscmdf = true;
        // An empty std::function means no command-line options. The setup runs after the flags
        // above and before the reader, so it can override them and can also change shared
        // variables outside `s`.
        if (setup) setup(s);
        // The Command file is prepared inside the captured call, so trouble met there shows up in
        // the same outcome as a refusal by the reader.
        return run_state::run([&] {
            command_file(cmf);
            simulation_settings::read_method_and_steps(s, errmes);
        });
    }

    // Only the first nmstsl entries of mstsl count; entries after them are not compared. With
    // nmstsl 2 and mstsl starting 2, 6 the result is {2, 6}. nmstsl must not exceed the size of
    // mstsl, since the end iterator is not checked.
    std::vector<int32_t> steps() const {
        return std::vector<int32_t>(s.mstsl.begin(), s.mstsl.begin() + s.nmstsl);
    }

    // Stays readable after the captured run, but the next read() overwrites it, so checks on one
    // Command file must come before the next call.
    nf s;
};

// One accepted input with the settings it must end in. The expected extrapolation flag has no
// member of its own, because it follows from the number of step counts.
struct valid_case {
    const char* cmf;
    command_line_setup cl;
    // The settled name, not the word given: "Midpoint" ends as "midpt", and Johansen's method ends
    // as "euler" with a single step.
    const char* method;
    std::vector<int32_t> steps;
    int32_t nsint;
    // Compared with a newline added, so the text must run to the end of its line; a message that
    // goes on after it does not match.
    const char* echo;  // a line of the run's output
};

// Covers three sources of a setting: the Command file's statement, a command-line option that
// replaces it, and the default when neither is given. The last shows in the rows without a method,
// which settle on gragg.
TEST_F(SimulationSettings, ValidMethodsAndStepListsAreSettledAndEchoed) {
    // Gives a method as the command line would: a flag that says it was set, and the text itself.
    // Both are needed, since the text alone does not say that an option was present. The inner
    // lambda copies the pointer because it runs after this one has returned; the string literals
    // it points to last for the whole program.
    const auto meth = [](const char* m) {
        return [m](nf& x) {
            x.cl.solutionmethodsetcommandline = true;
            fixed::assign(x.cl.solutionmethodcommandline, m);
        };
    };
    const std::vector<valid_case> cases = {
        {"method = euler ;\nsteps = 3 4 ;", {}, "euler", {3, 4}, 1, " (Extrapolating from 3 and 4-step solutions.)"},
        {"steps = 2 4 6 ;", {}, "gragg", {2, 4, 6}, 1, " (Extrapolating from 2, 4 and 6-step solutions.)"},
        {"method = Midpoint ;\nsteps = 1 3 5 ;\nsubintervals = 4 ;", {}, "midpt", {1, 3, 5}, 4,
         " (Number of subintervals is 4.)"},
        {"method = euler ;\nsteps = 5 ;\nsubintervals = 1 ;", {}, "euler", {5}, 1,
         " (Doing a single 5-step euler solution.)"},
        // Johansen's method reads no step or subinterval statement.
        {"method = johansen ;\nsteps = 4 9 ;\nsubintervals = 3 ;", {}, "euler", {1}, 1, " (Using Johansen's method.)"},
        {"steps = 3 ;", meth("johan"), "euler", {1}, 1, " [Method is \"johan\" (command line)]"},
        // A letter the methods do not have counts as Johansen's method.
        {"", meth("xyz"), "euler", {1}, 1, " (Using Johansen's method.)"},
        // The path method takes no step numbers and keeps its subintervals.
        {"steps = 4 6 ;\nsubintervals = 3 ;", meth("path"), "path", {1}, 3,
         " (Doing a single 1-step path solution.)"},
        {"steps = 2 4 6 ;",
         [](nf& x) {
             // The option's list replaces the statement's list as a whole: 2 4 6 gives way to 3,5,
             // with nothing kept of the third count.
             x.cl.stepssetcommandline = true;
             fixed::assign(x.cl.stepscommandline, "3,5");
         },
         "gragg", {3, 5}, 1, " [Steps set as 3,5 (from command line).]"},
        {"steps = 2 4 6 ;",
         [](nf& x) {
             // The digits are positions in the list of step counts, not counts themselves. "13"
             // takes the first and third of 2 4 6, which gives 2 and 6.
             x.cl.multistepcalcssetcommandline = true;
             fixed::assign(x.cl.multistepcalcscommandline, "13");
         },
         "gragg", {2, 6}, 1, " [Doing 2 and 6-step solutions (from command line).]"},
        {"steps = 2 4 6 ;",
         [](nf& x) {
             // A single digit leaves one calculation: the third of 2 4 6 is 6. With one count
             // there is nothing to extrapolate from, so extrap must be false.
             x.cl.multistepcalcssetcommandline = true;
             fixed::assign(x.cl.multistepcalcscommandline, "3");
         },
         "gragg", {6}, 1, " [Doing a single 6-step solution (from command line).]"},
        {"steps = 1 3 5 ;",
         [](nf& x) {
             // Positions two and three of 1 3 5 give 3 and 5, so the first calculation can be
             // dropped as well as a middle one.
             x.cl.multistepcalcssetcommandline = true;
             fixed::assign(x.cl.multistepcalcscommandline, "23");
         },
         "gragg", {3, 5}, 1, " [Doing 3 and 5-step solutions (from command line).]"},
        {"method = euler ;\nsteps = 2 4 ;",
         [](nf& x) {
             // The number of subintervals is held as an integer, unlike the step and method
             // options, which are texts still to be parsed. It takes effect although the Command
             // file has no subintervals statement.
             x.cl.numsubintsetcommandline = true;
             x.cl.numsubintcommandline = 5;
         },
         "euler", {2, 4}, 5, " [Using 5 subintervals (command line)]"},
        // Automatic accuracy without step numbers: three calculations and two subintervals.
        {"automatic accuracy = yes ;", {}, "gragg", {2, 4, 6}, 2, " (Setting 2 subintervals initially, by default.)"},
        {"automatic accuracy = yes ;\naccuracy percent = 100 ;\nsteps = 3 5 7 ;", {}, "gragg", {3, 5, 7}, 2,
         " (Accuracy percent set at 100.0000.)"},
    };
    for (const valid_case& c : cases) {
        const auto o = read(c.cmf, c.cl);
        // Stops the whole test at the first refused row, because the settings in `s` mean nothing
        // for a run that was refused.
        ASSERT_EQ(o.status, -1) << c.cmf << "\n" << o.out;
        EXPECT_EQ(fixed::trim(s.method), c.method) << c.cmf;
        EXPECT_EQ(steps(), c.steps) << c.cmf;
        // Extrapolation needs at least two solutions: {3, 4} must set the flag, {5} must leave it
        // off.
        EXPECT_EQ(s.extrap, c.steps.size() > 1) << c.cmf;
        EXPECT_EQ(s.nsint, c.nsint) << c.cmf;
        EXPECT_TRUE(contains(o.out, std::string(c.echo) + "\n")) << c.cmf << "\n" << o.out;
    }
}

// Newton's method is not kept as a method name: the name becomes euler and usenwt and nwmeth carry
// the difference. Code that looks only at `method` cannot tell the two apart.
TEST_F(SimulationSettings, NewtonsMethodIsEulerWithCorrections) {
    const auto o = read("method = newton ;\nsteps = 5 ;\nnewton shock = no ;\nnewton steps-per-euler = 3 ;\n"
                        "newton extra-steps-at-end = 1 ;");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(fixed::trim(s.method), "euler");
    EXPECT_TRUE(s.usenwt);
    EXPECT_TRUE(newtl::vars().nwmeth);
    EXPECT_FALSE(newtl::vars().nwtask);
    // 'u' stands for the usual shocks, chosen by "newton shock = no"; 'c' below is the value with
    // the correction added to the shocks.
    EXPECT_EQ(newtc::vars().nwtucd, 'u');
    EXPECT_EQ(newti::vars().nwtcad, 3);
    EXPECT_EQ(newti::vars().nwtext, 1);
    // " (Method is newton." has no closing bracket because the message carries on in the output
    // after that line; the newline added below makes sure the line ends there.
    for (const char* line : {"   (Usual shocks for each euler step.)", "   (Newton steps-per-euler set at 3.)",
                             " (Method is newton.", " (Doing a single 5-step euler solution.)",
                             " (Each euler step followed by 3 newton corrections,",
                             "  with 1 extra newton corrections after the last step.)"}) {
        EXPECT_TRUE(contains(o.out, std::string(line) + "\n")) << line << "\n" << o.out;
    }

    // Absent statements echo the values in force.
    const auto d = read("method = newton ;\nsteps = 2 ;");
    ASSERT_EQ(d.status, -1) << d.out;
    // The read before this one left 'u', so finding 'c' also shows that its choice does not carry
    // over into a Command file without the statement.
    EXPECT_EQ(newtc::vars().nwtucd, 'c');
    EXPECT_TRUE(contains(d.out, "   (Newton correction added to shocks for each euler step.)"));
    EXPECT_TRUE(contains(d.out, "   (Using default Newton steps-per-euler of 2.)"));
    EXPECT_TRUE(contains(d.out, "   (Using default Newton extra-steps-at-end of 4.)"));
}

// Four reads in a row: the defaults, values given by statements, statements ignored because
// automatic accuracy is off, and the command line taking over. Choices are stored as single
// lower-case letters, whatever the case of the word given, so "Both" becomes "b" and "SOLUTION"
// becomes "s".
TEST_F(SimulationSettings, AutomaticAccuracyDefaultsAndTheRangeTests) {
    const auto o = read("automatic accuracy = yes ;");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(s.autacc);
    EXPECT_EQ(s.accfig, 4);
    EXPECT_EQ(s.accpc, 80.0f);
    EXPECT_EQ(s.acctst, "d");
    // The f suffix matters: the double 1.0e-6 is not equal to the float nearest to it, so an exact
    // comparison with a double literal would fail. The same holds for 0.001f further down.
    EXPECT_EQ(s.minsil, 1.0e-6f);
    EXPECT_EQ(s.minsfl, "s");
    // "b" tests both updated and extrapolated values, which is the default with automatic
    // accuracy. Without it the default is "w", warnings only, as the third read shows.
    EXPECT_EQ(s.udrtst, "b");
    for (const char* line : {" (Automatic accuracy testing will be done.)", " (Using default accuracy figures value of 4.)",
                             " (Using default accuracy percent value of 80.00000.)",
                             " (Using default accuracy criterion DATA.)",
                             " (Using default minimum subinterval length of 1.0000000E-06.)",
                             " (Will STOP - the default - if minimum subinterval length fails.)",
                             " (Will range test both updated and extrapolated values.)"}) {
        EXPECT_TRUE(contains(o.out, std::string(line) + "\n")) << line << "\n" << o.out;
    }

    const auto given = read("automatic accuracy = yes ;\naccuracy figures = 6 ;\naccuracy criterion = Both ;\n"
                            "minimum subinterval length = 0.001 ;\nminimum subinterval fails = continue ;\n"
                            "range test updated values = no ;\nscale equations = yes ;");
    ASSERT_EQ(given.status, -1) << given.out;
    EXPECT_EQ(s.accfig, 6);
    EXPECT_EQ(s.acctst, "b");
    EXPECT_EQ(s.minsil, 0.001f);
    EXPECT_EQ(s.minsfl, "c");
    EXPECT_EQ(s.udrtst, "n");
    EXPECT_TRUE(s.scaleq);
    EXPECT_TRUE(contains(given.out, " (Accuracy criterion is both DATA and the SOLUTION.)"));
    EXPECT_TRUE(contains(given.out, " (Will CONTINUE if minimum subinterval length fails.)"));

    // Without automatic accuracy its statements are not read and the range test only warns.
    const auto none = read("accuracy figures = 9 ;\nsteps = 2 4 6 ;");
    ASSERT_EQ(none.status, -1) << none.out;
    EXPECT_FALSE(s.autacc);
    // The figure 9 lies outside the accepted range of 1 to 6 and would end the run if it were
    // read. Status -1 together with the default 4 shows that the statement was passed over.
    EXPECT_EQ(s.accfig, 4);
    EXPECT_EQ(s.udrtst, "w");
    EXPECT_TRUE(contains(none.out, " (Range test of updated or extrapolated values will produce warnings.)"));

    // The command line replaces the accuracy statements.
    const auto cl = read("accuracy figures = 2 ;\nsteps = 2 4 6 ;", [](nf& x) {
        // This flag alone turns automatic accuracy on, as the Command file has no such statement.
        // The figures from the command line, 5, then win over the statement's 2.
        x.cl.automaticaccuracysetcommandline = true;
        x.cl.autaccfiguressetcommandline = true;
        x.cl.autaccfigurescommandline = 5;
        x.cl.autacccriterionsetcommandline = true;
        fixed::assign(x.cl.autacccriterioncommandline, "SOLUTION");
    });
    ASSERT_EQ(cl.status, -1) << cl.out;
    EXPECT_TRUE(s.autacc);
    EXPECT_EQ(s.accfig, 5);
    EXPECT_EQ(s.acctst, "s");
    EXPECT_TRUE(contains(cl.out, " [Doing automatic accuracy (command line)]"));
    EXPECT_TRUE(contains(cl.out, " [Automatic accuracy figures set to 5 (command line).]"));
    EXPECT_TRUE(contains(cl.out, " [Automatic accuracy criterion set to SOLUTION (command line).]"));
}

// "adaptive step size = yes" sets assertions and the range test of updated values to warn
// also for a method without an error estimate (which then stays in fixed steps).
TEST_F(SimulationSettings, AdaptiveStepsWithoutAnErrorEstimateStillWarnOnAssertionsAndRanges) {
    // Automatic accuracy and the range test are both switched off on purpose. The "w" expected
    // below can then come only from the adaptive step statement, since "range test updated values
    // = no" by itself gives "n".
    const auto o = read("automatic accuracy = no ;\nrange test updated values = no ;\nmethod = rungekutta ;\nsteps = 4 ;\n"
                        "RK flavor = RK4 ;\nadaptive step size = yes ;");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "RK | RK4 can not be used with adaptive step sizes, ignoring cmf option.")) << o.out;
    EXPECT_EQ(mgbas1::vars().doasch, "w");
    EXPECT_EQ(s.udrtst, "w");
}

// One refused input with the texts it must print. The error text is checked for each row; the
// message is an extra check where the explanation before it matters.
struct bad_case {
    const char* cmf;
    command_line_setup cl;
    const char* message;  // "" when the error text says it all
    const char* error;
    int status;
};

// Apart from the fault under test, a row's statements are kept acceptable, so that the run gets as
// far as the check in question. Limits are tried from outside on both sides where there are two:
// accuracy figures 0 and 7 for the range 1 to 6, accuracy percent 0 and 100.5 for a range that
// still includes 100.
TEST_F(SimulationSettings, EachBadFormStopsWithItsMessageAndStatus) {
    // Gives the choice of calculations as text, so that an empty value can be told from an absent
    // option. The rows try positions the list does not have: "12" on the single count 4, and "3"
    // or "13" on the two counts 2 and 4.
    const auto msc = [](const char* v) {
        return [v](nf& x) {
            x.cl.multistepcalcssetcommandline = true;
            fixed::assign(x.cl.multistepcalcscommandline, v);
        };
    };
    const auto meth = [](const char* m) {
        return [m](nf& x) {
            x.cl.solutionmethodsetcommandline = true;
            fixed::assign(x.cl.solutionmethodcommandline, m);
        };
    };
    // Whether a list is refused can depend on the method: 3 4 fails here under the default gragg,
    // which wants all even or all odd, while euler accepts the same list in the test of valid
    // methods.
    const std::vector<bad_case> cases = {
        {"", {}, "Number of steps has not been specified.", "E-Number of steps not specified", 1},
        {"steps = 4 2 ;", {}, " %% Numbers of steps must be in increasing order.", "E-Step numbers not in increasing order", 1},
        {"steps = 3 4 ;", {}, " %% For this method, all step numbers must be even or all must be odd.",
         "E-Step numbers inconsistent", 1},
        {"method = midpoint ;\nsteps = 2 5 ;", {}, "", "E-Step numbers inconsistent", 1},
        {"steps = 1 3 5 7 ;", {}, " %% At most 3 separate solutions are allowed.", "E-Too many solutions requested", 1},
        {"steps = 0 ;", {}, " %% Number of steps must be at least 1.", "E-number of steps at least 1", 1},
        {"steps = 2a ;", {}, " %% Number of steps must be integer and at least 1.", "E-Integer steps >= 1 expected", 1},
        {"steps = 2 -4 ;", {}, "", "E-Integer steps >= 1 expected", 1},
        {"steps = ;", {}, " %% No step numbers present.", "E-No step numbers", 1},
        {"steps = 2 4 6 ;\nsteps = 8 ;", {}, "Only one \"steps = ... ;\" statement is allowed",
         "E-Two 'STEPS =' statements", 1},
        {"method = johansen ;\nautomatic accuracy = yes ;", {},
         " %% Automatic accuracy cannot be used with Johansen's method", "E-Johansen and auto accuracy inconsistent", 1},
        {"method = newton ;\nsteps = 2 4 ;", {}, "only one number  after steps is allowed, not 2.",
         "E-Newton's method and nmstsl > 1", 1},
        {"method = rungekutta ;\nsteps = 2 4 ;", {}, " %% Runge Kutta methods can not be extrapolated at the moment.",
         "E-Exprapolation used with Runge Kutta methods", 1},
        {"method = rungekutta ;\nsteps = 4 ;\nRK flavor = DoPri54 ;\nadaptive step size = yes ;\n"
         "RetryAdjustmentFactor = 1 ;",
         {}, "", "E-RKRetryAdjustmentFactor must be between 0.01 and 0.99", 1},
        {"method = euler ;\nsteps = 4 ;\nsubintervals = 3 ;", {},
         " %% You have specified 3 subintervals but are only", "E-Subinterval/steps problem", 1},
        {"steps = 2 4 ;\nsubintervals = 0 ;", {}, "Number of subintervals must be at least 1.",
         "E-Subinterval number problem", 1},
        {"automatic accuracy = yes ;\nsteps = 2 4 ;", {}, " %% Three different step numbers are required if ",
         "E-Unexpected number of steps specified", 1},
        {"automatic accuracy = yes ;\naccuracy figures = 7 ;", {}, " %% Accuracy figures must be between 1 and 6",
         "E-Unexpected Accuracy figures", 1},
        {"automatic accuracy = yes ;\naccuracy figures = 0 ;", {}, "", "E-Unexpected Accuracy figures", 1},
        {"automatic accuracy = yes ;\naccuracy percent = 0 ;", {},
         " %% Accuracy percent must be positive and not more than 100.", "E-Unexpected Accuracy percent", 1},
        {"automatic accuracy = yes ;\naccuracy percent = 100.5 ;", {}, "", "E-Unexpected Accuracy percent", 1},
        {"automatic accuracy = yes ;\naccuracy criterion = results ;", {},
         " %% Unexpected accuracy criterion - expect data', 'solution' or 'both.", "E-Unexpected accuracy criterion", 1},
        {"automatic accuracy = yes ;\nminimum subinterval length = 0 ;", {},
         " %% Minimum subinterval length must be positive.", "E-Unexpected Min subinterval length", 1},
        {"automatic accuracy = yes ;\nminimum subinterval fails = maybe ;", {},
         " %% Unexpected \"minimum subinterval fails =\" value - expect 'stop' or 'continue.",
         "E-Unexpected min subint fails value", 1},
        // The statement's words are those of both range tests: "yes" is not one for updated values.
        {"range test updated values = yes ;\nsteps = 2 4 6 ;", {}, "", "E-Unexpected range test upd values", 1},
        {"range test updated values = none ;\nsteps = 2 4 6 ;", {}, " %% Unexpected input 'none'",
         "E-Error in command file input", 1},
        {"method = euler ;\nnewton shock = yes ;\nsteps = 2 ;", {}, "     method must be newton.",
         "E - wrong method for newton shock command", 1},
        {"method = euler ;\nnewton steps-per-euler = 1 ;\nsteps = 2 ;", {}, "newton steps-per-euler =...",
         "E - wrong method for newton step-per-euler command", 1},
        {"method = euler ;\nnewton extra-steps-at-end = 1 ;\nsteps = 2 ;", {}, "CMF statement",
         "E - wrong method for \"newton extra-steps-at-end\" command", 1},
        {"method = newton ;\nnewton shock = maybe ;\nsteps = 2 ;", {}, " %% Expect yes or no after \"newton shock =\"",
         "E-Newton shock not = yes/no", 1},
        {"method = newton ;\nsteps = 2 ;", [](nf&) { newtl::vars().nwtyes = true; },
         "NWT option can not be used with \"method = newton\" statement.", "E-NWT not needed with method=newton", 1},
        {"steps = 4 ;", msc("12"), "", "E-Unexpected value after \"msc=\" on command line:12", 1},
        {"steps = 2 4 ;", msc("13"), "", "E-Unexpected value after \"msc=\" on command line:13", 1},
        {"steps = 2 4 ;", msc("3"), "", "E-Unexpected value after \"msc=\" on command line:3", 1},
        {"steps = 2 4 ;", msc("4"), "", "E-Unexpected value after \"msc=\" on command line:4", 1},
        {"steps = 2 4 ;", msc(""), "", "E-No values after -msc= on command line", 1},
        {"steps = 2 4 ;",
         [](nf& x) {
             // Four numbers, one more than the three solutions allowed. The fault is reported as
             // one of the option, with another text than the "Too many solutions" refusal of the
             // statement.
             x.cl.stepssetcommandline = true;
             fixed::assign(x.cl.stepscommandline, "1,2,3,4");
         },
         "", "E-Expect up to 3 integers after \"-steps=\" on command line", 1},
        {"steps = 2 4 ;",
         [](nf& x) {
             x.cl.stepssetcommandline = true;
             fixed::assign(x.cl.stepscommandline, "two");
         },
         "", "E-Expect up to 3 integers after \"-steps=\" on command line", 1},
        // Step counts from the command line get the same checks as those of the statement.
        {"steps = 2 4 ;",
         [](nf& x) {
             // The statement's 2 4 is in order, so a refusal can come only from the 6,4 that
             // replaces it.
             x.cl.stepssetcommandline = true;
             fixed::assign(x.cl.stepscommandline, "6,4");
         },
         " %% Numbers of steps must be in increasing order.", "E-Step numbers not in increasing order", 1},
        // A letter of no method from the command line is Johansen's method, here with
        // automatic accuracy.
        {"automatic accuracy = yes ;", meth("q"), "", "E-Johansen and auto accuracy inconsistent", 1},
    };
    for (const bad_case& c : cases) {
        const auto o = read(c.cmf, c.cl);
        // Expectations rather than assertions, so one wrong row does not hide the others. Nothing
        // is read from `s` here, as a refused run need not have settled it.
        EXPECT_EQ(o.status, c.status) << c.cmf << "\n" << o.out;
        if (*c.message != 0) {
            EXPECT_TRUE(contains(o.out, c.message)) << c.cmf << "\n" << o.out;
        }
        EXPECT_TRUE(contains(o.out, c.error)) << c.cmf << "\n" << o.out;
    }
}

TEST_F(SimulationSettings, AWrongStepNumberIsShownInItsStatement) {
    // The bad word is in the second statement, hence number 2 in the report. In the echoed line x7
    // starts at character 15, after two blanks of indent and the twelve characters of "steps = 2 4
    // ", so the mark below it has fourteen blanks in front.
    const auto o = read("method = euler ;\nsteps = 2 4 x7 ;");
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, " error in Command file statement number 2 near")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Integer steps >= 1 expected")) << o.out;
    // The mark stands under the word's first character.
    EXPECT_TRUE(contains(o.out, "  steps = 2 4 x7 ;\n              ?\n")) << o.out;
}

// Does not use read(), which would set iscmdf and supply a Command file. The step counts are
// placed in `s` directly, as if already given, and a bad list must end the run with status 1
// instead of leading to a new question.
TEST_F(SimulationSettings, StepCountsGivenWithoutACommandFileAreCheckedOnceNotAskedAgain) {
    struct row {
        std::vector<int32_t> steps;
        const char* method;
        const char* message;
    };
    // The last row needs gragg: 2 and 3 mix even and odd, which euler would allow.
    const row rows[] = {
        {{4, 2}, "e", "  Numbers of steps must be in increasing order."},
        {{0, 2}, "e", " Each answer must be at least one."},
        {{2, 3}, "g", " For this method, all must be even or all must be odd."},
    };
    for (const row& r : rows) {
        // The outcome must be the same for both values of the flag handed to kvsrec.
        for (const bool recovery : {false, true}) {
            fresh();
            s = nf();
            s.pgdsim = true;
            // The count must be set along with the copied values, because the reader takes the
            // length of the list from nmstsl. The copy does not check for room, so a row may not
            // hold more counts than mstsl has entries.
            s.nmstsl = static_cast<int32_t>(r.steps.size());
            std::copy(r.steps.begin(), r.steps.end(), s.mstsl.begin());
            s.cl.solutionmethodsetcommandline = true;
            fixed::assign(s.cl.solutionmethodcommandline, r.method);
            kvsrec(recovery, errmes);
            const auto o = run_state::run([&] { simulation_settings::read_method_and_steps(s, errmes); });
            EXPECT_EQ(o.status, 1) << r.message << "\n" << o.out;
            EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        }
    }
    // Good counts pass and are extrapolated.
    fresh();
    // Drops the method option left in `s` by the last row, so the gragg expected below is the
    // default and not the "g" given there.
    s = nf();
    s.pgdsim = true;
    s.nmstsl = 2;
    // The third entry only fills the array; with nmstsl 2 the list is 2 and 4, which passes the
    // order and the even-or-odd checks.
    s.mstsl = {2, 4, 0};
    const auto o = run_state::run([&] { simulation_settings::read_method_and_steps(s, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(s.extrap);
    EXPECT_EQ(fixed::trim(s.method), "gragg");
}

}  // namespace
