// ormasim's status hooks (post-simulation marks of sets, subsets and coefficients) and the
// naming of rows of the condensed system, against a brute-force count of its rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ormasim_fixture.h"
#include "tables/element_store.h"

namespace {

using ormasim_test::ormasim_storage_test;
using run_state::contains;

// Each hook answers through a caller's string. Numbers of zero or below get the same "n" as an
// unmarked entry instead of a stop, and one marked entry per table shows that the number picks the
// right one.
TEST_F(ormasim_storage_test, post_simulation_marks) {
    auto& m = mrmgcom1::vars();
    // The subset tables are sized by hand to match numss, so subset 3 is the last entry there is;
    // only number 2 is then marked.
    m.numss = 3;
    m.sspostsim.assign(3, "n");
    m.ssltsn.assign(3, 1);
    m.ssbgsn.assign(3, 2);
    m.stpostsim(5) = "y";
    m.sspostsim(2) = "y";
    m.cspostsim(377) = "y";
    struct mark_case {
        const char* what;
        std::function<void(std::string&, std::string&)> call;
        std::string expected;
    };
    const std::vector<mark_case> cases = {
        {"set 0", [](std::string& ch, std::string& e) { mrsstp(0, ch, e); }, "n   "},
        {"set -3", [](std::string& ch, std::string& e) { mrsstp(-3, ch, e); }, "n   "},
        {"set 5", [](std::string& ch, std::string& e) { mrsstp(5, ch, e); }, "y   "},
        {"set 6", [](std::string& ch, std::string& e) { mrsstp(6, ch, e); }, "n   "},
        {"subset 0", [](std::string& ch, std::string& e) { mrsssp(0, ch, e); }, "n   "},
        {"subset -2", [](std::string& ch, std::string& e) { mrsssp(-2, ch, e); }, "n   "},
        {"subset 2", [](std::string& ch, std::string& e) { mrsssp(2, ch, e); }, "y   "},
        {"subset 3", [](std::string& ch, std::string& e) { mrsssp(3, ch, e); }, "n   "},
        {"coefficient 0", [](std::string& ch, std::string& e) { mrscsp(0, ch, e); }, "n   "},
        {"coefficient -1", [](std::string& ch, std::string& e) { mrscsp(-1, ch, e); }, "n   "},
        {"coefficient 377", [](std::string& ch, std::string& e) { mrscsp(377, ch, e); }, "y   "},
        {"coefficient 1", [](std::string& ch, std::string& e) { mrscsp(1, ch, e); }, "n   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Four question marks show that the whole string is overwritten: the expected "y   " and
        // "n   " are the mark followed by blanks up to the caller's length.
        std::string ch = "????";
        c.call(ch, errmes);
        EXPECT_EQ(ch, c.expected);
    }
    // All twelve calls share errmes, so one look at the end is enough to see that it was left
    // blank.
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// The three hooks stop on a mark they don't know, and the output has to give the mark, the number
// asked for, the routine and the table concerned.
TEST_F(ormasim_storage_test, a_mark_other_than_y_or_n_ends_the_run) {
    struct refusal {
        std::function<void(ormasim_storage_test&)> call;
        std::vector<std::string> messages;
    };
    const std::vector<refusal> cases = {
        {[](ormasim_storage_test& t) {
             mrmgcom1::vars().stpostsim(5) = "x";
             std::string ch(1, ' ');
             mrsstp(5, ch, t.errmes);
         },
         {"PSIMCH=\"x\", SETNO=5", "(ERROR RETURN FROM ROUTINE:MRSSTP)", "E-Invalid value for STPOSTSIM"}},
        {[](ormasim_storage_test& t) {
             auto& m = mrmgcom1::vars();
             m.numss = 2;
             m.sspostsim.assign(2, "n");
             // Different values, 7 and 3, so that the message would show it if the two set numbers
             // were swapped.
             m.ssltsn.assign(2, 7);
             m.ssbgsn.assign(2, 3);
             m.sspostsim(2) = "x";
             std::string ch(1, ' ');
             mrsssp(2, ch, t.errmes);
         },
         {"PSIMCH=\"x\", SSNO=2", "LitSetNo=7, BigSetNo=3", "(ERROR RETURN FROM ROUTINE:MRSSSP)",
          "E-Invalid value for SSPOSTSIM"}},
        {[](ormasim_storage_test& t) {
             mrmgcom1::vars().cspostsim(600) = "x";
             std::string ch(1, ' ');
             mrscsp(600, ch, t.errmes);
         },
         {"PSIMCH=\"x\", CSNO=600", "(ERROR RETURN FROM ROUTINE:MRSCSP)", "E-Invalid value for CSPOSTSIM"}},
    };
    for (const auto& c : cases) {
        // Starts each case from fresh tables, so that an "x" stored by the case before can't be
        // what stops this one.
        SetUp();
        const auto o = run_state::must_stop([&] { c.call(*this); });
        EXPECT_EQ(o.status, 4) << o.out;
        for (const auto& text : c.messages) EXPECT_TRUE(contains(o.out, text)) << text << "\n" << o.out;
    }
}

// Three equations, the middle one not in the condensed system: every row named by kveqn1
// belongs to the equation a plain count of the condensed rows gives.
TEST_F(ormasim_storage_test, rows_of_the_condensed_system_are_named) {
    auto& m = mrmgcom1::vars();
    m.ssz(1) = 2, m.ssz(2) = 3;
    m.stelst.assign(m.numst, "u");  // element names not known: rows named by positions
    m.stadd.assign(m.numst, 1);
    struct equation {
        std::string name, status;
        std::vector<int32_t> sets;
    };
    // With sizes 2 and 3 the condensed rows are 1-2 for E_first, 3-8 for E_third and 9 for
    // E_scalar. E_skipped has status "b" and takes no row, though its three elements would move
    // all later rows if they were counted.
    const std::vector<equation> equations = {
        {"E_first", "c", {1}}, {"E_skipped", "b", {2}}, {"E_third", "c", {2, 1}}, {"E_scalar", "c", {}},
    };
    const int32_t n = static_cast<int32_t>(equations.size());
    m.numeq = n;
    m.eqnam.assign(n, fixed::make("", 20));
    m.eqstat.assign(n, " ");
    m.eqnind.assign(n, 0);
    m.eqstnp.assign(n, 1);
    std::vector<int32_t> stn;
    std::vector<std::string> expected;  // text of each condensed row
    for (int32_t e = 1; e <= n; ++e) {
        const auto& q = equations[static_cast<std::size_t>(e - 1)];
        fixed::assign(m.eqnam(e), q.name);
        m.eqstat(e) = q.status;
        m.eqnind(e) = static_cast<int32_t>(q.sets.size());
        // Positions in eqstn count from 1: the four equations start at 1, 2, 3 and 5.
        m.eqstnp(e) = static_cast<int32_t>(stn.size()) + 1;
        int32_t rows = 1;
        for (int32_t s : q.sets) {
            stn.push_back(s);
            rows *= m.ssz(s);
        }
        // Skips only the expected rows. The tables above are already filled, so a skipped equation
        // still holds its place in eqstn.
        if (q.status != "c") continue;
        // Element positions of each row, the first argument fastest.
        for (int32_t r = 0; r < rows; ++r) {
            std::string text = q.name;
            int32_t rest = r;
            for (std::size_t k = 0; k < q.sets.size(); ++k) {
                // Peels one position off the row number per set. For E_third, r = 4 gives 4 % 3 +
                // 1 = 2, then 4 / 3 = 1 gives 1 % 2 + 1 = 2, so condensed row 7 is "E_third(2,2)".
                text += (k == 0 ? "(" : ",") + std::to_string(rest % m.ssz(q.sets[k]) + 1);
                rest /= m.ssz(q.sets[k]);
            }
            // An equation without sets is named bare, with no parentheses.
            expected.push_back(q.sets.empty() ? text : text + ")");
        }
    }
    // E_scalar has no sets but its start is 5, one past the four set numbers; this extra entry
    // keeps that position inside the table.
    stn.push_back(0);
    m.eqstn.assign(static_cast<int32_t>(stn.size()), 0);
    for (std::size_t k = 0; k < stn.size(); ++k) m.eqstn(static_cast<int32_t>(k) + 1) = stn[k];
    // 2 + 6 + 1 rows. The refusal at the end relies on this count, since its row 10 must be the
    // first one past the last.
    ASSERT_EQ(expected.size(), 9u);
    for (std::size_t row = 1; row <= expected.size(); ++row) {
        SCOPED_TRACE(row);
        std::string text(128, ' ');
        int32_t length = 0;
        kveqn1(static_cast<int32_t>(row), text, length, errmes);
        // The buffer stays 128 characters long and string comparison counts trailing blanks, so
        // only the part that length reports is compared.
        const std::string named = text.substr(0, static_cast<std::size_t>(length));
        EXPECT_EQ(named, expected[row - 1]);
    }
    const auto o = run_state::must_stop([&] {
        std::string text(128, ' ');
        int32_t length = 0;
        kveqn1(10, text, length, errmes);
    });
    EXPECT_NE(o.status, 0);
    EXPECT_TRUE(contains(o.out, "E-EQBLNO problem no 1")) << o.out;
}

}  // namespace
