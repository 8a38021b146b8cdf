// The view program run on a copy of its table file (.axt) whose token records of a formula's
// expression are damaged, on data where that formula divides by zero: the arithmetic-error
// report reads and walks those records, and a record it cannot read ends the run as the
// user's error naming the header and the file, where the run ended as an internal error.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"
#include "view_database.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct damaged_run {
    test_support::child_result result;
    std::string table;  // the damaged copy of the table file
};

// Runs the view program on a copy of its table file made bad by `damage` (applied to the bytes),
// on data where rTO divides by zero; `more` ends the Command file.
template <typename Damage>
damaged_run run_damaged(Damage damage, const std::string& more) {
    const fs::path built = fs::path(ORMAVIEW_PROGRAM).parent_path();
    std::string bytes = test_support::read_file((built / "ormaview.axt").string());
    EXPECT_TRUE(damage(bytes));
    view_test::database d = view_test::small_database();
    d.data["MKBS"][0] = 0.0f;  // MAKEBASIC of the first good, maker and land: rTO divides by zero
    test_support::scratch_dir dir;
    std::ofstream(dir.file("ormaview.axt"), std::ios::binary) << bytes;
    fs::copy_file(built / "ormaview.axs", dir.file("ormaview.axs"));
    std::error_code linked;
    fs::create_hard_link(ORMAVIEW_PROGRAM, dir.file("ormaview"), linked);
    if (linked) fs::copy_file(ORMAVIEW_PROGRAM, dir.file("ormaview"));
    view_test::write_files(d, dir.str());
    std::ofstream(dir.file("run.cmf")) << "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\n"
                                          "file VIEWOUT = view.har ;\n"
                                       << more;
    return {test_support::run_child(dir.file("ormaview"), {"-cmf", "run.cmf"}, dir.str()), dir.file("ormaview.axt")};
}

// As run_damaged, and checks that the report ends as the user's error with `text`, after the
// line naming the header and the file.
template <typename Damage>
void expect_refused(const std::string& text, Damage damage, const std::string& more = "") {
    const auto [r, table] = run_damaged(damage, more);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Division of a nonzero by zero when this is not allowed.")) << r.out;
    EXPECT_TRUE(contains(r.out, "Header 'FM83' of file '" + table + "' holds token records that cannot be read."))
        << r.out;
    EXPECT_TRUE(contains(r.out, text)) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

TEST(ormaview_damaged_expressions, unreadable_token_records_are_the_users_error) {
    // Header FM83 holds the expression of rTO's formula, 100 * {MAKEMKT / MAKEBASIC - 1}, as
    // records of four characters: "C28 " and "C29 " are the two coefficients, "I1  " their first
    // index, "O/  " the division, "XEAL" the end of a quantifier.
    struct damage {
        std::string what, from, to, text;
    };
    const std::vector<damage> cases = {
        {"a record of no known kind", "O/  C29 ", "Z/  C29 ", R"((E-Unexpected next token: "Z/  "))"},
        {"an unknown operator", "O/  C29 ", "O?  C29 ", "(E-Unknown operator: ?)"},
        {"a coefficient number out of range", "C28 I1  ", "C999C29 ", "(E-TKINT out of range)"},
        {"an index that is no number", "C28 I1  ", "C28 Iz  ", "(E-Digits expected in token record)"},
        {"an index number out of range", "O(  C28 I1  ", "O(  C28 I9  ", "(E-Name number out of range)"},
        {"a set where an argument belongs", "O/  C29 I1  ", "O/  C29 S1  ", "(E-Unexpected TKTP1: st)"},
        {"an unknown extended operator", "XEALXEALXEALOEFM", "XZZZXEALXEALOEFM", "(E-Unexpected operator:ZZZ)"},
        {"an offset index without its offset", "C28 I1  I2  ", "C28 J1  I2  ", "(E-Expected offset)"},
        {"a quantifier without its index", "OALLI1  S3  ", "OALLO(  S3  ", "(E-Index expected)"},
        {"an element number out of its set", "C28 I1  I2  I3  ", "C28 E9  S3  I3  ",
         "(E-IEINT(INDREC) out of range)"},
        {"the begin record of another kind of statement", "OBFMOALL", "OBEQOALL",
         "(E-Begin operator expected. TKOP=BEQ)"},
        {"a number where the formula's coefficient belongs", "S1  C75 I1  ", "S1  R100I1  ",
         "(E-Expected OP in state 2)"},
    };
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        expect_refused(c.text, [&](std::string& bytes) {
            const std::size_t at = bytes.find(c.from);
            if (at == std::string::npos) return false;
            bytes.replace(at, c.from.size(), c.to);
            return true;
        });
    }
}

// A damage that writes `records` over those of FM83 from record `first` (numbered from 1) on.
std::function<bool(std::string&)> written_from(int first, std::vector<std::string> records) {
    return [first, records = std::move(records)](std::string& bytes) {
        std::size_t at = bytes.find("OBFMOALLI1  S3  ");
        if (at == std::string::npos) return false;
        at += 4 * static_cast<std::size_t>(first - 1);
        for (const std::string& record : records) {
            bytes.replace(at, 4, record);
            at += 4;
        }
        return true;
    };
}

// The records of FM83, numbered from 1: "OBFM" the formula's begin, 2-10 its three quantifiers
// ("OALL" "I1  " "S3  " ...), 11-14 the coefficient rTO and its indices, 15 ":=", 16-30 the
// right-hand side ("R100" "O*  " "O(  " "C28 " ... "O/  " "C29 " ... "OR- " "R1" "O)  "),
// 31-33 the quantifiers' ends and 34 "OEFM". Each case writes records from `first` on: each
// is well formed alone, but they stand where the walk cannot take them.
TEST(ormaview_damaged_expressions, records_out_of_place_are_the_users_error) {
    struct damage {
        std::string what;
        int first;
        std::vector<std::string> records;
        std::string text;
    };
    const std::string r100 = "R100", plus = "OR+ ";
    const std::vector<damage> cases = {
        {"a closing bracket whose operator is no bracket", 17, {"O)  "}, "(E-UNEXPECTED OPERATIONS)"},
        {"a comparison as a function's argument", 16,
         {"fSQR", "*T  ", "O(  ", "OBFA", "*RG ", "ORP ", "C28 ", "I1  ", "I2  ", "I3  ", "OLT ", r100, "OEFA", "*RG ",
          "O)  "},
         "(E-UNEXPECTED VALUE TYPE: l)"},
        {"a function followed by an operand", 18, {"fLOG"}, "(E-Expected operator)"},
        {"a function followed by another operator than a bracket", 16, {"fLOG"},
         "(E-Unexpected operator for this state)"},
        {"an operator of blanks", 17, {"O   "}, "(E-Length error for '"},
        {"an operator of six letters", 17, {"OABC", "*DEF"}, "(E-Length error for 'ABCDEF')"},
        {"AND of two reals", 23, {"OAND"}, "(E-Unexpected value types)"},
        {"NOT of a real", 23, {"ONOT"}, "(E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:r)"},
        {"a real sign before a comparison", 16,
         {"ORP ", "ORN ", "O(  ", "C28 ", "I1  ", "I2  ", "I3  ", "OLT ", "C29 ", "I1  ", "I2  ", "I3  ", "O)  ", "OR- ",
          r100},
         "(E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:"},
        {"a vector sign before a real", 18, {"OVN "}, "(E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:"},
        {"an element where an IN test wants an index", 16,
         {"OBCE", "OBCO", "*ND ", "E1  ", "S3  ", "OIN ", "S3  ", "XECO", r100, "XECE", r100, r100, r100, r100, r100},
         "(E-Expect index here)"},
        {"an index of a condition not followed by IN", 16,
         {"OBCE", "OBCO", "*ND ", "I1  ", "OAND", "S3  ", "XECO", r100, "XECE", r100, r100, r100, r100, r100, r100},
         "(E-Expected IN)"},
        {"IN followed by no set", 16,
         {"OBCE", "OBCO", "*ND ", "I1  ", "OIN ", r100, "XECO", r100, "XECE", r100, r100, r100, r100, r100, r100},
         "(E-Expected set)"},
        {"an IN test followed by AND", 16,
         {"OBCE", "OBCO", "*ND ", "I1  ", "OIN ", "S3  ", "OAND", r100, "XECO", r100, "XECE", r100, r100, r100, r100},
         "(E-Expect ECOND)"},
        {"a formula whose first operand is no coefficient", 2, {"O(  "}, "(E-Expected LHS of update/formula)"},
        {"a left-hand side followed by no :=", 15, {"O(  "}, "(E-Expected :=)"},
        {"an index where an operand belongs", 16, {"I1  "}, "(E-IE not allowed here)"},
        {"a sum of variables over an index already in use", 16,
         {"XVSU", "I1  ", "S3  ", r100, "XESU", plus, r100, plus, r100, plus, r100, plus, r100, plus, r100},
         "(E-VSUM Index TKINDN is already on index stack)"},
        {"a bracket closed as a sum", 16,
         {"OBCE", r100, "XESU", plus, r100, plus, r100, plus, r100, plus, r100, plus, r100, plus, r100},
         "(E-Expect s/e/p/x/n on MOSK)"},
        {"a condition where an operator belongs", 16,
         {r100, "OBCO", "*ND ", "C28 ", "I1  ", "I2  ", "I3  ", "OLT ", r100, "XECO"}, "(E-Unexp OPSK at ECOND)"},
        {"a value left over at the end", 23, {"ORN "}, "(E-problem at EEQ)"},
        {"a variable of a program that has none", 16, {"V1  "}, "(E-TKINT out of range)"},
        {"a variable past the count", 16, {"V2  "}, "(E-unexpected keep character:"},
        {"an offset index as the last record", 34, {"J1  "}, "(E-Token position outside the store)"},
        {"a coefficient as the last record", 34, {"C28 "}, "(E-Token position outside the store)"},
        {"an element as the last record", 34, {"E1  "}, "(E-Token position outside the store)"},
        {"a quantifier as the last record", 34, {"OALL"}, "(E-Token position outside the store)"},
        {"a position as the last record", 34, {"pX  "}, "(E-Token position outside the store)"},
        {"an integer continued past the last record", 34, {"C12*"}, "(E-Token position outside the store)"},
        {"an operator continued past the room", 17, {"OABC", "*XYZ", "*XYZ", "*XYZ", "*XYZ", "*XYZ", "*XYZ", "*XYZ", "*XYZ", "*XYZ"},
         "(E-No room for continuation)"},
        {"an element of a set number out of range", 20, {"E1  ", "S99 "}, "(E-ELSTN out of range)"},
        {"an element followed by no set", 2, {"E1  "}, "(E-Expect set following element)"},
        {"a position followed by no set", 19, {"pX  "}, "(E-Expect set for $POS)"},
        {"an index pointer", 1, {"i1  "}, "(E-Index pointers not expected here)"},
        {"a quantifier's index followed by no set", 4, {"O(  "}, "(E-Set expected)"},
        {"a coefficient number below 1", 11, {"C-99"}, "(E-Too many arguments)"},
        {"a number where the statement's begin belongs", 1, {r100}, "(E-BEQ operator expected)"},
        {"an operator where an operand belongs", 16, {"O*  "}, "(E-Invalid operator for state 1: *"},
        {"a record of no operand kind where an operand belongs", 18, {"F28 "}, "(E-Invalid token type)"},
        {"the formula's end where a quantifier's end belongs", 23,
         {"O*  ", "C29 ", "I1  ", "I2  ", "I3  ", "OR- ", "R1  ", "O)  ", "XEAL", "XEAL", "OEFM"},
         "(E-Invalid use of an operation)"},
    };
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        expect_refused(c.text, written_from(c.first, c.records));
    }
}

// Records of FM83 from its ":=" (record 15) to its first quantifier's end (31) that the walk
// takes, with rTO's division still first: the report prints the operands it finds, through
// function calls, a power and brackets it writes. Without a division the search finds
// nothing and says so, with the ordinal it looked for under debug option 45.
TEST(ormaview_damaged_expressions, records_the_walk_takes_print_their_operands) {
    struct walk {
        std::string what;
        std::vector<std::string> records, lines;
        std::string more = {};
    };
    const std::vector<std::string> makebasic = {"O/  ", "C29 ", "I1  ", "I2  ", "I3  ", "XEAL"};
    const auto with_divisor = [&](std::vector<std::string> records) {
        records.insert(records.end(), makebasic.begin(), makebasic.end());
        return records;
    };
    const std::string denominator = "Expression for the denominator is: MAKEBASIC(c,a,r)";
    const std::string r1("R1\0\0", 4);  // the constant 1 as the table file holds it
    const std::vector<walk> cases = {
        {"a function of a coefficient",
         with_divisor({"O:= ", "fLOG", "*E  ", "O(  ", "XBFA", "C28 ", "I1  ", "I2  ", "I3  ", "XEFA", "O)  "}),
         {"Expression for numerator is: LOGE{MAKEMKT(c,a,r)}", denominator}},
        {"a function of two arguments",
         with_divisor({"O:= ", "fMAX", "O(  ", "XBFA", "R100", "XEFA", "O,  ", "XBFA", r1, "XEFA", "O)  "}),
         {"Expression for numerator is: MAX{100 , 1}", denominator}},
        {"a function within a function",
         {"O:= ", "R100", "O*  ", "fLOG", "O(  ", "XBFA", "fABS", "O(  ", "XBFA", "R100", "XEFA", "O)  ", "XEFA",
          "O)  ", "O/  ", r1, "XEAL"},
         {"Expression for numerator is: 100 * LOG{ABS[100]}", "Expression for the denominator is: 1"}},
        {"a power in brackets",
         with_divisor({"O:= ", "O(  ", "R100", "O*  ", "C28 ", "I1  ", "I2  ", "I3  ", "O^  ", "R100", "O)  "}),
         {"Expression for numerator is: 100 * {[MAKEMKT(c,a,r)]^[100]}", denominator}},
        {"no division",
         {"O:= ", "R100", "O*  ", "O(  ", "C28 ", "I1  ", "I2  ", "I3  ", "O*  ", "C29 ", "I1  ", "I2  ", "I3  ", "OR- ",
          r1, "O)  ", "XEAL"},
         {" [Extra info about the error not found in MRRWOV2]", " [ErrorDivNo=1]"},
         "debug options = 45 ;\n"},
    };
    for (const walk& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [r, table] = run_damaged(written_from(15, c.records), c.more);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Division of a nonzero by zero when this is not allowed.")) << r.out;
        const std::string words = test_support::squeezed(r.out);
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(words, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "holds token records that cannot be read")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

// Header FM83 with `records` in place of its own, of any number: the sizes of the header (its
// dimension and the counts and length of its data record) follow them.
bool with_records(std::string& bytes, const std::vector<std::string>& records) {
    const std::size_t at = bytes.find("OBFMOALLI1  S3  ");
    if (at == std::string::npos || at < 32) return false;
    const auto word = [&](std::size_t p) {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + p, sizeof v);
        return v;
    };
    const auto put = [&](std::size_t p, int32_t v) { std::memcpy(bytes.data() + p, &v, sizeof v); };
    // Before the records: the dimension, the data record's length, its "    ", 1 and the count
    // twice; after them the length again.
    const int32_t old = word(at - 4);
    const std::size_t end = at + 4 * static_cast<std::size_t>(old);
    if (word(at - 32) != old || word(at - 8) != old || word(at - 20) != 16 + 4 * old || word(end) != 16 + 4 * old) {
        return false;
    }
    std::string joined;
    for (const std::string& r : records) joined += r;
    bytes.replace(at, end - at, joined);
    const auto n = static_cast<int32_t>(records.size());
    for (const std::size_t p : {at - 32, at - 8, at - 4}) put(p, n);
    put(at - 20, 16 + 4 * n);
    put(at + joined.size(), 16 + 4 * n);
    return true;
}

// Records that need a header longer than FM83's own: an operator continued on 85 records
// where a coefficient's argument belongs, past the room for the text of an argument; 101 set
// mappings on one argument, past the room the walk keeps for a reference's mappings. And one
// shorter: cut after 19 records, at a coefficient whose arguments are missing.
TEST(ormaview_damaged_expressions, a_longer_header_of_records_out_of_place_is_the_users_error) {
    // rTO's formula, 100 * {MAKEMKT / MAKEBASIC - 1} over its three quantifiers, to MAKEMKT's
    // first argument and after it.
    const std::vector<std::string> head = {"OBFM", "OALL", "I1  ", "S3  ", "OALL", "I2  ", "S2  ", "OALL", "I3  ",
                                           "S1  ", "C75 ", "I1  ", "I2  ", "I3  ", "O:= ", "R100", "O*  ", "O(  ",
                                           "C28 "};
    const std::vector<std::string> tail = {"I2  ", "I3  ", "O/  ", "C29 ", "I1  ", "I2  ", "I3  ", "OR- ",
                                           "R1  ", "O)  ", "XEAL", "XEAL", "XEAL", "OEFM"};
    struct damage {
        std::string what, first;
        int repeated;
        std::string repeat, last;
        std::vector<std::string> texts;
    };
    const std::vector<damage> cases = {
        {"an operator continued past the room of an argument", "OABC", 85, "*XYZ", "", {"(E-CHAR not long enough)"}},
        {"more set mappings than a reference holds", "", 101, "m1  ", "I1  ",
         {"(Parameter problem with 'DSTMAP local to MRRWOV'.)", "(E-Parameter value problem)"}},
    };
    // Cut after MAKEMKT's coefficient record: its arguments would lie past the last record.
    expect_refused("(E-Token position outside the store)",
                   [&](std::string& bytes) { return with_records(bytes, head); });
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> records = head;
        if (!c.first.empty()) records.push_back(c.first);
        records.insert(records.end(), static_cast<std::size_t>(c.repeated), c.repeat);
        if (!c.last.empty()) records.push_back(c.last);
        records.insert(records.end(), tail.begin(), tail.end());
        for (const std::string& text : c.texts) {
            expect_refused(text, [&](std::string& bytes) { return with_records(bytes, records); });
        }
    }
}

// An element of a set whose elements the run never names (an extra set of a size alone, the
// 33rd set) where rTO's formula names MAKEMKT's first two arguments: the report cannot print
// it, and the run ends as the user's error naming the header.
TEST(ormaview_damaged_expressions, an_element_of_a_set_without_names_is_the_users_error) {
    expect_refused(
        "(E-STELST not known)",
        [](std::string& bytes) {
            const std::size_t at = bytes.find("C28 I1  I2  ");
            if (at == std::string::npos) return false;
            bytes.replace(at, 12, "C28 E1  S33 ");
            return true;
        },
        "xset NONAMES size 4 ;\n");
}

}  // namespace
