// The description files written from a source and read back by the readers of the
// programs' start-up, as a generated program reads them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/random_numbers.h"
#include "description_files.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "model/axread_fixture.h"
#include "model/axs_reader.h"
#include "model/axs_splitting.h"
#include "model/axt_reader.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace describe_test {

// The files read back by the readers of the programs' start-up.
class read_back : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        std::filesystem::create_directory("tmp");
        setenv("TEMP", (std::filesystem::current_path() / "tmp").c_str(), 1);
        nd_random_number::seed_random();
    }
    void TearDown() override {
        unsetenv("TEMP");
        dir_test::TearDown();
    }
    // Writes the files, splits the statement file by loops and reads both as the start-up does.
    void read(const std::string& source) { read(describe::describe_source(source)); }
    void read(const describe::description& d) {
        describe::write_statement_file("m.axs", d);
        describe::write_table_file("m.axt", d);
        kvunit("new", axsun, errmes);
        axs_splitting::split_axs_loops(axsun, "m.axs");
        axread_test::open_records(axsun, "m.axs");
        mgraxs(axsun, 62, head, errmes);
        for (const describe::column& c : d.headers) {
            if (c.header == "TPCR") tpcsvr = c.ints.at(0);  // read by the driver first
        }
        axread_test::allocate_tables(head, tpcsvr);
        kvunit("new", axtun, errmes);
        axread_test::open_table_file(axtun, "m.axt");
        mgrxt1(axtun, "mg", datext, head.pgdoeq, numucs, errmes);
        mgrxt2(axtun, "mg", head.pgdoeq, head.pgdsim, errmes);
    }
    static std::vector<std::string> trimmed(const mrmgcom1::column<std::string>& c, int64_t n) {
        std::vector<std::string> out;
        for (int64_t i = 1; i <= n; ++i) out.emplace_back(fixed::trim(c(i)));
        return out;
    }
    static std::vector<int32_t> first(const mrmgcom1::column<int32_t>& c, int64_t n) {
        std::vector<int32_t> out;
        for (int64_t i = 1; i <= n; ++i) out.push_back(c(i));
        return out;
    }
    int32_t axsun = 0, axtun = 0, tpcsvr = 0, numucs = -7;
    axs_head head;
    std::string datext = std::string(40, ' ');
    std::string errmes = std::string(70, ' ');
    mrmgcom1::variables& v = mrmgcom1::vars();
};

}  // namespace describe_test
