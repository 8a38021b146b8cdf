// The arithmetic-error report: header names of stored expressions, the operations without
// operands, the active indices, the values written while completing an update, and the
// failing sub-expression, the whole expression and the values it uses, from the token
// records of the statement on the table file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "extra/infix_statements.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "model/axt_reader_stores.h"
#include "statement_model.h"
#include "statements/aritherror.h"
#include "statements/assertion_reports.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using run_state::run;

// Set REG (AUS EU USA); coefficients 1 VDF, 2 PRICE, 3 OTHER; variable 1 p; index 1 r.
// Updates: 1 of VDF uses PRICE and p, 2 of OTHER uses VDF, 3 of VDF uses p and OTHER. The
// table file (unit axt) holds the token records of formulas 6, 7 and 8 and of the
// submatrix of equation 3 for variable 1.
class ArithError : public statement_model::test {
protected:
    // Builds the model tables, the wording of the current action, the recording hook and the table
    // file. The base set-up has to come first because the rest fills in the stores it prepares.
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"REG", {"AUS", "EU", "USA"}}});
        statement_model::add_coefficients({{"VDF", {1}}, {"PRICE", {1}}, {"OTHER", {}}});
        statement_model::add_variables({{"p", {1}}});
        auto& m = mrmgcom1::vars();
        m.numud = m.mmnud = 3;
        m.udlscn = {1, 3, 1};
        // udncvi gives the length of each update's stretch of udcvi, and the stretches lie end to
        // end: {2,-1} for update 1, {1} for update 2, {-1,3} for update 3. A positive entry is a
        // coefficient number and a negative one a variable number, so update 1 uses PRICE and p.
        m.udncvi = {2, 1, 2};
        m.udcvi = {2, -1, 1, -1, 3};
        // The size must cover the sum of the lengths, 2 + 1 + 2 = 5. A later test lowers it to
        // provoke the error.
        m.dimudcvi = 5;
        auto& a = aritherror::vars();
        fixed::assign(a.currentaction, "update of coefficient \"VDF\"");
        fixed::assign(a.currentaction2, "at line 5 in the MIR file");
        a.currentigtp = "fm";
        auto& s = mgbas1::assertions();
        s.assertfailunit = 21;
        fixed::assign(s.assertfailfilename, "sim-assert-arith-fail.har");
        // The hook records each request instead of writing values, so the tests can check the
        // order, header and unit of what the report asks for.
        program_hooks::services().mgwcuvv = [this](const program_hooks::value_write& w, std::string&) {
            writes.push_back(w);
        };
        auto& in = pvinc5::vars();
        in.numin = in.mmnin = 1;
        in.innam.assign(1, fixed::make("r", 12));
        table_file();
    }
    // The unit is closed before the base class cleans up, while the scratch directory, a member of
    // the fixture, still exists.
    void TearDown() override {
        har_test::close_har(axt);
        statement_model::test::TearDown();
    }

    // Records as a JSON list of 4-character strings (NULs escaped).
    static std::string json_records(const infix::records& r) {
        // NULs are escaped because JSON does not allow raw control characters inside a string.
        std::string out = "[";
        for (std::size_t k = 0; k < r.size(); ++k) {
            out += k ? ",\"" : "\"";
            for (char c : r[k]) out += c == '\0' ? std::string("\\u0000") : std::string(1, c);
            out += "\"";
        }
        return out + "]";
    }
    void table_file() {
        // The order of the names has to match the coefficient numbers given in SetUp, since a
        // token such as "C2  " refers to PRICE by number. The second list holds the argument
        // counts: one each for VDF and PRICE, none for OTHER.
        const infix::names n{{"VDF", "PRICE", "OTHER"}, {1, 1, 0}, {"REG"}, {"r"}};
        const auto header = [&](const std::string& name, const infix::records& r) {
            return R"({"name":")" + name + R"(","layout":"V3","type":"c","dims":[)" + std::to_string(r.size()) +
                   R"(],"values":)" + json_records(r) + "}";
        };
        // Two divisions, taken from left to right: the first is PRICE(r)/OTHER, the second divides
        // that result by PRICE(r). The ordinals in the tests below refer to this order.
        const infix::records fm7 = infix::formula(n, "(ALL,r,REG) VDF(r) := PRICE(r)/OTHER/PRICE(r)");
        // The nested call lets a test tell the inner logarithm, which is evaluated first, from the
        // outer one.
        const infix::records fm8 = infix::formula(n, "OTHER := LOGE(LOGE(OTHER))");
        // Submatrix of equation 3 for p: PRICE(r) * p(r).
        const infix::records sme{infix::op_token("BEQ"), "C2  ", "I1  ", infix::op_token("SM"), "V1  ", "I1  ",
                                 infix::op_token("EEQ")};
        // Formula 6 is formula 7 in a header of the older layout.
        const std::string fm6 = R"({"name":"FM6","layout":"1C","dims":[)" + std::to_string(fm7.size()) +
                                R"(],"strlen":4,"values":)" + json_records(fm7) + "}";
        har_test::oracle_write(scratch.str(), "model.axt",
                               "[" + header("FM7", fm7) + "," + header("FM8", fm8) + "," + header("SME3V1", sme) +
                                   "," + fm6 + "]");
        har_test::open_har(axt, scratch.str() + "/model.axt", false);
    }
    // Runs the report of code ier for formula `formula` (0: one the file does not hold).
    run_state::outcome report(int32_t ier, int32_t formula) {
        aritherror::vars().currentactno1 = formula;
        // The report ends the run, so it is called inside a fresh run that catches the stop and
        // returns its status and output. errmes is blanked first so that no message from an
        // earlier case remains.
        return run_state::fresh_run([&] { errmes = fixed::blanks(256); mgier(ier, axt, errmes); });
    }
    // Requests pile up over all reports of one test; a test that looks at a later report alone
    // clears the list first.
    std::vector<program_hooks::value_write> writes;
    test_support::scratch_dir scratch;
    static constexpr int32_t axt = 77;
};

TEST_F(ArithError, HeaderNamesOfStoredExpressions) {
    const struct {
        const char* actp;
        int32_t no1;
        int32_t no2;
        const char* header;
    } rows[] = {{"fm", 12, 0, "FM12"}, {"sm", 3, 45, "SME3V45"}, {"bs", 7, 2, "BSE7V2"}, {"ud", 101, 9, "UD101"}};
    for (const auto& r : rows) {
        // The question marks show that the routine overwrites the whole field: the comparison
        // expects the name followed by blanks up to 40 characters.
        std::string header(40, '?');
        int32_t length = 0;
        mgierheader(r.actp, r.no1, r.no2, header, length, errmes);
        EXPECT_EQ(header, fixed::make(r.header, 40));
        // The length leaves out the padding, so "SME3V45" gives 7. The "ud" row passes 9 as its
        // second number, which does not appear in the header name.
        EXPECT_EQ(length, static_cast<int32_t>(std::string(r.header).size()));
    }
    std::string header(40, ' ');
    int32_t length = 0;
    // An assertion has no header name of its own and is refused here. mgier can still report one,
    // as the "as" row of the last test shows, by using the formula's header.
    const auto o = must_stop([&] { mgierheader("as", 1, 0, header, length, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTP: as [Expect fm,sm,bs or ud]")) << o.out;
}

TEST_F(ArithError, OperationsWithoutOperandsAndIndexCounts) {
    for (int32_t code : {3, 11, 21}) {
        const auto o = report(code, 0);
        EXPECT_EQ(o.status, 1) << code;
        EXPECT_TRUE(contains(o.out, "     This occurred first when:\n  \n")) << code << o.out;
        // The absence of any equals sign shows that no operand value is printed, in contrast to
        // the "power = " line of code 12 below.
        EXPECT_FALSE(contains(o.out, "=")) << code << o.out;
        EXPECT_FALSE(contains(o.out, "active ind")) << code << o.out;
    }
    auto& a = aritherror::vars();
    // The active-index arrays are filled from slot 1, not 0. Set number 1 is REG and value 3 is
    // its third element, hence "USA" in the report.
    a.numactiveind = 1;
    a.errorindname[1] = fixed::make("r", 12);
    a.errorindsetno[1] = 1;
    a.errorindval[1] = 3;
    a.errorrval2 = -2.0f;
    auto o = report(12, 0);
    EXPECT_TRUE(contains(o.out, "     power = -2.000000\n     (There is 1 active index)\n"
                                "     index \"r\" from set \"REG\", value \"USA\" (element 3)\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-Zero raised to negative power")) << o.out;
    // No values are known to be involved without the stored expression: nothing written.
    EXPECT_TRUE(writes.empty());

    for (int32_t code : {0, 5}) {
        // Codes that the report does not know stop with status 4, the internal-error status, where
        // a real arithmetic error stops with 1.
        o = report(code, 0);
        EXPECT_EQ(o.status, 4) << code;
        EXPECT_TRUE(contains(o.out, "E-Unexpected IER=" + std::to_string(code))) << o.out;
    }
    a.currentigtp = "zz";
    o = report(2, 0);
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected currentIGTP:zz")) << o.out;
}

TEST_F(ArithError, CompletingAnUpdateWritesWhatItsUpdatesUse) {
    // With code -120 the second argument is the number of the coefficient being updated, not the
    // unit of the table file that the other reports pass there. Here 1 means VDF.
    auto o = run([&] { mgier(-120, 1, errmes); });
    EXPECT_EQ(o.status, -1);  // the arithmetic-problem check stops the run after the report
    std::vector<std::string> written;
    // Updates 1 and 3 change VDF. Their lists {2,-1} and {-1,3} give PRICE, p, p, OTHER; the
    // second p is dropped, and update 2 adds nothing because it changes OTHER. Three headers are
    // therefore used.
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
    // Coefficient 2 is PRICE, which does not occur in udlscn.
    o = run([&] { mgier(-120, 2, errmes); });
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(contains(o.out, "Have written")) << o.out;

    // Out of headers after the first.
    mgbas1::assertions().numheadassertfailwritten = 9998;
    // OTHER is changed by update 2 alone, which uses VDF alone, so the one request takes 9999, the
    // next number after 9998.
    o = run([&] { mgier(-120, 3, errmes); });
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(contains(o.out, "  [Have written Coefficient values to header \"9999\"\n")) << o.out;

    // A list that runs beyond its store is an internal error.
    mrmgcom1::vars().dimudcvi = 4;
    // The three lists need five entries while the store now claims four, so the list of update 3
    // runs past the end.
    o = run_state::fresh_run([&] { errmes = fixed::blanks(256); mgier(-120, 1, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-UDCVISkip problem")) << o.out;
}

TEST_F(ArithError, ADivisionReportShowsTheFailingOperandsAndTheWholeExpression) {
    auto& a = aritherror::vars();
    // Selects the second division of formula 7; the active index below stands at element 2, EU.
    a.errordivno = 2;
    a.numactiveind = 1;
    a.errorindname[1] = fixed::make("r", 12);
    a.errorindsetno[1] = 1;
    a.errorindval[1] = 2;
    const auto o = report(4, 7);
    EXPECT_EQ(o.status, 1);
    // The second division in the text is the one by PRICE(r): its numerator is the first.
    const std::vector<std::string> parts{
        "index \"r\" from set \"REG\", value \"EU\" (element 2)\n",
        "Expression for numerator is:",
        "PRICE(r) / OTHER\n",
        "Expression for the denominator is:",
        "Expression being evaluated is:",
        "VDF(r) = PRICE(r) / OTHER / PRICE(r)\n",
        "  [Have written Coefficient values to headers \"0001\" to \"0002\"\n",
        "(E-Unexpected division of nonzero by zero)"};
    // Each search starts where the previous match ended, so the parts must appear in the listed
    // order and not merely somewhere in the output.
    std::size_t at = 0;
    for (const auto& part : parts) {
        const std::size_t found = o.out.find(part, at);
        // This has to be an ASSERT: with a part missing, the next start position would be computed
        // from npos.
        ASSERT_NE(found, std::string::npos) << part << "\n" << o.out;
        at = found + part.size();
    }
    // Only the right-hand side's quantities, each once, in increasing number.
    std::vector<int32_t> written;
    for (const auto& w : writes) written.push_back(w.csvcno);
    // Formula 7 names PRICE twice and it is written once; VDF stands only on the left and is left
    // out.
    EXPECT_EQ(written, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(writes[0].headin, "0001");
}

TEST_F(ArithError, WhatTheReportShowsDependsOnTheCaseAndTheStatement) {
    // Each row gives the error code, the statement, the ordinal of the failing operation, and the
    // text that must and must not appear. Formula 7 has only two divisions, so ordinal 5 is never
    // reached. In formula 8 ordinal 2 is the outer logarithm, whose argument is LOGE{OTHER}.
    const struct {
        const char* label;
        int32_t ier;
        int32_t formula;
        const char* kind;
        int32_t ordinal;
        bool debug45;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        int status;
    } rows[] = {
        {"inner logarithm first", 32, 8, "fm", 2, false,
         {"Expression for the function argument is:", "LOGE{OTHER}\n", "OTHER = LOGE{LOGE[OTHER]}",
          "header \"0001\"\n", "(E-loge of zero or of a negative number)"},
         {"Expression for numerator"}, 1},
        {"an operation the walk does not reach", 2, 7, "fm", 5, true,
         {" [Extra info about the error not found in MRRWOV2]\n", " [ErrorDivNo=5]\n", "Expression being evaluated is:"},
         {"Expression for numerator"}, 1},
        {"not reached, without the debug switch", 2, 7, "fm", 5, false,
         {" [Extra info about the error not found in MRRWOV2]\n"}, {"[ErrorDivNo="}, 1},
        {"a flag raised after the statement", -100, 7, "fm", 1, false,
         {"   This occurred doing", "Expression being evaluated is:", "headers \"0001\" to \"0002\""},
         {"Expression for", "Arithmetic error report\n"}, -1},
        {"a submatrix", 2, 3, "sm", 1, false,
         {"Expression being evaluated is:", "PRICE(r) * p(r)", "Coefficient values to header \"0001\"\n"},
         {"Expression for", "Variable"}, 1},
        {"an assertion is stored as a formula", 2, 7, "as", 1, false, {"Expression for numerator is:"}, {}, 1},
        {"a header of the older layout", 2, 6, "fm", 1, false,
         {"Expression for numerator is:", "VDF(r) = PRICE(r) / OTHER / PRICE(r)\n"}, {}, 1},
        {"a statement without its token form", 2, 9, "fm", 1, false,
         {" [The expression of this statement is not on the auxiliary table file (header \"FM9\")]",
          "(E-Division by zero)"},
         {"Expression being evaluated", "Have written"}, 1},
    };
    statement_model::add_variables({{"p", {1}}});
    for (const auto& r : rows) {
        writes.clear();
        // Header numbers continue from this counter, so it goes back to zero for each row;
        // otherwise "0001" would be right for the first writing row only.
        mgbas1::assertions().numheadassertfailwritten = 0;
        auto& a = aritherror::vars();
        a.currentigtp = r.kind;
        // Only the submatrix row needs the second number: equation 3 with variable 1 selects
        // header SME3V1.
        a.currentactno2 = 1;
        // One ordinal serves both counters, and the error code decides whether the division or the
        // logarithm count matters.
        a.errordivno = a.errorlogeno = r.ordinal;
        // The switch is set for each row in both directions, so the row after the debug one does
        // not inherit it.
        mgdebg::debg(45) = r.debug45 ? 1 : 0;
        const auto o = report(r.ier, r.formula);
        EXPECT_EQ(o.status, r.status) << r.label << "\n" << o.out;
        for (const auto& part : r.present) EXPECT_TRUE(contains(o.out, part)) << r.label << ": " << part << "\n" << o.out;
        for (const auto& part : r.absent) EXPECT_FALSE(contains(o.out, part)) << r.label << ": " << part << "\n" << o.out;
    }
}

}  // namespace
