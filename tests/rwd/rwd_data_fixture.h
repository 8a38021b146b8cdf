// The fixture of the READ/WRITE value tests: every state fresh, the small model of
// rwd_data_model.h, header-array files opened on pool units, and the independent reader's
// dump of a file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "rwd/display_blocks.h"
#include "rwd_data_model.h"
#include "support/child.h"
#include "support/run_state.h"

namespace rwd_data_fixture {

using run_state::contains;
using run_state::must_stop;
using run_state::run;

class test : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        kvscmp(errmes);
        display_blocks::vars().reset();
        rwd_data_model::build();
    }
    void TearDown() override {
        rwd_data_model::clear_hooks();
        dir_test::TearDown();
    }

    int32_t open(const std::string& name, const std::string& status) {
        int32_t unit = 0;
        kvunit("new", unit, errmes);
        bool ok = false;
        opflpn(unit, name, status, "header", ok, errmes);
        EXPECT_TRUE(ok) << name;
        return unit;
    }
    void close_new(int32_t unit) { clnwhf(unit, "keep", errmes); }
    void close_old(int32_t unit) { clseq(unit, "keep", errmes); }

    // One "header ..." line, "longname ...", labels and "values ..." per header.
    std::vector<std::string> dump(const std::string& file) {
        const std::string dir = TEST_DATA_DIR;
        const std::string tests = dir.substr(0, dir.rfind('/'));
        const std::string oracle = tests.substr(0, tests.rfind('/')) + "/har/har_oracle.py";
        const auto r = test_support::run_child("/usr/bin/python3", {oracle, "dump", file}, scratch.str());
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return test_support::lines_of(r.out);
    }

    std::string errmes = fixed::blanks(256);
};

}  // namespace rwd_data_fixture
