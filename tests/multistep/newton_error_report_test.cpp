// The report of the Newton error terms: the heading of each stage, the terms above the
// threshold (not those equal to it), sum and norm, the largest term (the first of a tie), no
// largest line when every term is zero, and the models it says nothing about.
#include "multistep/newton_error_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "multistep/newton_reports.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/program_hooks.h"

namespace {

// Expected lines take the same path as the report's own. Such comparisons cannot see a change in
// the output routine itself, which is why LinesAsPrinted uses literal text.
std::string printed(const std::string& message) {
    return run_state::run([&] { kv_output::kv_to_out_1('t', 0, m_str::str(message)); }).out;
}

class NewtonErrorReport : public run_state::test {
protected:
    void SetUp() override {
        // The base goes first so that, whatever it resets, the hook set below is still in place
        // when a test runs.
        run_state::test::SetUp();
        // Rows are named after the balance they stand for.
        program_hooks::vars().kveqn1 = [](int32_t row, std::string& text, int32_t& ltext, std::string&) {
            const std::string name = "ledger(q" + std::to_string(row) + ")";
            // The name goes into the caller's text and its length into ltext, so padding blanks
            // stay out of the report line: the full stop is expected right after ledger(q3).
            fixed::assign(text, name);
            ltext = static_cast<int32_t>(name.size());
        };
    }

    // Three condensed variables, the Newton variable second.
    multistep::newton_error_terms terms(const std::vector<float>& values) {
        // Kept in the fixture because the argument is often a temporary that ends with the
        // caller's statement. The struct also refers to names and components, so changes made to
        // them after this call still reach it; ModelsWithoutAOneComponentNewtonVariable depends on
        // that.
        held = values;
        multistep::newton_error_terms t;
        t.numcvc = 3;
        t.cvcnam = &names;
        t.cvcncp = components;
        t.newterr = held;
        return t;
    }

    // names and components run in parallel: flowq has 4 components, $del_newton 1 and tilt 2. The
    // report needs the Newton variable to have exactly one.
    std::vector<std::string> names{fixed::make("flowq", 15), fixed::make("$del_newton", 15), fixed::make("tilt", 15)};
    std::vector<int32_t> components{4, 1, 2};
    std::vector<float> held;
};

TEST_F(NewtonErrorReport, HeadingOfEachStage) {
    struct stage_case {
        bool postsimjob;
        char newtan;
        int32_t kstep, ksint;
        const char* heading;
    };
    // The rows fix which condition wins. postsimjob comes before everything, even newtan n; then n
    // gives the correction heading, even at step 1, subinterval 1. Otherwise step 1 splits into
    // initial data (ksint 1) and a later subinterval (ksint 3), while later steps get the
    // simulation step heading with ksint 1 and 2 alike.
    const std::vector<stage_case> cases{
        {true, 'n', 1, 1, "\\\\n Final Newton error terms (based on updated data)."},
        {true, 'u', 4, 2, "\\\\n Final Newton error terms (based on updated data)."},
        {false, 'n', 1, 1, "\\\\n Newton error terms (as at the start of this Newton correction step)."},
        {false, 'u', 1, 1, "\\\\n Newton error terms (based on initial data)."},
        {false, 'c', 1, 3, "\\\\n Newton error terms (at the start of this subinterval)."},
        {false, 'u', 2, 1, "\\\\n Newton error terms (as at the start of this simulation step)."},
        {false, ' ', 5, 2, "\\\\n Newton error terms (as at the start of this simulation step)."},
    };
    const std::string rest = printed(" Sum of absolute values of the del_Newton terms is 0.000000.\\\\n  The norm of "
                                     "this del_Newton terms vector is 0.000000.");
    for (const stage_case& c : cases) {
        SCOPED_TRACE(c.heading);
        multistep::newton_error_terms t = terms({0.0f, 0.0f});
        t.postsimjob = c.postsimjob;
        t.newtan = c.newtan;
        t.kstep = c.kstep;
        t.ksint = c.ksint;
        std::string errmes = fixed::blanks(70);
        const auto o = run_state::run([&] { mgrele(t, errmes); });
        ASSERT_EQ(o.status, -1);
        EXPECT_EQ(o.out, printed(c.heading) + rest);  // every term zero: no largest line
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
}

// Worked by hand. Terms 0, 1, -2, 2, 0 against a threshold of 1: rows 3 and 4 listed (row 2
// equals the threshold), sum 5, norm sqrt(1 + 4 + 4) = 3, largest |-2| in row 3 (row 4 ties).
TEST_F(NewtonErrorReport, TermsAboveTheThresholdAndTheLargest) {
    const std::string heading = printed("\\\\n Newton error terms (as at the start of this simulation step).");
    struct report_case {
        float nwtres;
        std::vector<float> values;
        std::string listed;
        const char* sums;
        const char* largest;  // empty: no line
    };
    // Numbers carry seven significant digits, so 0.5 prints as 0.5000000 and 5 as 5.000000. In the
    // last case the sum is 2 + 1.5 + 2 = 5.5 and the norm is the root of 4 + 2.25 + 4 = 10.25, or
    // 3.201562. The -2 in row 1 ties with the 2 in row 3, and the earlier row is named.
    const std::vector<report_case> cases{
        {1.0f,
         {0.0f, 1.0f, -2.0f, 2.0f, 0.0f},
         printed(" Newton error = -2.000000 in equation\\\\b ledger(q3).") +
             printed(" Newton error = 2.000000 in equation\\\\b ledger(q4)."),
         "5.000000.\\\\n  The norm of this del_Newton terms vector is 3.000000.",
         " Largest $del_Newton term is in equation\\\\b ledger(q3).\\\\n The $del_newton term in this is -2.000000."},
        {0.0f,
         {0.0f, 0.5f, 0.0f},
         printed(" Newton error = 0.5000000 in equation\\\\b ledger(q2)."),
         "0.5000000.\\\\n  The norm of this del_Newton terms vector is 0.5000000.",
         " Largest $del_Newton term is in equation\\\\b ledger(q2).\\\\n The $del_newton term in this is 0.5000000."},
        {2.0f,
         {-2.0f, 1.5f, 2.0f},  // none above 2; the largest still named
         "",
         "5.500000.\\\\n  The norm of this del_Newton terms vector is 3.201562.",
         " Largest $del_Newton term is in equation\\\\b ledger(q1).\\\\n The $del_newton term in this is -2.000000."},
    };
    for (const report_case& c : cases) {
        SCOPED_TRACE(c.nwtres);
        // The threshold is shared state and not part of the struct, so each case sets it before
        // the call.
        newtr::vars().nwtres = c.nwtres;
        multistep::newton_error_terms t = terms(c.values);
        t.kstep = 3;
        std::string errmes = fixed::blanks(70);
        const auto o = run_state::run([&] { mgrele(t, errmes); });
        ASSERT_EQ(o.status, -1);
        std::string expected =
            heading + c.listed + printed(std::string(" Sum of absolute values of the del_Newton terms is ") + c.sums);
        if (*c.largest != '\0') expected += printed(c.largest);
        EXPECT_EQ(o.out, expected);
    }
}

// The literal lines of one report, as they reach the terminal.
TEST_F(NewtonErrorReport, LinesAsPrinted) {
    // Step, subinterval and newtan stay as terms() leaves them, which gives the initial data
    // heading.
    multistep::newton_error_terms t = terms({0.0f, -0.25f});
    const auto o = run_state::run([&] {
        std::string errmes = fixed::blanks(70);
        mgrele(t, errmes);
    });
    // Written without printed(), so margins and breaks themselves are pinned. Each line has one
    // leading space more than its message, the break that opens the heading leaves a line holding
    // a single space, and the \\b mark before a space adds nothing visible.
    EXPECT_EQ(o.out,
              " \n"
              "  Newton error terms (based on initial data).\n"
              "  Newton error = -0.2500000 in equation ledger(q2).\n"
              "  Sum of absolute values of the del_Newton terms is 0.2500000.\n"
              "   The norm of this del_Newton terms vector is 0.2500000.\n"
              "  Largest $del_Newton term is in equation ledger(q2).\n"
              "  The $del_newton term in this is -0.2500000.\n");
}

TEST_F(NewtonErrorReport, ModelsWithoutAOneComponentNewtonVariable) {
    std::string errmes = fixed::blanks(70);
    // A term of 3 would be listed if a usable Newton variable were found, so the missing lines
    // below come from the tables and not from the value.
    multistep::newton_error_terms t = terms({3.0f});
    names[1] = fixed::make("slack", 15);
    const auto missing = run_state::run([&] { mgrele(t, errmes); });
    // A model without the variable is no error: one message, and the call returns.
    ASSERT_EQ(missing.status, -1);
    EXPECT_EQ(missing.out, printed(" Variable $del_newton not found."));

    names[1] = fixed::make("$DEL_NEWTON", 15);  // found whatever the case ...
    components[1] = 2;                           // ... but with two components: nothing
    const auto wide = run_state::run([&] { mgrele(t, errmes); });
    ASSERT_EQ(wide.status, -1);
    // Two components end the report without a word, unlike a name that is not found.
    EXPECT_EQ(wide.out, "");

    names[1] = fixed::make("$del_newton", 15);
    t.numcvc = 1;  // only the first name is looked at
    // Back to one component, so the name's place beyond numcvc is the sole reason left for not
    // finding it.
    components[1] = 1;
    const auto beyond = run_state::run([&] { mgrele(t, errmes); });
    EXPECT_EQ(beyond.out, printed(" Variable $del_newton not found."));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// The equation organiser's form reads the condensed variables of the run.
TEST_F(NewtonErrorReport, OrganisersFormUsesTheCondensedTables) {
    auto& c = pvinc1::vars();
    c.numcvc = 2;
    // These tables count from 1 and are allocated before they are filled. The Newton variable
    // comes first here and second in the fixture, and its mixed case has to match as well.
    c.cvcnam.allocate(2);
    c.cvcncp.allocate(2);
    c.cvcnam(1) = fixed::make("$del_Newton", 15);
    c.cvcncp(1) = 1;
    c.cvcnam(2) = fixed::make("flowq", 15);
    c.cvcncp(2) = 3;
    // 4 + 3 gives the sum 7, the root of 16 + 9 gives the norm 5, and the 4 in row 2 is the
    // largest. The 0 in row 1 is not listed.
    const std::vector<float> values{0.0f, 4.0f, -3.0f};
    std::string errmes = fixed::blanks(70);
    const auto o = run_state::run([&] { mgrele(1, 2, 1, "n", values, errmes); });
    EXPECT_EQ(o.out, printed("\\\\n Newton error terms (as at the start of this Newton correction step).") +
                         printed(" Newton error = 4.000000 in equation\\\\b ledger(q2).") +
                         printed(" Newton error = -3.000000 in equation\\\\b ledger(q3).") +
                         printed(" Sum of absolute values of the del_Newton terms is 7.000000.\\\\n  The norm of "
                                 "this del_Newton terms vector is 5.000000.") +
                         printed(" Largest $del_Newton term is in equation\\\\b ledger(q2).\\\\n The $del_newton "
                                 "term in this is 4.000000."));
}

}  // namespace
