// The generated program's view of a coefficient's update-change array, as a slot that the
// program (or a test) fills. A slot left empty stops the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/pointer_records.h"

namespace update_view_hook {

struct table {
    std::function<void(int32_t csno, mgbas1::tpcsvcrpointers&, mgbas1::tpcsvcdpointers&, std::string& errmes)> mgutp;
    void reset() { *this = table(); }
};

table& vars();

}  // namespace update_view_hook

// Resets both records and points the single-precision one at coefficient csno's update array.
void mgutp(int32_t csno, mgbas1::tpcsvcrpointers& rptr, mgbas1::tpcsvcdpointers& dptr, std::string& errmes);
