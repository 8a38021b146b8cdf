// Reading back the closure of a saved Environment or LU file, opened as a file of its
// style is opened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "closure/environment_file.h"
#include "files/sequential_files.h"
#include "har/har_test_files.h"

namespace saved_closures {

inline environment_file::closure read_back(const std::string& file, std::string_view style, int32_t mmnvar,
                                           int32_t mmlist, std::string& errmes) {
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    if (style == "ha") {
        har_test::open_har(unit, file, false);
    } else {
        units::open_options o;
        o.status = units::file_status::old_file;
        o.form = units::file_form::unformatted;
        o.access = units::file_access::sequential;
        EXPECT_EQ(units::open(unit, file, o), 0);
    }
    environment_file::closure c;
    int32_t maxncomp = 0;
    rden4(unit, mmnvar, "MMNVAR", mmlist, "MMLIST", false, c, maxncomp, errmes);
    har_test::close_har(unit);
    return c;
}

}  // namespace saved_closures
