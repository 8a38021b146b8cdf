// The arithmetic-error report: header names of stored expressions, the operations without
// operands, the active indices, and the values written while completing an update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statements/aritherror.h"
#include "statements/assertion_reports.h"
#include "statement_model.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using run_state::run;

// Set REG (AUS EU USA); coefficients 1 VDF, 2 PRICE, 3 OTHER; variable 1 p. Updates:
// 1 of VDF uses PRICE and p, 2 of OTHER uses VDF, 3 of VDF uses p and OTHER.
class ArithError : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"REG", {"AUS", "EU", "USA"}}});
        statement_model::add_coefficients({{"VDF", {1}}, {"PRICE", {1}}, {"OTHER", {}}});
        statement_model::add_variables({{"p", {1}}});
        auto& m = mrmgcom1::vars();
        m.numud = m.mmnud = 3;
        m.udlscn = {1, 3, 1};
        m.udncvi = {2, 1, 2};
        m.udcvi = {2, -1, 1, -1, 3};
        m.dimudcvi = 5;
        auto& a = aritherror::vars();
        fixed::assign(a.currentaction, "update of coefficient \"VDF\"");
        fixed::assign(a.currentaction2, "at line 5 in the MIR file");
        a.currentigtp = "fm";
        auto& s = mgbas1::assertions();
        s.assertfailunit = 21;
        fixed::assign(s.assertfailfilename, "sim-assert-arith-fail.har");
        program_hooks::services().mgwcuvv = [this](const program_hooks::value_write& w, std::string&) {
            writes.push_back(w);
        };
    }
    std::vector<program_hooks::value_write> writes;
};

TEST_F(ArithError, HeaderNamesOfStoredExpressions) {
    const struct {
        const char* actp;
        int32_t no1;
        int32_t no2;
        const char* header;
    } rows[] = {{"fm", 12, 0, "FM12"}, {"sm", 3, 45, "SME3V45"}, {"bs", 7, 2, "BSE7V2"}, {"ud", 101, 9, "UD101"}};
    for (const auto& r : rows) {
        std::string header(40, '?');
        int32_t length = 0;
        mgierheader(r.actp, r.no1, r.no2, header, length, errmes);
        EXPECT_EQ(header, fixed::make(r.header, 40));
        EXPECT_EQ(length, static_cast<int32_t>(std::string(r.header).size()));
    }
    std::string header(40, ' ');
    int32_t length = 0;
    const auto o = must_stop([&] { mgierheader("as", 1, 0, header, length, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTP: as [Expect fm,sm,bs or ud]")) << o.out;
}

TEST_F(ArithError, OperationsWithoutOperandsAndIndexCounts) {
    for (int32_t code : {3, 11, 21}) {
        const auto o = run_state::fresh_run([&] { errmes = fixed::blanks(256); mgier(code, 0, errmes); });
        EXPECT_EQ(o.status, 1) << code;
        EXPECT_TRUE(contains(o.out, "     This occurred first when:\n  \n")) << code << o.out;
        EXPECT_FALSE(contains(o.out, "=")) << code << o.out;
        EXPECT_FALSE(contains(o.out, "active ind")) << code << o.out;
    }
    auto& a = aritherror::vars();
    a.numactiveind = 1;
    a.errorindname[1] = fixed::make("r", 12);
    a.errorindsetno[1] = 1;
    a.errorindval[1] = 3;
    a.errorrval2 = -2.0f;
    auto o = run_state::fresh_run([&] { errmes = fixed::blanks(256); mgier(12, 0, errmes); });
    EXPECT_TRUE(contains(o.out, "     power = -2.000000\n     (There is 1 active index)\n"
                                "     index \"r\" from set \"REG\", value \"USA\" (element 3)\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-Zero raised to negative power")) << o.out;
    // No values are known to be involved without the stored expression: nothing written.
    EXPECT_TRUE(writes.empty());

    for (int32_t code : {0, 5}) {
        o = run_state::fresh_run([&] { errmes = fixed::blanks(256); mgier(code, 0, errmes); });
        EXPECT_EQ(o.status, 4) << code;
        EXPECT_TRUE(contains(o.out, "E-Unexpected IER=" + std::to_string(code))) << o.out;
    }
    a.currentigtp = "zz";
    o = run_state::fresh_run([&] { errmes = fixed::blanks(256); mgier(2, 0, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected currentIGTP:zz")) << o.out;
}

TEST_F(ArithError, CompletingAnUpdateWritesWhatItsUpdatesUse) {
    auto o = run([&] { mgier(-120, 1, errmes); });
    EXPECT_EQ(o.status, -1);  // the arithmetic-problem check stops the run after the report
    std::vector<std::string> written;
    for (const auto& w : writes) written.push_back(w.headin + w.csvctp + std::to_string(w.csvcno) + w.speclname);
    // Each quantity once, in the order of the updates.
    EXPECT_EQ(written, (std::vector<std::string>{"0001cs2" + fixed::make("Values of PRICE", 70),
                                                 "0002vc1" + fixed::make("Values of p", 70),
                                                 "0003cs3" + fixed::make("Values of OTHER", 70)}));
    EXPECT_TRUE(writes[0].writereal);
    EXPECT_EQ(writes[0].wrun, 21);
    for (const std::string part :
         {"    This occurred while completing update of coefficient \"VDF\".\n",
          "  [Have written Coeff/Variable values to headers \"0001\" to \"0003\"\n   of file \"sim-assert-arith-fail.har\".]\n",
          "End of arithmetic error report"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }
    EXPECT_FALSE(contains(o.out, "This occurred doing")) << o.out;

    // A coefficient that no update changes: nothing to write.
    writes.clear();
    o = run([&] { mgier(-120, 2, errmes); });
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(contains(o.out, "Have written")) << o.out;

    // Out of headers after the first.
    mgbas1::assertions().numheadassertfailwritten = 9998;
    o = run([&] { mgier(-120, 3, errmes); });
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(contains(o.out, "  [Have written Coefficient values to header \"9999\"\n")) << o.out;

    // A list that runs beyond its store is an internal error.
    mrmgcom1::vars().dimudcvi = 4;
    o = run_state::fresh_run([&] { errmes = fixed::blanks(256); mgier(-120, 1, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-UDCVISkip problem")) << o.out;
}

}  // namespace
