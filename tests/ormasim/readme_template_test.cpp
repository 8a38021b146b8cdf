// The Command file that the top README gives for running one's own simulation, taken from
// between its fences and run as it stands on the example database: a user who copies it word
// for word gets a complete run, the files it names, the standard closure, and no statement
// twice (the closure's file ends with "rest endogenous ;", which a second copy would repeat
// without a word from the program).
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ormasim/simulation_fixture.h"
#include "support/directory_listing.h"

namespace {

using namespace ormasim_run;

// The first fenced block after `heading` in `text` ("" when there is none).
std::string fenced_block_after(const std::string& text, const std::string& heading) {
    const std::size_t at = text.find(heading);
    if (at == std::string::npos) return "";
    const std::size_t open = text.find("\n```\n", at);
    if (open == std::string::npos) return "";
    const std::size_t close = text.find("\n```\n", open + 5);
    if (close == std::string::npos) return "";
    return text.substr(open + 5, close - open - 4);
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(readme_template, runs_as_written_on_the_example_database) {
    const std::string readme = test_support::read_file(std::string(ORMASIM_SOURCE_DIR) + "/README.md");
    const std::string cmf = fenced_block_after(readme, "## Running one's own simulation of the main model");
    ASSERT_FALSE(cmf.empty()) << "no fenced Command file under the heading";
    EXPECT_TRUE(contains(cmf, source_file("closure.inc"))) << "the closure is the standard one, verbatim:\n" << cmf;
    EXPECT_EQ(count_of(cmf, "rest endogenous"), 1u) << cmf;

    test_support::scratch_dir dir;
    for (const char* f : {"sets.har", "data.har", "par.har"}) {
        fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir.file(f));
    }
    std::ofstream(dir.file("mine.cmf")) << cmf;
    const auto before = test_support::listing(dir.path());
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "mine.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "(Finished specifying closure.)")) << r.out;

    // The inputs as they were, and beside them exactly the files the template names (the
// Solution file's companion .slc with it).
    const auto after = test_support::listing(dir.path());
    std::set<std::string> added;
    for (const auto& [name, what] : after) {
        if (before.contains(name)) {
            EXPECT_EQ(what, before.at(name)) << name;
        } else {
            added.insert(name);
        }
    }
    EXPECT_EQ(added, (std::set<std::string>{"mine-out.har", "mine-upd.har", "mine.sl4", "mine.slc", "mine.log"}));
}

}  // namespace
