/*
 * Checks the manual table and the two entries that turn a topic id into a reference: manreftt,
 * which prints it, and manrefr2l, which lays it out in two caller buffers. The first tests read
 * the built-in table and check its rows, the ids cited by the library sources and the layout of
 * every row. The later ones mostly install a small edition in kvmanref::vars() and compare exact
 * text. The table is loaded at the first reference and then kept, so an edition has to be
 * installed before that, or after a reset. A captured run has status -1 when the code returns and
 * 4 when it stops with an internal error.
 */
#include "manual/kvmanref.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/fatal_capture.h"
#include "base/fixed_text.h"
#include "manual/manual_table.h"
#include "manual_edition.h"

namespace {

using fatal_capture::contains;
using fatal_capture::run;

class ManualReference : public fatal_capture::fatal_test {
protected:
    // Passed to each call as its error text; several tests end by checking that it is still blank,
    // so an entry that writes to it without stopping is noticed too.
    std::string errmes = fixed::blanks(80);
};

// A final newline adds no empty element: "a\nb\n" gives two lines, so the line counts in the tests
// are counts of printed lines.
std::vector<std::string> split_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Parallel columns: the same index in all three vectors is one row, so they must keep equal
// lengths.
struct built_in {
    std::vector<std::string> id, sectionno, title;
};

// Fills buffers of 2000 rows whose strings are all NUL characters, then cuts them to the reported
// count n. The NULs mark untouched rows, which is how a fill that runs too far shows up. The check
// reads row n, the first one past the table, so n must be below 2000 or at() throws.
built_in load_built_in() {
    int32_t n = 0;
    getnhelpid(n);
    built_in t{std::vector<std::string>(2000, std::string(20, '\0')),
               std::vector<std::string>(2000, std::string(12, '\0')),
               std::vector<std::string>(2000, std::string(70, '\0'))};
    setmanref_id(t.id, 0);
    setmanref_sectionno(t.sectionno, 0);
    setmanref_text(t.title, 0);
    for (auto* c : {&t.id, &t.sectionno, &t.title}) {
        EXPECT_EQ(c->at(static_cast<std::size_t>(n))[0], '\0') << "a fill wrote past the last row";
        c->resize(static_cast<std::size_t>(n));
    }
    return t;
}

// Splits "12.2" into {12, 2}, so that section numbers compare as numbers: 1.10 comes after 1.9,
// where plain text order would put it before. std::stoi throws on a part that is not a number, so
// match the text against the number pattern first.
std::vector<int> components(std::string_view number) {
    std::vector<int> c;
    std::stringstream in{std::string(number)};
    for (std::string part; std::getline(in, part, '.');) c.push_back(std::stoi(part));
    return c;
}

TEST(ManualTable, RowsFollowTheNumberingAndFormRules) {
    int32_t date = 0;
    gethelpdate(date);
    EXPECT_GE(date, 20110101);
    EXPECT_LE(date, 21110101);
    const built_in t = load_built_in();
    ASSERT_GE(t.id.size(), 1u);
    const std::regex document_id(R"(kvd[1-9](\.([0-9]+[a-z]*|[a-z]+|[0-9]+(_[0-9]+)+)){1,5})");
    const std::regex plain_id(R"([a-z][a-z0-9.-]*)");
    const std::regex number(R"([1-9][0-9]*(\.[1-9][0-9]*){0,3})");
    std::set<std::string> ids;
    std::set<std::vector<int>> numbers;
    // Starts empty, and an empty vector is less than any other, so the first row passes the order
    // check without a special case.
    std::vector<int> previous;
    int chapters = 0;
    for (std::size_t i = 0; i < t.id.size(); ++i) {
        const std::string id(fixed::trim(t.id[i]));
        const std::string sec(fixed::trim(t.sectionno[i]));
        const std::string title(fixed::trim(t.title[i]));
        SCOPED_TRACE(id + " " + sec);
        // An id that starts with kvd has to match the document form; it cannot slip through as a
        // plain id.
        EXPECT_TRUE(std::regex_match(id, document_id) || (id.find("kvd") != 0 && std::regex_match(id, plain_id)));
        EXPECT_TRUE(ids.insert(id).second) << "id twice";
        // Has to be an ASSERT: the conversion to integers below throws on malformed text.
        ASSERT_TRUE(std::regex_match(sec, number));
        EXPECT_LE(sec.size(), 9u);
        EXPECT_GE(title.size(), 3u);
        EXPECT_NE(title[0], ' ');
        for (char c : title) EXPECT_TRUE(c >= ' ' && c <= '~');
        const std::vector<int> c = components(sec);
        // Vectors compare element by element and a prefix is smaller, so {1} < {1, 1} < {1, 2} <
        // {2}: a parent comes before its subsections. Being strict, the check also refuses a
        // repeated number.
        EXPECT_GT(c, previous) << "rows out of order";
        // The first subsection of a parent is 1 and each next one follows without a gap;
        // the parent itself is an earlier row.
        std::vector<int> parent(c.begin(), c.end() - 1);
        std::vector<int> sibling = c;
        // For 3.4 this gives 3.3, which must have been seen already. For 3.1 it gives 3.0, which
        // no row can have, hence the separate test for 1 below.
        --sibling.back();
        if (c.size() == 1) {
            EXPECT_EQ(c[0], ++chapters);
        } else {
            EXPECT_TRUE(numbers.count(parent)) << "no row for the parent";
            EXPECT_TRUE(c.back() == 1 || numbers.count(sibling)) << "gap before this section";
        }
        numbers.insert(c);
        previous = c;
    }
}

// Every reference id that the library passes, and those of the program messages that are
// not yet written, have a row.
TEST(ManualTable, EveryCitedIdHasARow) {
    // A set, so an id that is listed here and also found by the scan is checked once.
    std::set<std::string> cited{"kvd1.2.13.2", "kvd1.2.8.1", "kvd1.5.3",    "kvd1.5.3.3",  "kvd1.5.4",
                                "kvd2.3.1",    "kvd2.4.14",  "kvd2.4.2.1",  "kvd2.4.2.4",  "kvd2.4.6.10",
                                "kvd2.4.6.9",  "kvd2.7.2.1", "kvd2.7.4",    "kvd3.12.1",   "kvd3.12.2",
                                "kvd3.12.3",   "kvd3.12.5",  "kvd3.12.6.1", "kvd3.12.6.2", "kvd3.13.3",
                                "kvd3.14",     "kvd3.14.2",  "kvd3.14.4",   "kvd3.15.1",   "kvd3.15.2",
                                "kvd3.16.5.6", "kvd3.18",    "kvd3.2",      "kvd3.2.7",    "kvd3.4.4",
                                "kvd3.5.2.4",  "kvd3.5.2.6", "kvd3.5.5.3",  "kvd3.5.5.4b", "kvd3.5.8",
                                "kvd3.6.1",    "kvd3.7.2.3", "kvd3.7.2.4",  "kvd3.7.3",    "kvd3.7.5",
                                "kvd3.7.6",    "kvd3.7.7.1", "kvd4.6",      "kvd5.5.2.1",  "kvd5.5.2.2",
                                "kvd9.4.1.1",  "kvd9.5.2",   "kvd9.5.4",    "kvd9.7.4",    "kvd9.7.6",
                                "newcmf",      "cmfparm"};
    // Matches a whole string literal that looks like a document id, wherever it stands in a source
    // file. The second pattern takes the literal first argument of a manreftt or manrefr2l call,
    // which also finds ids without the kvd prefix; its \s* lets the argument start on the next
    // line.
    const std::regex quoted_id(R"re("(kvd[0-9][0-9a-z._]*)")re");
    const std::regex call(R"re(manref(tt|r2l)\(\s*"([^"]*)")re");
    // Three parent steps lead from the test data directory to the one that holds lib; if the data
    // directory moves to another depth, this has to change with it.
    const std::filesystem::path root = std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path().parent_path();
    const std::filesystem::path lib = root / "lib";
    std::size_t files = 0;
    std::set<std::string> in_lib;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(lib)) {
        // Sources directly inside a directory named manual are left out, so ids quoted there do
        // not count as citations.
        if (entry.path().extension() != ".cpp" || entry.path().parent_path().filename() == "manual") continue;
        ++files;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::regex& r : {quoted_id, call}) {
            // The id is the last capture group of either pattern. size() counts the whole match as
            // well, so size() - 1 is group 1 for the first pattern and group 2 for the second.
            for (auto it = std::sregex_iterator(source.begin(), source.end(), r); it != std::sregex_iterator(); ++it)
                in_lib.insert((*it)[it->size() - 1].str());
        }
    }
    // Guards against an empty pass: a scan of the wrong directory would find few files and so no
    // missing ids.
    EXPECT_GT(files, 100u);
    EXPECT_GT(in_lib.size(), 25u);  // the scan sees the library's references
    cited.insert(in_lib.begin(), in_lib.end());
    const built_in t = load_built_in();
    std::set<std::string> ids;
    for (const std::string& id : t.id) ids.insert(std::string(fixed::trim(id)));
    for (const std::string& id : cited) EXPECT_TRUE(ids.count(id)) << id;
}

// Every row of the table lays out within both callers' line lengths without an error.
TEST_F(ManualReference, EveryRowLaysOut) {
    const built_in t = load_built_in();
    for (const std::string& padded : t.id) {
        const std::string id(fixed::trim(padded));
        SCOPED_TRACE(id);
        const auto o = run([&] { kvmanref::manreftt(id, "", errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        const auto lines = split_lines(o.out);
        // One reference line and the four lines of notes on a missing local copy, spelled out in
        // the next test, make five; a reference that breaks over two lines adds one.
        ASSERT_GE(lines.size(), 5u);
        EXPECT_TRUE(lines[0].starts_with("   [See ")) << lines[0];
        for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;  // the terminal's blank and 79
        std::string one(79, ' ');
        std::string two(79, ' ');
        int32_t len1 = 0;
        int32_t len2 = 0;
        kvmanref::manrefr2l(id, "", 67, 11, one, len1, 12, two, len2, errmes);
        EXPECT_LE(len1, 67);
        EXPECT_LE(len2, 67);
        // A long title can leave no room for the topic id; the title is then whole or cut.
        EXPECT_TRUE(contains(one + two, "[TopicID:" + id + "]") || fixed::trim(two).ends_with("\".]")) << two;
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ManualReference, PrintedWithTheNotesOnTheMissingLocalCopy) {
    manual_edition::install({{{"kvd3.7.5", "8.3", "Newton's method"}}, -1, 20240930});
    const auto o = run([&] { kvmanref::manreftt("kvd3.7.5", "[See section 7.5 of REZ-3.]", errmes); });
    EXPECT_EQ(o.out,
              "   [See Section 8.3 of the KORVINE Manual, \"Newton's method\".][TopicID:kvd3.7.5]\n"
              "   The reference given above is for the version of KORVINE-MANUAL.HTM dated\n"
              "   30 September 2024. A local copy of KORVINE-MANUAL.HTM was not found. Download\n"
              "   the appropriate version at:\n"
              "     https://korvine.example/manual/editions.\n");
    // The help texts get the two lines only.
    std::string one(79, ' ');
    std::string two(79, ' ');
    int32_t len1 = 0;
    int32_t len2 = 0;
    const auto quiet = run([&] { kvmanref::manrefr2l("kvd3.7.5", "[x]", 67, 11, one, len1, 12, two, len2, errmes); });
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(fixed::trim(one), std::string(11, ' ') + "[See Section 8.3 of the KORVINE Manual, \"Newton's");
    EXPECT_EQ(fixed::trim(two), std::string(12, ' ') + "method\".][TopicID:kvd3.7.5]");
    EXPECT_EQ(len1, 60);
    EXPECT_EQ(len2, 39);
}

TEST_F(ManualReference, LayoutRules) {
    const std::string no_blank = std::string(40, 'x') + " y";
    const std::string early_blank = "a " + std::string(68, 'w');
    const std::string words = "Alpha beta gamma delta epsilon zeta eta theta iota";
    manual_edition::install({{{"t1", "1", "Short title"},
                              {"t2", "1.1", std::string(30, 's')},
                              {"t3", "1.2", words},
                              {"t4", "1.3", no_blank},
                              {"t5", "1.4", early_blank},
                              {"t6", "1.5", "ab " + std::string(57, 'q')}}});
    const std::string head = "[See Section 1.X of the KORVINE Manual, \"";
    // Index 15 is the X in the head, so h('3') is the 41-character opening for section 1.3.
    auto h = [&](char n) {
        std::string s = head;
        s[15] = n;
        return s;
    };
    struct layout_case {
        std::string id;
        int32_t maxll, m1, m2;
        std::string one, two;
    };
    const std::vector<layout_case> cases{
        {"t1", 79, 2, 3, "  [See Chapter 1 of the KORVINE Manual, \"Short title\".][TopicID:t1]", ""},
        {"t2", 79, 2, 3, "  " + h('1') + std::string(30, 's') + "\".]", "  [TopicID:t2]"},
        // Broken at the last blank within the room left on line 1 (36 columns).
        {"t3", 79, 2, 3, "  " + h('2') + "Alpha beta gamma delta epsilon zeta",
         "   eta theta iota\".][TopicID:t3]"},
        // No blank within the room: the opening quote moves to line 2.
        {"t4", 79, 2, 3, "  " + h('3').substr(0, h('3').size() - 2), "   \"" + no_blank + "\".][TopicID:t4]"},
        {"t4", 67, 11, 12, std::string(11, ' ') + h('3').substr(0, h('3').size() - 2),
         std::string(12, ' ') + "\"" + no_blank + "\".]"},
        // The break at the blank would push the topic id past the end: line 1 is filled.
        {"t5", 79, 2, 3, "  " + h('4') + early_blank.substr(0, 36),
         "   " + early_blank.substr(36) + "\".][TopicID:t5]"},
        // Line 2 too long even without the topic id: shortened to end at maxll - 1.
        {"t6", 48, 0, 0, h('5') + "ab", std::string(57, 'q').substr(0, 41) + "...\".]"},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.id + " " + std::to_string(c.maxll));
        std::string one(79, ' ');
        std::string two(79, ' ');
        // Starts at -1 so that a length the call leaves unset fails the comparison below.
        int32_t len1 = -1;
        int32_t len2 = -1;
        kvmanref::manrefr2l(c.id, "", c.maxll, c.m1, one, len1, c.m2, two, len2, errmes);
        EXPECT_EQ(fixed::trim(one), c.one);
        EXPECT_EQ(fixed::trim(two), c.two);
        EXPECT_EQ(len1, static_cast<int32_t>(c.one.size()));
        // A blank second line is reported with length 1, not 0, as for t1.
        EXPECT_EQ(len2, std::max<int32_t>(1, static_cast<int32_t>(c.two.size())));
        EXPECT_LE(len1, c.maxll);
        EXPECT_LE(len2, c.maxll);
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ManualReference, LineLengthsAndBuffersAreChecked) {
    manual_edition::install({{{"t1", "1", "Short title"}}});
    struct length_case {
        int32_t maxll;
        std::size_t buffer;
        std::string message;  // blank: accepted
    };
    // Zero is accepted although it lies outside the range, whose ends 48 and 79 are tested with
    // the values next to them. A buffer exactly as long as the limit is enough; one of 60 for a
    // limit of 79 is refused.
    const std::vector<length_case> cases{{0, 79, ""},
                                         {48, 48, ""},
                                         {79, 79, ""},
                                         {47, 79, "E-ReqMaxLL out of allowed range"},
                                         {80, 80, "E-ReqMaxLL out of allowed range"},
                                         {79, 60, "E-length of ManRefMess1/2 too small"}};
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.maxll);
        std::string one(c.buffer, ' ');
        std::string two(c.buffer, ' ');
        int32_t len1 = 0;
        int32_t len2 = 0;
        const auto o = run([&] { kvmanref::manrefr2l("t1", "", c.maxll, 0, one, len1, 0, two, len2, errmes); });
        if (c.message.empty()) {
            EXPECT_EQ(o.status, -1) << o.out;
        } else {
            EXPECT_EQ(o.status, 4);
            EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        }
    }
}

// An id that the table lacks gives the caller's older text (or the topic id), never an
// internal error; so do ids that differ in letter case or by a leading blank.
TEST_F(ManualReference, MissingIdFallsBackToTheOlderText) {
    manual_edition::install({{{"kvd9.7.4", "12.2", "Arithmetic problems"}}});
    auto printed = [&](std::string_view id, std::string_view old) {
        const auto o = run([&] { kvmanref::manreftt(id, old, errmes); });
        EXPECT_EQ(o.status, -1);
        return o.out;
    };
    // Trailing blanks of the id are ignored, unlike the leading blank and the capitals tried next.
    EXPECT_TRUE(contains(printed("kvd9.7.4   ", "[old]"), "\"Arithmetic problems\".]\n   [TopicID:kvd9.7.4]\n"));
    EXPECT_EQ(printed("KVD9.7.4", "[See section 7.4 of KVD-9.]"), "   [See section 7.4 of KVD-9.]\n");
    EXPECT_EQ(printed(" kvd9.7.4", ""), "   [TopicID: kvd9.7.4]\n");
    // 79 characters, the longest older text allowed. With the margin of 2 it no longer fits on one
    // line, so it breaks at the last blank that does, before "effects.]".
    const std::string words = "[See section 14.4 of REZ-3 about the options of the program and their effects.]";
    EXPECT_EQ(printed("nothing", words),
              "   [See section 14.4 of REZ-3 about the options of the program and their\n    effects.]\n");
    std::string one(79, ' ');
    std::string two(79, ' ');
    int32_t len1 = 0;
    int32_t len2 = 0;
    const auto o = run([&] {
        kvmanref::manrefr2l("nothing", std::string(79, 'z'), 48, 0, one, len1, 20, two, len2, errmes);
    });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(fixed::trim(one), std::string(48, 'z'));
    EXPECT_EQ(fixed::trim(two), std::string(20, ' ') + std::string(25, 'z') + "...");
    EXPECT_EQ(len2, 48);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// The older text is one terminal line at most, for both entries; trailing blanks do not count.
TEST_F(ManualReference, OlderTextLongerThanALineIsAnInternalError) {
    manual_edition::install({{{"kvd9.7.4", "12.2", "Arithmetic problems"}}});
    std::string one(79, ' ');
    std::string two(79, ' ');
    int32_t len1 = 0;
    int32_t len2 = 0;
    // Wraps both entries in one signature, so the same two lengths run through each. The id has a
    // row, which shows that the older text is checked even when it is not needed.
    const std::vector<std::function<void(const std::string&)>> entries{
        [&](const std::string& old) { kvmanref::manreftt("kvd9.7.4", old, errmes); },
        [&](const std::string& old) { kvmanref::manrefr2l("kvd9.7.4", old, 67, 11, one, len1, 12, two, len2, errmes); }};
    for (const auto& entry : entries) {
        EXPECT_EQ(run([&] { entry(std::string(79, 'o') + "   "); }).status, -1);
        const auto o = run([&] { entry(std::string(80, 'o')); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "E-Old manual reference string too long")) << o.out;
    }
}

TEST_F(ManualReference, TableIsLoadedOnceAndChecked) {
    int loads = 0;
    manual_edition::install({{{"a1", "1", "First"}}});
    // A copy, so the counting wrapper can still call the installed function after it has taken its
    // place. The wrapper refers to locals of this test; the installs in the loop below replace it
    // before those go away.
    auto counting = kvmanref::vars().source.row_count;
    kvmanref::vars().source.row_count = [&](int32_t& n) {
        ++loads;
        counting(n);
    };
    run([&] { kvmanref::manreftt("a1", "", errmes); });
    run([&] { kvmanref::manreftt("a1", "", errmes); });
    EXPECT_EQ(loads, 1);

    struct load_case {
        manual_edition::table edition;
        std::string message;  // blank: loads
    };
    const std::vector<manual_edition::row> two{{"a1", "1", "First"}, {"a2", "2", "Second"}};
    // Both limits of the date are themselves valid. A count of 3 over two rows leaves the third id
    // unfilled, and a title fill that stops one row early leaves title 2 unfilled. The date
    // 20111301 is inside the range and fails on its month instead.
    const std::vector<load_case> cases{
        {{two, 0}, "E-Bad NManRef value: 0"},
        {{two, 2001}, "E-Bad NManRef value: 2001"},
        {{two, -1, 20101231}, "E-Bad ManRef_Creation_Date value: 20101231"},
        {{two, -1, 21110102}, "E-Bad ManRef_Creation_Date value: 21110102"},
        {{two, -1, 20110101}, ""},
        {{two, -1, 21110101}, ""},
        {{two, 3}, "E-ManRef_ID(3) is NULL"},
        {{two, -1, 20261201, 1}, "E-ManRef_Text(2) is NULL"},
        {{two, -1, 20111301}, "E-Month identifier must be one of 01,...,12"},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without the reset the table from the previous load would stay in use and the new edition
        // would not be read.
        kvmanref::vars().reset();
        manual_edition::install(c.edition);
        const auto o = run([&] { kvmanref::manreftt("a1", "", errmes); });
        if (c.message.empty()) {
            EXPECT_EQ(o.status, -1) << o.out;
        } else {
            EXPECT_EQ(o.status, 4);
            EXPECT_TRUE(contains(o.out, c.message)) << o.out;
            // A load that fails must not leave the table marked as ready.
            EXPECT_FALSE(kvmanref::vars().kvrefinitialised);
        }
    }
}

TEST_F(ManualReference, PrintableDates) {
    struct date_case {
        int32_t date;
        std::string text;  // blank: the run ends with message
        std::string message;
    };
    const std::vector<date_case> cases{
        {20241231, "31 December 2024", ""},
        {20240930, "30 September 2024", ""},
        {20110105, "05 January 2011", ""},
        {2024093, "", "E-DateInt must be exactly 8 digits"},
        {202409300, "", "E-DateInt must be exactly 8 digits"},
        {20240030, "", "E-Month identifier must be one of 01,...,12"},
        {20241330, "", "E-Month identifier must be one of 01,...,12"},
    };
    for (const date_case& c : cases) {
        SCOPED_TRACE(c.date);
        // 17 characters hold the longest date, such as "30 September 2024". The question marks
        // show whether the rest is blanked: any left over would survive the trim.
        std::string text(17, '?');
        int32_t length = -1;
        const auto o = run([&] { kvmanref::kvmrcdps(c.date, text, length, errmes); });
        if (c.message.empty()) {
            EXPECT_EQ(o.status, -1);
            EXPECT_EQ(fixed::trim(text), c.text);
            EXPECT_EQ(length, static_cast<int32_t>(c.text.size()));
        } else {
            EXPECT_EQ(o.status, 4);
            EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        }
    }
}

}  // namespace
