// Table-driven checks that a call stops the run with a given message and error return.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/run_state.h"

namespace model_tests {

struct stop_case {
    const char* what;
    std::function<void(std::string&)> call;
    std::string message;
    std::string caller;
};

// `fresh` clears whatever state the cases share before each one.
inline void expect_stops(const std::vector<stop_case>& cases, const std::function<void()>& fresh = [] {}) {
    for (const stop_case& c : cases) {
        run_state::reset_all();
        fresh();
        std::string e(60, ' ');
        const auto o = run_state::must_stop([&] { c.call(e); });
        EXPECT_NE(o.status, 0) << c.what;
        EXPECT_TRUE(run_state::contains(o.out, c.message)) << c.what << "\n" << o.out;
        EXPECT_TRUE(run_state::contains(o.out, "(ERROR RETURN FROM ROUTINE:" + c.caller)) << c.what << "\n" << o.out;
    }
}

}  // namespace model_tests
