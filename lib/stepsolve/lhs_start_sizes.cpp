#include "stepsolve/lhs_start_sizes.h"

#include "base/kv_callinfo.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"

namespace {

void start_size(std::string_view keywd, int32_t& value, std::string& errmes) {
    std::string text(512, ' ');
    bool found = false;
    int32_t ival = -1;
    float rval = 0.0f;
    cmpsc(keywd, 'i', 5, found, text, ival, rval, kvcm::vars().store, errmes);
    if (found) value = ival;
}

}  // namespace

void mgsnz(bool use48, int32_t& stmnz, int32_t& stmnz1, int32_t& stmnz2, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSNZ"};
    kv_callinfo::call_frame frame(name);
    start_size("start with MMNZ =", stmnz, errmes);
    start_size("start with MMNZ1 =", stmnz1, errmes);
    if (use48) start_size("start with MMNZ2 =", stmnz2, errmes);
}
