// Tests of the nonzero store: a scratch directory where the memory the system reports can
// be set, and checks of the store's lengths.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "base/memory_checks.h"
#include "sparselu/mgmnz.h"
#include "support/run_state.h"

namespace store_fixture {

class store_test : public run_state::dir_test {
protected:
    std::string errmes = std::string(256, ' ');
    mgmnz::module& s = mgmnz::vars();

    // The system reports `kilobytes` available (the other limits stay as they are).
    void report_available(int64_t kilobytes) {
        std::ofstream("meminfo") << "MemTotal: 99999999 kB\nMemAvailable: " << kilobytes << " kB\n";
        memory_checks::sources().meminfo = "meminfo";
    }
    // The arrays and the five lengths agree.
    void expect_lengths(int32_t row, int32_t coef, int32_t col) {
        EXPECT_EQ(s.mmnz, row);
        EXPECT_EQ(s.mmnz1, coef);
        EXPECT_EQ(s.mmnz2, col);
        EXPECT_EQ(s.eqrow.size(), row);
        EXPECT_EQ(s.eqcoef.size(), coef);
        EXPECT_EQ(s.eqcol.size(), col);
        EXPECT_EQ(s.mmnz48, std::min(row, coef));
        EXPECT_EQ(s.minmmnz, std::min({row, coef, col}));
    }
};

}  // namespace store_fixture
