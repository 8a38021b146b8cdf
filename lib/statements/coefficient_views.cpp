#include "statements/coefficient_views.h"

#include "model/array_utils.h"
#include "model/mrmgcom1.h"
#include "statements/statement_text.h"

namespace coefficient_views {

table& vars() {
    static table t;
    return t;
}

void fetch(std::string_view csvctp, int32_t csvcno, flat_values& values, std::string& errmes) {
    if (csvctp == "vc") {
        mgvtp(csvcno, values.cvrp, values.cvdp, values.cvip, values.cscp, errmes);
    } else {
        mgctp(csvcno, values.cvrp, values.cvdp, values.cvip, values.cscp, errmes);
    }
    int32_t ptrdim = 1;
    mgptrdim(csvctp, csvcno, ptrdim, errmes);
    array_utils::flatten_ptr_array(values.cvrp, values.cvdp, values.cvip, values.reals, values.doubles,
                                   values.integers, ptrdim);
}

}  // namespace coefficient_views

namespace {

void view(const coefficient_views::view_hook& hook, std::string_view caller, int32_t number,
          mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp, mgbas1::tpcsvcipointers& cvip,
          mgbas1::tpcscpointers& cscp, std::string& errmes) {
    if (!hook) {
        statement_text::fatal(caller, "E-Not supplied by this program", termination::internal_error, errmes);
        return;
    }
    hook(number, cvrp, cvdp, cvip, cscp, errmes);
}

}  // namespace

void mgctp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes) {
    view(coefficient_views::vars().mgctp, "MGCTP", csno, cvrp, cvdp, cvip, cscp, errmes);
}

void mgvtp(int32_t vcno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes) {
    view(coefficient_views::vars().mgvtp, "MGVTP", vcno, cvrp, cvdp, cvip, cscp, errmes);
}

void mgptrdim(std::string_view csvctp, int32_t csvcno, int32_t& ptrdim, std::string& /*errmes*/) {
    const auto& m = mrmgcom1::vars();
    const bool variable = csvctp == "vc";
    if (!variable && m.cstp(csvcno) == "s") {
        ptrdim = 1;
        return;
    }
    const int32_t nind = variable ? m.vcnind(csvcno) : m.csnind(csvcno);
    ptrdim = nind >= 2 ? nind : 1;
}
