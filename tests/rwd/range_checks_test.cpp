// When the range test of a coefficient is due, once per step, and what the front end
// decides about accepting failures afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rwd/range_checks.h"
#include "rwd_data_fixture.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using rwd_data_fixture::contains;

// The name V is coefficient 1 of the model, the one initial() asks for. Finding this text in the
// captured output is the outward sign that a test ran, beside the step's mark.
const std::string checking = " (Checking that values of 'V' are in the required range.)";

// SetUp builds the model afresh before each test, so changes a case makes to columns such as csow,
// csvrp and cspostsim do not reach the next one.
class RangeChecks : public rwd_data_fixture::test {
protected:
    struct result {
        bool tested;  // the values were looked at (the step's mark set)
        bool rtsiok, contsi;
        std::string out;
    };
    // Runs mgpcuv once as if the step had not yet tested this coefficient. The argument rtsiok is
    // the value the caller holds beforehand, and contsi starts false, so a true contsi in the
    // result was set by the call.
    result check(const program_hooks::range_check& a, bool rtsiok = false) {
        auto& mark = mrmgcom1::vars().csrangecheckedthisstep(a.csno);
        // The mark outlives a call, so without this reset a later case on the same coefficient
        // would count as already tested.
        mark.assign(1, 'n');
        result r{false, rtsiok, false, ""};
        r.out = run_state::run([&] { mgpcuv(a, r.rtsiok, r.contsi, errmes); }).out;
        r.tested = mark == "y";
        return r;
    }
    // The base request, for the initial values ("s") of coefficient 1. Tests change single fields
    // of a copy, so a differing outcome comes from that field.
    static program_hooks::range_check initial() {
        program_hooks::range_check a;
        a.csno = 1;
        a.when = "s";
        return a;
    }
};

TEST_F(RangeChecks, WhenTheInitialTestIsDue) {
    struct due_case {
        const char* what;
        program_hooks::range_check a;
        bool tested;
    };
    // The request postsim stays equal to initial(); what sets its case apart is the coefficient's
    // cspostsim mark, set in the loop.
    auto second_step = initial(), not_wanted = initial(), postsim = initial(), postsim_pass3 = initial();
    second_step.kstepa = 2;
    not_wanted.inrtst = "n";
    postsim_pass3.postsimpass3 = true;
    const std::vector<due_case> cases{{"first step", initial(), true},
                                      {"second step", second_step, false},
                                      {"initial test off", not_wanted, false},
                                      {"post-simulation coefficient", postsim, false},
                                      {"post-simulation coefficient in pass 3", postsim_pass3, true}};
    for (const auto& c : cases) {
        // Both post-simulation cases need "y" here, one found by its flag and the other by its
        // label, so the label must match the table's text. Wrapping it in std::string compares
        // characters, not pointers. Writing the mark on each pass keeps one case from leaking into
        // the next.
        mrmgcom1::vars().cspostsim(1) = c.a.postsimpass3 || c.what == std::string("post-simulation coefficient") ? "y" : "n";
        const result r = check(c.a);
        EXPECT_EQ(r.tested, c.tested) << c.what;
        if (!c.tested) {
            // A test that is not due must still tell the caller to go on.
            EXPECT_TRUE(r.contsi) << c.what;
        }
        EXPECT_EQ(contains(r.out, checking), c.tested) << c.what << r.out;
    }
    // Back to "n", so that csow alone can be what stops a first-step test that would otherwise be
    // due.
    mrmgcom1::vars().cspostsim(1) = "n";
    mrmgcom1::vars().csow(1) = true;
    EXPECT_FALSE(check(initial()).tested);
}

// Calls mgpcuv directly, since check() would set the mark back to "n" between the two calls and
// hide what is tested here.
TEST_F(RangeChecks, OncePerStep) {
    bool rtsiok = false, contsi = false;
    auto a = initial();
    a.when = "u";
    const auto first = run_state::run([&] { mgpcuv(a, rtsiok, contsi, errmes); });
    EXPECT_EQ(mrmgcom1::vars().csrangecheckedthisstep(1), "y");
    mrmgcom1::vars().csvrp(1) = 1;  // a second test would now reach the range test
    // Cleared so that the final true can only come from the second call.
    contsi = false;
    const auto second = run_state::run([&] { mgpcuv(a, rtsiok, contsi, errmes); });
    EXPECT_EQ(second.status, -1) << second.out;
    EXPECT_TRUE(contsi);
}

TEST_F(RangeChecks, AcceptingFailuresAfterTheTest) {
    struct accept_case {
        std::string when, udrtst, inrtst;
        bool autacc, rtsiok;
    };
    // With when "u" the udrtst letter decides: "w" and "e" accept, "u" and "b" do not, and autacc
    // turns the accepting "w" row to false. With when "s" inrtst decides instead: the last two
    // rows share udrtst "u" and differ only in "w" against "y".
    for (const auto& c : std::vector<accept_case>{{"u", "w", "y", false, true},
                                                  {"u", "e", "y", false, true},
                                                  {"u", "u", "y", false, false},
                                                  {"u", "b", "y", false, false},
                                                  {"u", "w", "y", true, false},
                                                  {"s", "u", "w", false, true},
                                                  {"s", "u", "y", false, false}}) {
        program_hooks::range_check a = initial();
        a.when = c.when, a.udrtst = c.udrtst, a.inrtst = c.inrtst, a.autacc = c.autacc;
        EXPECT_EQ(check(a).rtsiok, c.rtsiok) << c.when << c.udrtst << c.inrtst << c.autacc;
    }
}

TEST_F(RangeChecks, ValuesReachTheRangeTest) {
    // A coefficient with a range goes on to the range test, from single or double storage:
    // with the bound GE 1E30 every value fails and is reported.
    auto& m = mrmgcom1::vars();
    // The model gives each coefficient csvrp 0; a nonzero value here gives V a range, whose text
    // is put in csvrst from entry 1.
    m.csvrp(1) = 1;
    m.tpcsvr = 6;
    m.csvrst.assign(6, ' ');
    // The range text is held one character an entry, counted from 1: k = 1 stores 'G' and k = 6
    // stores '0', which is why tpcsvr is 6.
    for (int32_t k = 1; k <= 6; ++k) m.csvrst(k) = std::string("GE1E30")[static_cast<std::size_t>(k - 1)];
    // V is all zeros in both of its arrays after build(), so GE 1E30 fails whichever one is read.
    // Pairing double with "s" and single with "u" also covers both wordings of the message.
    for (const bool dbl : {false, true}) {
        mgbas1::vars().usedoublec = dbl;
        auto a = initial();
        a.when = dbl ? "s" : "u";
        // The first pass may leave the mark set, which would keep the second from testing.
        mrmgcom1::vars().csrangecheckedthisstep(1) = "n";
        bool rtsiok = false, contsi = false;
        const auto o = run_state::fresh_run([&] { mgpcuv(a, rtsiok, contsi, errmes); });
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, dbl ? "Test that initial values of V GE 1E30 fails since"
                                        : "Test that updated values of V GE 1E30 fails since"))
            << o.out;
    }
    mgbas1::vars().usedoublec = true;
    mrmgcom1::vars().csrangecheckedthisstep(2) = "n";
    auto a = initial();
    // Coefficient 2 is N, of integer type, for which the hook fills just an integer view; the
    // range test has to refuse it.
    a.csno = 2;
    bool rtsiok = false, contsi = false;
    const auto o = run_state::fresh_run([&] { mgpcuv(a, rtsiok, contsi, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect real values here")) << o.out;
}

TEST_F(RangeChecks, HooksReachTheServices) {
    // Lower layers reach the services through the slots, which start filled with them.
    program_hooks::range_check r;
    // Just the coefficient number is given, so the defaults of range_check must by themselves make
    // a test due.
    r.csno = 1;
    bool rtsiok = false, contsi = false;
    const auto o = run_state::run([&] { mgpcuv(r, rtsiok, contsi, errmes); });
    EXPECT_TRUE(contains(o.out, checking)) << o.out;
    program_hooks::value_write w;
    w.csvctp = "cs";
    w.csvcno = 1;
    w.writeto = "xyz";
    const auto stop = run_state::fresh_run([&] { mgwcuvv(w, errmes); });
    EXPECT_TRUE(contains(stop.out, "E-Invalid WriteTo value for MGWCUVV: xyz")) << stop.out;
}

}  // namespace
