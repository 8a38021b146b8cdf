// The switch of a complementarity model's run settings to the approximate run (N-step Euler)
// and back to the user's settings for the accurate run (mgcppr), and the closure and shocks of
// the approximate run given back to later subintervals (mgcpep).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace complementarity {

// The main program's run settings that the switch rewrites in place.
struct run_settings {
    std::string method = std::string(6, ' ');  // 6 characters
    int32_t nmstsl = 1;                        // number of multi-step calculations
    std::array<int32_t, 3> mstsl{};            // their step counts
    int32_t nmstps = 1;                        // multi-step solution slots
    bool extrap = false, autacc = false, svef = false, dsalls = false, wtalls = false;
    bool dowr = true, dods = true, dolev = true, usoebc = false;
    int32_t ksinta = 1;
};

// What "approx" keeps, in the first subinterval, for "accurate".
struct kept_settings {
    int32_t total_steps = 0;
    int32_t nmstps = 1;
    bool extrap = false, dowr = true, dods = true;
    void reset() { *this = kept_settings(); }
};
kept_settings& kept();

// which is "approx" or "accurate"; cpstar the Euler steps of the approximate run (-1: the
// total of the user's step counts); cpskac the accurate run is skipped. "accurate" takes the
// user's method and counts from cpch1, cpin1 and cplog4.
void mgcppr(std::string_view which, int32_t cpstar, bool cpskac, run_settings& r, std::string& errmes);

// The closure and shock lists rebuilt from the letters recorded at set-up: cpxnap 'x'/'n' and
// cpshap 'y'/'n' per column of the condensed system (cvcncp components per condensed variable).
struct closure_lists {
    std::span<int32_t> excmp, endcmp, shcomp;  // per condensed variable
    std::span<int32_t> exlst, endlst, shlst;   // capacity mmlist each
    int32_t texlst = 0, tndlst = 0, tshlst = 0;
};
void mgcpep(const std::string& cpxnap, const std::string& cpshap, std::span<const int32_t> cvcncp, closure_lists& l,
            std::string& errmes);

// The user's settings saved right after the method, steps and accuracy are settled, in every
// run (cpch1, cpin1 and cplog4).
void save_user_settings(std::string_view method, int32_t nmstsl, std::span<const int32_t> mstsl, bool simulates,
                        bool autacc);

}  // namespace complementarity
