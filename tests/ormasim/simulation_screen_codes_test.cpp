// The codes of the options screen whose effect the example model shows and the power model
// cannot (zero entries of its matrix, an inaccurate solve, an assertion, labels that differ
// from the model's): each typed before "cmf" names the Command file, against the same run
// without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulation_fixture.h"

namespace {

namespace fs = std::filesystem;
using ormasim_run::contains;

// The largest number that follows `phrase` in the text; -1 when none does.
double largest_after(const std::string& text, const std::string& phrase) {
    double largest = -1.0;
    for (std::size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1)) {
        largest = std::max(largest, std::stod(text.substr(at + phrase.size(), 20)));
    }
    return largest;
}

struct code_case {
    const char* what;
    std::vector<std::string> typed;
    std::string steps;
    std::string data;  // the bytes of data.har
    int status, status_without;
    std::vector<std::string> more, fewer;  // lines only with the code, only without it
    std::string grows;                     // the number after this phrase is larger with the code
};

test_support::child_result run_from_screen(const code_case& c, const std::vector<std::string>& typed) {
    test_support::scratch_dir dir;
    for (const char* f : {"sets.har", "par.har"}) {
        fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir.file(f));
    }
    std::ofstream(dir.file("data.har"), std::ios::binary) << c.data;
    std::ofstream(dir.file("run.cmf")) << ormasim_run::command_file("run", "euler", c.steps,
                                                                    "shock qe(\"hands\",\"amber\") = 10 ;\n");
    fs::create_directories(dir.path() / "tmp");
    std::string input;
    for (const std::string& t : typed) input += t + "\n";
    return test_support::run_child(ORMASIM_PROGRAM, {}, dir.str(), input + "cmf\nrun.cmf\n",
                                   {"TEMP=" + (dir.path() / "tmp").string()});
}

TEST(simulation_screen_codes, change_the_run_as_they_say) {
    const std::string example = test_support::read_file(std::string(ORMASIM_EXAMPLE_DIR) + "/data.har");
    const std::string element_renamed = ormasim_run::relabelled_data("amber", "ambex");
    const std::string element_message = "%% Element number 1 in set at argument 3 on file 'data.har'";
    const std::string nonzeros = "in the left hand side matrix is ";
    const std::vector<code_case> cases = {
        {"IZ1 off keeps the zeros of step 1", {"-iz1"}, "1", example, 0, 0, {}, {}, nonzeros},
        {"KZ2 keeps the zeros of step 2", {"kz2"}, "2", example, 0, 0, {}, {}, nonzeros},
        {"NIR leaves the residuals unrefined", {"nir"}, "2", example, 0, 0, {}, {},
         "Maximum residual ratio across whole simulation is "},
        {"NAS", {"nas"}, "1", ormasim_run::negative_carriage_elasticity(), 0, 1, {}, {"does not hold"}, ""},
        {"CRN", {"crn"}, "1", element_renamed, 0, 1, {}, {element_message}, ""},
        {"CRW", {"crw"}, "1", element_renamed, 0, 1, {"(%%WARNING.  Element info mismatch reading from header 'D010'"},
         {"E:Check-on-read fatal error"}, ""},
        // A renamed set is only warned of by default.
        {"CRF", {"crf"}, "1", ormasim_run::relabelled_data("LANDS", "LANDX"), 1, 0,
         {"E:Check-on-read fatal error"}, {}, ""},
    };
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto without = run_from_screen(c, {});
        const auto with = run_from_screen(c, c.typed);
        EXPECT_EQ(without.exit_status, c.status_without) << without.out;
        EXPECT_EQ(with.exit_status, c.status) << with.out;
        for (const std::string& line : c.more) {
            EXPECT_TRUE(contains(with.out, line) && !contains(without.out, line)) << line << "\n" << with.out;
        }
        for (const std::string& line : c.fewer) {
            EXPECT_TRUE(!contains(with.out, line) && contains(without.out, line)) << line << "\n" << with.out;
        }
        if (!c.grows.empty()) {
            EXPECT_GT(largest_after(with.out, c.grows), largest_after(without.out, c.grows)) << with.out;
            EXPECT_GT(largest_after(without.out, c.grows), 0.0) << without.out;
        }
    }
}

}  // namespace
