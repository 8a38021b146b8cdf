// A fresh unformatted work file for a test, under a unit taken from the pool.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/units.h"
#include "files/unit_pool.h"

inline int32_t open_test_work_file(const char* name, std::string& errmes) {
    int32_t unit = 0;
    std::string desc = "WORK";
    kvuni2("new", unit, desc, errmes);
    units::open_options o;
    o.status = units::file_status::replace;
    o.form = units::file_form::unformatted;
    EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
    return unit;
}
