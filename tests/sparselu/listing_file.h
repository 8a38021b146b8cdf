// A test whose LU routines write their listings or error records on a unit of their own,
// read back whole.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/units.h"
#include "support/run_state.h"

class listing_file_test : public run_state::dir_test {
protected:
    static constexpr int32_t unit = 78;
    void SetUp() override {
        dir_test::SetUp();
        units::open_options o;
        o.status = units::file_status::new_file;
        ASSERT_EQ(units::open(unit, "mp.txt", o), 0) << units::message();
    }
    // What the routines wrote, the unit closed and the file kept.
    std::string written() {
        units::close(unit, units::close_mode::keep);
        std::ifstream in("mp.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
