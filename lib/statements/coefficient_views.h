// Views of the generated program's coefficient and variable arrays, which the program
// supplies (a test may too). They belong beside the other program hooks of the driver; a
// view left unsupplied stops the run when it is asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "model/pointer_records.h"

namespace coefficient_views {

using view_hook = std::function<void(int32_t number, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
                                     mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp,
                                     std::string& errmes)>;

struct table {
    view_hook mgctp;  // coefficient csno
    view_hook mgvtp;  // solution array of variable vcno
    void reset() { *this = table(); }
};

table& vars();

// The values of one quantity, flat in component order (first argument fastest): reals,
// integers or double-precision values, whichever the quantity holds.
struct flat_values {
    mgbas1::tpcsvcrpointers cvrp;
    mgbas1::tpcsvcdpointers cvdp;
    mgbas1::tpcsvcipointers cvip;
    mgbas1::tpcscpointers cscp;
    std::span<float> reals;
    std::span<double> doubles;
    std::span<int32_t> integers;
};

// A fresh view of coefficient ("cs") or variable ("vc") number csvcno.
void fetch(std::string_view csvctp, int32_t csvcno, flat_values& values, std::string& errmes);

}  // namespace coefficient_views

void mgctp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes);
void mgvtp(int32_t vcno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes);

// The pointer slot that holds a coefficient's ("cs", "uc") or variable's ("vc") array: 1 for
// a string coefficient and for fewer than two arguments, else the number of arguments.
void mgptrdim(std::string_view csvctp, int32_t csvcno, int32_t& ptrdim, std::string& errmes);
