// The driver's test model run on a damaged copy of its table file: sets whose names the table
// file holds and that a SUBSET statement cannot take end as the user's error naming the
// header, never as an internal error, and leave no output file. Also a described model whose
// SUBSET statements a damaged table file numbers out of their order.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "rwd/damaged_table_run.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(sets_damaged_description, sets_a_subset_statement_cannot_take_are_the_users_error) {
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::vector<std::string> lines;
    };
    const std::vector<damage> cases = {
        // WARE's names "bread", "nails", "songs" in the element store made "bread", "bread", "songs".
        {"a big set holding a name twice",
         [](std::string& axt) {
             const std::size_t at = axt.find("nails");
             axt.replace(at, 5, "bread");
         },
         {" %% Elements 1 and 2 of set \"WARE\" are the same \"bread\" (ignoring case). Where the description "
          "files list the set's elements (header ELST of the auxiliary table file), they are damaged.",
          "(E-Found duplicate elements in set WARE"}},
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

// Sets L1, L2 and L3 without names (sized by coefficients), L1 in L2 and L2 in L3 by element
// numbers, and L1 in L3 composed along those two ("kind": "s"): the damaged table files number
// the SUBSET statements out of their order (the composed subset's statement carried out before
// that of L2 in L3, whose map it takes, where the run ended as an internal error: "E-Unexpected
// SSMPST when SSTP="s""), or give the last subset no statement. The run ends as the user's
// error naming the header and the file.
TEST(sets_damaged_description, subset_statements_out_of_their_order_are_the_users_error) {
    const std::string model = R"({"model": "m", "created": "at 09:05:48 on 18-AUG-2025",
  "files": [{"name": "IN"}, {"name": "OUT", "kind": "new"}],
  "coefficients": [{"name": "A", "args": ["L3"]}, {"name": "N", "type": "integer"}, {"name": "M", "type": "integer"}],
  "statements": [
    {"read": "N", "file": "IN", "header": "NN"},
    {"read": "M", "file": "IN", "header": "MM"},
    {"set": {"name": "L1", "size_coefficient": "N", "size": 5}},
    {"set": {"name": "L2", "size_coefficient": "M", "size": 5}},
    {"set": {"name": "L3", "size_coefficient": "M", "size": 5}},
    {"subset": {"small": "L1", "big": "L2", "read": {"file": "IN", "header": "SUBA"}}},
    {"subset": {"small": "L2", "big": "L3", "read": {"file": "IN", "header": "SUBB"}}},
    {"subset": {"small": "L1", "big": "L3", "kind": "s"}},
    {"read": "A", "file": "IN", "header": "HA"},
    {"write": "A", "file": "OUT", "header": "HB"}]})";
    // Integers of a header start 32 bytes into its data record, strings 16 (two characters a
    // statement kind).
    const auto word = [](const std::string& axt, const std::string& header, int entry) {
        return test_support::body_after_record(axt, header, 2) + 32 + 4 * static_cast<std::size_t>(entry - 1);
    };
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::string line;
    };
    const std::vector<damage> cases = {
        {"undamaged", [](std::string&) {}, ""},
        {"the composed subset's statement before a subset of its chain",
         [&](std::string& axt) {
             test_support::set_word(axt, word(axt, "IGTN", 7), 3);
             test_support::set_word(axt, word(axt, "IGTN", 8), 2);
         },
         "entry 7 is 3, but it is SUBSET statement 2, and the subsets are numbered in statement order."},
        {"a subset without its statement",
         [](std::string& axt) { axt.replace(test_support::body_after_record(axt, "IGTP", 2) + 16 + 7 * 2, 2, "zd"); },
         "2 SUBSET statements for the 3 subsets of the tables; each subset has its own statement."},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        std::ofstream(dir.file("m.json")) << model;
        const std::string describe =
            (fs::path(test_support::test_child()).parent_path().parent_path() / "tools" / "describe").string();
        ASSERT_EQ(test_support::run_child(describe, {"m.json", "ormasim"}, dir.str()).exit_status, 0);
        std::string axt = test_support::read_file(dir.file("ormasim.axt"));
        d.apply(axt);
        std::ofstream(dir.file("ormasim.axt"), std::ios::binary) << axt;
        const auto integers = [](const char* name, const std::vector<int32_t>& values) {
            return std::string(R"({"name":")") + name + R"(","layout":"2I","type":"i","dims":[)" +
                   std::to_string(values.size()) + R"(],"values":)" + har_test::json_ints(values) + "}";
        };
        har_test::oracle_write(dir.str(), "in.har",
                               har_test::json_list({R"({"name":"HA","layout":"RE","type":"r","dims":[2],"values":)" +
                                                        har_test::json_reals({1.0f, 2.0f}) + "}",
                                                    integers("NN", {1}), integers("MM", {2}), integers("SUBA", {2}),
                                                    integers("SUBB", {2, 1})}));
        std::ofstream(dir.file("run.cmf")) << "file IN = in.har ;\nfile OUT = out.har ;\n";
        fs::copy_file(test_support::test_child(), dir.file("ormasim"));
        fs::create_directory(dir.file("tmp"));
        const auto r = test_support::run_child(dir.file("ormasim"),
                                               test_support::child_program_args("driver_program_run", {"-cmf", "run.cmf"}),
                                               dir.str(), "", {"TEMP=" + dir.file("tmp")});
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        if (d.line.empty()) {
            EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
            EXPECT_TRUE(fs::exists(dir.file("out.har")));
            continue;
        }
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% Header 'IGTN' of auxiliary table file '" + dir.file("ormasim.axt") + "': " +
                                        d.line))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("out.har")));
    }
}

}  // namespace
