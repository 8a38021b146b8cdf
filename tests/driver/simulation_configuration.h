// The loop configuration of a simulating run, for the tests of the order of a run and of
// its pass bookkeeping.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "driver/run_order.h"

inline run_order::configuration simulation(int32_t nsint, int32_t nmstsl, std::array<int32_t, 3> steps,
                                           const std::string& method, bool extrap) {
    run_order::configuration c;
    c.pgdsim = c.pgdoeq = true;
    c.nsint = nsint;
    c.nmstsl = nmstsl;
    c.mstsl = steps;
    c.method = method;
    c.extrap = extrap;
    return c;
}
