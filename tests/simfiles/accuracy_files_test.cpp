// The accuracy summaries on the Solution file: the tables emptied, the headers ACSV and ACSD
// written by kind with the string length of their longest line, nothing for an empty table,
// the copy of both from another file (absent ones skipped), and the stops. Files are read
// back by the independent reader and, for the string length, record by record.
#include "simfiles/accuracy_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "model/solution_storage.h"
#include "support/framed_records.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using texts = std::vector<std::string>;

constexpr int32_t out_unit = 71;
constexpr int32_t in_unit = 72;

// Fills a table of kind "v" or "d" with the lines (132 characters each).
void fill(std::string_view kind, const texts& lines, std::string_view type, std::string& errmes) {
    kvaccsum::mgacsall(kind, static_cast<int32_t>(lines.size()), errmes);
    auto& k = kvaccsum::vars();
    auto& table = kind == "v" ? k.varaccsumstrings : k.dataaccsumstrings;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        table(static_cast<int64_t>(i) + 1) = fixed::make(lines[i], kvaccsum::line_length);
    }
    if (kind == "v") {
        k.numvarsumstrings = static_cast<int32_t>(lines.size());
        k.varaccsumtype = std::string(type);
    } else {
        k.numdatasumstrings = static_cast<int32_t>(lines.size());
        k.dataaccsumtype = std::string(type);
    }
}

// The string length in the type record of a character header, read from the file's records:
// the record after the header's name holds 4 blanks, "1C", the storage, the 70-character long
// name, the number of dimensions and the dimensions (count, length).
int32_t string_length(const std::string& file, const std::string& header) {
    const auto records = test_support::framed_records(file);
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        if (records[i] != header) continue;
        const std::string& type = records[i + 1];
        EXPECT_EQ(type.substr(4, 2), "1C");
        EXPECT_EQ(test_support::int_at(type, 80), 2);
        return test_support::int_at(type, 88);
    }
    ADD_FAILURE() << "no header " << header << " in " << file;
    return -1;
}

class AccuracyFiles : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        errmes = fixed::blanks(80);
    }
    // kvwiacs on a fresh file; the headers as the independent reader sees them.
    std::map<std::string, har_test::dumped> write(const std::string& file) {
        har_test::open_har(out_unit, file, true);
        kvwiacs("w", out_unit, 0, errmes);
        har_test::close_har(out_unit);
        return har_test::headers_of(".", file);
    }
    std::string errmes;
};

// The longest line (57 characters after its blanks) sets the length; the blank line stays.
const texts variable_lines{"       SUMMARY OF CONVERGENCE RESULTS", "",
                           "  XMA  Three extrapolations equal to machine accuracy  12   ",
                           "  2 results are judged accurate to 6 figures."};
const texts data_lines{"  CX   Confidence", "  4 results are judged accurate to 3 figures."};

TEST_F(AccuracyFiles, HeadersByKindCutToTheLongestLine) {
    ASSERT_EQ(fixed::trim(variable_lines[2]).size(), 57u);
    struct kind_case {
        const char* vtype;
        const char* dtype;
        const char* vname;
        const char* dname;
    };
    const std::vector<kind_case> cases{
        {"1", "1", "Variable Accuracy Summary", "Updated Data Accuracy Summary"},
        {"o", "o", "Overall Variable Accuracy Summary", "Overall Updated Data Accuracy Summary"},
        {"1", "o", "Variable Accuracy Summary", "Overall Updated Data Accuracy Summary"},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(std::string(c.vtype) + c.dtype);
        SetUp();
        fill("v", variable_lines, c.vtype, errmes);
        fill("d", data_lines, c.dtype, errmes);
        kvseha("on", errmes);
        const auto o = run_state::run([&] {
            const auto h = write("sum.sl4");
            ASSERT_TRUE(h.contains("ACSV"));
            ASSERT_TRUE(h.contains("ACSD"));
            EXPECT_TRUE(h.at("ACSV").has(std::string("longname ") + c.vname));
            EXPECT_TRUE(h.at("ACSD").has(std::string("longname ") + c.dname));
            texts expected;
            for (const auto& line : variable_lines) expected.emplace_back(fixed::trim(line));
            EXPECT_EQ(har_test::quoted_strings(".", "sum.sl4", "ACSV"), expected);
            EXPECT_EQ(har_test::quoted_strings(".", "sum.sl4", "ACSD"), data_lines);
        });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(string_length("sum.sl4", "ACSV"), 57);
        EXPECT_EQ(string_length("sum.sl4", "ACSD"), static_cast<int32_t>(data_lines[1].size()));
        EXPECT_FALSE(contains(o.out, "ACSV")) << o.out;  // the header echo is off meanwhile
        std::string eha = fixed::blanks(5);
        kveha(eha, errmes);
        EXPECT_EQ(fixed::trim(eha), "on");  // and back afterwards
    }
}

TEST_F(AccuracyFiles, EmptyTablesWriteNothing) {
    fill("v", variable_lines, "o", errmes);
    fill("d", data_lines, "1", errmes);
    // A run that empties the tables at its start and keeps no summary writes neither header.
    auto o = run_state::run([&] {
        kvwiacs("i", 0, 0, errmes);
        EXPECT_TRUE(write("none.sl4").empty());
    });
    ASSERT_EQ(o.status, -1) << o.out;
    const auto& k = kvaccsum::vars();
    EXPECT_EQ(k.numvarsumstrings, 0);
    EXPECT_EQ(k.numdatasumstrings, 0);
    EXPECT_EQ(k.varaccsumtype, " ");
    EXPECT_EQ(k.dataaccsumtype, " ");
    // Blank lines only: strings of length 1.
    SetUp();
    fill("d", {"", "   "}, "1", errmes);
    o = run_state::run([&] {
        const auto h = write("blank.sl4");
        EXPECT_FALSE(h.contains("ACSV"));
        EXPECT_TRUE(h.contains("ACSD"));
    });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(string_length("blank.sl4", "ACSD"), 1);
}

TEST_F(AccuracyFiles, CopiedFromAnotherFile) {
    // The source, by the independent writer: ACSD between two other headers, no ACSV.
    har_test::oracle_write(".", "old.sl4",
                           har_test::json_list({har_test::json_text_header("XXAA", 4, {"abcd"}),
                                                har_test::json_text_header("ACSD", 20, {"first line", "second"}),
                                                har_test::json_text_header("ZZZZ", 3, {"xyz"})}));
    const auto o = run_state::run([&] {
        har_test::open_har(in_unit, "old.sl4", false);
        har_test::open_har(out_unit, "new.sl4", true);
        kvwiacs("r", out_unit, in_unit, errmes);
        har_test::close_har(out_unit);
        har_test::close_har(in_unit);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    const auto h = har_test::headers_of(".", "new.sl4");
    EXPECT_EQ(h.size(), 1u);
    ASSERT_TRUE(h.contains("ACSD"));
    EXPECT_EQ(har_test::quoted_strings(".", "new.sl4", "ACSD"), (texts{"first line", "second"}));
    EXPECT_EQ(string_length("new.sl4", "ACSD"), 20);
}

TEST_F(AccuracyFiles, Stops) {
    struct stop_case {
        const char* text;
        const char* action;
        const char* vtype;
        const char* dtype;
    };
    const std::vector<stop_case> cases{
        {"E-Unexpected ACTION:x", "x", "1", "1"},
        {"E-Unexpected VarAccSumType:v", "w", "v", "1"},
        {"E-Unexpected DataAccSumType:2", "w", "o", "2"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        fill("v", variable_lines, c.vtype, errmes);
        fill("d", data_lines, c.dtype, errmes);
        har_test::open_har(out_unit, "bad.sl4", true);
        const auto o = run_state::must_stop([&] { kvwiacs(c.action, out_unit, 0, errmes); });
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
        EXPECT_EQ(o.status, 4);  // internal error
    }
}

}  // namespace
