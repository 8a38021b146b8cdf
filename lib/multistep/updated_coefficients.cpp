#include "multistep/updated_coefficients.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

void mgutca(int32_t /*csno*/, bool /*usearginfo*/, const std::array<int32_t, 15>& /*argsetno*/,
            const std::array<int32_t, 15>& /*argeltno*/, bool /*ignorepostsimss*/, int32_t /*numsstouse*/,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGUTCA"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view text = "E-Updated coefficient values are not available in this program yet";
    fixed::assign(errmes, text);
    termination::error_stop("MGUTCA", text, termination::ordinary_error);
}
