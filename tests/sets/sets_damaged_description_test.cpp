// The driver's test model run on a damaged copy of its table file: sets whose names the table
// file holds and that a SUBSET statement cannot take end as the user's error naming the
// header, never as an internal error, and leave no output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rwd/damaged_table_run.h"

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

}  // namespace
