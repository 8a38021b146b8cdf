// The view program run on damaged copies of its table file (.axt), the binary copied beside
// it: numbers that the statements take as a set, a file or a coefficient where the table file
// gives none, and names that give a set no size, are refused as the file is read, naming the
// header and the file, where the run ended as an internal error when the statement ran; a
// coefficient the damaged lists leave unheld is the user's error where its formula reads it or
// its range is tested, and a statement of another kind where the program carries out one is the
// user's error naming the statement.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The view program run in `dir`, beside the description files written there, on the example's
// database and Command file.
test_support::child_result run_example(const test_support::scratch_dir& dir) {
    std::error_code linked;
    fs::create_hard_link(ORMAVIEW_PROGRAM, dir.file("ormaview"), linked);
    if (linked) fs::copy_file(ORMAVIEW_PROGRAM, dir.file("ormaview"));
    for (const char* f : {"sets.har", "data.har", "example.cmf"}) {
        fs::copy_file(fs::path(ORMAVIEW_EXAMPLE_DIR) / f, dir.file(f));
    }
    return test_support::run_child(dir.file("ormaview"), {"-cmf", "example.cmf"}, dir.str());
}

TEST(ormaview_damaged_description, columns_that_give_the_statements_nothing_to_take_are_refused) {
    const fs::path built = fs::path(ORMAVIEW_PROGRAM).parent_path();
    const std::string good = test_support::read_file((built / "ormaview.axt").string());
    // The first value of a header's data record: of integers after four blanks and seven
    // words, of strings after four blanks and three words.
    const auto word = [](std::string header, int32_t value, std::size_t entry = 1) {
        return [=](std::string& b) {
            test_support::set_word(b, test_support::body_after_record(b, header, 2) + 32 + 4 * (entry - 1), value);
        };
    };
    // Entry `at` of a header of one-letter texts.
    const auto letter = [](std::string header, char c, std::size_t at = 1) {
        return [=](std::string& b) { b[test_support::body_after_record(b, header, 2) + 15 + at] = c; };
    };
    const auto both = [](std::function<void(std::string&)> one, std::function<void(std::string&)> other) {
        return [=](std::string& b) {
            one(b);
            other(b);
        };
    };
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::string refused;    // the header the refusal names
        std::string complaint;  // the start of what follows the file's name
    };
    // The model has 32 sets, 91 coefficients and one mapping function; the first coefficient
    // that a statement lists is that of the first READ, set 1 (sized by its elements) has its
    // names read from a file, READ 1 and WRITE 1 are of coefficients; subset 1 (statement 10,
    // set 4 in set 3, of the ordinary part) is declared by element names.
    const std::vector<damage> cases = {
        {"MFDM 33", word("MFDM", 33), "MFDM", "entry 1 is 33, not a set number (1 to 32)."},
        {"MFDM 0", word("MFDM", 0), "MFDM", "entry 1 is 0, not a set number (1 to 32)."},
        {"MFCD -1", word("MFCD", -1), "MFCD", "entry 1 is -1, not a set number (1 to 32)."},
        {"NOMF 0", word("NOMF", 0), "IGTN", "a mapping function out of range."},
        {"CSRI 0", word("CSRI", 0), "CSRI", "entry 1 is 0, not a coefficient number (1 to 91)."},
        // A domain without a codomain: the mapping's routines took one where the other was 0.
        {"CSMD 1", word("CSMD", 1), "CSMD",
         "entry 1 is 1 and entry 1 of CSMC is 0: a set mapping has both a domain and a codomain, another coefficient "
         "neither."},
        {"STEF 0", word("STEF", 0), "STEF", "set 1 has its names from no file."},
        {"RDAG 0", word("RDAG", 0), "RDAG", "entry 1 is 0, argument 1 of coefficient "},
        {"WRAG 0", word("WRAG", 0), "WRAG", "entry 1 is 0, argument 1 of coefficient "},
        {"ELST u", letter("ELST", 'u'), "ELST", "set 1 has names \"u\", which give no size."},
        {"ELST i", letter("ELST", 'i'), "ELST", "set 1 has names \"i\", which give no size."},
        {"ELST e", letter("ELST", 'e'), "ELST",
         "entry 1 is \"e\", not \"f\", \"u\", \"r\", \"i\", \"E\", \"=\", \"p\", \"F\", \"R\"."},
        // Formula 1 is not a RAS formula: its statement lists too few coefficients for one.
        {"FMHR y", letter("FMHR", 'y'), "FMHR", "entry 1 is \"y\", a RAS formula whose statement lists "},
        // A subset's map is placed in the pass of its statement, and one read by element numbers
        // or built by a condition has them from somewhere.
        {"SSPS y", letter("SSPS", 'y'), "SSPS",
         "entry 1 is \"y\", a subset of statement 10, whose post-simulation letter (IGPS) is \"n\"."},
        {"IGPS y of a SUBSET", letter("IGPS", 'y', 10), "SSPS",
         "entry 1 is \"n\", a subset of statement 10, whose post-simulation letter (IGPS) is \"y\"."},
        {"SSTP n", letter("SSTP", 'n'), "SSTP", "entry 1 is \"n\", a subset read from no file."},
        {"SSTP n, SSEF 1", both(letter("SSTP", 'n'), word("SSEF", 1)), "SSTP",
         "entry 1 is \"n\", a subset read from no header."},
        {"SSTP f", letter("SSTP", 'f'), "SSTP", "entry 1 is \"f\", a subset of set 4, which no condition builds into it."},
        // Set 9 (GDPPARTS) is made by statement 22; its elements are not there for subset 1, nor
        // for set 8 (DEMANDED), an expression whose first term (SXPA entry 4) is set 6.
        {"SSLS 9", word("SSLS", 9), "SSLS", "entry 1 is 9, a set of statement 22, after SUBSET statement 10."},
        {"SSBS 9", word("SSBS", 9), "SSBS", "entry 1 is 9, a set of statement 22, after SUBSET statement 10."},
        {"SXPA 4 9", word("SXPA", 9, 4), "SXPA", "entry 4 is 9, a term of set 8 that is not a set made before it."},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        std::string bytes = good;
        d.apply(bytes);
        std::ofstream(dir.file("ormaview.axt"), std::ios::binary) << bytes;
        fs::copy_file(built / "ormaview.axs", dir.file("ormaview.axs"));
        const auto r = run_example(dir);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% Header '" + d.refused + "' of auxiliary table file '" +
                                        dir.file("ormaview.axt") + "': " + d.complaint))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

// Columns of the table file that its reader takes each alone and that a statement ties when it
// runs: the run ends as the user's error with a line that names what does not fit, never as an
// internal error, and leaves no view file.
TEST(ormaview_damaged_description, columns_a_statement_ties_end_as_the_users_error) {
    const fs::path built = fs::path(ORMAVIEW_PROGRAM).parent_path();
    const std::string good = test_support::read_file((built / "ormaview.axt").string());
    // The first value of a header's data record: of integers after four blanks and seven words,
    // of strings after four blanks and three words.
    const auto word = [](std::string header, int32_t value, std::size_t entry = 1) {
        return [=](std::string& b) {
            test_support::set_word(b, test_support::body_after_record(b, header, 2) + 32 + 4 * (entry - 1), value);
        };
    };
    const auto letter = [](std::string header, char c, std::size_t at = 1) {
        return [=](std::string& b) { b[test_support::body_after_record(b, header, 2) + 15 + at] = c; };
    };
    // The one place of these four integers, replaced by those four.
    const auto ints = [](std::vector<int32_t> from, std::vector<int32_t> to) {
        const auto bytes = [](const std::vector<int32_t>& v) {
            return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(int32_t));
        };
        return [=](std::string& b) {
            const std::size_t at = b.find(bytes(from));
            ASSERT_NE(at, std::string::npos);
            ASSERT_EQ(b.find(bytes(from), at + 1), std::string::npos);
            b.replace(at, from.size() * sizeof(int32_t), bytes(to));
        };
    };
    struct damage {
        std::string what;
        std::vector<std::function<void(std::string&)>> apply;
        std::vector<std::string> lines;
    };
    const std::vector<damage> cases = {
        // A statement of coefficient 56 lists coefficient 33 (GOVEXP) among those it reads, and
        // the storage follows these lists: listed as 32, GOVEXP is not held when its formula
        // reads it.
        {"CSRI 32 for 33", {ints({56, 33, 56, 39}, {56, 32, 56, 39})},
         {"%% Coefficient number 33 \"GOVEXP\" is not held with the sizes of its sets: the description files",
          "(E-Coefficient storage does not match the set sizes)"}},
        // WRITE 1 writes GDPEXP over LANDS (set 1) and GDPPARTS.
        {"WRAG 2", {word("WRAG", 2)},
         {" %% Argument 1 of this write of 'GDPEXP' ranges over set 'MAKERS', which is no subset of the item's set "
          "'LANDS' (for a WRITE or DISPLAY of the model: header WRAG or DSAG of the auxiliary table file).",
          "(E-Not a subset)"}},
        // LANDS, read from a file, with a letter of no source of names and a fixed size: the
        // reader refuses the letter before any set statement places the names.
        {"ELST e, STZS f", {letter("ELST", 'e'), letter("STZS", 'f')},
         {" %% Header 'ELST' of auxiliary table file '", "': entry 1 is \"e\", not \"f\"",
          "(E-Bad auxiliary table file)"}},
        // CARRIAGE (set 4) given a fixed size and no names: subset 1, CARRIAGE in GOODS, is
        // declared by element names.
        {"ELST u, STZS f of a small set", {letter("ELST", 'u', 4), letter("STZS", 'f', 4)},
         {" %% The SUBSET statement of set 'CARRIAGE' in set 'GOODS' is checked by the element names (kind \"e\"), "
          "but set 'CARRIAGE' has none: the description files give its size alone (headers SSTP and ELST of the "
          "auxiliary table file).",
          "(E-Subset by element names of a set without names)"}},
        // LANDS (set 1) given the same and made the domain of the membership function (MFDM).
        {"ELST u, STZS f of a function's domain", {letter("ELST", 'u'), letter("STZS", 'f'), word("MFDM", 1)},
         {" %% The membership function takes the element names of set \"LANDS\", which has none: the description "
          "files give its size alone (headers MFDM and ELST of the auxiliary table file).",
          "(E-Expect known elements)"}},
        // The READ of CAPSTOCK (coefficient 12, entry 12 of CSRI) listing coefficient 13: the
        // storage holds no CAPSTOCK where its range restriction is checked after the READ.
        {"CSRI 13 for 12", {word("CSRI", 13, 12)},
         {" %% Coefficient \"CAPSTOCK\" is not held where its range restriction is checked: the coefficients the "
          "statements list (header CSRI of the auxiliary table file) do not hold it there, so the description files "
          "beside the program are not the files it was made with, or are damaged.",
          "(E-Expect CSNO to be allocated)"}},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        std::string bytes = good;
        for (const auto& apply : d.apply) apply(bytes);
        std::ofstream(dir.file("ormaview.axt"), std::ios::binary) << bytes;
        fs::copy_file(built / "ormaview.axs", dir.file("ormaview.axs"));
        fs::copy_file(ORMAVIEW_PROGRAM, dir.file("ormaview"));
        for (const char* f : {"sets.har", "data.har", "example.cmf"}) {
            fs::copy_file(fs::path(ORMAVIEW_EXAMPLE_DIR) / f, dir.file(f));
        }
        const auto r = test_support::run_child(dir.file("ormaview"), {"-cmf", "example.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : d.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

// Description files the writer accepts but that are not the program's: the first formula of
// GDPEXP no longer lists PRIVEXP among the coefficients it uses, so that the files plan no
// storage of PRIVEXP there. The run ends as the user's error naming the coefficient and what
// is wrong with the files.
TEST(ormaview_damaged_description, files_that_plan_other_storage_are_the_users_error) {
    std::string source = test_support::read_file(ORMAVIEW_DESCRIPTION_SOURCE);
    const std::string uses = R"({"formula": "GDPEXP", "uses": ["PRIVEXP"], "line": 466})";
    const std::size_t at = source.find(uses);
    ASSERT_NE(at, std::string::npos);
    source.replace(at, uses.size(), R"({"formula": "GDPEXP", "uses": [], "line": 466})");
    test_support::scratch_dir dir;
    std::ofstream(dir.file("other.json")) << source;
    const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"other.json", "ormaview"}, dir.str());
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    const auto r = run_example(dir);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "%% Coefficient number 31 \"PRIVEXP\" is not held with the sizes of its sets: the "
                                "description files beside the program are not the files it was made with, or are "
                                "damaged."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Coefficient storage does not match the set sizes)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// Description files the writer accepts with one statement of the source left out: the
// statements after it are numbered one lower than the program's, and the first statement the
// program carries out by number finds another kind there. The run ends as the user's error
// naming the statement and the files.
TEST(ormaview_damaged_description, files_with_a_statement_left_out_are_the_users_error) {
    struct damage {
        std::string what;
        std::string statement;  // the source's line of the statement left out
        int number;             // the statement the program finds of another kind
        std::string kind;       // the kind it carries out there
        std::string error;
    };
    const std::vector<damage> cases = {
        {"the SUBSET statement of CARRIAGE in GOODS",
         R"({"subset": {"small": "CARRIAGE", "big": "GOODS"}, "line": 41},)", 10, "SUBSET", "(E-Expect subset)"},
        {"the formula of VPP before the membership function",
         R"({"formula": "VPP", "uses": ["IMPHOME", "DOMHOME"], "line": 315},)", 144, "membership function",
         "(E-Expect MF)"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::string source = test_support::read_file(ORMAVIEW_DESCRIPTION_SOURCE);
        const std::size_t at = source.find(d.statement);
        ASSERT_NE(at, std::string::npos);
        source.erase(at, d.statement.size());
        test_support::scratch_dir dir;
        std::ofstream(dir.file("other.json")) << source;
        const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"other.json", "ormaview"}, dir.str());
        ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
        const auto r = run_example(dir);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% Statement " + std::to_string(d.number) + " of the description files '" +
                                        dir.file("ormaview") + "' is not the " + d.kind +
                                        " statement this program carries out there: the files are not this "
                                        "program's, or are damaged. Run the program with its own description files."))
            << r.out;
        EXPECT_TRUE(contains(r.out, d.error)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

}  // namespace
