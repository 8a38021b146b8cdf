// The token records of a formula, an update and an equation's submatrices and backsolves in
// the description source: written as the headers "FM<n>", "UD<n>", "SME<n>V<m>" and
// "BSE<n>V<m>" of the table file, read back by the independent reader and rebuilt as text, and
// the refusal of tokens the readers could not read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "description_files.h"
#include "extra/expression_text.h"
#include "support/child.h"
#include "support/run_state.h"
#include "support/scratch_dir.h"

namespace {

using describe::column;
using describe::description;

// Two sets, coefficients A(S), B(S,T), N, and one formula before the formula under test;
// `after`: statements behind it, `before`: statements between the sets and the formulas.
std::string source(const std::string& tokens, const std::string& after = "", const std::string& before = "") {
    // Numbers in the records follow the order of declaration here: i and j are 1 and 2, A, B and N
    // are 1 to 3, S and T are 1 and 2. The formula under test is the second one, hence "FM2". The
    // pieces are pasted into a JSON list, so `before` must end with a comma and `after` must begin
    // with one.
    return R"({"model": "m", "created": "at 10:00:00 on 01-JAN-2026", "indices": ["i", "j"],
      "coefficients": [{"name": "A", "args": ["S"]}, {"name": "B", "args": ["S", "T"]},
                       {"name": "N", "type": "integer"}],
      "statements": [{"set": {"name": "S", "elements": ["s1", "s2", "s3"]}},
                     {"set": {"name": "T", "elements": ["t1", "t2"]}}, )" +
           before + R"(
                     {"formula": "N"},
                     {"formula": "A", "tokens": [)" +
           tokens + "]}" + after + "]}";
}

const std::string sum_formula =
    R"({"op": "BFM"}, {"op": "ALL"}, {"index": "i"}, {"set": "S"}, {"coefficient": "A"}, {"index": "i"},
       {"op": ":="}, {"op": "RSUM"}, {"index": "j"}, {"set": "T"}, {"coefficient": "B"}, {"index": "i"},
       {"index": "j"}, {"op": "ESUM"}, {"op": "/"}, {"coefficient": "B"}, {"index": "i", "offset": -1},
       {"element": "t2", "set": "T"}, {"op": "^"}, {"real": "0.5"}, {"op": "EFM"})";

// The 21 tokens of `sum_formula` become 23 records of four characters, since two tokens take two
// records each: index i with offset -1 is "J1", "o-1", and element t2 of T is "E2", "S2", its
// place within the set and the set's number. RSUM and ESUM, four letters long, are cut to three
// behind an X; the shorter operators stand whole behind an O.
const std::vector<std::string> sum_records = {"OBFM", "OALL", "I1  ", "S1  ", "C1  ", "I1  ", "O:= ", "XRSU",
                                              "I2  ", "S2  ", "C2  ", "I1  ", "I2  ", "XESU", "O/  ", "C2  ",
                                              "J1  ", "o-1 ", "E2  ", "S2  ", "O^  ", "R0.5", "OEFM"};

// The pointer leads into `d.headers`, so the description has to outlive it. A name that is not
// there gives nullptr, which the tests also use to show that a header was not written.
const column* find(const description& d, const std::string& name) {
    for (const column& c : d.headers) {
        if (c.header == name) return &c;
    }
    return nullptr;
}

TEST(formula_tokens, are_the_records_of_the_header_named_by_the_formula_number) {
    const description d = describe::describe_source(source(sum_formula));
    ASSERT_EQ(find(d, "FM1"), nullptr);  // the first formula has no tokens
    const column* fm = find(d, "FM2");
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(fm->width, 4);
    EXPECT_EQ(fm->texts, sum_records);
}

TEST(formula_tokens, texts_mappings_conditions_and_variables) {
    // Built by count because a literal "\0" would convert to an empty std::string.
    const std::string n(1, '\0');
    const description d = describe::describe_source(source(
        R"({"function": "LOGE"}, {"mapping": "A", "offset": 2}, {"condition": 2}, {"position": true},
           {"real": "12.25"}, {"element": 2, "set": "T"})"));
    // A text longer than three characters goes on in records that begin with "*", and NULs fill
    // the last one: "12.25" is "R12." and then "*25" with one NUL. The element is given by number
    // here and yields the same pair of records as "t2" does by name.
    EXPECT_EQ(find(d, "FM2")->texts, (std::vector<std::string>{"fLOG", "*E" + n + n, "n1  ", "o2  ", "C-2 ",
                                                               "p " + n + n, "R12.", "*25" + n, "E2  ", "S2  "}));
}

class formula_tokens_text : public run_state::test {};

// The stored records rebuilt by the library's printer give the statement back.
TEST_F(formula_tokens_text, rebuild_the_statement) {
    const description d = describe::describe_source(source(sum_formula));
    // Pads each text with blanks to the fixed width of its column, as the printer's tables hold
    // them.
    const auto texts = [](std::vector<std::string> v, std::size_t width) {
        mrmgcom1::column<std::string> c;
        for (auto& s : v) s.resize(width, ' ');
        c.store() = v;
        return c;
    };
    const auto ints = [](std::vector<int32_t> v) {
        mrmgcom1::column<int32_t> c;
        c.store() = v;
        return c;
    };
    const auto csnam = texts({"A", "B", "N"}, 12), stnam = texts({"S", "T"}, 12), stelst = texts({"k", "k"}, 1);
    const auto stel = texts({"s1", "s2", "s3", "t1", "t2"}, 12), innam = texts({"i", "j"}, 12);
    // These tables must agree with `source`: A, B and N have 1, 2 and 0 arguments, S and T have 3
    // and 2 elements, and their names start at 1 and 4 in `stel`. "E2", "S2" therefore leads to
    // entry 4 + 2 - 1 = 5, which is t2.
    const auto csnind = ints({1, 2, 0}), vcnind = ints({0}), stszub = ints({3, 2}), stadd = ints({1, 4});
    const auto vcnam = texts({}, 15);
    const token_readers::expression_tables tables{csnam, csnind, 0,      vcnam, vcnind, 2,
                                                  stnam, stelst, stszub, stadd, stel,   innam};
    const std::vector<std::string>& records = find(d, "FM2")->texts;
    const auto n = static_cast<int32_t>(records.size());
    std::string errmes(70, ' ');
    const auto o = run_state::run([&] { mrcndm2("mgpv", 0, n, records, 1, n, "TER", 0, tables, errmes); });
    // The pair "J1", "o-1" comes back as i-1, and the element comes back by its name in quotes.
    EXPECT_EQ(o.out, "       (ALL,i,S) A(i) = SUM(j,T,B(i,j)) / B(i-1,\"t2\")^0.5\n  \n");
}

TEST(formula_tokens, written_to_the_table_file) {
    test_support::scratch_dir dir;
    // The NULs that end a text token reach the file as they are.
    std::ofstream(dir.file("m.json")) << source(sum_formula + R"(, {"function": "LOGE"})");
    std::vector<std::string> records = sum_records;
    records.insert(records.end(), {"fLOG", "*E" + std::string(2, '\0')});
    const auto run = test_support::run_child(DESCRIBE_PROGRAM, {"m.json", "m"}, dir.str());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const auto dump = test_support::run_child("/usr/bin/python3", {HAR_ORACLE, "dump", "m.axt"}, dir.str());
    ASSERT_EQ(dump.exit_status, 0) << dump.err;
    const auto lines = test_support::lines_of(dump.out);
    std::string expected = "values";
    // The expected line drops the blanks that end a record, so "I1  " is compared as "I1", but
    // keeps its NULs, because only blanks are searched for.
    for (const auto& r : records) expected += " \"" + r.substr(0, r.find_last_not_of(' ') + 1) + "\"";
    bool found = false;
    // Stopping two lines early leaves room for the longname and values lines that follow a header.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        // The blank behind the name keeps longer names, such as FM20, from matching.
        if (lines[i].rfind("header FM2 ", 0) != 0) continue;
        found = true;
        EXPECT_EQ(lines[i], "header FM2 layout=1C type=c storage=FULL dims=25");
        EXPECT_EQ(lines[i + 1], "longname Expression of formula 2");
        EXPECT_EQ(lines[i + 2], expected);
    }
    EXPECT_TRUE(found) << dump.out;
}

// A formula numbered above 99, an update, and an equation's submatrix and backsolve: every
// header the arithmetic-error report names, its name as long as the number makes it.
const std::string equation_expressions =
    R"({"submatrix": "x", "tokens": [{"op": "BEQ"}, {"coefficient": "A"}, {"op": "*"}, {"variable": "x"},
                                     {"op": "EEQ"}]},
       {"backsolve": "w", "tokens": [{"op": "BEQ"}, {"variable": "w"}, {"op": ":="}, {"variable": "x"},
                                     {"op": "EEQ"}]})";

// Formulas without tokens push up the number of the one that has them: 149 in front make it FM150.
// N and A are coefficients 1 and 2, x and w variables 1 and 2. Each filler ends with its own
// comma, so none at all still leaves valid JSON.
std::string statements_source(int32_t formulas_before, const std::string& expressions = equation_expressions) {
    std::string fill;
    for (int32_t k = 0; k < formulas_before; ++k) fill += R"({"formula": "N"},)";
    const std::string one = R"({"op": "BFM"}, {"coefficient": "N"}, {"op": ":="}, {"real": "1"}, {"op": "EFM"})";
    return R"({"model": "m", "created": "at 10:00:00 on 01-JAN-2026",
      "files": [{"name": "F", "kind": "old", "updated_data": true}],
      "coefficients": [{"name": "N"}, {"name": "A"}],
      "variables": [{"name": "x"}, {"name": "w", "status": "b"}],
      "statements": [)" + fill + R"({"formula": "N", "tokens": [)" + one + R"(]},
        {"read": "A", "file": "F", "header": "AAAA"},
        {"update": "A", "uses": [{"variable": "x"}], "tokens": [{"op": "BUD"}, {"coefficient": "A"}, {"op": ":="},
                                                               {"variable": "x"}, {"op": "EUD"}]},
        {"equation": {"name": "E", "submatrices": 1, "expressions": [)" + expressions + "]}}]}";
}

TEST(formula_tokens, every_statement_the_report_names_has_its_header) {
    const description d = describe::describe_source(statements_source(149));
    // Formulas, updates and equations are counted separately, so the update behind 150 formulas is
    // still UD1. The number after V is that of the variable: 1 for the submatrix of x, 2 for the
    // backsolve of w.
    for (const auto& [name, records] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"FM150", {"OBFM", "C1  ", "O:= ", "R1" + std::string(2, '\0'), "OEFM"}},
             {"UD1", {"OBUD", "C2  ", "O:= ", "V1  ", "OEUD"}},
             {"SME1V1", {"OBEQ", "C2  ", "O*  ", "V1  ", "OEEQ"}},
             {"BSE1V2", {"OBEQ", "V2  ", "O:= ", "V1  ", "OEEQ"}}}) {
        const column* c = find(d, name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->texts, records) << name;
    }
}

// Names longer than four characters reach the file whole, as the readers take them.
TEST(formula_tokens, long_header_names_are_written_whole) {
    test_support::scratch_dir dir;
    std::ofstream(dir.file("m.json")) << statements_source(149);
    const auto run = test_support::run_child(DESCRIBE_PROGRAM, {"m.json", "m"}, dir.str());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const auto dump = test_support::run_child("/usr/bin/python3", {HAR_ORACLE, "dump", "m.axt"}, dir.str());
    ASSERT_EQ(dump.exit_status, 0) << dump.err;
    // The blank at the end of each text makes a name that was cut short or run on fail the search.
    for (const char* header : {"header FM150 ", "header UD1 ", "header SME1V1 ", "header BSE1V2 "}) {
        EXPECT_NE(dump.out.find(header), std::string::npos) << header << "\n" << dump.out;
    }
    EXPECT_NE(dump.out.find("longname Expression of submatrix 1 1"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("longname Expression of backsolve 1 2"), std::string::npos) << dump.out;
}

TEST(formula_tokens, refuses_expressions_of_an_equation_it_cannot_name) {
    // A token list that is itself accepted, so that each refusal comes from the key being tested.
    const std::string tokens = R"("tokens": [{"op": "BEQ"}, {"op": "EEQ"}])";
    for (const auto& [expression, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"submatrix": "y", )" + tokens + "}", "unknown variable 'y'"},
             {R"({"submatrix": "x", "backsolve": "w", )" + tokens + "}", "give a submatrix or a backsolve"},
             {"{" + tokens + "}", "give a submatrix or a backsolve"},
             {R"({"submatrix": "x"})", "an expression needs its tokens"},
             {R"({"submatrix": "x", "colour": 1, )" + tokens + "}", "'colour'"}}) {
        try {
            describe::describe_source(statements_source(0, expression));
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // expressions are still tried.
            ADD_FAILURE() << "accepted: " << expression;
        } catch (const describe::source_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(formula_tokens, refuses_tokens_the_readers_could_not_read) {
    // One case: the tokens, a part of the expected message, and statements to put behind or in
    // front of the formula. An empty message means that the tokens must be accepted.
    struct bad {
        std::string tokens, message, after = "", before = "";
    };
    const std::string later = R"(, {"set": {"name": "W", "elements": ["w1"]}})";
    // A set of a size alone: the run holds no names of it, and the arithmetic-error report
    // refuses an element token of it as records it cannot read.
    const std::string sized = R"({"set": {"name": "L", "size_coefficient": "N", "size": 4}},)";
    // With `sized` in front, the statements are S, T, L, the formula of N and the formula under
    // test, which is why that message says statement 5.
    const std::vector<bad> cases = {
        {R"({"coefficient": "Z"})", "unknown coefficient 'Z'"},
        {R"({"op": "ABCD"})", "'ABCD' is not an operator of the stored expressions"},
        {R"({"op": "RSUMS"})", ""},
        {R"({"op": "R S"})", "'R S' is not an operator"},
        {R"({"index": "k"})", "unknown index 'k'"},
        {R"({"element": "t3", "set": "T"})", "element 't3' is not in set 'T'"},
        {R"({"element": 3, "set": "T"})", "set 'T' has no element 3"},
        {R"({"element": 0, "set": "T"})", "set 'T' has no element 0"},
        {R"({"element": "w1", "set": "W"})", "element 'w1' of set 'W' is named before the set is defined", later},
        {R"({"element": 1, "set": "W"})", "element '1' of set 'W' is named before the set is defined", later},
        {R"({"element": 2, "set": "L"})", "statement 5 (formula), token 1: set 'L' is sized alone and has no "
         "names, so no element of it can be a token", "", sized},
        {R"({"element": "l1", "set": "L"})", "set 'L' has no element names in the source", "", sized},
        {R"({"coefficient": "A", "index": "i"})", "a token has one kind"},
        {R"({"colour": "red"})", "a token is one of op"},
        {R"("A")", "expected an object"},
        {R"({"real": ""})", "a text token needs 1 to 253 characters"},
        {R"({"condition": 8})", "a condition has 0 to 7 arguments"},
        {R"({"index": "i", "offset": 1000000})", "numbers of tokens lie in -99999 to 999999"},
        {R"({"set": "S", "offset": 1})", "'offset'"},
    };
    for (const auto& c : cases) {
        try {
            describe::describe_source(source(c.tokens, c.after, c.before));
            if (!c.message.empty()) ADD_FAILURE() << "accepted: " << c.tokens;
        } catch (const describe::source_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The faulty token comes first in its list in these cases, so the message must also
            // give its position.
            EXPECT_NE(std::string(e.what()).find("token 1"), std::string::npos) << e.what();
            // Needed for the cases that expect acceptance: a search for an empty text succeeds in
            // any message, so the check of the wording alone would let a refusal pass.
            EXPECT_FALSE(c.message.empty()) << e.what();
        }
    }
}

}  // namespace
