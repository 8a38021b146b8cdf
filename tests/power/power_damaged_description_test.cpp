// The power program run on damaged copies of its description files, the binary copied beside
// them: counts and letters that contradict each other or the tables' users are refused when
// the files are read, as ordinary errors that name the file, never as internal errors later.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(power_damaged_description, ends_as_an_ordinary_error_naming_the_file) {
    const fs::path built = fs::path(POWER_PROGRAM).parent_path();
    struct damage {
        std::string what;
        std::string file;  // "axs" or "axt"
        std::function<void(std::string&)> apply;
        std::string line;
    };
    // A header's data record of integers: four blanks and seven words before the values; of
    // strings: four blanks and three words.
    const std::vector<damage> cases = {
        {"an argument for a coefficient with none", "axt",
         [](std::string& b) { test_support::set_word(b, test_support::body_after_record(b, "CNIN", 2) + 32 + 3 * 4, 1); },
         "Header 'CNIN' of auxiliary table file '"},
        {"letter of VCPG", "axt", [](std::string& b) { b[test_support::body_after_record(b, "VCPG", 2) + 16 + 1] = 'e'; },
         "Header 'VCPG' of auxiliary table file '"},
        {"NUMBVC one more", "axs",
         [](std::string& b) {
             const std::size_t r = test_support::body_after_record(b, "BENF", 1);
             int32_t numbvc = 0;
             std::memcpy(&numbvc, b.data() + r + 12, 4);
             test_support::set_word(b, r + 12, numbvc + 1);
         },
         "Header 'VCST' of auxiliary table file '"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        for (const std::string suffix : {"axs", "axt"}) {
            std::string bytes = test_support::read_file((built / ("power." + suffix)).string());
            if (suffix == d.file) d.apply(bytes);
            std::ofstream(dir.file("power." + suffix), std::ios::binary) << bytes;
        }
        fs::copy_file(POWER_PROGRAM, dir.file("power"));
        for (const char* f : {"power.har", "gragg.cmf"}) fs::copy_file(fs::path(POWER_EXAMPLE_DIR) / f, dir.file(f));
        const auto r = test_support::run_child(dir.file("power"), {"-cmf", "gragg.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, d.line + dir.file("power.axt") + "'")) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

}  // namespace
