// The power program without its post-simulation part reading its data from a text file (the
// description writer makes it from models/test_cubes with POWDATA of text format): a first run
// saves its Equations file, a second starts from that file and the first run's SLC file and
// writes the updated text data file in the layout the SLC file gives each READ (header RDTX).
// An SLC file whose layout letter for a READ is none a READ finds (row, column, spreadsheet) is a
// damaged file: the run ends as the user's error (exit status 1, never the banner that asks
// for a report) with a line naming the file, the header and the READ, and leaves no results.
// So is a table file whose READ lists no coefficient, which the run did not carry out and so
// met without a layout when it wrote the updated text data file. A READ that is not an initial
// one is not carried out either: its coefficient goes to the updated file in rows. A statement
// file whose third switch of BPNF (PGDOUD) says the model updates no data, while the text data
// file is updated, is damaged too: a run of several steps refuses it, naming the file. A model
// that truly updates no data (a program with no updates, its description with no UPDATE
// statements) runs from the text data file with extrapolation and makes no copies of its data.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "power/power_fixture.h"
#include "support/framed_records.h"

namespace {

using namespace power_test;
using nlohmann::json;

// U, V, X and Y at 1, each after its how-much-data line.
const std::string text_data = "1 real ;\n1\n1 real ;\n1\n1 real ;\n1\n1 real ;\n1\n";

class power_text_data_start : public power_fixture {
protected:
    // `x_initial` false: the READ of X is not an initial one, and so not carried out.
    // `updates` false: the model updates no data (its UPDATE statements dropped).
    std::string program(bool x_initial = true, bool updates = true) {
        json source = json::parse(test_support::read_file(CUBES_MODEL_SOURCE));
        source["files"][0]["format"] = "t";
        if (!x_initial) source["statements"][2]["initial"] = false;
        if (!updates) {
            source["files"][0]["updated_data"] = false;
            json& statements = source["statements"];
            while (statements.back().contains("update")) statements.erase(statements.size() - 1);
        }
        const auto written =
            test_support::described_program(DESCRIBE_PROGRAM, dir.str(), "textcubes", source.dump(),
                                            updates ? "cubes_test_model" : "still_cubes_test_model");
        EXPECT_EQ(written.exit_status, 0) << written.out << written.err;
        std::ofstream(dir.file("powdata.txt")) << text_data;
        return dir.file("textcubes");
    }

    static std::string cmf(const std::string& name, const std::string& start, const std::string& method = "gragg") {
        command_options o;
        o.gap_file = false;
        o.start = "file POWDATA = powdata.txt ;\n" + start;
        std::string text = command_file(name, method, "2 4 6", "", o);
        const std::string har = name + "-upd.har";
        return text.replace(text.find(har), har.size(), name + "-upd.txt");
    }
};

TEST_F(power_text_data_start, an_slc_file_s_text_layout_that_no_read_finds_is_a_damaged_file) {
    const std::string textcubes = program();
    const auto first = run("first", cmf("first", "equations file = first ;\n"), {}, textcubes);
    ASSERT_EQ(first.exit_status, 0) << first.out << first.err;
    const std::string slc = test_support::read_file(dir.file("first.slc"));
    // The four READs from the text file, each in row order.
    const std::size_t at = slc.find("rrrr");
    ASSERT_NE(at, std::string::npos);
    const std::string start = "use equations file first ;\nuse slc file bad ;\n";

    std::ofstream(dir.file("bad.slc"), std::ios::binary) << slc;
    const auto sound = run("sound", cmf("sound", start), {}, textcubes);
    ASSERT_EQ(sound.exit_status, 0) << sound.out << sound.err;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("sound-upd.txt")), "! Coefficient V\n\n \n 1  real ;\n"));

    const struct {
        const char* letters;
        std::string line;
    } cases[] = {
        {"rxrr", " the READ of coefficient \"V\"\n    from text file POWDATA the layout 'x', not 'r', 'c' or 's'"},
        {"rr r", " the READ of coefficient \"X\"\n    from text file POWDATA the layout ' ', not 'r', 'c' or 's'"},
        {"rrrR", " the READ of coefficient \"Y\"\n    from text file POWDATA the layout 'R', not 'r', 'c' or 's'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        std::string bytes = slc;
        bytes.replace(at, 4, c.letters);
        std::ofstream(dir.file("bad.slc"), std::ios::binary | std::ios::trunc) << bytes;
        const auto r = run("from", cmf("from", start), {}, textcubes);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  %% Header 'RDTX' of file 'bad.slc' gives" + c.line + ": the file is damaged.\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Text layout not r, c or s in header RDTX)")) << r.out;
        // Once the internal error "E-Unexpected RDTXOR:" of the updated text data file.
        EXPECT_FALSE(contains(r.out, "E-Unexpected RDTXOR:")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
        EXPECT_FALSE(fs::exists(dir.file("from-upd.txt")));
    }
}

TEST_F(power_text_data_start, a_read_that_lists_no_coefficient_is_refused_as_the_table_file_is_read) {
    const std::string textcubes = program();
    std::string axt = test_support::read_file(textcubes + ".axt");
    // The first READ's count in NCSR (integers follow 32 bytes of the data record) made 0.
    const std::size_t counts = test_support::body_after_record(axt, "NCSR", 2) + 32;
    ASSERT_EQ(test_support::int_at(axt, counts), 1);
    test_support::set_word(axt, counts, 0);
    std::ofstream(textcubes + ".axt", std::ios::binary | std::ios::trunc) << axt;
    const auto r = run("damaged", cmf("damaged", ""), {}, textcubes);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "textcubes.axt': no coefficient for the READ of statement 1.")) << r.out;
    EXPECT_FALSE(contains(r.out, "E-Unexpected RDTXOR:")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("damaged.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("damaged-upd.txt")));
}

TEST_F(power_text_data_start, a_read_that_is_not_carried_out_is_written_in_rows) {
    const std::string textcubes = program(false);
    const auto r = run("later", cmf("later", ""), {}, textcubes);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "E-Unexpected RDTXOR:")) << r.out;
    EXPECT_FALSE(contains(r.out, "Reading X")) << r.out;
    const std::string updated = test_support::read_file(dir.file("later-upd.txt"));
    EXPECT_TRUE(contains(updated, "! Coefficient X\n\n \n 1  real ;\n \n  0.0000000\n")) << updated;
    EXPECT_TRUE(contains(updated, "! Coefficient Y\n")) << updated;
}

TEST_F(power_text_data_start, updates_the_statement_file_denies_are_refused_naming_the_data_file) {
    const std::string textcubes = program();
    std::string axs = test_support::read_file(textcubes + ".axs");
    // The third of the flags after BPNF's four uninterpreted characters.
    const std::size_t pgdoud = test_support::body_after_record(axs, "BPNF") + 4 + 2 * 4;
    ASSERT_EQ(test_support::int_at(axs, pgdoud), 1);
    test_support::set_word(axs, pgdoud, 0);
    std::ofstream(textcubes + ".axs", std::ios::binary | std::ios::trunc) << axs;
    const auto r = run("denied", cmf("denied", ""), {}, textcubes);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% Record 'BPNF' of the auxiliary statement file says the model updates no data "
                                "(PGDOUD), yet data file 'POWDATA' is updated: the description files are damaged."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-AFN problem)")) << r.out;
    // Once the internal error of the intermediate copy of the text data that had no name.
    EXPECT_FALSE(contains(r.out, "is blank.]")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("denied.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("denied-upd.txt")));
}

TEST_F(power_text_data_start, a_model_that_updates_no_data_runs_from_its_text_data_file) {
    const std::string textcubes = program(true, false);
    const struct {
        const char* method;
        int status;
    } cases[] = {
        {"gragg", 0},
        // No update moves the coefficients, and the percentage changes compound over the
        // steps: the results of 2, 4 and 6 Euler steps agree to too few figures, and the run
        // ends as the user's error once its files are complete.
        {"euler", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const std::string name = c.method;
        const auto r = run(name, cmf(name, "", name), {}, textcubes);
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        EXPECT_EQ(contains(r.out, "(E-Accuracy too low)"), c.status != 0) << r.out;
        EXPECT_TRUE(contains(r.out, "(Extrapolating - Cumulative results.)")) << r.out;
        // Once the internal error of the extra row's intermediate copy, which had no name.
        EXPECT_FALSE(contains(r.out, "is blank.]")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_TRUE(fs::exists(dir.file(name + ".sl4")));
        EXPECT_FALSE(fs::exists(dir.file(name + "-upd.txt")));
    }
}

}  // namespace
