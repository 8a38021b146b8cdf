// The model's references: header TREF written and read back, read by the independent
// reader, read from hand-made lines, and printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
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

}  // namespace
