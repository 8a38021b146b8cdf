// The main model's program run as a user runs it: the example directory's sets, data and
// parameters copied into a directory of the suite's own, a Command file with the standard
// closure (models/ormasim/closure.inc), the description files beside the built program; the
// Solution file and the updated data read back by the independent header-array reader.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace ormasim_run {

namespace fs = std::filesystem;

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::string source_file(const std::string& name) {
    return test_support::read_file(std::string(ORMASIM_SOURCE_DIR) + "/models/ormasim/" + name);
}

// A Command file on the example database: its own output names, the method, the standard
// closure, the shocks and anything else.
inline std::string command_file(const std::string& name, const std::string& method, const std::string& steps,
                                const std::string& shocks, const std::string& extra = "") {
    return "file ORMASETS = sets.har ;\nfile ORMADATA = data.har ;\nfile ORMAPARM = par.har ;\n"
           "file ORMAOUT = " + name + "-out.har ;\nupdated file ORMADATA = " + name + "-upd.har ;\n"
           "solution file = " + name + " ;\nlog file = " + name + ".log ;\nmethod = " + method +
           " ;\nsteps = " + steps + " ;\n" + source_file("closure.inc") + shocks +
           "verbal description = " + name + " ;\n" + extra;
}

// The example's data file with every `from` in its bytes (labels included) made `to`, of the
// same length, so that the file stays well formed.
inline std::string relabelled_data(const std::string& from, const std::string& to) {
    std::string bytes = test_support::read_file(std::string(ORMASIM_EXAMPLE_DIR) + "/data.har");
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
        bytes.replace(at, from.size(), to);
    }
    return bytes;
}

// The example's data file with the one value of header D244 (1.0) made -1.0: the carrying
// goods' elasticity negative, against one of the model's assertions.
inline std::string negative_carriage_elasticity() {
    std::string bytes = test_support::read_file(std::string(ORMASIM_EXAMPLE_DIR) + "/data.har");
    const std::size_t header = bytes.find("D244");
    const std::string one("\x00\x00\x80\x3f", 4);
    const std::size_t value = bytes.find(one, header);
    EXPECT_NE(header, std::string::npos);
    EXPECT_NE(value, std::string::npos);
    if (value != std::string::npos) bytes[value + 3] = '\xbf';
    return bytes;
}

// The example writer's database of `lands` and `goods` in `where`, with ormapar's parameters
// on its sets.
inline void write_database(const fs::path& where, int lands, int goods) {
    const auto db = test_support::run_child(
        ORMASIM_EXAMPLE_DATABASE,
        {"sets.har", "data.har", "--lands", std::to_string(lands), "--goods", std::to_string(goods)}, where.string());
    ASSERT_EQ(db.exit_status, 0) << db.out << db.err;
    fs::copy_file(std::string(ORMASIM_SOURCE_DIR) + "/models/ormasim/par.cmf", where / "par.cmf");
    const auto par = test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "par.cmf"}, where.string());
    ASSERT_EQ(par.exit_status, 0) << par.out << par.err;
}

// The example's files copied into `where` (and its TEMP folder made), with the investment
// rules' switch (P06 of the parameters, one integer: the last 4 bytes of the header's data
// record) set to `value`.
inline void files_with_switch(const fs::path& from, const fs::path& where, int32_t value) {
    fs::create_directories(where / "tmp");
    for (const char* f : {"sets.har", "par.har", "data.har"}) {
        fs::copy_file(from / f, where / f, fs::copy_options::overwrite_existing);
    }
    std::string bytes = test_support::read_file((where / "par.har").string());
    const std::vector<std::size_t> at = test_support::record_bodies(bytes);
    std::size_t k = 0;
    while (k < at.size() && bytes.compare(at[k], 4, "P06 ") != 0) ++k;
    ASSERT_LT(k + 2, at.size());
    // The header, its description, then the data record.
    int32_t length = 0;
    std::memcpy(&length, bytes.data() + at[k + 2] - 4, 4);
    const std::size_t value_at = at[k + 2] + static_cast<std::size_t>(length) - 4;
    int32_t example = 0;
    std::memcpy(&example, bytes.data() + value_at, 4);
    ASSERT_EQ(example, 1);
    std::memcpy(bytes.data() + value_at, &value, 4);
    std::ofstream(where / "par.har", std::ios::binary | std::ios::trunc) << bytes;
}

// One variable's results: its homogeneity class (VPQT), whether it is an ordinary change
// (VCTP "c"), its levels values before the simulation where the file has them, its values.
struct variable {
    std::string kind;
    bool change = false;
    std::vector<double> levels;
    std::vector<double> values;
};
using results = std::map<std::string, variable>;

// The results in `header` (CUMS or a subtotal's) of every variable whose components are all
// endogenous (the standard closure makes each variable wholly one or the other).
inline results results_of(const std::map<std::string, har_test::dumped>& h, const std::string& header = "CUMS") {
    results out;
    for (const char* need : {"VARS", "ORND", "VNCP", "VPQT", "VCTP", "LVOK", "PLEV", "LEVB"}) {
        EXPECT_TRUE(h.contains(need)) << need;
        if (!h.contains(need)) return out;
    }
    EXPECT_TRUE(h.contains(header)) << header;
    if (!h.contains(header)) return out;
    const std::vector<std::string> names = h.at("VARS").texts(), kinds = h.at("VPQT").texts(),
                                   changes = h.at("VCTP").texts(), levels_ok = h.at("LVOK").texts();
    const std::vector<std::string>&counts = h.at("ORND").values, &sizes = h.at("VNCP").values,
                                  &level_at = h.at("PLEV").values;
    const std::vector<float> values = h.at(header).reals(), levels = h.at("LEVB").reals();
    std::size_t at = 0;
    for (std::size_t k = 0; k < names.size() && k < counts.size(); ++k) {
        const std::size_t n = std::stoul(counts[k]), size = std::stoul(sizes[k]);
        EXPECT_TRUE(n == 0 || n == size) << names[k];
        if (n == 0) continue;
        variable& v = out[names[k]];
        v.kind = kinds.at(k);
        v.change = changes.at(k) == "c";
        if (levels_ok.at(k) == "y") {
            const std::size_t first = std::stoul(level_at.at(k)) - 1;
            for (std::size_t j = 0; j < n; ++j) v.levels.push_back(levels.at(first + j));
        }
        for (std::size_t j = 0; j < n && at < values.size(); ++j) v.values.push_back(values[at++]);
    }
    EXPECT_EQ(at, values.size()) << header;
    return out;
}

class simulation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test_support::scratch_dir();
        for (const char* f : {"sets.har", "data.har", "par.har"}) {
            fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir_->file(f));
        }
        fs::create_directories(dir_->file("tmp"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string in(const std::string& sub) { return (dir_->path() / sub).string(); }

    // The Command file run in the suite's directory or a directory `sub` below it that holds
    // the example's files too (so that two runs can have the same names).
    static test_support::child_result run(const std::string& name, const std::string& cmf,
                                          const std::vector<std::string>& words = {}, const std::string& sub = "") {
        const fs::path where = sub.empty() ? dir_->path() : dir_->path() / sub;
        if (!sub.empty()) {
            fs::create_directories(where / "tmp");
            for (const char* f : {"sets.har", "data.har", "par.har"}) {
                fs::copy_file(dir_->path() / f, where / f, fs::copy_options::overwrite_existing);
            }
        }
        std::ofstream(where / (name + ".cmf")) << cmf;
        std::vector<std::string> args{"-cmf", name + ".cmf"};
        args.insert(args.end(), words.begin(), words.end());
        return test_support::run_child(ORMASIM_PROGRAM, args, where.string(), "",
                                       {"TEMP=" + (where / "tmp").string()});
    }
    static std::map<std::string, har_test::dumped> headers(const std::string& file, const std::string& sub = "") {
        return har_test::headers_of(sub.empty() ? dir_->str() : in(sub), file);
    }
    // A run that must end well, its Solution file read back.
    static results solved(const std::string& name, const std::string& cmf, const std::string& header = "CUMS") {
        const auto r = run(name, cmf);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "The program has completed without error.")) << r.out;
        if (r.exit_status != 0) return {};
        return results_of(headers(name + ".sl4"), header);
    }

    static test_support::scratch_dir* dir_;
};

inline test_support::scratch_dir* simulation::dir_ = nullptr;

}  // namespace ormasim_run
