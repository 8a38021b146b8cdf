// The registry of run state: one reset_all puts states of every layer back to their
// load-time values, including states first touched by another state's reset.
#include "base/run_state.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "statements/arithmetic_checks.h"
#include "base/kv_list_str.h"
#include "base/termination_types.h"
#include "base/mgrun1.h"
#include "tables/program_hooks.h"
#include "base/units.h"
#include "tables/mrmgcom1.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "support/run_state.h"

namespace {

class RunState : public run_state::dir_test {};

TEST_F(RunState, ResetAllRestoresStatesOfEveryLayer) {
    const std::string flags = run_control::flags().kvrcon;
    const int32_t threads = mgrun1::vars().numthreadsforfm;
    const int32_t sets = mrmgcom1::vars().numst;
    const int32_t hooks = kv_list_str::list_str_size(termination_types::registers().extra_output);

    run_control::flags().position(21) = run_control::flags().position(21) == 'y' ? 'n' : 'y';
    kvbas1_variables::vars().kvinternalerroroccurred = true;
    termination_types::activate_error_handling("IsSlave");
    mgrun1::vars().numthreadsforfm = threads + 3;
    mrmgcom1::vars().numst = sets + 2;
    program_hooks::services().mgpcuv = nullptr;
    ASSERT_EQ(units::open(31, "open.txt", {units::file_status::replace}), 0);
    std::feraiseexcept(FE_OVERFLOW);

    run_state::reset_all();

    EXPECT_EQ(run_control::flags().kvrcon, flags);
    EXPECT_FALSE(kvbas1_variables::vars().kvinternalerroroccurred);
    EXPECT_EQ(kv_list_str::list_str_size(termination_types::registers().extra_output), hooks);
    EXPECT_EQ(mgrun1::vars().numthreadsforfm, threads);
    EXPECT_EQ(mrmgcom1::vars().numst, sets);
    EXPECT_TRUE(program_hooks::services().mgpcuv) << "the library's own service is back";
    EXPECT_FALSE(units::is_open(31));
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW), 0);
}

// A state whose reset first touches another one: the other registers during reset_all
// and is reset in the same call.
struct touched_late {
    int value = 0;
    void reset() { value = 0; }
};
touched_late& late() {
    static run_state::registered<touched_late> s;
    return s;
}
struct touching {
    int value = 0;
    void reset() {
        value = 0;
        late().value = 7;
    }
};
touching& early() {
    static run_state::registered<touching> s;
    return s;
}

TEST_F(RunState, AStateRegisteredDuringResetAllIsResetToo) {
    early().value = 1;
    run_state::reset_all();
    EXPECT_EQ(early().value, 0);
    EXPECT_EQ(late().value, 0);
}

}  // namespace
