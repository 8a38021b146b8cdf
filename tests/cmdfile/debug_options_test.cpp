#include "cmdfile/debug_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "cmdfile_fixture.h"

namespace {

using cmdfile_test::contains;

class DebugOptions : public cmdfile_test::fixture {};

struct debug_case {
    std::string file;
    int status;
    std::vector<int32_t> on;  // switches on afterwards
    std::string printed;
};

TEST_F(DebugOptions, ListedSwitchesAreTurnedOn) {
    const std::vector<debug_case> cases = {
        {"debug options = 1 130 400 130 ;", -1, {1, 130, 400}, "(4 debug options set.)"},
        {"method = euler ;", -1, {}, ""},
        {"debug options = 401 ;", 1, {}, "%% Debug options cannot exceed 400."},
        {"debug options = 0 ;", 1, {}, "%% Positive integer debug options expected but not found."},
        {"debug options = 5 -2 ;", 1, {5}, "E-integer debug options expected"},
        {"debug options = 99999999999 ;", 1, {}, "E-integer debug options expected"},
        {"debug options = ;", 1, {}, "%% No debug options listed."},
        {"debug options = 7 ;\ndebug options = 8 ;", 1, {7}, "E-Two 'DEBUG OPTIONS =' statements"},
        {"debug options = x ;\ndebug options = 8 ;", 1, {}, "E-integer debug options expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fresh();
        ASSERT_EQ(read(c.file).status, -1);
        auto& debg = mgdebg::vars().debg;
        const auto o = run_state::run([&] { cmdbop(kvcm::vars().store, mgdebg::mmdeb, debg, errmes); });
        EXPECT_EQ(o.status, c.status) << o.out;
        if (c.printed.empty()) {
            EXPECT_EQ(o.out, "");
        } else {
            EXPECT_TRUE(contains(o.out, c.printed)) << o.out;
        }
        std::vector<int32_t> on;
        for (int32_t k = 1; k <= mgdebg::mmdeb; ++k)
            if (mgdebg::is_on(k)) on.push_back(k);
        EXPECT_EQ(on, c.on);
    }
}

}  // namespace
