#include "multistep/newton_error_report.h"

#include "base/kv_output.h"
#include "base/m_str.h"

void mgrele(int32_t kstep, int32_t newtcn, int32_t ksint, std::string_view, std::span<const float> newterr,
            std::string&) {
    using m_str::str_from_int;
    kv_output::say("\\\\n (Newton error terms after ", str_from_int(kstep), " Euler steps, correction ",
                   str_from_int(newtcn), ", subinterval ", str_from_int(ksint), ".)");
    for (std::size_t i = 0; i < newterr.size(); ++i) {
        if (newterr[i] != 0.0f) {
            kv_output::say("   Equation row ", str_from_int(static_cast<int32_t>(i + 1)), ": ",
                           m_str::str_from_re(newterr[i]));
        }
    }
}
