// The FILE statement of the Command file: qualifiers applied left to right, the FILE table
// row, and the messages of refused statements.
#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "extra/file_statement_parser.h"
#include "statement_parser_fixture.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

// Fixture that runs mrsfl on one statement at a time. Its results are spread over the returned
// number, the row in the shared FILE table, the counters in the parser state and the text on the
// Information file.
class file_statement_test : public parser_test::statement_parser_test {
protected:
    // Parses "xfile <body>"; the number of the file entered (0 when none).
    int32_t parse(const std::string& body) {
        const auto text = statement("xfile", body);
        int32_t newfileno = 0;
        // newfileno starts at 0 and is read after the run, so a refused statement shows as 0
        // without any further flag.
        output = run_state::run([&] { mrsfl(eof, newfileno, fllab, text, errmes); });
        return newfileno;
    }
    std::string column(const mrmgcom1::column<std::string>& c) const { return c(1); }

    bool eof = false;
    // The label is passed in and out at a fixed width of 80, padded with blanks.
    std::string fllab = fixed::blanks(80);
    run_state::outcome output;
};

// Expected columns of the row. fltoo is the output order and is blank unless the file is new text;
// flspsp is the separator; flstat is "a" when the statement names an actual file and "u" when it
// does not.
struct accepted_case {
    const char* body;
    const char* fltyp;
    const char* flfm;
    const char* fltoo;
    const char* flspsp;
    const char* flstat;
    const char* flanam;
    const char* fllab;
};

TEST_F(file_statement_test, accepted_statements_fill_the_file_row) {
    // Without qualifiers a file is old and of header form, and a new text file is written in row
    // order. SSE order brings the comma as separator unless another is given. Qualifiers and the
    // word TAB are read in any case, a quoted ";" does not end the statement, and the actual name
    // and the label may come in either order.
    const accepted_case cases[] = {
        {"input ;", "old", "h", "   ", " ", "u", "", ""},
        {"(new, text) out ;", "new", "t", "row", " ", "u", "", ""},
        {"(NEW,Text,sse) out ;", "new", "t", "sse", ",", "u", "", ""},
        {"(new,text,sse,separator=\"TaB\") out ;", "new", "t", "sse", "\t", "u", "", ""},
        {"(new,text,spreadsheet,separator=\" \") out \"out.csv\" #Some results# ;", "new", "t", "sso", " ", "a",
         "out.csv", "Some results"},
        {"(new,text,spreadsheet,separator=\"tab\") out ;", "new", "t", "sso", "\t", "u", "", ""},
        {"(new,text,sse,separator=\";\") out ;", "new", "t", "sse", ";", "u", "", ""},
        {"(new,text,sse,separator=\"|\") out ;", "new", "t", "sse", "|", "u", "", ""},
        {"(new, gams) g1 #first# \"g1.gms\" ;", "new", "g", "   ", " ", "a", "g1.gms", "first"},
        {"(text) t1 ;", "old", "t", "   ", " ", "u", "", ""},
        {"(new,text,col_order) c1 ;", "new", "t", "col", " ", "u", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto& m = mrmgcom1::vars();
        // Each case starts from an empty table, so its row is always number 1.
        m.numfl = 0;
        parser_state::vars().semok = true;
        // A leftover from an earlier statement: the cases without a label show that the parser
        // blanks it and does not keep the old text.
        fixed::assign(fllab, "x");
        EXPECT_EQ(parse(c.body), 1);
        EXPECT_FALSE(eof);
        EXPECT_TRUE(parser_state::vars().semok);
        EXPECT_EQ(m.numfl, 1);
        EXPECT_EQ(m.fltyp(1), c.fltyp);
        EXPECT_EQ(m.flfm(1), c.flfm);
        EXPECT_EQ(m.fltoo(1), c.fltoo);
        EXPECT_EQ(m.flspsp(1), c.flspsp);
        EXPECT_EQ(m.flstat(1), c.flstat);
        // Names and labels are padded to their width, so the blanks are trimmed before comparing.
        EXPECT_EQ(fixed::trim(m.flanam(1)), c.flanam);
        EXPECT_EQ(fixed::trim(fllab), c.fllab);
        EXPECT_EQ(fllab.size(), 80u);
    }
}

struct refused_case {
    const char* body;
    const char* message;
};

// Every refused statement leaves numfl as it was and says why on the Information file.
TEST_F(file_statement_test, refused_statements_are_reported_and_not_entered) {
    // Qualifiers are checked as they are met, so "(sse, new, text)" fails because neither NEW nor
    // TEXT is known yet at "sse", while "(new,text,sse)" is accepted. The separators ";" and "|"
    // are refused here for SPREADSHEET but accepted above for SSE. A second actual name or label
    // makes the whole statement fail, although the message speaks of ignoring it.
    const refused_case cases[] = {
        {"(sse, new, text) f1 ;", " This is only valid for a NEW, TEXT file."},
        {"(gams, new) f1 ;", " This is only valid for a NEW file."},
        {"(new, old) f1 ;", " File origin [OLD/NEW] has already been specified."},
        {"(for_updates) f1 ;", " File qualifier FOR_UPDATES is not allowed in \"extra\" statements."},
        {"(text, header) f1 ;", " File form [HEADER/TEXT/GAMS] has already been specified."},
        {"(new,text,row_order,col_order) f1 ;",
         "Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified."},
        {"(new,text,separator=\",\") f1 ;",
         " This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order."},
        {"(new,text,sse,separator=\",\",separator=\",\") f1 ;",
         "Spreadsheet output separator character has already been specified."},
        {"(new,text,sse,separator=\",\" f1 ;", " Expected ')'."},
        {"(new f1 ;", " Expected ',' or ')'."},
        {"(new,text,sse,separator=tab) f1 ;", " Expecting \"<ch>\" - SEPARATOR character."},
        {"(new,text,sse,separator \",\") f1 ;", " Expected '=' following 'SEPARATOR'."},
        {"(newer) f1 ;", " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],"},
        {";", " ; is reserved as an operator. It cannot be used as the name of a FILE."},
        {"(new) ( f1 ;", " ( is reserved as an operator. It cannot be used as the name of a FILE."},
        {"(new) \"f1\" ;", " Expected logical file name."},
        {"\"f1\" ;", " Expected logical file name or '('."},
        {"f1 \"a\" \"b\" ;", " More than one actual file name given. All but the first are ignored."},
        {"f1 #a# #b# ;", " More than one lot of information given.  All but the first are ignored."},
        {"f1 \"a\" #b# f2 ;", " Expected ';'."},
        {"f1 \"a\" f2 ;", " Expected information or ';'."},
        {"f1 #b# f2 ;", " Expected actual file name or ';'."},
        {"f1 f2 ;", " Expected actual file name, information or ';'."},
        {"this_name_is_longer_than_twenty ;", " Logical file"},
        {"f1 \"12345678901234567890123456789012345678901\" ;", " Actual file names are restricted to 40 characters."},
        {"(new,text,spreadsheet,separator=\";\") f1 ;",
         " The separator ';' cannot be used in a SPREADSHEET file, which is read back: use ',', ' ' or \"TAB\"."},
        {"(new,text,spreadsheet,separator=\"|\") f1 ;",
         " The separator '|' cannot be used in a SPREADSHEET file, which is read back: use ',', ' ' or \"TAB\"."},
        {"(new,text,spreadsheet,separator=\"!\") f1 ;",
         " The separator '!' cannot be used in a SPREADSHEET file, which is read back: use ',', ' ' or \"TAB\"."},
        {"(new,text,sse,separator=\"ab\") f1 ;", " Expected a single character or \"TAB\" as SEPARATOR character."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        mrmgcom1::vars().numfl = 0;
        parser_state::vars().semok = true;
        // The Information file grows from case to case. Remembering its text lets the check look
        // only at what this case added, so a message from an earlier case cannot satisfy it.
        const std::string before = inf_text();
        EXPECT_EQ(parse(c.body), 0);
        EXPECT_EQ(mrmgcom1::vars().numfl, 0);
        EXPECT_FALSE(parser_state::vars().kvok);
        // Syntax errors clear this flag too, so it tells whether the statement as a whole was
        // good.
        EXPECT_FALSE(parser_state::vars().semok);
        const std::string added = inf_text().substr(before.size());
        EXPECT_TRUE(contains(added, c.message)) << added;
    }
}

TEST_F(file_statement_test, actual_name_of_forty_characters_is_kept_whole) {
    // Forty characters is the longest actual name allowed; the refused cases hold one of 41. It
    // fills the column, so it is compared without trimming.
    const std::string forty(40, 'a');
    EXPECT_EQ(parse("f1 \"" + forty + "\" ;"), 1);
    EXPECT_EQ(mrmgcom1::vars().flanam(1), forty);
}

TEST_F(file_statement_test, name_of_an_earlier_file_in_another_case_is_refused) {
    auto& m = mrmgcom1::vars();
    // Row 1 is filled in by hand as a file already entered. Logical names are compared without
    // regard to case, so "INPUT" clashes with "Input".
    m.numfl = 1;
    fixed::assign(m.fllnam(1), "Input");
    EXPECT_EQ(parse("INPUT ;"), 0);
    EXPECT_EQ(m.numfl, 1);
    EXPECT_TRUE(contains(inf_text(), " This has already been used as a logical file name."));
    // The next statement takes the same slot.
    parser_state::vars().kvok = true;
    // Returns 2 and not 3, because the refused statement did not use up a row.
    EXPECT_EQ(parse("other ;"), 2);
    EXPECT_EQ(fixed::trim(m.fllnam(2)), "other");
}

// Semantic errors let the parse go on, so one statement reports several.
TEST_F(file_statement_test, semantic_errors_do_not_end_the_statement) {
    // Both qualifiers are wrong on their own: GAMS comes without a NEW before it, and FOR_UPDATES
    // is not allowed at all. The parse has to go on after the first to report the second.
    EXPECT_EQ(parse("(gams, for_updates) f1 ;"), 0);
    // Both errors are in meaning and not in form, so they add to the semantic count and leave the
    // syntax count at 0.
    EXPECT_EQ(parser_state::vars().nsmer, 2);
    EXPECT_EQ(parser_state::vars().nsyer, 0);
    const std::string inf = inf_text();
    EXPECT_TRUE(contains(inf, " This is only valid for a NEW file."));
    EXPECT_TRUE(contains(inf, " File qualifier FOR_UPDATES is not allowed in \"extra\" statements."));
}

TEST_F(file_statement_test, text_ending_before_the_semicolon_sets_eof) {
    // The text stops after the actual name, where a label or the semicolon could still follow. The
    // parser flags the end of the text through eof and also reports what it expected next.
    const auto text = statement("xfile", "f1 \"a.har\"");
    int32_t newfileno = 0;
    output = run_state::run([&] { mrsfl(eof, newfileno, fllab, text, errmes); });
    EXPECT_TRUE(eof);
    // An unfinished statement enters no file, even though its name and actual name were read.
    EXPECT_EQ(newfileno, 0);
    EXPECT_TRUE(contains(inf_text(), " Expected information or ';'."));
}

}  // namespace
