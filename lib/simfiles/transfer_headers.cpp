#include "simfiles/transfer_headers.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

void mgtrhd(std::string_view /*caller*/, int32_t /*igno*/, bool /*doud*/, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTRHD"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view text = "E-TRANSFER statements are not available in this program yet";
    fixed::assign(errmes, text);
    termination::error_stop("MGTRHD", text, termination::ordinary_error);
}
