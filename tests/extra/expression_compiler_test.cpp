// The reductions of the expression compiler on hand-built stacks: simplifications of zeros,
// ones and zero variable terms, negations, construct ends, function calls, precedence,
// and the stops on inconsistent stacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extra/expression_compiler.h"
#include "extra/expression_stacks.h"
#include "extra/infix_statements.h"
#include "model/expression_stacks.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Coefficients 1 A, 2 B, 3 C; records "V1  " stand for a variable.
const infix::names model{{"A", "B", "C"}, {0, 0, 0}, {"REG"}, {"i"}};

// Turns records into compact text without blanks, so A LT B reads "ALTB". Records that cannot be
// decoded give "?", which shows up as a failed comparison and not as an exception that ends the
// test.
std::string decode(const infix::records& r) {
    infix::records out;
    // The variable prints as A: the compact text knows no variable names.
    for (const auto& rec : r) out.push_back(rec[0] == 'V' ? "C1  " : rec);
    std::string text;
    try {
        text = infix::decode(model, out);
    } catch (...) {
        text = "?";
    }
    return text;
}

// A value entry as the walker pushes one.
struct value {
    // "0" and "1" are the constants, "r" a real, "z" a zero variable term, "v" a variable term,
    // "l" a condition and "f" an open function name.
    std::string type;
    // "t" is a single term, "s" a product or a conjunction, "w" a sum or, for conditions, an OR.
    // The shape decides whether an operand needs brackets when it is joined to others.
    std::string shape;
    // May be empty for the constants and the zero term, whose type alone tells their value.
    infix::records records;
};

class ExpressionCompiler : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        expression_stacks::allocate_for_search(errmes);
        mrstack::mravek("p", 4, 4, errmes);  // small, so that writes must grow it
    }
    // Pushes from left to right, so the last value listed is on top and is the right operand.
    void values(const std::vector<value>& list) {
        for (const auto& v : list) expression_stacks::push_value(v.type, v.shape, v.records, errmes);
    }
    // An operator has two parts, its name and its records, and both must be pushed to keep the
    // stacks in step. The end position handed to mrpsop is one past the last record: 3 records
    // give 1 and 4.
    void op(const std::string& name, const infix::records& records) {
        expression_stacks::push_operator(name, errmes);
        mrpsop(records, 1, static_cast<int32_t>(records.size()) + 1, errmes);
    }
    void op(const std::string& name) { op(name, {infix::op_token(name)}); }

    // The top value: type, shape and compact text of its records.
    std::string top() {
        const auto& s = mrstack::vars();
        infix::records r;
        // The records of the top value are the last velsk of the record stack: with 5 records in
        // use and a length of 3, positions 3 to 5. A value without records gives an empty text,
        // hence the trailing blank in results such as "0t ".
        for (int32_t p = s.tpvesk - s.velsk(s.tpvtsk) + 1; p <= s.tpvesk; ++p) r.push_back(s.vesk(p));
        return s.vtsk(s.tpvtsk) + s.ecsk(s.tpvtsk) + " " + decode(r);
    }
    std::string errmes = std::string(70, ' ');
};

const infix::records A{"C1  "};
const infix::records B{"C2  "};
const infix::records v{"V1  "};

TEST_F(ExpressionCompiler, TwoOperandOperators) {
    // A result reads as type, shape, blank, text: "rs (A+B)/B" is a real of product shape. The sum
    // gets brackets there because "/" would otherwise take only its last term, and in A/(B*C) the
    // brackets keep C in the denominator. The variable prints as A, so "A*BSMA" is A*B, the
    // operator SM and the variable.
    const struct {
        const char* label;
        std::vector<value> operands;
        const char* op;
        const char* result;  // type, shape, records of the one value left
    } rows[] = {
        {"product", {{"r", "t", A}, {"r", "t", B}}, "*", "rs A*B"},
        {"quotient of a sum", {{"r", "w", {"C1  ", infix::op_token("R+"), "C2  "}}, {"r", "t", B}}, "/", "rs (A+B)/B"},
        {"denominator a product", {{"r", "t", A}, {"r", "s", {"C2  ", infix::op_token("*"), "C3  "}}}, "/",
         "rs A/(B*C)"},
        {"difference of a sum", {{"r", "t", A}, {"r", "w", {"C2  ", infix::op_token("R+"), "C3  "}}}, "R-",
         "rw A-(B+C)"},
        {"comparison", {{"r", "t", A}, {"r", "t", B}}, "LT", "lt ALTB"},
        {"zero in a comparison", {{"r", "t", A}, {"0", "t", {}}}, "GE", "lt AGE0"},
        {"zero times", {{"0", "t", {}}, {"r", "t", B}}, "*", "0t "},
        {"times zero", {{"r", "t", A}, {"0", "t", {}}}, "*", "0t "},
        {"one times", {{"1", "t", {infix::text_token('R', "1.0")}}, {"r", "t", B}}, "*", "rt B"},
        {"to the power zero", {{"r", "t", A}, {"0", "t", {}}}, "^", "1t 1.0"},
        {"to the power one", {{"r", "w", {"C1  ", infix::op_token("R+"), "C2  "}}, {"1", "t", {"R1.0"}}}, "^",
         "rw A+B"},
        {"plus zero", {{"r", "t", A}, {"0", "t", {}}}, "R+", "rt A"},
        {"zero plus", {{"0", "t", {}}, {"r", "s", {"C1  ", infix::op_token("*"), "C2  "}}}, "R+", "rs A*B"},
        {"zero minus a real", {{"0", "t", {}}, {"r", "t", A}}, "R-", "rt -A"},
        {"zero minus a sum", {{"0", "t", {}}, {"r", "w", {"C1  ", infix::op_token("R+"), "C2  "}}}, "R-",
         "rt -(A+B)"},
        {"real times a zero term", {{"r", "t", A}, {"z", "t", {}}}, "SM", "zt "},
        {"real times a product term", {{"r", "t", A}, {"v", "s", {"C2  ", infix::op_token("SM"), "V1  "}}}, "SM",
         "vs A*BSMA"},
        {"zero term minus a term", {{"z", "t", {}}, {"v", "t", v}}, "V-", "vt VNA"},
        {"zero term minus a product term", {{"z", "t", {}}, {"v", "s", {"C2  ", infix::op_token("SM"), "V1  "}}},
         "V-", "vs -BSMA"},
        {"assigned zero", {{"r", "t", A}, {"0", "t", {}}}, ":=", "rt A:=0.0"},
        {"conjunction", {{"l", "t", {"C1  ", infix::op_token("LT"), "C2  "}}, {"l", "t", {"C2  ", infix::op_token("GT"), "C3  "}}},
         "AND", "ls ALTBANDBGTC"},
    };
    for (const auto& r : rows) {
        // Each row needs empty stacks, so the fixture is set up and torn down by hand inside the
        // loop.
        SetUp();
        values(r.operands);
        op(r.op);
        // Starts as true so that the call has to clear it.
        bool isdvbz = true;
        mrrwob(r.op, false, isdvbz, false, false, errmes);
        const auto& s = mrstack::vars();
        EXPECT_FALSE(isdvbz) << r.label;
        ASSERT_EQ(s.tpvtsk, 1) << r.label;
        EXPECT_EQ(s.tpopsk, 0) << r.label;
        EXPECT_EQ(s.tpoesk, 0) << r.label;
        // The record stack holds the records of the result and nothing else; leftovers of an
        // operand that was simplified away would show here.
        EXPECT_EQ(s.tpvesk, s.velsk(1)) << r.label;
        EXPECT_EQ(top(), r.result) << r.label;
        TearDown();
    }
    // Sets the fixture up once more for the TearDown that gtest itself runs after the body.
    SetUp();
}

TEST_F(ExpressionCompiler, DivisionByTheZeroConstantLeavesTheStacksAlone) {
    values({{"r", "t", A}, {"0", "t", {}}});
    op("/");
    bool isdvbz = false;
    mrrwob("/", false, isdvbz, false, false, errmes);
    const auto& s = mrstack::vars();
    EXPECT_TRUE(isdvbz);
    EXPECT_EQ(s.tpvtsk, 2);
    // Two values but one record: A has one and the zero constant none.
    EXPECT_EQ(s.tpvesk, 1);
    EXPECT_EQ(s.tpopsk, 1);
    EXPECT_EQ(s.tpoesk, 1);
    // The operands are still in place, so the same reduction can be repeated. With the second
    // argument true the division is a stop and no longer just a flag for the caller.
    const auto o = run_state::fresh_run([&] { mrrwob("/", true, isdvbz, false, false, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "(E-Division by zero)")) << o.out;
}

// A negated sum changes from "w" to "t" because its brackets make it a single term, while a
// negated product term stays "s" with the sign in front. Negating the constant one gives type "r",
// since -1.0 is no longer the constant that products and powers simplify away.
TEST_F(ExpressionCompiler, OneOperandOperators) {
    const struct {
        const char* label;
        value operand;
        const char* op;
        const char* result;
    } rows[] = {
        {"negated zero", {"0", "t", {}}, "RN", "0t "},
        {"negated zero term", {"z", "t", {}}, "VN", "zt "},
        {"plus", {"r", "w", {"C1  ", infix::op_token("R+"), "C2  "}}, "RP", "rw A+B"},
        {"negated sum", {"r", "w", {"C1  ", infix::op_token("R+"), "C2  "}}, "RN", "rt -(A+B)"},
        {"negated one", {"1", "t", {"R1.0"}}, "RN", "rt -1.0"},
        {"negated product term", {"v", "s", {"C2  ", infix::op_token("SM"), "V1  "}}, "VN", "vs -BSMA"},
        {"negated term", {"v", "t", v}, "VN", "vt VNA"},
        {"negated comparison", {"l", "t", {"C1  ", infix::op_token("LT"), "C2  "}}, "NOT", "lt NOTALTB"},
    };
    for (const auto& r : rows) {
        SetUp();
        values({r.operand});
        op(r.op);
        mrrwou(r.op, false, false, errmes);
        EXPECT_EQ(mrstack::vars().tpopsk, 0) << r.label;
        EXPECT_EQ(top(), r.result) << r.label;
        TearDown();
    }
    SetUp();
}

TEST_F(ExpressionCompiler, ConstructEnds) {
    // One operator record as a stream of its own, which is why the calls below pass the range 1 to
    // 2, the end being one past the record.
    const auto stream = [](const std::string& name) { return infix::records{infix::op_token(name)}; };
    // Brackets around a real vanish and the value stays "w", so a later operator can still add
    // them where needed; around a comparison they are written out and the shape becomes "t". A sum
    // of zero drops its opening records altogether. An equation keeps its begin and end marks even
    // with no terms between them.
    const struct {
        const char* label;
        infix::records opening;
        const char* topop;
        value body;
        const char* tkop;
        const char* result;
        // How far the reduction moves anxst on: 1 for the equation of zero terms, from 5 to 6, and
        // 0 in the other rows.
        int32_t anxst_moved;
    } rows[] = {
        {"brackets around a real", stream("("), "(", {"r", "w", {"C1  ", infix::op_token("R+"), "C2  "}}, ")",
         "rw A+B", 0},
        {"brackets around a comparison", stream("("), "(", {"l", "s", {"C1  ", infix::op_token("LT"), "C2  "}}, ")",
         "lt (ALTB)", 0},
        {"sum of zero", {infix::op_token("RSUM"), "I1  ", "S1  "}, "RSUM", {"0", "s", {}}, "ESUM", "0t ", 0},
        {"argument one", stream("BFARG"), "BFARG", {"1", "t", {}}, "EFARG", "rt 1", 0},
        {"product", {infix::op_token("RPROD"), "I1  ", "S1  "}, "RPROD", {"r", "t", A}, "EPROD", "rt PROD(i,REG,A)", 0},
        {"equation of zero terms", stream("BEQ"), "BEQ", {"z", "t", {}}, "EEQ", "vt BEQEEQ", 1},
        {"formula of zero", stream("BFM"), "BFM", {"0", "t", {}}, "EFM", "rt 0", 0},
        {"conditional closed by a sum end", stream("BCE"), "BCE", {"r", "t", A}, "ESUM", "rt BCEAECE", 0},
    };
    for (const auto& r : rows) {
        SetUp();
        // The construct is opened before its body is pushed, the order in which an expression is
        // read.
        op(r.topop, r.opening);
        values({r.body});
        const infix::records closing = stream(r.tkop);
        // A start other than zero tells an increment from a plain assignment.
        int32_t anxst = 5;
        mrrwoe(r.topop, r.tkop, closing, 1, 2, anxst, false, false, errmes);
        const auto& s = mrstack::vars();
        EXPECT_EQ(s.tpopsk, 0) << r.label;
        EXPECT_EQ(s.tpoesk, 0) << r.label;
        EXPECT_EQ(top(), r.result) << r.label;
        EXPECT_EQ(anxst, 5 + r.anxst_moved) << r.label;
        TearDown();
    }
    SetUp();
}

TEST_F(ExpressionCompiler, AConditionJoinsTheRecordsOfItsConstruct) {
    op("RSUM", {infix::op_token("RSUM"), "I1  ", "S1  "});
    // The condition opens while the sum is still open, so two operators are stacked and BCOND lies
    // on top.
    op("BCOND");
    values({{"l", "t", {"C1  ", infix::op_token("GT"), "C2  "}}});
    int32_t anxst = 0;
    mrrwoe("BCOND", "ECOND", infix::records{infix::op_token("ECOND")}, 1, 2, anxst, false, false, errmes);
    const auto& s = mrstack::vars();
    EXPECT_EQ(s.tpvtsk, 0);
    EXPECT_EQ(s.tpopsk, 1);
    // 3 records of the sum, 1 for BCOND, 3 for the comparison and 1 for ECOND make 8. The
    // condition has left the value stack and now belongs to the opening of the sum.
    EXPECT_EQ(s.oelsk(1), 8);  // RSUM, index, set, BCOND, A GT B, ECOND
    // The summed value is pushed only now; closing the sum then puts the opening, condition
    // included, in front of it.
    values({{"r", "t", A}});
    mrrwoe("RSUM", "ESUM", infix::records{infix::op_token("ESUM")}, 1, 2, anxst, false, false, errmes);
    EXPECT_EQ(top(), "rt SUM(i,REG,BCOAGTBECOA)");
}

// Follows one call through the states of mrrwof: the name is taken in state 1 and leads to 6, and
// the start of the argument leads back to 1, where an expression can begin afresh.
TEST_F(ExpressionCompiler, FunctionCalls) {
    int32_t state = 1;
    const std::string name = "AVERYLONGFUNCTIONNAME";
    mrrwof(state, "fn", "", name, static_cast<int32_t>(name.size()), false, false, errmes);
    EXPECT_EQ(state, 6);
    EXPECT_EQ(mrpvim::vars().fnskmrrwof(1), "AVERYLONGFUN");  // kept cut to 12 on the stack
    mrrwof(state, "op", "(", "", 0, false, false, errmes);
    mrrwof(state, "op", "BFARG", "", 0, false, false, errmes);
    EXPECT_EQ(state, 1);
    values({{"r", "t", A}});
    int32_t anxst = 0;
    mrrwoe("BFARG", "EFARG", infix::records{infix::op_token("EFARG")}, 1, 2, anxst, false, false, errmes);
    // Set by hand, because mrrwoe closes the argument without touching the state and mrrwof
    // accepts ")" only in a state that follows a finished argument.
    state = 8;
    mrrwof(state, "op", ")", "", 0, false, false, errmes);
    EXPECT_EQ(state, 2);
    // The result carries the full name of 21 letters, so it does not come from the entry cut to
    // 12.
    EXPECT_EQ(top(), "rt " + name + "(A)");
    EXPECT_EQ(mrpvim::vars().tpfskmrrwof, 0);
}

TEST_F(ExpressionCompiler, Precedence) {
    // A smaller value binds tighter: "^" has 5, "/" 40 and "R-" 60. The end of a construct ranks
    // just below its beginning, as with ")" at 100 and "(" at 102 or EEQ at 140 and BEQ at 150.
    const struct {
        const char* op;
        int32_t value;
    } rows[] = {{"^", 5},     {"RN", 10},    {"/", 40},     {"R-", 60},   {"-+", 70},    {"++", 70},  {"GE", 72},
                {"NOT", 74},  {"OR", 78},    {"ESUM", 80},  {"EPROD", 82}, {"RPROD", 88}, {"BCE", 90}, {"VSU(", 90},
                {")", 100},   {"(", 102},    {"ECOND", 105}, {"BCOND", 106}, {"EFARG", 111}, {"BFARG", 112},
                {":=", 113},  {"EALL", 120}, {"ALL", 130},  {"EEQ", 140}, {"BEQ", 150}};
    for (const auto& r : rows) EXPECT_EQ(mrprec(r.op, errmes), r.value) << r.op;
}

TEST_F(ExpressionCompiler, InconsistentStacksStop) {
    const struct {
        const char* label;
        // Kept as a function so that the stacks are filled and reduced only inside fresh_run,
        // after the row's own SetUp, where a stop can be caught.
        std::function<void()> call;
        const char* message;
    } rows[] = {
        {"integer sum", [&] { mrprec("ISUM", errmes); }, "E-Unknown operator: ISUM"},
        {"IN", [&] { mrprec("IN", errmes); }, "E-Unknown operator: IN"},
        {"six letters", [&] { mrprec("ABCDEF", errmes); }, "E-Length error for 'ABCDEF'"},
        {"leading blank", [&] { mrprec(" *", errmes); }, "E-Length error for ' *    '"},
        {"no operator",
         [&] {
             // Both operands are present and only the operator is missing, yet the report is the
             // one for too few values.
             values({{"r", "t", A}, {"r", "t", B}});
             bool z = false;
             mrrwob("*", false, z, false, false, errmes);
         },
         "E-TOO FEW VALUES ON STACK"},
        {"open function as operand",
         [&] {
             values({{"r", "t", A}, {"f", " ", {infix::text_token('f', "F")}}});
             op("*");
             bool z = false;
             mrrwob("*", false, z, false, false, errmes);
         },
         "E-Unexpected value types"},
        {"OR under AND",
         [&] {
             // An OR has shape "w" and cannot be joined by AND as it stands; brackets would first
             // have made it a "t".
             values({{"l", "w", {"C1  "}}, {"l", "t", {"C2  "}}});
             op("AND");
             bool z = false;
             mrrwob("AND", false, z, false, false, errmes);
         },
         "E-Unexpected EC for AND"},
        {"zero to the power zero",
         [&] {
             // Either simplification alone would give an answer, so this pair has to stop before
             // the rule that turns a power of zero into one.
             values({{"0", "t", {}}, {"0", "t", {}}});
             op("^");
             bool z = false;
             mrrwob("^", false, z, false, false, errmes);
         },
         "E-Zero raised to the power zero is undefined"},
        {"NOT of a conjunction",
         [&] {
             // NOT takes a single term only, so a conjunction of shape "s" has to be bracketed
             // first.
             values({{"l", "s", {"C1  "}}});
             op("NOT");
             mrrwou("NOT", false, false, errmes);
         },
         "E-NOT only applies to t"},
        {"product of one",
         [&] {
             // The constant one is accepted as a function argument but not as the body of a
             // product. Values and operators lie on separate stacks, so pushing the value first
             // makes no difference here.
             values({{"1", "t", {}}});
             op("RPROD", {infix::op_token("RPROD"), "I1  ", "S1  "});
             int32_t anxst = 0;
             mrrwoe("RPROD", "EPROD", infix::records{infix::op_token("EPROD")}, 1, 2, anxst, false, false, errmes);
         },
         "E-UNEXPECTED VALUE TYPE: 1"},
        {"condition of nothing",
         [&] {
             // BCOND is the only operator, so no construct lies beneath it to take over the
             // records of the condition.
             op("BCOND");
             values({{"l", "t", {"C1  "}}});
             int32_t anxst = 0;
             mrrwoe("BCOND", "ECOND", infix::records{infix::op_token("ECOND")}, 1, 2, anxst, false, false, errmes);
         },
         "E-Unexp OPSK at ECOND"},
        {"call without argument",
         [&] {
             int32_t state = 1;
             mrrwof(state, "fn", "", "F", 1, false, false, errmes);
             mrrwof(state, "op", "(", "", 0, false, false, errmes);
             mrrwof(state, "op", ")", "", 0, false, false, errmes);
         },
         "E-Unexpected operator for this state"},
        {"argument before the bracket",
         [&] {
             // The name alone leads to state 6, where "(" must come before an argument can start.
             int32_t state = 1;
             mrrwof(state, "fn", "", "F", 1, false, false, errmes);
             mrrwof(state, "op", "BFARG", "", 0, false, false, errmes);
         },
         "E-Unexpected operator for this state"},
        {"integer value types",
         [&] {
             values({{"r", "t", A}});
             op("RN");
             mrrwou("RN", false, true, errmes);
         },
         "E-Integer value types are not available in this program"},
    };
    for (const auto& r : rows) {
        SetUp();
        const auto o = run_state::fresh_run(r.call);
        // A status of -1 means that the run came back without a stop; any other is accepted here,
        // and the message tells the stops apart.
        EXPECT_NE(o.status, -1) << r.label;
        EXPECT_TRUE(contains(o.out, r.message)) << r.label << "\n" << o.out;
        TearDown();
    }
    SetUp();
}

TEST_F(ExpressionCompiler, StacksGrowKeepingTheirEntries) {
    auto& s = mrstack::vars();
    // The remainder keeps the digit single, so that each record stays four characters long: k = 25
    // gives "C5  ".
    for (int32_t k = 1; k <= 25; ++k) values({{"r", "t", {"C" + std::to_string(k % 10) + "  "}}});
    EXPECT_EQ(s.tpvtsk, 25);
    EXPECT_EQ(s.tpvesk, 25);
    EXPECT_GE(s.mmvesk, 25);
    // Reads back every record from the first on, so an entry lost or shifted while the stack grew
    // from its small start would be found.
    for (int32_t k = 1; k <= 25; ++k) EXPECT_EQ(s.vesk(k), "C" + std::to_string(k % 10) + "  ");
    EXPECT_EQ(s.velsk(25), 1);
}

}  // namespace
