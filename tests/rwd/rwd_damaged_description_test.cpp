// The driver's test model (description source models/test_sets) run as a user runs it on a
// damaged copy of its table file (.axt), the binary copied beside it: a READ or WRITE whose
// sets the table file's reader takes alone and that the statement cannot take ends as the
// user's error naming the header, never as an internal error, and leaves no output file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The model's data: three zones, two wares shipped, two hauling, the values made and shipped
// and the kind of each ware by name.
std::string data() {
    const auto names = [](const std::string& header, const std::vector<std::string>& values) {
        return R"({"name":")" + header + R"(","layout":"1C","dims":[)" + std::to_string(values.size()) +
               R"(],"strlen":12,"values":)" + har_test::json_texts(values) + "}";
    };
    const auto reals = [](const std::string& header, int rows, const std::vector<float>& values) {
        return R"({"name":")" + header + R"(","layout":"2R","type":"r","dims":[)" + std::to_string(rows) + ",3]," +
               R"("values":)" + har_test::json_reals(values) + "}";
    };
    return har_test::json_list({names("ZONS", {"hill", "vale", "coast"}), names("SHPS", {"bread", "nails"}),
                                names("HAUL", {"nails", "songs"}), reals("MADE", 3, {10, 20, 30, 5, 1, 15, 1, 2, 3}),
                                reals("SENT", 2, {4, 8, 1, 0, 0.5f, 1}), names("KNDS", {"basic", "fancy", "fancy"})});
}

const std::string command_file =
    "file INPUT = input.har ;\nfile OUTPUT = output.har ;\nfile TXTIN = in.txt ;\nfile TXTOUT = out.txt ;\n";

TEST(rwd_damaged_description, a_read_or_write_over_sets_the_statement_cannot_take_is_the_users_error) {
    const fs::path built(test_support::test_program("driver_test_model"));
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
        for (const std::string suffix : {".axs", ".axt"}) {
            std::string bytes = test_support::read_file(built.string() + suffix);
            if (suffix == ".axt") d.apply(bytes);
            std::ofstream(dir.file("driver_test_model" + suffix), std::ios::binary) << bytes;
        }
        fs::copy_file(built, dir.file("driver_test_model"));
        har_test::oracle_write(dir.str(), "input.har", data());
        std::ofstream(dir.file("in.txt")) << "";
        std::ofstream(dir.file("run.cmf")) << command_file;
        const auto r = test_support::run_child(dir.file("driver_test_model"), {"-cmf", "run.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : d.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("output.har")));
    }
}

}  // namespace
