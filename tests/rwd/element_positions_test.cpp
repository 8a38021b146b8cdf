// The driver's test model described anew with its set KIND listed with a million elements
// (basic, fancy, k3 ... k1000000), onto which its mapping KINDOF no longer maps: an extra WRITE
// names an element of a set by its position there, in at most six digits. The 999999th is
// written; the millionth ends the run as the user's error naming the statement, the set and
// the limit, never as an internal error, and its values are written through an index over a
// subset of that one element.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "rwd/damaged_table_run.h"
#include "support/child.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The model run in dir on the description files written there as kinds.axs and kinds.axt, with
// the text data its READs of BACK and BACKSUM take, `statements` ending its Command file.
test_support::child_result run(const test_support::scratch_dir& dir, const std::string& statements) {
    for (const char* kind : {".axs", ".axt"}) {
        fs::copy_file(dir.file(std::string("kinds") + kind), dir.file(std::string("driver_test_model") + kind),
                      fs::copy_options::overwrite_existing);
    }
    fs::copy_file(test_support::test_program("driver_test_model"), dir.file("driver_test_model"),
                  fs::copy_options::overwrite_existing);
    har_test::oracle_write(dir.str(), "input.har", damaged_table::data());
    std::ofstream(dir.file("in.txt")) << "3 3 real row_order ;\n1 2 3\n4 5 6\n7 8 9\n3 real ;\n1 2 3\n";
    std::ofstream(dir.file("run.cmf"))
        << "file INPUT = input.har ;\nfile OUTPUT = output.har ;\nfile TXTIN = in.txt ;\nfile TXTOUT = out.txt ;\n"
        << statements;
    return test_support::run_child(dir.file("driver_test_model"), {"-cmf", "run.cmf"}, dir.str());
}

TEST(element_positions, an_element_past_the_millionth_is_named_through_a_subset) {
    test_support::scratch_dir dir;
    std::string source = test_support::read_file(TEST_SETS_SOURCE);
    const std::string kinds = R"("elements": ["basic", "fancy"])";
    const std::string onto = R"("to": "KIND", "kind": "op")";  // KINDOF maps the wares onto two kinds
    ASSERT_NE(source.find(kinds), std::string::npos);
    ASSERT_NE(source.find(onto), std::string::npos);
    source.replace(source.find(onto), onto.size(), R"("to": "KIND")");
    std::string names = R"("elements": ["basic", "fancy")";
    for (int k = 3; k <= 1000000; ++k) names += ", \"k" + std::to_string(k) + "\"";
    source.replace(source.find(kinds), kinds.size(), names + "]");
    std::ofstream(dir.file("kinds.json")) << source;
    const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"kinds.json", "kinds"}, dir.str());
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;

    struct write_case {
        std::string what, statements;
        int status;
        std::string text;
    };
    const write_case cases[] = {
        {"the 999999th by name", "xwrite KINDMADE(\"k999999\",ZONE) to terminal ;\n", 0,
         "  ! Values of KINDMADE(\"k999999\",ZONE) - a real array of size 1x3\n"},
        {"the millionth by name", "xwrite KINDMADE(\"k1000000\",ZONE) to terminal ;\n", 1,
         " %% Command file statement number 5 names element number 1000000 of set 'KIND': a statement names the "
         "elements of a set at positions up to 999999 only; write the element through an index over a subset of "
         "'KIND'.\n"},
        {"the millionth through a subset",
         "xset LAST (k1000000) ;\nxsubset LAST is subset of KIND ;\n"
         "xwrite (all,k,LAST) (all,z,ZONE) KINDMADE(k,z) to terminal ;\n",
         0, "  ! Values of KINDMADE(LAST,ZONE) - a real array of size 1x3\n"},
    };
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run(dir, c.statements);
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.text)) << r.out;
        EXPECT_EQ(contains(r.out, "(E-TKINT too large)"), c.status != 0) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

}  // namespace
