// Models made by the description writer (tools/describe) from a source written here and run as
// a user runs them: what the writer accepts, the program takes; what it writes into damaged
// description files the program refuses as the user's error naming the file and the header.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"
#include "support/table_file_refusal.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string created = R"("model": "m", "created": "at 09:05:48 on 18-AUG-2025")";

// The description writer run on `source` in `dir`, writing ormasim.axs and ormasim.axt.
test_support::child_result describe(const test_support::scratch_dir& dir, const std::string& source) {
    std::ofstream(dir.file("model.json")) << source;
    return test_support::run_child(DESCRIBE_PROGRAM, {"model.json", "ormasim"}, dir.str());
}

// The test program `program` run as "ormasim" beside the description files in `dir`, on in.har
// with values 1 and 2 at header HA (and 2 at NN) and the Command file `cmf`.
test_support::child_result run(const test_support::scratch_dir& dir, const std::string& cmf,
                               const std::string& program = "driver_program_run") {
    har_test::oracle_write(dir.str(), "in.har",
                           R"([{"name":"HA","layout":"RE","type":"r","dims":[2],"values":)" +
                               har_test::json_reals({1.0f, 2.0f}) +
                               R"(}, {"name":"NN","layout":"2I","type":"i","dims":[1],"values":[2]}])");
    if (!fs::exists(dir.file("ormasim"))) fs::copy_file(test_support::test_child(), dir.file("ormasim"));
    std::ofstream(dir.file("run.cmf")) << cmf;
    return test_support::run_child(dir.file("ormasim"),
                                   test_support::child_program_args(program, {"-cmf", "run.cmf"}),
                                   dir.str());
}

// A table WRITE of the writer's making (its letter that of rows labelled with the short
// element names), and a model of sets alone (no coefficients, so no CSRC header), run to the
// end, where the program refused the writer's table letter and stopped on the missing header.
TEST(described_models, a_table_write_and_a_model_without_coefficients_run) {
    struct row {
        std::string what, source, cmf, file;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows = {
        {"a table WRITE",
         "{" + created + R"(,
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new", "format": "t"}],
  "coefficients": [{"name": "A", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"write": {"table": ["A"]}, "file": "OUT", "header": "TB"}]})",
         "file IN = in.har ;\nfile OUT = out.txt ;\n", "out.txt",
         {"   ! Table has 2 rows which range over S", "     s1 ,    1.0000000,", "     s2 ,    2.0000000,"}},
        {"a model without coefficients",
         "{" + created + R"(,
  "files": [{"name": "OUT", "kind": "new"}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"write": {"sets": "all"}, "file": "OUT", "header": "SETS"}]})",
         "file OUT = out.har ;\n", "out.har", {"longname Set S\nvalues \"s1\" \"s2\""}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::scratch_dir dir;
        const auto written = describe(dir, r.source);
        ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
        // The program that carries out the WRITEs after the reads.
        const auto c = run(dir, r.cmf, "driver_read_check_run");
        EXPECT_EQ(c.exit_status, 0) << c.out << c.err;
        // The header-array file as the independent reader gives it.
        const std::string out = r.file == "out.har" ? har_test::oracle_dump(dir.str(), r.file)
                                                    : test_support::read_file(dir.file(r.file));
        for (const std::string& line : r.lines) EXPECT_TRUE(contains(out, line)) << line << "\n" << out;
    }
}

// A set expression that takes a set without element names (L, sized by a coefficient): the
// writer refuses it, as the parser of a Command file's SET statement does, and a table file
// that holds one anyway (the expression's term K made L) is refused as it is read, naming the
// header and the file, where the run read names that do not exist and ended as an uncaught
// exception.
TEST(described_models, a_set_expression_of_a_set_without_names_is_refused) {
    const auto source = [](const std::string& term) {
        return "{" + created + R"(,
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["S"]}, {"name": "N", "type": "integer"}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"read": "N", "file": "IN", "header": "NN"},
    {"set": {"name": "L", "size_coefficient": "N", "size": 5}},
    {"set": {"name": "K", "elements": ["k1"]}},
    {"set": {"name": "D", "expression": ["S", "+", ")" + term + R"("]}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"write": "A", "file": "OUT", "header": "HB"}]})";
    };
    {
        test_support::scratch_dir dir;
        const auto written = describe(dir, source("L"));
        EXPECT_NE(written.exit_status, 0) << written.out << written.err;
        EXPECT_TRUE(contains(written.out + written.err, "set 'L' has no element names, which an expression takes"))
            << written.out << written.err;
    }
    test_support::scratch_dir dir;
    const auto written = describe(dir, source("K"));
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    std::string axt = test_support::read_file(dir.file("ormasim.axt"));
    // Integers follow 32 bytes of a data record; D's terms are S (set 1), "+" and K (set 3).
    const std::size_t third = test_support::body_after_record(axt, "SXPA", 2) + 32 + 8;
    int32_t k = 0;
    std::memcpy(&k, axt.data() + third, 4);
    ASSERT_EQ(k, 3);
    test_support::set_word(axt, third, 2);
    std::ofstream(dir.file("ormasim.axt"), std::ios::binary) << axt;
    const auto c = run(dir, "file IN = in.har ;\nfile OUT = out.har ;\n");
    test_support::expect_table_file_refused(c, "SXPA", dir.file("ormasim.axt"),
                                            "entry 3 is set 'L', a term of set 'D' whose element names are not known "
                                            "(header ELST), where an expression takes the names of its sets");
    EXPECT_FALSE(fs::exists(dir.file("out.har")));
}

// A set defined as one set less another, whose description declares no SUBSET statement between
// them (as the writer allows): an element of the second missing from the first ends the run as the
// user's error, naming both sets and the element, and keeps no output file.
TEST(described_models, a_complement_of_a_set_not_inside_ends_the_run) {
    test_support::scratch_dir dir;
    const auto written = describe(dir, "{" + created + R"(,
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"set": {"name": "K", "elements": ["s2", "k1"]}},
    {"set": {"name": "D", "expression": ["S", "-", "K"]}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"write": {"sets": "all"}, "file": "OUT", "header": "SETS"}]})");
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    const auto c = run(dir, "file IN = in.har ;\nfile OUT = out.har ;\n", "driver_read_check_run");
    EXPECT_EQ(c.exit_status, 1) << c.out;
    for (const char* line : {"  Problem forming complement of set \"K\" in \"S\"\n",
                             "   since element \"k1\" is in first set above but not in second.\n",
                             "  Maybe use relative complement operator \"\\\" here instead of \"-\"?\n",
                             " (E-Error forming set complement)\n"})
        EXPECT_TRUE(contains(c.out, line)) << line << "\n" << c.out;
    EXPECT_FALSE(fs::exists(dir.file("out.har")));
}

}  // namespace
