// A coefficient's or variable's values seen flat through the program's view hooks, and the
// pointer slot a view fills. Views are asked for afresh each time: coefficients are freed
// and allocated again between statements.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tables/pointer_records.h"
#include "tables/program_hooks.h"

namespace coefficient_views {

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

// A fresh view of coefficient ("cs"), its updated values ("uc") or variable ("vc") number
// csvcno.
void fetch(std::string_view csvctp, int32_t csvcno, flat_values& values, std::string& errmes);

}  // namespace coefficient_views

// The pointer slot that holds a coefficient's ("cs", "uc") or variable's ("vc") array: 1 for
// a string coefficient, for fewer than two arguments and in the interpreting simulator, else
// the number of arguments.
void mgptrdim(std::string_view csvctp, int32_t csvcno, int32_t& ptrdim, std::string& errmes);
