// The states of the components of one complementarity before and after a step, a subinterval
// or the whole simulation (mgcps1): state changes and the fraction of the step at which the first
// one happens, the redo decision, the bound and agreement checks, the state table of the SLC
// file, the state store and, at the switch to the accurate run, its closure and shocks.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace complementarity {

enum class action { acc, end_step, end_subint, end, rep_states };

// "acc", "end-step", "end-subint", "end", "rep-states" (trailing blanks ignored); any other
// word ends the run with "E-Unexpected ACTION" as an internal error of caller.
action decode_action(std::string_view word, std::string_view caller, std::string& errmes);

// What the caller knows of one complementarity. Condensed-variable numbers are 1-based;
// cvcncp and colbfc are indexed by condensed number - 1. The value arrays hold the
// complementarity's components in order (first argument fastest), esize = n1*...*n7 long;
// arrays that an action does not read may be empty.
struct component_values {
    std::string cpname;                 // the complementarity's name
    int32_t cpno = 1, numcp = 1;
    char cptp = 'L';                    // 'L', 'U' or 'B'
    char cplbtp = 's', cpubtp = 's';    // 's' a constant, 'a' one value per component
    float cpstlv = 0.0f, cpstuv = 0.0f; // the constant bounds
    bool lblevv = false;                // the lower bound is a levels variable
    int32_t lbcvn = 0, ldcvn = 0;       // its condensed number, that of the lower-bound difference
    bool ublevv = false;
    int32_t ubcvn = 0, udcvn = 0;
    std::array<int32_t, 7> n{1, 1, 1, 1, 1, 1, 1};
    std::span<const double> c1pre, e1pre, c1pst, e1pst, lbpre, ubpre, lbpst, ubpst;
    int32_t cpvcvn = 0, cpecvn = 0, cpdcvn = 0;
    std::string cpvcnm;                 // the complementarity variable's levels name
    char cpvltp = 'c', cpeltp = 'c';    // 'p' percentage change
    float cpepst = 0.0f;                // the expression's value in state 2
    std::span<const int32_t> cvcncp, colbfc;
    std::span<const int32_t> cmpwk1;    // component of the variable for each component (1-based)
    // The part of each component's name after the variable's name ("(e1,e2)"); empty: none.
    std::vector<std::string> args;
    int32_t cstsk = 0;                  // offset of this complementarity in the state store
    int32_t kstep = 1;
    bool wrsmei = false, pgdocpsim = false;
    float cpeactol = 2e-5f, cpbactol = 2e-5f;
    int64_t esize() const;
};

// What an action may change: the closure and shocks ("acc"), the state store, the state table
// ("end") and the accuracy-problem flag.
struct component_tables {
    std::string xnenv, shenv;               // one letter per column of the condensed system
    std::vector<int32_t> excmp, endcmp, shcomp;  // per condensed variable
    std::vector<float> shock;               // the shock values in column order
    std::string* cpcst = nullptr;           // the state store (default: cpstates)
    std::vector<float> starr;               // the state table, filled by "end"
    bool cpacpr = false;
};

void mgcps1(std::string_view action_word, const component_values& v, component_tables& t, std::string& errmes);

// The component counts of the last call: states(before, after), 1-based in both.
struct state_counts {
    std::array<std::array<int32_t, 4>, 4> states{};
    int32_t nstch = 0;  // state changes during the current step over all complementarities
    void reset() { *this = state_counts(); }
};
state_counts& last_counts();

// The state of D = X - E against the bounds of the same moment (1, 2 or 3; 0 for an unknown kind).
int32_t component_state(char cptp, double d, float l, float u);

}  // namespace complementarity
