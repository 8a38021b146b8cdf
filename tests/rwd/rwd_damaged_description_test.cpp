// The driver's test model run on a damaged copy of its table file: a READ or WRITE whose sets
// the table file's reader takes alone and that the statement cannot take ends as the user's
// error naming the header, never as an internal error, and leaves no output file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rwd/damaged_table_run.h"
#include "support/child.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(rwd_damaged_description, a_read_or_write_over_sets_the_statement_cannot_take_is_the_users_error) {
    // RDAG holds seven arguments per READ after four blanks and seven words: the READ of the
    // mapping KINDOF is the third.
    const auto argument = [](const std::string& header, int statement, int32_t set) {
        return [=](std::string& axt) {
            test_support::set_word(axt, test_support::body_after_record(axt, header, 2) + 32 + 4 * 7 * (statement - 1), set);
        };
    };
    // An integer of a header: its data record holds four blanks and seven words first.
    const auto word = [](const std::string& header, int entry, int32_t value) {
        return [=](std::string& axt) {
            test_support::set_word(axt, test_support::body_after_record(axt, header, 2) + 32 + 4 * (entry - 1), value);
        };
    };
    // A letter of a header of one-letter strings, after four blanks and three words.
    const auto letter = [](const std::string& header, int entry, char value) {
        return [=](std::string& axt) { axt[test_support::body_after_record(axt, header, 2) + 16 + (entry - 1)] = value; };
    };
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::vector<std::string> lines;
    };
    // The mapping KINDOF is coefficient 3, its one set the fifth entry of CSTN.
    const std::string mapping = "driver_test_model.axt': entry 3 is 1, the domain of set mapping 'KINDOF', ";
    const std::vector<damage> cases = {
        {"a mapping over a set other than its domain", word("CSTN", 5, 2),
         {mapping + "which is not its one argument set (CNIN, CSTN).", "(E-Bad auxiliary table file)"}},
        // ZONEMADE's set given to KINDOF: with its READ and WRITE over both, and the WRITE no
        // longer one of a mapping (WRMT), the READ met the second set as an internal error.
        {"a mapping of two arguments",
         [&](std::string& axt) {
             word("CNIN", 3, 2)(axt), word("CNIN", 4, 0)(axt), word("RDAG", 16, 2)(axt), word("WRAG", 30, 2)(axt);
             letter("WRMT", 5, ' ')(axt);
         },
         {mapping + "which is not its one argument set (CNIN, CSTN).", "(E-Bad auxiliary table file)"}},
        {"a mapping of reals", letter("CSTP", 3, 'r'),
         {mapping + "of type \"r\" (CSTP), not an integer one.", "(E-Bad auxiliary table file)"}},
        // KINDOF read over ZONE (2), not a subset of its domain WARE (1).
        {"a mapping read over a set outside its domain", argument("RDAG", 3, 2),
         {" %% This read of the mapping 'KINDOF' ranges over set 'ZONE', which is no subset of its domain 'WARE' "
          "(for a READ of the model: header RDAG of the auxiliary table file).",
          "(E-Not a subset)"}},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        const auto r = damaged_table::run(dir, d.apply);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : d.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("output.har")));
    }
}

// Description files the description writer makes from the model's source with the text
// WRITE of PART (header TPRT) made a table WRITE (WRTB "S") of `item` and the first `columns`
// entries of the column list WRCV, which a WRITE that the program never carries out fills
// with the coefficients `table` (made a plain WRITE by WRTB "n" and WRVL "c", its own columns none,
// its sets `table_sets` those of the first); `more` adds columns of the TPRT row.
std::pair<std::string, std::string> table_write(const test_support::scratch_dir& dir, const std::string& item,
                                                std::size_t columns, const std::vector<std::string>& table,
                                                const std::string& table_sets, const std::string& more) {
    std::string source = test_support::read_file(TEST_SETS_SOURCE);
    const std::string tprt = R"({"line": 49, "write": "PART", "file": "TXTOUT", "header": "TPRT")";
    const std::string last = R"({"line": 54, "write": "BACKSUM", "file": "OUTPUT", "header": "BKSM"})";
    EXPECT_NE(source.find(tprt), std::string::npos);
    EXPECT_NE(source.find(last), std::string::npos);
    source.replace(source.find(tprt), tprt.size(),
                   R"({"line": 49, "write": ")" + item + R"(", "file": "TXTOUT", "header": "TPRT", )" +
                       R"("columns": {"WRTB": "S", "WRTN": )" + std::to_string(columns) + more + "}");
    std::string names;
    for (const std::string& t : table) names += (names.empty() ? "\"" : ", \"") + t + "\"";
    source.replace(source.find(last), last.size(),
                   last + R"(,
    {"line": 90, "write": {"table": [)" + names + R"(]}, "file": "TXTOUT", "header": "TTBL",
     "columns": {"WRTB": "n", "WRVL": "c", "WRTN": 0, "WRAG": [)" + table_sets + R"(]}})");
    std::ofstream(dir.file("tables.json")) << source;
    const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"tables.json", "tables"}, dir.str());
    EXPECT_EQ(written.exit_status, 0) << written.out << written.err;
    return {test_support::read_file(dir.file("tables.axs")), test_support::read_file(dir.file("tables.axt"))};
}

// A table WRITE that the table file asks for and the writer cannot make ends as the user's
// error with a line naming the header, and leaves no output file; its limit of a line is named.
TEST(rwd_damaged_description, a_table_write_the_writer_cannot_make_is_the_users_error) {
    struct table_case {
        std::string what;
        std::string item;
        std::size_t columns;
        std::vector<std::string> table;
        std::string table_sets;  // WARE 1, ZONE 2
        std::string more;
        std::vector<std::string> lines;
        std::string command = "";  // ends the Command file
    };
    const std::vector<table_case> cases = {
        // PART's rows over ZONE (2) at its first argument, of set WARE.
        {"rows over a set outside a column's set", "PART", 1, {"PART"}, "1, 2, 0, 0, 0, 0, 0",
         R"(, "WRAG": [2, 2, 0, 0, 0, 0, 0])",
         {" %% The table WRITE of 'PART' ranges over set 'ZONE' at argument 1, which is no subset of set 'WARE' of "
          "its column 'PART' (header WRAG of the auxiliary table file).",
          "(E-Not a subset)"}},
        // 300 columns of 15 characters and more each.
        {"a row longer than a line", "PART", 300, std::vector<std::string>(300, "PART"), "1, 2, 0, 0, 0, 0, 0", "",
         {" %% A row of the table WRITE of 'PART' takes ",
          "characters, more than the 4095 of a line of a text file: the table has too many columns (300, headers "
          "WRTN and WRCV of the auxiliary table file).",
          "(E-MaxLenLine is too small)"}},
        // ZONEMADE at element 1 of ZONE ("hill"), which its column KINDOF over WARE lacks.
        {"an element outside a column's set", "ZONEMADE", 2, {"ZONEMADE", "KINDOF"}, "2, 0, 0, 0, 0, 0, 0",
         R"(, "WRAG": [-1, 0, 0, 0, 0, 0, 0], "WREI": [2, 0, 0, 0, 0, 0, 0])",
         {" %% The table WRITE of 'ZONEMADE' is at element \"hill\" of set 'ZONE' at argument 1, which is not in set "
          "'WARE' of its column 'KINDOF' (headers WRAG and WREI of the auxiliary table file).",
          "(E-Element hill not found in WARE)"}},
        // Debug switch 232 writes the table's first column as a labelled text array.
        {"rows over a set outside the set of a labelled array", "PART", 1, {"PART"}, "1, 2, 0, 0, 0, 0, 0",
         R"(, "WRAG": [2, 2, 0, 0, 0, 0, 0])",
         {" %% The WRITE ranges over set \"ZONE\", which is no subset of the argument set \"WARE\" it writes "
          "(header WRAG of the auxiliary table file).",
          "(E-Not a subset)"},
         "debug options = 232 ;\n"},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        const auto [axs, axt] = table_write(dir, c.item, c.columns, c.table, c.table_sets, c.more);
        const auto r = damaged_table::run_on(dir, axs, axt, c.command);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("out.txt")));
    }
}

// The view program, its description files made from its source with the WRITE of rTO (GOODS x
// MAKERS x LANDS) sent to a new text file and made a table WRITE of rTO alone: a table of three
// arguments is the user's error naming the header, and the text file is not kept.
TEST(rwd_damaged_description, a_table_write_of_three_arguments_is_the_users_error) {
    test_support::scratch_dir dir;
    std::string source = test_support::read_file(ORMAVIEW_SOURCE);
    const std::string files = R"({"name": "VIEWOUT", "kind": "new", "format": "h"})";
    const std::string rto = R"({"write": "rTO", "file": "VIEWOUT", "header": "RTO")";
    const std::string last = R"("long_name": "Output less cost of each maker, percent of output", "line": 909})";
    for (const std::string& part : {files, rto, last}) ASSERT_NE(source.find(part), std::string::npos) << part;
    source.replace(source.find(files), files.size(), files + R"(,
    {"name": "VIEWTXT", "kind": "new", "format": "t"})");
    source.replace(source.find(rto), rto.size(),
                   R"({"write": "rTO", "file": "VIEWTXT", "header": "RTO", "columns": {"WRTB": "S", "WRTN": 1})");
    source.replace(source.find(last), last.size(), last + R"(,
    {"write": {"table": ["rTO"]}, "file": "VIEWTXT", "header": "TTBL", "line": 950,
     "columns": {"WRTB": "n", "WRVL": "c", "WRTN": 0, "WRAG": [3, 2, 1, 0, 0, 0, 0]}})");
    std::ofstream(dir.file("view.json")) << source;
    const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"view.json", "view"}, dir.str());
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    fs::copy_file(ORMAVIEW_PROGRAM, dir.file("view"));
    for (const char* f : {"sets.har", "data.har"}) fs::copy_file(fs::path(ORMAVIEW_EXAMPLE_DIR) / f, dir.file(f));
    std::ofstream(dir.file("run.cmf")) << "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\n"
                                          "file VIEWOUT = view.har ;\nfile VIEWTXT = view.txt ;\n";
    const auto r = test_support::run_child(dir.file("view"), {"-cmf", "run.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% The table WRITE of 'rTO' has 3 arguments: a table WRITE takes coefficients and "
                                "variables of one or two arguments (header WRTB of the auxiliary table file)."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Not implemented)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("view.txt")));
}

}  // namespace
