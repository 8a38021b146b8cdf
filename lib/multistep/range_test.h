// The test of one coefficient's values against its declared range: failures are reported
// (the first few of each kind), counted as warnings, and decide rtsiok and contsi. Under
// the Runge-Kutta integrator a failure raises its early abort, so that the step is retried
// shorter.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// when "s" initial, "u" updated, "e" extrapolated values; rarray holds the values with
// extents dimarray, of which sizearray are tested.
void mgcuv(int32_t csno, std::string_view when, const std::array<int64_t, 7>& dimarray, std::span<const float> rarray,
           const std::array<int64_t, 7>& sizearray, double silen, float minsil, std::string_view minsfl, bool& rtsiok,
           bool& contsi, std::string& errmes);
