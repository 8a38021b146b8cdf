// The SET statement's frame: the head (qualifier, name, label), the commit of a set, the
// messages of the syntax-error exit, and what stays unchanged after an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "statement_parser_fixture.h"
#include "tables/mrmgcom1.h"

namespace {

using parser_test::set_statement_test;
using run_state::contains;

// reg fills element records 1 and 2, so the three new elements go to records 3 to 5: stadd points
// at the first of them and tpstel moves from 2 to 5.
TEST_F(set_statement_test, a_list_commits_the_set_at_the_top_of_the_element_store) {
    add_set("reg", {"north", "south"});
    const auto r = parse("com #Commodities# (food, mfg, svc) ;");
    auto& m = mrmgcom1::vars();
    ASSERT_EQ(m.numst, 2);
    EXPECT_EQ(r.tbn, 2);
    EXPECT_FALSE(r.eof);
    EXPECT_EQ(r.szst, "f");
    EXPECT_EQ(fixed::trim(m.stnam(2)), "com");
    EXPECT_EQ(fixed::trim(m.stlb(2)), "Commodities");
    EXPECT_EQ(m.sttp(2), "n");
    EXPECT_EQ(m.stelst(2), "f");
    EXPECT_EQ(m.stszub(2), 3);
    EXPECT_EQ(m.stadd(2), 3);
    EXPECT_EQ(tpstel, 5);
    EXPECT_EQ(element(3), "food");
    EXPECT_EQ(element(5), "svc");
    // With no separate long name in the statement, the long-name part of the record repeats the
    // short name.
    EXPECT_EQ(element(5, true), "svc");
    EXPECT_EQ(r.iscn, -1);
    EXPECT_EQ(r.stcui, " ");
    EXPECT_TRUE(added.empty()) << added;
}

// A name alone, or with a label, gives neither size nor elements: the syntax-error exit at
// the ";". A fixed size commits a set with unknown elements.
TEST_F(set_statement_test, name_alone_is_refused_and_fixed_size_commits_a_set_with_unknown_elements) {
    auto r = parse("a ;");
    EXPECT_EQ(r.tbn, 0);
    EXPECT_EQ(mrmgcom1::vars().numst, 0);
    EXPECT_EQ(parser_state::vars().nsyer, 1);
    EXPECT_TRUE(contains(added, "Looking for information, 'MAXIMUM', 'SIZE' or '('.")) << added;
    r = parse("a #Some label# ;");
    EXPECT_EQ(r.tbn, 0);
    EXPECT_EQ(parser_state::vars().nsyer, 2);
    EXPECT_TRUE(contains(added, "Expecting 'MAXIMUM', 'SIZE' or '('.")) << added;
    // Takes row 1, since the two refused statements before it left numst at 0.
    r = parse("b size 10 ;");
    EXPECT_EQ(r.tbn, 1);
    EXPECT_EQ(r.szst, "f");
    EXPECT_EQ(mrmgcom1::vars().stszub(1), 10);
    EXPECT_EQ(mrmgcom1::vars().stelst(1), "u");
    EXPECT_EQ(tpstel, 0);
}

TEST_F(set_statement_test, intertemporal_qualifier_marks_the_set) {
    const auto r = parse("(Intertemporal) t (p[0] - p[10]) ;");
    ASSERT_EQ(r.tbn, 1) << added;
    EXPECT_EQ(mrmgcom1::vars().sttp(1), "i");
    EXPECT_EQ(mrmgcom1::vars().stelst(1), "i");
    EXPECT_EQ(mrmgcom1::vars().stszub(1), 11);
    const auto n = parse("(non_intertemporal) u (x) ;");
    EXPECT_EQ(n.tbn, 2);
    EXPECT_EQ(mrmgcom1::vars().sttp(2), "n");
}

TEST_F(set_statement_test, unknown_qualifier_is_reported_and_marks_the_row) {
    const auto r = parse("(sometimes) t (x) ;");
    EXPECT_EQ(r.tbn, 0);
    EXPECT_EQ(mrmgcom1::vars().numst, 0);
    // The parser writes to row numst + 1 while it reads, and a refusal leaves the values there.
    // Row 1 can therefore be inspected although no set was committed; code that goes by numst does
    // not see it.
    EXPECT_EQ(mrmgcom1::vars().sttp(1), "u");
    EXPECT_TRUE(contains(added, " Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."));
}

// The first label is kept; the second is reported, and the statement is read to its end
// (no further report).
TEST_F(set_statement_test, second_label_is_reported_and_parsing_goes_on) {
    const auto r = parse("a #first# #second# (x) ;");
    EXPECT_EQ(r.tbn, 0);
    EXPECT_EQ(fixed::trim(mrmgcom1::vars().stlb(1)), "first");
    EXPECT_EQ(parser_state::vars().nsyer, 1);
    EXPECT_TRUE(contains(added, " More than one lot of information given.  All but the first are ignored."));
}

TEST_F(set_statement_test, earlier_set_name_in_another_case_is_refused) {
    add_set("REG", {"north"});
    const auto r = parse("reg (x) ;");
    EXPECT_EQ(r.tbn, 0);
    EXPECT_EQ(mrmgcom1::vars().numst, 1);
    // The clash is counted in nsmer, apart from the nsyer that syntax errors raise. Names are
    // compared without regard to case, so reg meets REG.
    EXPECT_EQ(parser_state::vars().nsmer, 1);
    EXPECT_TRUE(contains(added, " This has already been used as a set."));
}

// Three ways to meet an operator where the name belongs: a symbol, a second "(" after a complete
// qualifier, which can no longer open one, and the word sum.
TEST_F(set_statement_test, operator_in_place_of_the_name_is_reserved) {
    for (const std::string body : {"+ (x) ;", "(intertemporal) ( t ;", "sum (x) ;"}) {
        SCOPED_TRACE(body);
        parse(body);
        EXPECT_TRUE(contains(added, " is reserved as an operator. It cannot be used as a SET name.")) << added;
        EXPECT_EQ(mrmgcom1::vars().numst, 0);
    }
    parse("+ ;");
    EXPECT_TRUE(contains(added, " + is reserved as an operator."));
}

TEST_F(set_statement_test, text_ending_before_the_semicolon_sets_eof) {
    const auto r = parse("a (x, y");
    // The text runs out inside the list, so eof is set along with the message of that state. The
    // refused statements of the next test have their ";" and leave eof false.
    EXPECT_TRUE(r.eof);
    EXPECT_EQ(r.tbn, 0);
    EXPECT_TRUE(contains(added, "Expecting ',' or '-' or ')' as part of list of fixed set elements."));
}

struct exit_case {
    const char* body;
    const char* message;
};

// The syntax-error exit prints the message of the state it stands in, after one report.
TEST_F(set_statement_test, syntax_errors_print_the_message_of_their_state) {
    // Neighbouring states need different words: after "a (" a ")" is still possible and would
    // define an empty set, but after "a (x," a name must follow. Likewise "a size 10 (x)" is told
    // to expect ";" or READ ELEMENTS, because a list cannot follow a size here.
    const exit_case cases[] = {
        {";", "Expecting set name or '('."},
        {"(intertemporal) ;", "Expecting set name."},
        {"a 5 ;", "Looking for information, 'MAXIMUM', 'SIZE' or '('."},
        {"a #l# 5 ;", "Expecting 'MAXIMUM', 'SIZE' or '('."},
        {"a maximum ;", "Expecting 'SIZE'."},
        {"a maximum size 10 ;", "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."},
        {"a size 10 (x) ;", "Expecting ';' or 'READ ELEMENTS FROM ...'."},
        {"(5) a ;", "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."},
        {"(intertemporal a ;", "Expecting \")\" to end SET qualifier."},
        {"a () b ;", "Expecting \";\" to end a SET statement."},
        {"a ( , ) ;", "Expecting a set element name [or \")\" if defining empty set]."},
        {"a (x, ) ;", "Expecting a set element name."},
        {"a (x y) ;", "Expecting ',' or '-' or ')' as part of list of fixed set elements."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A new statement does not reset the count, so without this line the check for exactly one
        // report would hold for the first case only.
        parser_state::vars().nsyer = 0;
        const auto r = parse(c.body);
        EXPECT_EQ(r.tbn, 0);
        EXPECT_FALSE(r.eof);
        EXPECT_EQ(mrmgcom1::vars().numst, 0);
        EXPECT_EQ(parser_state::vars().nsyer, 1);
        EXPECT_TRUE(contains(added, std::string(c.message) + "\n")) << added;
    }
}

// A bad token the tokeniser reported gets the state's message without a second report.
TEST_F(set_statement_test, tokeniser_error_gets_the_message_only) {
    // The state after the comma is the same as in "a (x, ) ;", hence the same message. nsyer stays
    // at 1 because the exit adds its text without counting again.
    const auto r = parse("a (x, %) ;");
    EXPECT_EQ(r.tbn, 0);
    EXPECT_EQ(parser_state::vars().nsyer, 1);
    EXPECT_TRUE(contains(added, "Expecting a set element name."));
}

// A definition whose parser reports itself (the keyword after READ) ends without a second
// message when the text runs out there.
TEST_F(set_statement_test, tokeniser_error_in_a_state_without_message_is_no_internal_error) {
    // The label opened by # has no closing #, so the tokeniser fails and kvok ends up false.
    const auto r = parse("a read #x ;");
    // An internal error would end the run with status 4, as in the last two tests.
    EXPECT_EQ(output.status, -1) << output.out;
    EXPECT_EQ(r.tbn, 0);
    EXPECT_FALSE(parser_state::vars().kvok);
}

TEST_F(set_statement_test, tables_unchanged_after_an_error) {
    add_set("a", {"x", "y"});
    add_set("b", {"y"});
    auto& m = mrmgcom1::vars();
    m.numss = 0;
    const int32_t numig = m.numig;
    // A copy would add two SUBSET statements; the duplicate name stops it.
    const auto r = parse("a = b ;");
    EXPECT_EQ(r.tbn, 0);
    EXPECT_EQ(m.numst, 2);
    EXPECT_EQ(m.numss, 0);
    EXPECT_EQ(m.numig, numig);
}

TEST_F(set_statement_test, missing_element_file_is_an_internal_error) {
    parser_state::vars().eltun = 0;
    const auto text = statement("xset", "a (x) ;");
    set_statement_parser::set_result result;
    // Calls mrsst directly, because parse() goes through run_state::run and this case is expected
    // to stop. The text has to be prepared first, since statement() also sets rdcpos and kvok.
    const auto o = run_state::must_stop([&] { mrsst(false, 1, "MMEL1", tpstel, setelt, result, text, true, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Expect ELTUN nonzero")) << o.out;
}

TEST_F(set_statement_test, full_expression_tables_are_an_internal_error) {
    // Gives the set tables room for 21 rows while the expression table keeps the fixture's 20.
    // With 20 sets present the next one needs row 21, so the check on DimNTermsSetExp is the one
    // that stops.
    mrmgcom1::mralst("d", capacity + 1, capacity + 1, errmes);
    mrmgcom1::vars().numst = capacity;
    // Elsewhere "a ;" ends in an ordinary syntax error, so this stop shows that the table check
    // comes before that exit.
    const auto text = statement("xset", "a ;");
    set_statement_parser::set_result result;
    const auto o = run_state::must_stop([&] { mrsst(false, 1, "MMEL1", tpstel, setelt, result, text, true, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "NUMST=20, DimNTermsSetExp=20")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-DimNTermsSetExp is too small"));
}

}  // namespace
