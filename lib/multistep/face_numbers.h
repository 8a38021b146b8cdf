// The accuracy "face" numbers: a figures-of-agreement histogram condensed into one score out
// of 10 for the variables and one for the data, the command-line minimums on them, and the
// verdict that a simulation is too inaccurate to trust (at once, or deferred to the very end
// of the run so that every file is still completed).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mglowacc {

struct block {
    bool programaccuracytoolow = false;  // a too-low accuracy ends the run at its very end
    void reset() { *this = block(); }
};

block& vars();

}  // namespace mglowacc

// whencalled "endint" (end of subinterval ksint of nsint), "end" (overall results) or
// "veryend" (the deferred error: always stops). facecase 'b' both face numbers, 'v' the
// variables only, 'd' the data only. vnpfig and dnpfig hold figures 0..mmfig (entries up to
// "machf" are used); the one of a kind not asked for is not read and may be empty. Does
// nothing unless nmstsl is 3. Every error ends the run.
void mgface(std::string_view whencalled, char facecase, int32_t nmstsl, bool autacc, int32_t ksint, int32_t nsint,
            int32_t mmfig, std::span<const int32_t> dnpfig, std::span<const int32_t> vnpfig, std::string& errmes);
