// Header-array files opened as the run opens them (a pool unit, the file layer's "header"
// type, so the unit carries its header-array flag), closed through clnwhf, and dumped by
// the independent reader har_oracle.py.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "files/sequential_files.h"
#include "har/oracle_files.h"
#include "har/new_file_close.h"
#include "support/child.h"
#include "support/run_state.h"

namespace put_test {

using run_state::contains;
using run_state::must_stop;
using run_state::run;

class put_test : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        fresh();
    }
    // Every module state at its start, the compiler code stored as the start-up stores it,
    // and a unit from the pool.
    void fresh() {
        run_state::reset_all();
        errmes = fixed::blanks(70);
        kvscmp(errmes);
        kvunit("begin", unit, errmes);
        kvunit("new", unit, errmes);
    }

    void open_new(const std::string& name) { open(name, "new"); }
    void open_old(const std::string& name) { open(name, "old"); }
    void open(const std::string& name, const std::string& status) {
        bool ok = false;
        opflpn(unit, name, status, "header", ok, errmes);
        ASSERT_TRUE(ok) << name;
    }
    void close_new(const std::string& status = "keep") { clnwhf(unit, status, errmes); }

    // The independent reader's dump of a file: one "header ..." line, "longname ...",
    // labels and "values ..." per header.
    std::vector<std::string> dump(const std::string& file) {
        return ::har_test::oracle_dump_lines(scratch.str(), file);
    }

    int32_t unit = 0;
    std::string errmes = fixed::blanks(70);
};

}  // namespace put_test
