// The view program run on a copy of its table file (.axt) whose token records of a formula's
// expression are damaged, on data where that formula divides by zero: the arithmetic-error
// report reads and walks those records, and a record it cannot read ends the run as the
// user's error naming the header and the file, where the run ended as an internal error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "view_database.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ormaview_damaged_expressions, unreadable_token_records_are_the_users_error) {
    const fs::path built = fs::path(ORMAVIEW_PROGRAM).parent_path();
    const std::string good = test_support::read_file((built / "ormaview.axt").string());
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
    view_test::database d = view_test::small_database();
    d.data["MKBS"][0] = 0.0f;  // MAKEBASIC of the first good, maker and land: rTO divides by zero
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        std::string bytes = good;
        const std::size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, c.from.size(), c.to);
        std::ofstream(dir.file("ormaview.axt"), std::ios::binary) << bytes;
        fs::copy_file(built / "ormaview.axs", dir.file("ormaview.axs"));
        std::error_code linked;
        fs::create_hard_link(ORMAVIEW_PROGRAM, dir.file("ormaview"), linked);
        if (linked) fs::copy_file(ORMAVIEW_PROGRAM, dir.file("ormaview"));
        view_test::write_files(d, dir.str());
        std::ofstream(dir.file("run.cmf")) << "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\n"
                                              "file VIEWOUT = view.har ;\n";
        const auto r = test_support::run_child(dir.file("ormaview"), {"-cmf", "run.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Division of a nonzero by zero when this is not allowed.")) << r.out;
        EXPECT_TRUE(contains(r.out, "Header 'FM83' of file '" + dir.file("ormaview.axt") +
                                        "' holds token records that cannot be read."))
            << r.out;
        EXPECT_TRUE(contains(r.out, c.text)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

}  // namespace
