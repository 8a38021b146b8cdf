// The view program run on a damaged copy of its table file (.axt), the binary copied beside
// it: the domain or codomain of its mapping function naming no set of the model is refused as
// the file is read, naming the header and the file, where the run ended as an internal error
// when the function's values were worked out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ormaview_damaged_description, a_mapping_function_between_sets_of_no_number_is_refused) {
    const fs::path built = fs::path(ORMAVIEW_PROGRAM).parent_path();
    const std::string good = test_support::read_file((built / "ormaview.axt").string());
    struct damage {
        std::string header;
        int32_t value;
        std::string complaint;
    };
    // The model has 32 sets and one mapping function.
    const std::vector<damage> cases = {
        {"MFDM", 33, "entry 1 is 33, not a set number (1 to 32)"},
        {"MFDM", 0, "entry 1 is 0, not a set number (1 to 32)"},
        {"MFCD", -1, "entry 1 is -1, not a set number (1 to 32)"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.header + " " + std::to_string(d.value));
        test_support::scratch_dir dir;
        std::string bytes = good;
        // A header's data record of integers: four blanks and seven words before the values.
        test_support::set_word(bytes, test_support::body_after_record(bytes, d.header, 2) + 32, d.value);
        std::ofstream(dir.file("ormaview.axt"), std::ios::binary) << bytes;
        fs::copy_file(built / "ormaview.axs", dir.file("ormaview.axs"));
        std::error_code linked;
        fs::create_hard_link(ORMAVIEW_PROGRAM, dir.file("ormaview"), linked);
        if (linked) fs::copy_file(ORMAVIEW_PROGRAM, dir.file("ormaview"));
        for (const char* f : {"sets.har", "data.har", "example.cmf"}) {
            fs::copy_file(fs::path(ORMAVIEW_EXAMPLE_DIR) / f, dir.file(f));
        }
        const auto r = test_support::run_child(dir.file("ormaview"), {"-cmf", "example.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %% Header '" + d.header + "' of auxiliary table file '" +
                                        dir.file("ormaview.axt") + "': " + d.complaint + "."))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

}  // namespace
