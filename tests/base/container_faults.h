// Misuse of a container ends the run through the containers_fault program: exit status 4,
// standard output beginning with the direct line (if any), the stop text on standard error.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "support/child.h"

namespace container_faults {

struct fault {
    const char* scenario;
    const char* out;  // expected at the start of standard output ("" for nothing in particular)
    const char* err;  // expected in standard error
};

inline void expect_faults(std::span<const fault> rows) {
    for (const fault& r : rows) {
        const auto res = test_support::run_test_program("containers_fault", {r.scenario});
        EXPECT_EQ(res.exit_status, 4) << r.scenario << "\n" << res.out << res.err;
        EXPECT_TRUE(res.out.starts_with(r.out)) << r.scenario << "\n" << res.out;
        EXPECT_NE(res.err.find(r.err), std::string::npos) << r.scenario << "\n" << res.err;
    }
}

}  // namespace container_faults
