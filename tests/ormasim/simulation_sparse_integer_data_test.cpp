// An integer coefficient read from an old-style sparse header of reals: each value's fraction
// is dropped, so the good of each fuel kind (D003, 1 3 3 2 2 4 5 6 in the example) written as
// reals a little above and below those integers gives the example's own results.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulation_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace ormasim_run;

// The example's data file with header D003 replaced by `header_file`'s one header.
std::string data_with(const std::string& header_file) {
    const std::string data = test_support::read_file(std::string(ORMASIM_EXAMPLE_DIR) + "/data.har");
    const std::string name("\x04\0\0\0D003\x04\0\0\0", 12);  // the header's name record
    const std::size_t from = data.find(name);
    EXPECT_NE(from, std::string::npos);
    std::size_t to = from + 12;
    while (to < data.size()) {
        int32_t n = 0;
        std::memcpy(&n, data.data() + to, 4);
        if (n == 4) break;
        to += static_cast<std::size_t>(n) + 8;
    }
    return data.substr(0, from) + test_support::read_file(header_file) + data.substr(to);
}

class simulation_sparse_integer_data : public simulation {};

TEST_F(simulation_sparse_integer_data, an_old_style_sparse_header_of_reals_is_read_into_integers_truncated) {
    const std::string cmf = command_file("run", "euler", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n");
    ASSERT_EQ(run("base", cmf, {}, "base").exit_status, 0);

    test_support::scratch_dir dir;
    for (const char* f : {"sets.har", "par.har"}) {
        fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir.file(f));
    }
    har_test::oracle_write(dir.str(), "d003.har",
                           R"([{"name":"D003","layout":"RL","type":"r","storage":"SPSE","dims":[8],"values":)" +
                               har_test::json_reals({1.6f, 3.6f, 3.2f, 2.4f, 2.4f, 4.3f, 5.2f, 6.1f}) + "}]");
    std::ofstream(dir.file("data.har"), std::ios::binary) << data_with(dir.file("d003.har"));
    EXPECT_TRUE(contains(har_test::headers_of(dir.str(), "data.har").at("D003").head, "layout=RL type=r storage=SPSE"));
    std::ofstream(dir.file("run.cmf")) << cmf;
    fs::create_directories(dir.path() / "tmp");
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                           {"TEMP=" + (dir.path() / "tmp").string()});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(har_test::headers_of(dir.str(), "run.sl4").at("CUMS").values,
              headers("run.sl4", "base").at("CUMS").values);
    EXPECT_EQ(har_test::headers_of(dir.str(), "run-upd.har").at("D003").values,
              (std::vector<std::string>{"1", "3", "3", "2", "2", "4", "5", "6"}));
}

}  // namespace
