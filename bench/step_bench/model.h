// The benchmark's model: trade between a few zones in many wares, written into the run-time
// tables as a simulation program holds them, with its submatrix routines written as the
// model compiler writes them (plain functions appending one row at a time through mganz2w).
//
// Sets WARE (wares, large) and ZONE (zones, small). Condensed variables, in their order:
//   1 qmake(WARE,ZONE) output       2 ptag(WARE,ZONE) price      3 qtake(WARE,ZONE) demand
//   4 fpush(WARE,ZONE) output shift, exogenous, shocked for every tenth ware
//   5 wlev(ZONE) zone income        6 tzone(ZONE) income transfer, exogenous, all shocked
// Equations (rows in this order), each over its variables in ascending number:
//   E_qmake(w,z): qmake(w,z) - sum(y, HAUL(w,z,y) qtake(w,y)) - fpush(w,z) = 0
//   E_ptag(w,z):  ptag(w,z) - sum(j, MIXS(j,w,z) ptag(link_j(w),z)) - WAGS(w,z) wlev(z) = 0
//   E_qtake(w,z): sum(y, BEND(w) (ONE(y,z) - HAUL(w,y,z)) ptag(w,y)) + qtake(w,z) - wlev(z) = 0
//   E_wlev(z):    -sum(w, SPND(w,z) qmake(w,z)) + wlev(z) - tzone(z) = 0
// HAUL(w,z,y) is the share of zone z in the supply of ware w to zone y (every zone trades
// with every other), link_j(w) = w + 1, w + 7 and w + |WARE|/2 (round the wares), so each
// zone's prices form one irreducible block, and through the zone incomes the whole system
// is one block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace step_bench {

struct model_size {
    int32_t wares = 8000;
    int32_t zones = 4;
    int32_t rows() const { return 4 * wares * zones + zones; }
    int32_t columns() const { return 5 * wares * zones + 2 * zones; }
};

struct run_choice {
    model_size size;
    int32_t steps = 4;             // Euler steps of the one multi-step calculation
    bool plain = false;            // the whole system in the store, right-hand sides after it
    int32_t first_store = 50000;   // the store's preliminary size (the program's default)
    bool scale = false;            // "scale equations = yes ;"
    bool reuse_pivots = true;      // false: "NRP = yes ;", a fresh analysis at every step
};

// The tables, the closure and the shocks, the run's files in the current directory, the
// store and the solve's arrays. Ends the run on any failure, as a program would.
void set_up(const run_choice& c, std::string& errmes);

// Step k (1..steps) of the calculation: the shock marks, the assembly, then mgeqb.
void run_step(const run_choice& c, int32_t k, std::string& errmes);

// The step's solution against the model's equations evaluated here in double: the largest
// |residual| / (sum of |terms|) over the rows.
double relative_residual(const run_choice& c);

// The entries the assembly of the last step counted (EQNZ).
int32_t assembled_entries();

}  // namespace step_bench
