// Column texts from the condensed system's endogenous columns.
#include "equations/lhs_column_text.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "simfiles/column_names.h"

void mglhscoldesc(int32_t lhscolnumber, std::string& coldesc, int32_t& lencoldesc, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGLHSColDesc"};
    kv_callinfo::call_frame frame(name);
    // The full text is built here first, so coldesc may be shorter than what eqdvlh returns.
    std::string text = fixed::blanks(160);
    int32_t ltext = 0;
    eqdvlh(lhscolnumber, text, ltext, errmes);
    fixed::assign(coldesc, std::string_view(text).substr(0, static_cast<std::size_t>(ltext)));
    // fixed::assign leaves coldesc's size alone: with ltext 50 and a 40-character coldesc,
    // lencoldesc is 40.
    lencoldesc = std::min(ltext, static_cast<int32_t>(coldesc.size()));
}
