// Runs of a program whose Command file gives a file to be written the name of a file the run
// reads, or no name at all: each must be refused before anything is written, leaving the
// directory as it was.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/directory_listing.h"
#include "support/scratch_dir.h"

namespace test_support {

struct conflict_case {
    std::string what;
    std::string cmf;                                          // run.cmf
    std::string file;                                         // the name the message gives
    std::function<void(const std::filesystem::path&)> links = {};  // links made beside the inputs
    std::vector<std::string> words = {};                      // after "-cmf run.cmf"
    std::string error = "E-File name conflict";
    // Typed at the options screen, which a run without "-cmf" shows, before "cmf" names run.cmf.
    std::vector<std::string> typed = {};
};

// Copies `inputs` into a fresh directory, runs `program` there on the case's Command file and
// checks status 1, the conflict named with the file, every file as it was before, and that
// the run claims neither to have completed nor to have kept a log.
inline void expect_conflict_refused(const std::string& program, const std::vector<std::string>& inputs,
                                    const conflict_case& c, const std::vector<std::string>& env = {}) {
    namespace fs = std::filesystem;
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    for (const std::string& f : inputs) fs::copy_file(f, dir.path() / fs::path(f).filename());
    std::ofstream(dir.path() / "run.cmf") << c.cmf;
    if (c.links) c.links(dir.path());
    fs::create_directories(dir.path() / "tmp");
    const auto before = listing(dir.path());
    std::vector<std::string> words;
    std::string input;
    if (c.typed.empty()) words = {"-cmf", "run.cmf"};
    for (const std::string& t : c.typed) input += t + "\n";
    if (!c.typed.empty()) input += "cmf\nrun.cmf\n";
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<std::string> environment = env;
    environment.push_back("TEMP=" + (dir.path() / "tmp").string());
    const auto r = run_child(program, words, dir.str(), input, environment);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
    const bool named = r.out.find("'" + c.file + "'") != std::string::npos ||
                       r.out.find("\"" + c.file + "\"") != std::string::npos;
    EXPECT_TRUE(named) << c.file << "\n" << r.out;
    EXPECT_EQ(r.out.find("(The program has completed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Output has also been written to log file"), std::string::npos) << r.out;
    EXPECT_EQ(listing(dir.path()), before);
    EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
}

}  // namespace test_support
