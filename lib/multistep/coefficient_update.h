// The value an updated coefficient is to have after a pass, from its change over the pass,
// by the rule of the solution method: Euler, midpoint, Gragg (with its smoothing pass).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// cx the values during pass kstep, ux on entry the change over it and on exit the new
// values (totalsizecoeff of each). From the second pass of a midpoint or Gragg calculation
// the values of the pass before come from the coefficient's block at record dwkpos of the
// Data Work file on unit dwkun. udtype "p" (product update) or "c" (change update); under
// debug option 11 a product update that would turn negative (or not a number) falls back
// to cx/100. Method "RK" ends the run (no integrator yet); any other method leaves ux as it is.
void mguda2(int32_t dwkun, int64_t dwkpos, int32_t kstep, int32_t nstep, std::string_view method,
            int64_t totalsizecoeff, std::span<const float> cx, std::span<float> ux, bool pcshm,
            std::string_view udtype, std::string& errmes);
// The same in double precision throughout.
void mguda2dbl(int32_t dwkun, int64_t dwkpos, int32_t kstep, int32_t nstep, std::string_view method,
               int64_t totalsizecoeff, std::span<const double> cx, std::span<double> ux, bool pcshm,
               std::string_view udtype, std::string& errmes);
