// Explicit element lists of a SET statement: ranges against lists built here, width
// mismatches with their hints, range errors, the duplicate check and the range limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/set_element_lists.h"
#include "statement_parser_fixture.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

class set_element_lists_test : public parser_test::set_statement_test {
protected:
    // The committed set's element names, read back from the element file.
    std::vector<std::string> elements_of(int32_t set) {
        // A set's names lie one after another from stadd, so an empty set gives an empty list
        // without reading the file.
        const auto& m = mrmgcom1::vars();
        std::vector<std::string> names;
        for (int32_t k = 0; k < m.stszub(set); ++k) names.push_back(element(m.stadd(set) + k));
        return names;
    }
};

// Builds the expected names independently of the parser. A width of 0 adds no zeros, and a width
// of 2 turns 9 to 11 into 09, 10 and 11.
std::vector<std::string> names(const std::string& stem, int from, int to, int width = 0) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        std::string digits = std::to_string(i);
        // Numbers already as long as the width stay whole. The test also keeps the unsigned
        // subtraction from wrapping round.
        if (digits.size() < static_cast<std::size_t>(width)) digits.insert(0, width - digits.size(), '0');
        out.push_back(stem + digits);
    }
    return out;
}

struct list_case {
    const char* body;
    std::vector<std::string> expected;
};

TEST_F(set_element_lists_test, lists_and_ranges_expand_to_the_names_between) {
    std::vector<std::string> mixed = {"x"};
    for (const auto& n : names("c", 1, 3)) mixed.push_back(n);
    mixed.push_back("y");
    // Leading zeros go with equal digit counts, as in c01 - c10; without them the counts may
    // differ, as in c8 - c12. The last case expects le and Sum to come back in capitals, while the
    // other names keep their case.
    const list_case cases[] = {
        {"a () ;", {}},
        {"a (only) ;", {"only"}},
        {"a (c1 - c10) ;", names("c", 1, 10)},
        {"a (c01 - c10) ;", names("c", 1, 10, 2)},
        {"a (c8 - c12) ;", names("c", 8, 12)},
        {"a (yr1990 - yr2010) ;", names("yr", 1990, 2010)},
        {"a (s_09 - s_11) ;", names("s_", 9, 11, 2)},
        {"a (x, c1 - c3, y) ;", mixed},
        {"a (le, Sum) ;", {"LE", "SUM"}},
    };
    // The cases share one set of tables, so each list becomes the next set and its names go above
    // those of the lists before it.
    int32_t set = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const int32_t top = tpstel;
        fixed::assign(mrmgcom1::vars().stnam(set + 1), "");
        // Only the first character, the set name, is replaced. The sets become a0, a1 and so on,
        // because the earlier ones are still declared.
        const auto r = parse(std::string(c.body).replace(0, 1, "a" + std::to_string(set)));
        // The increment happens inside the check: from here on set is the number of the set just
        // committed.
        ASSERT_EQ(r.tbn, ++set) << added;
        EXPECT_EQ(elements_of(set), c.expected);
        // An empty list also gets the next free position as its start, although it stores nothing
        // there.
        EXPECT_EQ(mrmgcom1::vars().stadd(set), top + 1);
        EXPECT_EQ(tpstel, top + static_cast<int32_t>(c.expected.size()));
        EXPECT_TRUE(added.empty()) << added;
    }
}

// Each line must appear somewhere in the added messages, while the two error counts must match
// exactly.
struct refused_case {
    const char* body;
    std::vector<const char*> lines;
    int32_t syntax_errors;
    int32_t semantic_errors;
};

TEST_F(set_element_lists_test, refused_lists_say_why_and_commit_nothing) {
    // The hints are built from the second name: for c010 they offer c10 with plain or two-digit
    // numbers, for c100 with plain or three-digit ones. In c1 - c3, C2 the range fills elements 1
    // to 3, so C2 is number 4 and clashes with number 2. In c1 - c3 - c4 the repeated name is c2,
    // which a range from c3 to c4 would not contain. The last range has 1000001 names, one above
    // the limit.
    const refused_case cases[] = {
        {"a (c1 - c010) ;",
         {" Digits before and after the common stem do not match.\n", "   Expected 'c1 - c10' or 'c01 - c10'\n"},
         0, 1},
        {"a (c01 - c100) ;",
         {" Digits before and after the common stem do not match.\n", "   Expected 'c1 - c100' or 'c001 - c100'\n"},
         0, 1},
        {"a (c10 - c9) ;", {" After the common stem, expected first integer to be less than the second.\n"}, 0, 1},
        {"a (c5 - c5) ;", {" After the common stem, expected first integer to be less than the second.\n"}, 0, 1},
        {"a (c7 - c3) ;", {" After the common stem, expected first integer to be less than the second.\n"}, 0, 1},
        {"a (c - c1) ;", {" Expected at least one digit after common stem in names before and after this.\n"}, 0, 1},
        {"a (a - b) ;", {" Element names before and after this have no common stem.\n"}, 0, 1},
        {"a (x1 - y2) ;", {" Element names before and after this have no common stem.\n"}, 0, 1},
        {"a (c1x - c2) ;", {" Expected digits only after common stem in names before and after this.\n"}, 0, 1},
        {"a (\"x\") ;", {" Quoted strings not allowed as set elements.\n"}, 1, 0},
        {"a (AGR, agr) ;",
         {" The same name (ignoring case) \"AGR\" has been used for\n", "  element numbers 1 and 2 in this set.\n"},
         0, 1},
        {"a (c1 - c3, C2) ;", {"  element numbers 2 and 4 in this set.\n"}, 0, 1},
        {"a (c1 - c3 - c4) ;", {" The same name (ignoring case) \"c2\" has been used for\n"}, 0, 1},
        {"a (c1 - c1000001) ;", {" This range would give the set more than 1000000 elements.\n"}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto& s = parser_state::vars();
        // The error counts would add up over the cases, so they start from zero each time. The
        // tables need no reset, and the name a can be used again, because a refused list commits
        // nothing.
        s.nsyer = 0;
        s.nsmer = 0;
        const auto r = parse(c.body);
        EXPECT_EQ(r.tbn, 0);
        EXPECT_EQ(mrmgcom1::vars().numst, 0);
        EXPECT_EQ(tpstel, 0);
        EXPECT_EQ(s.nsyer, c.syntax_errors);
        EXPECT_EQ(s.nsmer, c.semantic_errors);
        for (const char* line : c.lines) EXPECT_TRUE(contains(added, line)) << added;
    }
}

// Names that are numbers fail the element-name check (and have no common stem), so nothing
// is expanded; the list is still read to its end and its other errors are found.
TEST_F(set_element_lists_test, errors_in_a_list_do_not_end_it) {
    const auto r = parse("a (1 - 5, AGR, agr) ;");
    EXPECT_EQ(r.tbn, 0);
    EXPECT_GE(parser_state::vars().nsyer, 2);
    // One is for the missing common stem of 1 and 5, the other for the repeated AGR.
    EXPECT_EQ(parser_state::vars().nsmer, 2);
    EXPECT_TRUE(contains(added, "\"AGR\" has been used for"));
}

// A range error is reported at the "-" that joins the two names.
TEST_F(set_element_lists_test, range_errors_point_at_the_dash) {
    parse("abc (c7 - c3) ;");
    // parse puts "xset " before the body, so the text is rebuilt with it. The dash is found at
    // index 13, and adding 1 gives the character number 14 that the message counts from one.
    const std::size_t dash = std::string("xset abc (c7 - c3) ;").find('-') + 1;
    EXPECT_TRUE(contains(output.out, "character number " + std::to_string(dash) + ".")) << output.out;
}

}  // namespace
