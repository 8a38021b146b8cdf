// The driver's test model run on a damaged copy of its table file: a READ or WRITE whose sets
// the table file's reader takes alone and that the statement cannot take ends as the user's
// error naming the header, never as an internal error, and leaves no output file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rwd/damaged_table_run.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(rwd_damaged_description, a_read_or_write_over_sets_the_statement_cannot_take_is_the_users_error) {
    // RDAG holds seven arguments per READ after four blanks and seven words: the READ of the
    // mapping KINDOF is the third.
    const auto argument = [](const std::string& header, int statement, int32_t set) {
        return [=](std::string& axt) {
            test_support::set_word(axt, test_support::body_after_record(axt, header, 2) + 32 + 4 * 7 * (statement - 1), set);
        };
    };
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::vector<std::string> lines;
    };
    const std::vector<damage> cases = {
        // KINDOF read over ZONE (2), not a subset of its domain WARE (1).
        {"a mapping read over a set outside its domain", argument("RDAG", 3, 2),
         {" %% This read of the mapping 'KINDOF' ranges over set 'ZONE', which is no subset of its domain 'WARE' "
          "(for a READ of the model: header RDAG of the auxiliary table file).",
          "(E-Not a subset)"}},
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

}  // namespace
