// The statement walker: whole statements compiled on the expression stacks, and the search
// for the failing operation in the order the operations are reduced. Statements are written
// as infix text and encoded by the test's own token encoder (infix_statements.h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "extra/infix_statements.h"
#include "extra/statement_walker.h"
#include "model/expression_stacks.h"
#include "statements/statement_model.h"

namespace {

using namespace std::string_literals;
using run_state::contains;

// Coefficients 1 X, 2 A, 3 B, 4 C, 5 D, 6 Y (scalars), 7 Z, 8 V, 9 W (over REG);
// indices 1 i, 2 j.
const infix::names model{{"X", "A", "B", "C", "D", "Y", "Z", "V", "W"},
                         {0, 0, 0, 0, 0, 0, 1, 1, 1},
                         {"REG"},
                         {"i", "j"}};

// The outcome of one search as text, so that a table row can state it directly. Division 2 of
// A/B/C is {true, "A/B", "C"}, and the first square root of SQRT(Y) is {true, "", "Y"}. Both texts
// stay empty when nothing was found.
struct found {
    bool errorfound = false;
    std::string first;   // compact text of the first operand (empty when it has none)
    std::string second;  // of the second operand or the function argument
};

// Runs mrrwov2 on records placed in mrstack's vesk. load() writes the records and builds the
// request, compile() reads the compiled statement back as text, and search() asks for the n-th
// operation of one kind and reads back its operands. The stacks are shared by successive calls, so
// results must be read before the next load() overwrites them.
class StatementWalker : public statement_model::test {
protected:
    void SetUp() override {
        // The order counts: the base class goes first, then the set, then the coefficients,
        // because Z, V and W name REG by its number 1.
        statement_model::test::SetUp();
        statement_model::add_sets({{"REG", {"AUS", "EU", "USA"}}});
        std::vector<statement_model::quantity_entry> list;
        for (std::size_t c = 0; c < model.coefficients.size(); ++c) {
            list.push_back({model.coefficients[c], model.arguments[c] == 1 ? std::vector<int32_t>{1} : std::vector<int32_t>{}});
        }
        statement_model::add_coefficients(list);
    }

    // Loads the statement's records at vesk 1.. as the arithmetic-error report does.
    statement_walker::walk_request load(const infix::records& records, std::string kind = "fm") {
        auto& s = mrstack::vars();
        const auto n = static_cast<int32_t>(records.size());
        // The store is asked for ten times the records to be read, since the walk writes its
        // compiled records there as well: 9 records ask for 90 places. A store left by an earlier
        // statement is kept if it is big enough and renewed otherwise, before anything is written
        // to it.
        if (!s.vesk.allocated()) mrstack::mravek("p", 10 * n, 10 * n, errmes);
        if (s.mmvesk < 10 * n) mrstack::mravek("d", 10 * n, 10 * n, errmes);
        // vesk counts from 1 and the vector from 0. The request's rdend must equal the last place
        // filled here, as it tells the walk where to stop reading.
        for (int32_t k = 1; k <= n; ++k) s.vesk(k) = records[static_cast<std::size_t>(k - 1)];
        statement_walker::walk_request rq;
        rq.igtype = std::move(kind);
        rq.rdend = n;
        return rq;
    }

    // Both ends are included, and a range whose last place lies before its first gives an empty
    // text. search() relies on that for functions, which have no first operand.
    std::string vesk_text(int32_t first, int32_t last) {
        const auto& s = mrstack::vars();
        infix::records r;
        for (int32_t p = first; p <= last; ++p) r.push_back(s.vesk(p));
        return infix::decode(model, r);
    }

    // The whole statement compiled: its compact text.
    std::string compile(const std::string& text) {
        auto rq = load(infix::formula(model, text));
        statement_walker::walk_result res;
        mrrwov2(rq, res, errmes);
        const auto& s = mrstack::vars();
        // A finished statement leaves tpopsk at 0 and a single entry whose length velsk(1) reaches
        // exactly from veskip to tpvesk. If a part were left over or counted twice, the text read
        // back below would not be the statement alone.
        EXPECT_EQ(s.tpopsk, 0) << text;
        EXPECT_EQ(s.tpvtsk, 1) << text;
        EXPECT_EQ(s.tpvesk, rq.veskip + s.velsk(1)) << text;
        return vesk_text(rq.veskip + 1, s.tpvesk);
    }

    found search(const std::string& text, const std::string& kind, int32_t ordinal) {
        auto rq = load(infix::formula(model, text));
        // The same walk as in compile(), but told to look for one operation on the way.
        rq.findaritherrorexp = true;
        // The kind is held in five characters, so "divz" becomes "divz " and "power" fits exactly.
        rq.target.aritherrortype = fixed::make(kind, 5);
        // Each kind has its own ordinal field. Filling all seven with the same number leaves the
        // choice to aritherrortype alone, so a search for "power" in A/B/C must fail although
        // errordivno is 1 as well.
        for (int32_t* n : {&rq.target.errordivno, &rq.target.errorpowerno, &rq.target.errorsqrtno,
                           &rq.target.errorlogeno, &rq.target.errorlog10no, &rq.target.errorlognormalno,
                           &rq.target.errorcumlognormalno}) {
            *n = ordinal;
        }
        statement_walker::walk_result res;
        mrrwov2(rq, res, errmes);
        found f{res.errorfound, "", ""};
        if (!res.errorfound) {
            EXPECT_EQ(res.errorexpend, 0);
            EXPECT_EQ(res.lenerrorexp1 + res.lenerrorexp2, 0);
            return f;
        }
        // The operands lie back to back and the second ends at errorexpend. With lengths 1 and 1
        // the first is the record at e-1 and the second the one at e. For a function the first
        // length is 0, so its range is empty and the argument takes the second place.
        const int32_t e = res.errorexpend;
        f.first = vesk_text(e - res.lenerrorexp1 - res.lenerrorexp2 + 1, e - res.lenerrorexp2);
        f.second = vesk_text(e - res.lenerrorexp2 + 1, e);
        return f;
    }
};

// Brackets of the source are not kept as such; they are set again where the operator needs them.
// A*(B*C) and A+(B+C) lose theirs, A/(B*C) and A-(B+C) keep them because the value would change,
// and a power brackets both operands even when they are single names.
TEST_F(StatementWalker, CompiledStatementsCarryOnlyTheBracketsTheirOperatorsNeed) {
    const struct {
        const char* text;
        const char* compiled;
    } rows[] = {
        {"X := A*B+C", ":=A*B+C"},
        {"X := A/(B*C)", ":=A/(B*C)"},
        {"X := A*(B*C)", ":=A*B*C"},
        {"X := (A+B)*C", ":=(A+B)*C"},
        {"X := A^B", ":=(A)^(B)"},
        {"X := A-(B+C)", ":=A-(B+C)"},
        {"X := A+(B+C)", ":=A+B+C"},
        {"X := A-B+C", ":=A-B+C"},
        {"X := -(A+B)", ":=-(A+B)"},
        {"X := -A*B", ":=-A*B"},
        {"X := ((A))", ":=A"},
        {"X := F(A, B+C)*2.0", ":=F(A,B+C)*2.0"},
        {"X := SQRT(SQRT(Y))", ":=SQRT(SQRT(Y))"},
        {"(ALL,i,REG) Z(i) := SUM(j, REG, V(j)*W(i))", "(ALL,i,REG)Z(i):=SUM(j,REG,V(j)*W(i))"},
        {"(ALL,i,REG) (ALL,j,REG) Z(i) := V(j)/W(i)", "(ALL,i,REG)(ALL,j,REG)Z(i):=V(j)/W(i)"},
    };
    for (const auto& r : rows) {
        // Rows for scalar statements leave out the left-hand side, which is X in each of them.
        // Rows with Z(i) state the whole text, quantifiers included.
        const std::string lhs = std::string(r.text).find("Z(i)") == std::string::npos ? "X" : "";
        EXPECT_EQ(compile(r.text), lhs + r.compiled) << r.text;
    }
}

// The ordinal counts operations of one kind in the order they are reduced, not in the order their
// signs stand in the text. In A/(B/C) the second sign is reduced first, so division 1 is B by C
// and division 2 is A by B/C. An ordinal past the last one finds nothing.
TEST_F(StatementWalker, OperationsAreCountedInTheOrderTheyAreReduced) {
    const struct {
        const char* text;
        const char* kind;
        int32_t ordinal;
        bool found;
        const char* first;
        const char* second;
    } rows[] = {
        // Left before right, inner before outer.
        {"X := A/B/C", "divz", 1, true, "A", "B"},
        {"X := A/B/C", "divz", 2, true, "A/B", "C"},
        {"X := A/B/C", "divz", 3, false, "", ""},
        {"X := A/(B/C)", "divz", 1, true, "B", "C"},
        {"X := A/(B/C)", "divz", 2, true, "A", "B/C"},
        {"X := (A/B)^(C/D)", "divz", 1, true, "A", "B"},
        {"X := (A/B)^(C/D)", "divz", 2, true, "C", "D"},
        {"X := (A/B)^(C/D)", "power", 1, true, "A/B", "C/D"},
        // A power's operands are bracketed once it is compiled.
        {"X := A^B/C", "divz", 1, true, "(A)^(B)", "C"},
        {"X := A^B/C", "power", 2, false, "", ""},
        {"X := A - (B+C)/D", "divz", 1, true, "B+C", "D"},
        {"X := -A/B", "divz", 1, true, "-A", "B"},
        // Functions when their call closes: the argument only.
        {"X := SQRT(SQRT(Y))", "sqrt", 1, true, "", "Y"},
        {"X := SQRT(SQRT(Y))", "sqrt", 2, true, "", "SQRT(Y)"},
        {"X := LOGE(LOGE(Y))", "loge", 1, true, "", "Y"},
        {"X := LOGE(LOGE(Y))", "loge", 2, true, "", "LOGE(Y)"},
        {"X := A/B + LOGE(C/D)", "loge", 1, true, "", "C/D"},
        {"X := A/B + LOGE(C/D)", "divz", 2, true, "C", "D"},
        {"X := LOGNORMAL(A) + CUMLOGNORMAL(B) + LOG10(C)", "logn", 1, true, "", "A"},
        {"X := LOGNORMAL(A) + CUMLOGNORMAL(B) + LOG10(C)", "clogn", 1, true, "", "B"},
        {"X := LOGNORMAL(A) + CUMLOGNORMAL(B) + LOG10(C)", "log10", 1, true, "", "C"},
        {"X := LOGE(SQRT(A))", "loge", 1, true, "", "SQRT(A)"},
        // Only the error's own kind counts; every occurrence in the text counts.
        {"X := A/B/C", "power", 1, false, "", ""},
        {"(ALL,i,REG) Z(i) := SUM(j, REG, V(j)/W(i))/A", "divz", 1, true, "V(j)", "W(i)"},
        {"(ALL,i,REG) Z(i) := SUM(j, REG, V(j)/W(i))/A", "divz", 2, true, "SUM(j,REG,V(j)/W(i))", "A"},
    };
    // One search after another in the same run: the stacks of the first are used again.
    for (const auto& r : rows) {
        const found f = search(r.text, r.kind, r.ordinal);
        const std::string label = std::string(r.text) + " " + r.kind + " " + std::to_string(r.ordinal);
        EXPECT_EQ(f.errorfound, r.found) << label;
        EXPECT_EQ(f.first, r.first) << label;
        EXPECT_EQ(f.second, r.second) << label;
    }
}

TEST_F(StatementWalker, ConditionsJoinTheConstructThatOwnsThem) {
    using infix::op_token;
    // A coefficient with an argument is two records, its own and that of the index, without
    // bracket records between them: "C8  " and "I2  " stand for V(j).
    const auto coefficient = [](const char* c, const char* index) { return infix::records{c, index}; };
    const auto cat = [](std::initializer_list<infix::records> parts) {
        infix::records r;
        for (const auto& p : parts) infix::append(r, p);
        return r;
    };
    // Stands for "(ALL,i,REG) Z(i) :=". The tail has to close in reverse order, first the
    // quantifier with EALL and then the formula with EFM.
    const infix::records head{op_token("BFM"), op_token("ALL"), "I1  ", "S1  ", "C7  ", "I1  ", op_token(":=")};
    const infix::records tail{op_token("EALL"), op_token("EFM")};
    // SUM(j, REG: V(j)/A > 0, V(j)/B)
    const infix::records conditional_sum =
        cat({head, {op_token("RSUM"), "I2  ", "S1  ", op_token("BCOND")}, coefficient("C8  ", "I2  "),
             {op_token("/"), "C2  ", op_token("GT"), "R0\0\0"s, op_token("ECOND")}, coefficient("C8  ", "I2  "),
             {op_token("/"), "C3  ", op_token("ESUM")}, tail});
    // IF(i IN REG, V(i))
    const infix::records in_test = cat({head, {op_token("BCE"), op_token("BCOND"), "I1  ", op_token("IN"), "S1  ",
                                               op_token("ECOND")},
                                        coefficient("C8  ", "I1  "), {op_token("ECE")}, tail});
    // The compiled texts show operators by three letters, so the first reads BCO, V(j)/A, GT, 0,
    // ECO, V(j)/B. The condition stays inside the construct that owns it: after the set of the sum
    // and before the summand, or at the head of the IF.
    const struct {
        const char* label;
        infix::records records;
        const char* compiled;
    } rows[] = {
        {"conditional sum", conditional_sum, "(ALL,i,REG)Z(i):=SUM(j,REG,BCOV(j)/AGT0ECOV(j)/B)"},
        {"IN test", in_test, "(ALL,i,REG)Z(i):=BCEBCOiINREGECOV(i)ECE"},
    };
    for (const auto& r : rows) {
        auto rq = load(r.records);
        statement_walker::walk_result res;
        mrrwov2(rq, res, errmes);
        EXPECT_EQ(vesk_text(rq.veskip + 1, mrstack::vars().tpvesk), r.compiled) << r.label;
        EXPECT_EQ(mrstack::vars().tpmosk, 0) << r.label;
    }
    // The division in the condition comes first.
    auto rq = load(conditional_sum);
    rq.findaritherrorexp = true;
    rq.target.aritherrortype = "divz ";
    // V(j)/A in the condition is number 1, so number 2 is V(j)/B in the summand, and its divisor B
    // is what is read back below.
    rq.target.errordivno = 2;
    statement_walker::walk_result res;
    mrrwov2(rq, res, errmes);
    // Has to hold before the positions are used, as they point at no operand when nothing was
    // found.
    ASSERT_TRUE(res.errorfound);
    EXPECT_EQ(vesk_text(res.errorexpend - res.lenerrorexp2 + 1, res.errorexpend), "B");
}

TEST_F(StatementWalker, EquationsSumVariablesAndAFunctionOfWholeMatricesIsCopied) {
    using infix::op_token;
    statement_model::add_variables({{"p", {}}});
    // A * VSUM(i, REG, p)
    auto rq = load({op_token("BEQ"), "C2  ", op_token("SM"), op_token("VSUM"), "I1  ", "S1  ", "V1  ",
                    op_token("ESUM"), op_token("EEQ")},
                   "eq");
    // One letter for each variable in order of number. Here p is the only one and is kept; in the
    // division test at the end of the file "ko" keeps p and omits q.
    rq.vkeep = "k";
    statement_walker::walk_result res;
    mrrwov2(rq, res, errmes);
    // The product of a coefficient and a sum over a variable leaves one entry marked "v".
    EXPECT_EQ(mrstack::vars().vtsk(1), "v");
    EXPECT_EQ(vesk_text(rq.veskip + 1, mrstack::vars().tpvesk), "BEQASMVSUiREGV1)EEQ");

    // A function name is cut into records of three letters, the first led by "f" and the others by
    // "*": RAS, _MA, TRI and X join to RAS_MATRIX. The argument stands between BFARG and EFARG
    // inside the brackets.
    const infix::records ras{op_token("BFM"), "C1  ", op_token(":="), "fRAS", "*_MA", "*TRI", "*X\0\0"s,
                             op_token("("), op_token("BFARG"), "C2  ", op_token("EFARG"), op_token(")"),
                             op_token("EFM")};
    rq = load(ras);
    mrrwov2(rq, res, errmes);
    // The output is exactly as long as the input, 13 records, although the text shows fewer
    // because the begin, end and argument markers do not appear in it.
    EXPECT_EQ(res.anxend, rq.veskip + static_cast<int32_t>(ras.size()));
    EXPECT_EQ(vesk_text(rq.veskip + 1, res.anxend), "X:=RAS_MATRIX(A)");

    const struct {
        const char* label;
        infix::records records;
        const char* message;
    } stops[] = {
        {"sum index already used by a quantifier",
         {op_token("BEQ"), op_token("ALL"), "I1  ", "S1  ", op_token("VSUM"), "I1  ", "S1  ", "V1  ",
          op_token("ESUM"), op_token("EALL"), op_token("EEQ")},
         "E-VSUM Index TKINDN is already on index stack"},
        {"condition on a quantifier of an equation",
         {op_token("BEQ"), op_token("ALL"), "I1  ", "S1  ", op_token("BCOND"), "C2  ", op_token("GT"), "C3  ",
          op_token("ECOND"), "V1  ", op_token("EALL"), op_token("EEQ")},
         "E-ALL condition not allowed in eq/bs"},
    };
    for (const auto& r : stops) {
        // A new request replaces the old one completely, so vkeep must be given again for each
        // row.
        rq = load(r.records, "eq");
        rq.vkeep = "k";
        // Records out of their form come from a damaged table file: the user's error.
        const auto o = run_state::fresh_run([&] { mrrwov2(rq, res, errmes); });
        EXPECT_EQ(o.status, 1) << r.label;
        EXPECT_TRUE(contains(o.out, r.message)) << r.label << "\n" << o.out;
    }
}

TEST_F(StatementWalker, ARecordLengthMeasuresTheUpdateBody) {
    // In an update the compiled body lies between the begin and end records.
    infix::records r = infix::formula(model, "(ALL,i,REG) Z(i) := Z(i)*V(i)");
    // The text is encoded as a formula, and then its first and last records are exchanged for
    // those of an update. Both must be changed, and the request's kind must be "ud" to match them.
    r.front() = infix::op_token("BUD");
    r.back() = infix::op_token("EUD");
    auto rq = load(r, "ud");
    statement_walker::walk_result res;
    mrrwov2(rq, res, errmes);
    EXPECT_EQ(res.nquant, 1);
    // The span from anxst to anxend leaves out the quantifier as well, which is counted in nquant
    // instead.
    EXPECT_EQ(vesk_text(res.anxst, res.anxend), "Z(i):=Z(i)*V(i)");
    EXPECT_FALSE(res.isdvbz);
}

// A random statement, built as a tree and written with brackets around every compound
// operand, against the compiled form worked out on the tree: the bracketing of each
// operator from the shapes of its operands, and the operations in post-order.
struct tree {
    std::string op;  // "" leaf, "neg", "+", "-", "*", "/", "^", "SQRT", "F"
    std::string leaf;
    // None for a leaf, one for "neg" and "SQRT", two for the rest. source() and expect_compiled()
    // index the children by op without checking, so a new op must keep to this.
    std::vector<std::unique_ptr<tree>> kids;
};

// The shape decides whether an operand needs brackets: 't' needs none except in a power, 's' needs
// them as a divisor, and 'w' needs them in a product, on either side of a division, after a minus
// and under a negation. A power counts as 'w', so (A^B)*C compiles to ((A)^(B))*C.
struct compiled {
    std::string text;
    char shape;  // 't' single, 's' product or quotient, 'w' sum-like
};

std::unique_ptr<tree> random_tree(std::mt19937& g, int depth) {
    auto t = std::make_unique<tree>();
    // Depth 0 forces a leaf, which ends the recursion. Otherwise 0 and 1 of the nine values give a
    // leaf, 2 to 6 one of the five operators, 7 a negation or a root, and 8 the function F.
    const int pick = depth <= 0 ? 0 : static_cast<int>(g() % 9);
    static const char* ops[] = {"+", "-", "*", "/", "^"};
    static const char* leaves[] = {"A", "B", "C", "D", "Y", "2.0"};
    if (pick <= 1) {
        t->leaf = leaves[g() % 6];
    } else if (pick <= 6) {
        t->op = ops[pick - 2];
        // The children are made in separate statements, so the left one draws its random numbers
        // first. Inside one call the order would be open and the same seed could give other trees.
        t->kids.push_back(random_tree(g, depth - 1));
        t->kids.push_back(random_tree(g, depth - 1));
    } else if (pick == 7) {
        t->op = g() % 2 ? "neg" : "SQRT";
        t->kids.push_back(random_tree(g, depth - 1));
    } else {
        t->op = "F";
        t->kids.push_back(random_tree(g, depth - 1));
        t->kids.push_back(random_tree(g, depth - 1));
    }
    return t;
}

// SQRT and F bring their own brackets and so count as single operands.
bool compound(const tree& t) { return !t.op.empty() && t.op != "SQRT" && t.op != "F"; }

std::string source(const tree& t) {
    // Bracketing each compound operand makes the text mean exactly this tree, whatever the
    // precedence of the operators. The product of A+B and C*D is written (A + B) * (C * D), and
    // the compiled form has to drop the second pair.
    const auto operand = [](const tree& k) { return compound(k) ? "(" + source(k) + ")" : source(k); };
    if (t.op.empty()) return t.leaf;
    if (t.op == "neg") return "-" + operand(*t.kids[0]);
    if (t.op == "SQRT") return "SQRT(" + source(*t.kids[0]) + ")";
    if (t.op == "F") return "F(" + source(*t.kids[0]) + ", " + source(*t.kids[1]) + ")";
    return operand(*t.kids[0]) + " " + t.op + " " + operand(*t.kids[1]);
}

// Compiles t; divisions and square roots are listed as they are compiled.
compiled expect_compiled(const tree& t, std::vector<found>& divisions, std::vector<found>& roots) {
    if (t.op.empty()) return {t.leaf, 't'};
    if (t.op == "SQRT") {
        // The argument is compiled before the root is listed, so inner roots come first:
        // SQRT(SQRT(A)) lists A and then SQRT(A), the order in which the walk counts them.
        const compiled a = expect_compiled(*t.kids[0], divisions, roots);
        roots.push_back({true, "", a.text});
        return {"SQRT(" + a.text + ")", 't'};
    }
    if (t.op == "F") {
        const compiled a = expect_compiled(*t.kids[0], divisions, roots);
        const compiled b = expect_compiled(*t.kids[1], divisions, roots);
        return {"F(" + a.text + "," + b.text + ")", 't'};
    }
    if (t.op == "neg") {
        const compiled a = expect_compiled(*t.kids[0], divisions, roots);
        // A bracketed sum under a minus becomes single, so A/(-(B+C)) compiles to A/-(B+C).
        // Without brackets the operand's shape is passed on, and -A*B is still a product.
        return a.shape == 'w' ? compiled{"-(" + a.text + ")", 't'} : compiled{"-" + a.text, a.shape};
    }
    // Left is compiled before right, as two statements, because the lists depend on the order of
    // these calls.
    const compiled l = expect_compiled(*t.kids[0], divisions, roots);
    const compiled r = expect_compiled(*t.kids[1], divisions, roots);
    // Listed after both operands and with their texts before wrapping: for A/(B*C) the second text
    // is B*C, without the brackets that the compiled quotient puts around it.
    if (t.op == "/") divisions.push_back({true, l.text, r.text});
    const bool product = t.op == "*" || t.op == "/";
    const bool bl = (product && l.shape == 'w') || t.op == "^";
    // The right side is stricter than the left: a product stays bare before "/" but is bracketed
    // after it, so (A*B)/(C*D) becomes A*B/(C*D).
    const bool br = (t.op == "*" && r.shape == 'w') || (t.op == "/" && r.shape != 't') || t.op == "^" ||
                    (t.op == "-" && r.shape == 'w');
    const auto wrap = [](bool b, const std::string& s) { return b ? "(" + s + ")" : s; };
    return {wrap(bl, l.text) + t.op + wrap(br, r.text), product ? 's' : 'w'};
}

TEST_F(StatementWalker, RandomStatementsAgainstTheirTrees) {
    // A fixed seed gives the same 150 statements in each run, so a failure can be repeated.
    std::mt19937 g(20261218);
    for (int n = 0; n < 150; ++n) {
        const auto t = random_tree(g, 4);
        const std::string text = "X := " + source(*t);
        std::vector<found> divisions;
        std::vector<found> roots;
        const compiled c = expect_compiled(*t, divisions, roots);
        // Stops at the first statement that differs, since searches in a statement compiled
        // wrongly would only add further failures.
        ASSERT_EQ(compile(text), "X:=" + c.text) << text;
        for (std::size_t k = 0; k < divisions.size(); ++k) {
            const found f = search(text, "divz", static_cast<int32_t>(k + 1));
            EXPECT_TRUE(f.errorfound && f.first == divisions[k].first && f.second == divisions[k].second)
                << text << " division " << k + 1 << ": " << f.first << " / " << f.second;
        }
        for (std::size_t k = 0; k < roots.size(); ++k) {
            const found f = search(text, "sqrt", static_cast<int32_t>(k + 1));
            EXPECT_TRUE(f.errorfound && f.second == roots[k].second) << text << " root " << k + 1;
        }
        // One past the number of divisions must find nothing. This catches a walk that counts an
        // operation twice, which the loops above could miss.
        EXPECT_FALSE(search(text, "divz", static_cast<int32_t>(divisions.size() + 1)).errorfound) << text;
    }
}

// The exit status tells the two sorts of failure apart. Records out of their form, or a begin
// record that does not fit the kind, end with status 1; a kind, caller, mode, search or range that
// the request should not contain ends with 4.
TEST_F(StatementWalker, MalformedStatementsAndRefusedModesStopTheRun) {
    const auto records_of = [](const std::string& text) { return infix::formula(model, text); };
    const struct {
        const char* label;
        // Empty for rows whose records are at fault by themselves. It is tested before the call
        // below, because calling an empty std::function throws.
        std::function<void(statement_walker::walk_request&)> change;
        infix::records records;
        int status;
        const char* message;
    } rows[] = {
        {"left-hand side missing", {}, {infix::op_token("BFM"), infix::op_token("("), "C2  ", infix::op_token(")"),
                                        infix::op_token(":="), "C3  ", infix::op_token("EFM")},
         1, "E-Expected LHS of update/formula"},
        {"records after the end", {}, [&] { auto r = records_of("X := A"); r.push_back("C2  "); return r; }(), 1,
         "E-problem at EEQ"},
        {"no begin operator", {}, {"C1  ", infix::op_token(":="), "C2  ", infix::op_token("EFM")}, 1,
         "E-BEQ operator expected"},
        // The records come from the table file: a begin record of another kind is its damage.
        {"begin of another kind", [](auto& rq) { rq.igtype = "ud"; }, records_of("X := A"), 1,
         "E-Begin operator expected. TKOP=BFM"},
        {"no assignment", {}, {infix::op_token("BFM"), "C1  ", infix::op_token("*"), "C2  ", infix::op_token("EFM")},
         1, "E-Expected :="},
        {"unknown kind", [](auto& rq) { rq.igtype = "zz"; }, records_of("X := A"), 4, "E-Unexpected type:zz"},
        {"unknown caller", [](auto& rq) { rq.caller = "other"; }, records_of("X := A"), 4,
         "E-unexpected caller: other"},
        {"argument checks", [](auto& rq) { rq.checkargsareasexpected = true; }, records_of("X := A"), 4,
         "E-Expect IsMIRTA true when CheckForNewMFActions is true"},
        {"fix mode", [](auto& rq) { rq.checkfixaction = "fix"; }, records_of("X := A"), 4,
         "E-Fix mode is not available in this program"},
        {"unknown search", [](auto& rq) { rq.findaritherrorexp = true; rq.target.aritherrortype = "expo "; },
         records_of("X := A"), 4, "E-Unexpected ArithErrorType: expo"},
        {"operator where an operand is expected", {},
         {infix::op_token("BFM"), "C1  ", infix::op_token(":="), infix::op_token("*"), infix::op_token("EFM")}, 1,
         "E-Invalid operator for state 1: *"},
        {"stream beyond the store", [](auto& rq) { rq.rdend = 1'000'000; }, records_of("X := A"), 4,
         "are not in the store"},
    };
    for (const auto& r : rows) {
        auto rq = load(r.records);
        if (r.change) r.change(rq);
        statement_walker::walk_result res;
        const auto o = run_state::fresh_run([&] { mrrwov2(rq, res, errmes); });
        EXPECT_EQ(o.status, r.status) << r.label << "\n" << o.out;
        EXPECT_TRUE(contains(o.out, r.message)) << r.label << "\n" << o.out;
    }
}

TEST_F(StatementWalker, ADivisionByTheConstantZeroEndsTheWalk) {
    // An omitted variable in a backsolve is the number zero: the walk stops at the division.
    statement_model::add_variables({{"p", {}}, {"q", {}}});
    // The records say p := A / q. With "ko" as vkeep q is omitted, which makes the divisor the
    // constant zero.
    const infix::records r{infix::op_token("BEQ"), "V1  ", infix::op_token(":="), "C2  ", infix::op_token("/"),
                           "V2  ", infix::op_token("EEQ")};
    auto rq = load(r, "bs");
    rq.vkeep = "ko";
    statement_walker::walk_result res;
    mrrwov2(rq, res, errmes);
    EXPECT_TRUE(res.isdvbz);
    // The division was not reduced: its two operands are still separate, next to the left-hand
    // side.
    EXPECT_EQ(mrstack::vars().tpvtsk, 3);  // p, A and the zero are still there

    rq = load(r, "bs");  // the walk wrote over the records it read
    rq.vkeep = "ko";
    // The same statement with dzfat set stops the run with status 4 instead of returning isdvbz.
    rq.dzfat = true;
    const auto o = run_state::fresh_run([&] { mrrwov2(rq, res, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Division by zero")) << o.out;
}

}  // namespace
