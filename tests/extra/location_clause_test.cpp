/*
 * Feeds location clauses to mrsloc one token at a time and checks the file number, header, long
 * name, flags and Information file text that result. The state between calls lives in a
 * location_clause owned by the caller, whose subst says where the clause stands; run_clause
 * repeats the call until done or syer is set. A table of whole clauses covers the normal results,
 * the semantic messages and the syntax errors. Separate tests cover a reused clause object,
 * semantic checks switched off, and the internal errors that stop the run.
 */
#include "extra/location_clause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "names_fixture.h"

namespace {

// A FILE table: 1 old Header Array, 2 new Header Array, 3 new text, 4 wuv Header Array,
// 5 old text.
const std::vector<names_fixture::file_row> file_table = {
    {"fin", "old", "h"}, {"FOUT", "new", "h"}, {"ftext", "new", "t"}, {"fupd", "wuv", "h"}, {"oldtext", "old", "t"}};

// The first three fields go in, the rest is expected back. fileno is the row of file_table counted
// from 1, -1 for the terminal, and 0 when the name is unknown or was not reached.
struct clause_case {
    std::string text;
    char loctp;
    bool hdreq;
    // What the clause gave.
    int32_t fileno;
    // Written here without padding; the test pads the header to 4 characters and the long name to
    // 70 before comparing.
    std::string header;
    std::string lname;
    bool syer;
    std::string next;  // the first token after the clause ("" after a syntax error)
    std::string messages;  // the explanation lines, in order
};

class location_clause_test : public names_fixture::names_test {
protected:
    // loctp is kept because mrsloc can change the kind it is given.
    struct outcome {
        location_clause clause;
        char loctp = ' ';
        std::string next;
    };

    // Feeds the clause its tokens as a parser does, from substate subst, until it is done or
    // wrong; next is the first token after a complete clause.
    outcome run_clause(const std::string& text, char loctp, bool hdreq, int32_t subst = 1) {
        const auto st = statement(text);
        outcome o;
        // Substate 1 starts at "from" or "to"; substate 11 starts earlier, at "updated", and
        // expects "value" after it.
        o.clause.subst = subst;
        statement_token tk;
        do {
            tk = next(st);
            // Each call gets the caller's kind afresh, so after the loop o.loctp shows what the
            // last call alone made of it.
            o.loctp = loctp;
            mrsloc(o.loctp, o.clause, tk, hdreq, st, errmes);
        } while (!o.clause.syer && !o.clause.done);
        // No further token is read after a syntax error, so o.next stays empty as the table
        // expects.
        if (o.clause.syer) return o;
        // tkproc tells whether the clause used up its last token. In "to file fout ;" the ";" has
        // to be seen before it is known that no header follows, yet it is not part of the clause,
        // so tk already holds the next token and reading on would lose it.
        if (o.clause.tkproc) tk = next(st);
        o.next = std::string(tk.text());
        return o;
    }
};

// A semantic message does not end a clause: with "ABCDE" the header is cut to "ABCD" and reading
// goes on to the ";". A syntax error ends it at once but keeps what was already found, such as
// file 2 and header "AB" when the long name is not quoted. File names match in either case of
// letters, so FIN finds row 1, "fin".
TEST_F(location_clause_test, clauses_give_file_header_long_name_and_messages) {
    const std::vector<clause_case> cases = {
        {"from file FIN header \"ABCD\" ;", 'r', true, 1, "ABCD", "", false, ";", ""},
        // A read clause ends after its header.
        {"FROM File fin HEADER \"AB\" longname \"t\" ;", 'r', true, 1, "AB", "", false, "longname", ""},
        {"from file FOUT header \"ABCD\" ;", 'r', true, 2, "ABCD", "", false, ";",
         " Wrong file type to read from.\n"},
        {"from file ftext ;", 'r', true, 3, "", "", false, ";",
         " Wrong file type to read from.\n Header Array file expected.\n"},
        // Unknown file: no Header Array checks afterwards.
        {"to file nope header \"AB\" longname \"x\" ;", 'w', false, 0, "AB", "x", false, ";",
         " Unknown logical file.\n"},
        {"to file fout ;", 'w', false, 2, "", "", false, ";",
         " Header not specified but file is Header Array file.\n"},
        {"to file ftext header \"AB\" ;", 'w', false, 3, "AB", "", false, ";",
         " Header specified but file is not Header Array file.\n"},
        {"to file ftext header \"AB\" longname \"x\" ;", 'w', false, 3, "AB", "x", false, ";",
         " Header specified but file is not Header Array file.\n"
         " Longname specified but file is not Header Array file.\n"},
        // LONGNAME comes only after a header.
        {"to file ftext longname \"x\" ;", 'w', false, 3, "", "", false, "longname", ""},
        {"to file ftext ;", 'w', false, 3, "", "", false, ";", ""},
        {"to file fout header \"ABCDE\" ;", 'w', false, 2, "ABCD", "", false, ";",
         " Headers must not have more than 4 characters.\n"},
        {"to file fout header \"xxab\" ;", 'w', false, 2, "xxab", "", false, ";",
         " Headers beginning with XX are reserved for system use.\n"},
        {"to file fout header \"X\" ;", 'w', false, 2, "X", "", false, ";", ""},
        {"to file fout header \"  \" ;", 'w', false, 2, "", "", false, ";",
         " Headers must contain an nonblank character.\n"},
        {"to file fout header \"AB\" longname \"   \" ;", 'w', false, 2, "AB", " % Blank long name %", false, ";", ""},
        {"to file fout header \"AB\" longname \"" + std::string(71, 'L') + "\" ;", 'w', false, 2, "AB",
         std::string(70, 'L'), false, ";", " Long names must not have more than 70 characters.\n"},
        // The write of all sets ends after the logical file name.
        {"to file fout header \"AB\" ;", 'S', true, 2, "", "", false, "header", ""},
        {"to file ftext ;", 'S', true, 3, "", "", false, ";", " Header Array file expected.\n"},
        {"to file fupd header \"AB\" ;", 'W', false, 4, "AB", "", false, ";", ""},
        {"to file fin header \"AB\" ;", 'W', false, 1, "AB", "", false, ";", ""},
        {"to file fout header \"AB\" ;", 'W', false, 2, "AB", "", false, ";",
         " Wrong file type to write updated values to.\n"},
        {"to terminal ;", 'w', false, -1, "", "", false, ";", ""},
        {"updated value to file fupd header \"U\" ;", 'W', false, 4, "U", "", false, ";", ""},
        // Syntax errors.
        {"to file fin ;", 'r', true, 0, "", "", true, "", " Expecting 'FROM'.\n"},
        {"from disk ;", 'r', true, 0, "", "", true, "", " Expecting 'FILE' or 'TERMINAL'.\n"},
        {"from terminal ;", 'r', true, -1, "", "", true, "",
         " Header Array file required here.\n Expecting 'FILE' or 'TERMINAL'.\n"},
        {"to file \"fout\" ;", 'w', false, 0, "", "", true, "", " Expecting a logical file name.\n"},
        {"to file fout header AB ;", 'w', false, 2, "", "", true, "", " Expecting a header.\n"},
        {"to file fout header \"AB\" longname ln ;", 'w', false, 2, "AB", "", true, "", " Expecting a long name.\n"},
        {"updated values to file fupd ;", 'W', false, 0, "", "", true, "", " Expecting 'VALUE'.\n"},
    };
    files(file_table);
    for (const clause_case& c : cases) {
        SCOPED_TRACE(c.text + " [" + c.loctp + "]");
        // A case with messages leaves semok false, which would fail the next case that expects
        // none.
        parser_state::vars().semok = true;
        // The Information file keeps growing over the cases, so only the text beyond this length
        // belongs to the present one.
        const std::string before = inf_text();
        const outcome o = run_clause(c.text, c.loctp, c.hdreq, c.text.starts_with("updated") ? 11 : 1);
        EXPECT_EQ(inf_text().substr(before.size()), c.messages);
        EXPECT_EQ(o.clause.syer, c.syer);
        EXPECT_EQ(o.clause.fileno, c.fileno);
        EXPECT_EQ(o.clause.header, fixed::make(c.header, 4));
        EXPECT_EQ(o.clause.lname, fixed::make(c.lname, 70));
        // Syntax errors clear semok too, so it must be false exactly when there is a message.
        EXPECT_EQ(parser_state::vars().semok, c.messages.empty());
        EXPECT_EQ(o.next, c.next);
        // The write of all sets goes on as an ordinary write once its file is known.
        if (c.loctp == 'S') {
            EXPECT_EQ(o.loctp, 'w');
        }
    }
}

TEST_F(location_clause_test, clause_state_comes_from_the_caller_only) {
    files(file_table);
    // The first token of a clause clears what an earlier clause left.
    auto first = run_clause("to file fout header \"AB\" longname \"text\" ;", 'w', false);
    ASSERT_TRUE(first.clause.done);
    const auto st = statement("to terminal ;");
    location_clause clause = first.clause;
    // Only the substate is set back. File 2, header "AB" and the long name "text" are still in the
    // copy, so the blanks and the 0 below can come only from the call itself.
    clause.subst = 1;
    char loctp = 'w';
    mrsloc(loctp, clause, next(st), false, st, errmes);
    EXPECT_EQ(clause.header, "    ");
    EXPECT_EQ(clause.lname, fixed::blanks(70));
    EXPECT_EQ(clause.fileno, 0);
    // One token, "to", has been taken; the terminal is not reached yet, hence file number 0 and
    // not -1.
    EXPECT_EQ(clause.subst, 2);
}

TEST_F(location_clause_test, semantic_checks_off_take_any_name) {
    files(file_table);
    location_clause clause;
    const auto st = statement("from file fout header \"XX\" ;");
    // With checks on, reading from FOUT gives file 2 and a message about the wrong file type. With
    // them off the name is not looked up, so the number stays 0 and nothing is written.
    parser_state::vars().semchk = false;
    char loctp = 'r';
    while (!clause.done && !clause.syer) mrsloc(loctp, clause, next(st), true, st, errmes);
    EXPECT_FALSE(clause.syer);
    EXPECT_EQ(clause.fileno, 0);
    EXPECT_EQ(clause.header, "XX  ");
    EXPECT_EQ(inf_text(), "");
}

TEST_F(location_clause_test, unknown_kind_or_substate_stops_as_internal_error) {
    files(file_table);
    const auto st = statement("to file fout ;");
    // One token serves both calls, since mrsloc works on the token it is handed.
    const auto tk = next(st);
    location_clause clause;
    char loctp = 'x';
    auto o = run_state::must_stop([&] { mrsloc(loctp, clause, tk, false, st, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(run_state::contains(o.out, "E-Unexpected type")) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "MRSLOC")) << o.out;

    // The first stop is over; the exit settings are put back before the second is provoked.
    run_state::reset_exit_settings();
    clause.subst = 8;
    // The kind is made valid again, so that substate 8 is the only thing left to object to.
    loctp = 'w';
    o = run_state::must_stop([&] { mrsloc(loctp, clause, tk, false, st, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(run_state::contains(o.out, "E-Unexpected substate")) << o.out;
}

}  // namespace
