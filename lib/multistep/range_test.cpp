#include "multistep/range_test.h"

#include "base/fixed_text.h"
#include "base/termination.h"
#include "model/mrmgcom1.h"

void mgcuv(int32_t csno, std::string_view /*when*/, const std::array<int64_t, 7>& /*dimarray*/,
           std::span<const float> /*rarray*/, const std::array<int64_t, 7>& /*sizearray*/, double /*silen*/,
           float /*minsil*/, std::string_view /*minsfl*/, bool& /*rtsiok*/, bool& /*contsi*/, std::string& errmes) {
    if (mrmgcom1::vars().csvrp(csno) == 0) return;
    fixed::assign(errmes, "E-Range tests of values are not available in this program");
    termination::error_stop("MGCUV", "E-Range tests of values are not available in this program",
                            termination::internal_error);
}
