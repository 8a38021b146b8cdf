// The trade program run as a user runs it: the database written by the committed database
// writer, a Command file, the description files beside the binary; the Solution file and
// the updated data read back by the independent header-array reader.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace trade_test {

namespace fs = std::filesystem;

// The sizes of the sets: AREA (dale, fen), WARE (grain, cloth, tools), INPUT (toil, plant).
constexpr int areas = 2, wares = 3, inputs = 2;

// Component positions, first index fastest, from 0.
constexpr int at_is(int i, int s) { return i + wares * s; }
constexpr int at_fs(int f, int s) { return f + inputs * s; }
constexpr int at_fis(int f, int i, int s) { return f + inputs * (i + wares * s); }
constexpr int at_irs(int i, int r, int s) { return i + wares * (r + areas * s); }

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::string command_file(const std::string& name, const std::string& method, const std::string& steps,
                                const std::string& shocks, const std::string& extra = "",
                                const std::string& closure = "exogenous supf pnum ;\nrest endogenous ;\n") {
    return "file TRADATA = trade.har ;\nupdated file TRADATA = " + name + "-upd.har ;\nsolution file = " + name +
           " ;\nlog file = " + name + ".log ;\nmethod = " + method + " ;\nsteps = " + steps + " ;\n" + closure +
           shocks + "verbal description = " + name + " ;\n" + extra;
}

// The results of each variable all of whose components are endogenous, by name.
using results = std::map<std::string, std::vector<double>>;

// The variables' results in `header` (CUMS, or a subtotal's header): per variable in the
// Solution file's order the count of its retained endogenous components (ORND), which here
// is all of them or none.
inline results results_of(const std::map<std::string, har_test::dumped>& h, const std::string& header = "CUMS") {
    results out;
    EXPECT_TRUE(h.contains("VARS") && h.contains("ORND") && h.contains("VNCP") && h.contains(header)) << header;
    if (!h.contains("VARS") || !h.contains("ORND") || !h.contains("VNCP") || !h.contains(header)) return out;
    const std::vector<std::string> names = h.at("VARS").texts();
    const std::vector<std::string>& counts = h.at("ORND").values;
    const std::vector<std::string>& sizes = h.at("VNCP").values;
    const std::vector<float> values = h.at(header).reals();
    std::size_t at = 0;
    for (std::size_t k = 0; k < names.size() && k < counts.size(); ++k) {
        const std::size_t n = std::stoul(counts[k]);
        EXPECT_TRUE(n == 0 || n == std::stoul(sizes[k])) << names[k];
        if (n == 0) continue;
        std::vector<double>& v = out[names[k]];
        for (std::size_t j = 0; j < n && at < values.size(); ++j) v.push_back(values[at++]);
    }
    EXPECT_EQ(at, values.size()) << header;
    return out;
}

class trade_run : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override {
        const auto r = test_support::run_child(TRADE_DATABASE_PROGRAM, {"trade.har"}, dir.str());
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        fs::create_directories(dir.file("tmp"));
    }

    test_support::child_result run(const std::string& name, const std::string& cmf,
                                   const std::vector<std::string>& words = {}) {
        std::ofstream(dir.file(name + ".cmf")) << cmf;
        std::vector<std::string> args{"-cmf", name + ".cmf"};
        args.insert(args.end(), words.begin(), words.end());
        return test_support::run_child(TRADE_PROGRAM, args, dir.str(), "", {"TEMP=" + dir.file("tmp")});
    }

    std::map<std::string, har_test::dumped> headers(const std::string& file) {
        return har_test::headers_of(dir.str(), file);
    }

    // A run that must succeed, and its cumulative results.
    results solved(const std::string& name, const std::string& cmf, const std::vector<std::string>& words = {}) {
        const auto r = run(name, cmf, words);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        if (r.exit_status != 0) return {};
        return results_of(headers(name + ".sl4"));
    }
};

}  // namespace trade_test
