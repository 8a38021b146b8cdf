// Under an address-space limit the BLAS would retry the reservation of its work buffers for
// ever when it cannot have them: the binding refuses the call first with the allocation
// error (status 1), and makes it as usual when there is room.
#include <gtest/gtest.h>

#include <string>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BlasWorkspace, ProductWithoutLimit) {
    const test_support::scratch_dir dir;
    const auto r = test_support::run_child_program("blas_workspace_run", {}, dir.str());
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "product 19 22 43 50")) << r.out;
}

TEST(BlasWorkspace, RefusedWhenItsBuffersCannotBeReserved) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#endif
    const test_support::scratch_dir dir;
    test_support::child_limits limits;
    limits.address_space = 200UL << 20;  // room for the program, not for the buffers
    limits.cpu_seconds = 120;             // a spinning child is killed and fails the test
    const auto r = test_support::run_child(test_support::test_child(),
                                           test_support::child_program_args("blas_workspace_run", {}), dir.str(), "",
                                           {}, limits);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    // Outside a program's start-up the build's family code is not set, so the report is the
    // plain one.
    EXPECT_TRUE(contains(r.out, " %% Unable to allocate sufficient memory.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(ERROR RETURN FROM ROUTINE:SGEMM)")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Insufficient memory)")) << r.out;
    EXPECT_FALSE(contains(r.out, "product")) << r.out;
}

}  // namespace
