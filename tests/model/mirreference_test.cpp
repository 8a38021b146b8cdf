// The model's references: header TREF written and read back, read by the independent
// reader, read from hand-made lines, and printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mrunits.h"
#include "base/units.h"
#include "har/har_test_files.h"
#include "har/put_routines.h"
#include "model/mirreference.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

constexpr int32_t unit = 72;

class references : public har_test::har_test {
protected:
    // A file whose header TREF holds `lines` (512 characters each).
    void write_lines(const std::string& file, const std::vector<std::string>& lines) {
        std::vector<std::string> fixed_lines;
        for (const auto& l : lines) fixed_lines.push_back(fixed::make(l, 512));
        ::har_test::open_har(unit, file, true);
        putcv(unit, "TREF", fixed_lines, static_cast<int32_t>(lines.size()), 1, static_cast<int32_t>(lines.size()),
              512, "References specified in Mir file", e);
        ::har_test::close_har(unit);
    }
    mirreference::referencecontainer read(const std::string& file, mirreference::referencecontainer c = {}) {
        ::har_test::open_har(unit, file, false);
        c.fromhar(unit);
        ::har_test::close_har(unit);
        return c;
    }
    std::string e = std::string(60, ' ');
};

mirreference::mirtareference reference(const char* year, const char* authors, const char* title, const char* journal,
                                       const char* weblink, const char* note) {
    mirreference::mirtareference r;
    r.year = year, r.authors = authors, r.title = title, r.journal = journal, r.weblink = weblink, r.note = note;
    return r;
}

std::vector<std::string> fields_of(const mirreference::mirtareference& r) {
    return {r.year.chars(), r.authors.chars(), r.title.chars(), r.journal.chars(), r.weblink.chars(), r.note.chars()};
}

TEST_F(references, written_and_read_back) {
    mirreference::referencecontainer out;
    out.numberofreferences = 3;
    out.references[0] = reference("2011", "A. Author", "A long title  with blanks", "Journal", "http://x", "a note");
    out.references[1] = reference("", "B. Author", "Second", "", "", "");
    out.references[2] = reference("1999", "C", "Third", "J", "", "");
    ::har_test::open_har(unit, "refs.har", true);
    out.tohar(unit);
    ::har_test::close_har(unit);

    const auto dump = test_support::run_child("/usr/bin/python3", {HAR_ORACLE, "dump", "refs.har"}, scratch.str());
    ASSERT_EQ(dump.exit_status, 0) << dump.err;
    EXPECT_TRUE(contains(dump.out, "References specified in Mir file")) << dump.out;
    EXPECT_TRUE(contains(dump.out, "title=Second")) << dump.out;

    const auto in = read("refs.har");
    ASSERT_EQ(in.numberofreferences, 3);
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(fields_of(in.references[r]), fields_of(out.references[r])) << r;
}

TEST_F(references, lines_read_as_written_by_hand) {
    write_lines("hand.har", {"<Ref>", "title=  First title  ", "authors=X", "Title=skipped", "something else",
                             "<Ref>", "title=Only title", "authors=Only authors"});
    mirreference::referencecontainer before;
    before.references[1].note = "kept";
    const auto in = read("hand.har", before);
    EXPECT_EQ(in.numberofreferences, 2);
    EXPECT_EQ(in.references[0].title.chars(), "First title");
    EXPECT_EQ(in.references[1].authors.chars(), "Only authors");
    EXPECT_EQ(in.references[1].year.chars(), "");
    EXPECT_EQ(in.references[1].note.chars(), "kept");  // fields not mentioned keep their contents
}

TEST_F(references, a_file_without_references_changes_nothing) {
    ::har_test::open_har(unit, "none.har", true);
    std::vector<int32_t> one{1};
    putiv(unit, "XXXX", one, 1, 1, 1, 1, "other", e);
    ::har_test::close_har(unit);
    mirreference::referencecontainer before;
    before.numberofreferences = 1;
    const auto o = run_state::run([&] { before = read("none.har", before); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(before.numberofreferences, 1);
}

TEST_F(references, lines_without_a_place_are_refused) {
    std::vector<std::string> many(1001, "<Ref>");
    for (const auto& [file, lines] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{{"early.har", {"title=x", "<Ref>"}},
                                                                       {"many.har", many}}) {
        write_lines(file, lines);
        ::har_test::open_har(unit, file, false);
        mirreference::referencecontainer c;
        const auto o = run_state::must_stop([&] { c.fromhar(unit); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "in header TREF of file " + file)) << o.out;
        ::har_test::close_har(unit);
        run_state::reset_exit_settings();
    }
}

TEST_F(references, printed_with_banners) {
    mirreference::referencecontainer c;
    c.numberofreferences = 2;
    c.references[0] = reference("", "Ann Bee", "Some title", "", "", "not printed");
    c.references[1] = reference("2011", "C", "T", "J", "W", "");
    const auto o = run_state::run([&] { c.printreferences('t', 0); });
    const auto lines = test_support::lines_of(o.out);
    ASSERT_GE(lines.size(), 6u) << o.out;
    EXPECT_EQ(lines[0], " " + std::string(33, '=') + "   References " + std::string(36, '='));
    EXPECT_TRUE(contains(o.out, " Some title; Ann Bee\n")) << o.out;
    EXPECT_TRUE(contains(o.out, " T; C; 2011; J; W\n")) << o.out;
    EXPECT_FALSE(contains(o.out, "not printed"));
    EXPECT_TRUE(contains(o.out, std::string(30, '=') + "  End Of References " + std::string(33, '=')));
}

constexpr int32_t infun = 61;

// The parser's messages go to the INF file.
void open_inf() {
    units::open_options inf;
    inf.status = units::file_status::replace;
    ASSERT_EQ(units::open(infun, "test.inx", inf), 0) << units::message();
    mrunits::vars().infun = infun;
}

std::string inf_text() {
    units::flush(infun);
    return test_support::read_file("test.inx");
}

// A REFERENCE statement as the model compiler's tokeniser gives it, token by token; the
// syntax errors are noted at their tokens' positions.
struct statement {
    std::vector<mirreference::statement_token> tokens;
    std::size_t read = 0;
    std::vector<int32_t> errors = {};
    mirreference::statement_reader reader() {
        return {[this] { return read < tokens.size() ? tokens[read++] : mirreference::statement_token{}; },
                [this](int32_t sttok) { errors.push_back(sttok); }};
    }
};

// Tokens from a compact form: "(" ")" "," ";" "=" operators, "'text'" quoted, digits
// integers, anything else a name; each token's position is its place in the list.
std::vector<mirreference::statement_token> tokens_of(const std::vector<std::string>& words) {
    std::vector<mirreference::statement_token> out;
    for (const std::string& w : words) {
        const int32_t at = static_cast<int32_t>(out.size()) + 1;
        if (w == "(" || w == ")" || w == "," || w == ";" || w == "=") {
            out.push_back({'o', at, w});
        } else if (w.size() >= 2 && w.front() == '\'' && w.back() == '\'') {
            out.push_back({'q', at, w.substr(1, w.size() - 2)});
        } else if (w.find_first_not_of("0123456789") == std::string::npos) {
            out.push_back({'d', at, w});
        } else {
            out.push_back({'n', at, w});
        }
    }
    return out;
}

TEST_F(references, statements_parsed_into_references) {
    struct row {
        std::string what;
        std::vector<std::string> words;
        std::vector<std::string> fields;  // year, authors, title, journal, weblink, note
        std::vector<int32_t> errors;      // positions of the tokens reported
        std::string message;              // "" for none
    };
    const std::vector<row> rows = {
        {"title and authors", {"(", "TITLE", "=", "' A study '", ",", "authors", "=", "'Ann Bee'", ")", ";"},
         {"", "Ann Bee", "A study", "", "", ""}, {}, ""},
        {"every qualifier, year without its leading zeros",
         {"(", "Year", "=", "02011", ",", "TITLE", "=", "'T'", ",", "AUTHORS", "=", "'A'", ",", "JOURNAL", "=", "'J'",
          ",", "WEBLINK", "=", "'W'", ",", "NOTE", "=", "'N'", ")", ";"},
         {"2011", "A", "T", "J", "W", "N"}, {}, ""},
        {"no authors", {"(", "TITLE", "=", "'T'", ")", ";"}, {"", "", "T", "", "", ""}, {6},
         " Incomplete reference statement, TITLE and AUTHORS are mandatory fields"},
        {"no opening parenthesis", {"TITLE"}, {"", "", "", "", "", ""}, {1},
         R"( Expected "(" to start qualifier list for reference.)"},
        {"no end of statement", {"(", "TITLE", "=", "'T'", ",", "AUTHORS", "=", "'A'", ")", "TITLE"},
         {"", "A", "T", "", "", ""}, {10}, " Expected end of statement, i.e. ; here."},
        {"no end of statement and no authors", {"(", "TITLE", "=", "'T'", ")", "NOTE"}, {"", "", "T", "", "", ""},
         {6, 6}, " Incomplete reference statement, TITLE and AUTHORS are mandatory fields"},
        {"end inside the list", {"(", "TITLE", "=", "'T'", ",", ";"}, {"", "", "T", "", "", ""}, {6},
         " Unexpected end of statement."},
        {"unknown key", {"(", "PAGES", "=", "12", ")", ";"}, {"", "", "", "", "", ""}, {2},
         " Expected a valid qualifier key here."},
        {"a quoted key", {"(", "'TITLE'"}, {"", "", "", "", "", ""}, {2}, " Expected a valid qualifier key here."},
        {"a key twice", {"(", "TITLE", "=", "'T'", ",", "title", "=", "'U'"}, {"", "", "T", "", "", ""}, {6},
         R"( "TITLE" already specified before)"},
        {"no equals sign", {"(", "TITLE", "'T'"}, {"", "", "", "", "", ""}, {3}, R"( Expected "=" here.)"},
        {"a year that is not an integer goes on",
         {"(", "YEAR", "=", "'soon'", ",", "TITLE", "=", "'T'", ",", "AUTHORS", "=", "'A'", ")", ";"},
         {"", "A", "T", "", "", ""}, {4}, " Expected an Integer for YEAR."},
        {"a year given twice after a bad one", {"(", "YEAR", "=", "'x'", ",", "YEAR"}, {"", "", "", "", "", ""},
         {4, 6}, R"( "YEAR" already specified before)"},
        {"a journal that is not quoted", {"(", "JOURNAL", "=", "12"}, {"", "", "", "", "", ""}, {4},
         R"( Expected a quoted string for "Journal".)"},
        {"no comma between qualifiers", {"(", "TITLE", "=", "'T'", "AUTHORS", "=", "'A'", ")", ";"},
         {"", "", "T", "", "", ""}, {5}, R"m( Expected "," or ")" after qualifier.)m"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        open_inf();
        mirreference::referencecontainer c;
        c.numberofreferences = 1;
        statement st{tokens_of(r.words)};
        c.parse(st.reader());
        EXPECT_EQ(c.numberofreferences, 2);
        EXPECT_EQ(fields_of(c.references[1]), r.fields);
        EXPECT_EQ(st.errors, r.errors);
        const std::string inf = inf_text();
        if (r.message.empty()) {
            EXPECT_EQ(inf, "") << inf;
        } else {
            EXPECT_TRUE(contains(inf, r.message + "\n")) << inf;
        }
        units::close(infun, units::close_mode::keep);
    }
}

TEST_F(references, a_bad_key_lists_the_keys) {
    open_inf();
    mirreference::referencecontainer c;
    statement st{tokens_of({"(", "PAGES"})};
    c.parse(st.reader());
    const std::string inf = inf_text();
    EXPECT_TRUE(contains(inf, " Expected a valid qualifier key here.\n"
                              R"(    ("YEAR","TITLE", "AUTHORS","JOURNAL","WEBLINK" or "NOTE"))"
                              "\n"))
        << inf;
    statement eq{tokens_of({"="})};
    EXPECT_TRUE(mirreference::nexttokenisequal(eq.reader()));
    statement other{tokens_of({","})};
    EXPECT_FALSE(mirreference::nexttokenisequal(other.reader()));
    EXPECT_EQ(other.errors, std::vector<int32_t>{1});
}

}  // namespace
