// Fresh files for a test under units taken from the pool: unformatted work files and
// formatted report files, and the lines a report file holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/units.h"
#include "files/unit_pool.h"

inline int32_t open_test_file(const char* name, std::string& errmes, std::string desc, units::file_form form) {
    int32_t unit = 0;
    kvuni2("new", unit, desc, errmes);
    units::open_options o;
    o.status = units::file_status::replace;
    o.form = form;
    EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
    return unit;
}

inline int32_t open_test_work_file(const char* name, std::string& errmes) {
    return open_test_file(name, errmes, "WORK", units::file_form::unformatted);
}

// An accuracy report's file (XAC).
inline int32_t open_test_text_file(const char* name, std::string& errmes) {
    return open_test_file(name, errmes, "XAC", units::file_form::formatted);
}

// The lines of a formatted file, after what the units hold is written out.
inline std::vector<std::string> file_lines(const std::string& name) {
    units::flush();
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
