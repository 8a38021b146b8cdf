// The solve's result of one solution slot widened to every column of the condensed system
// (endogenous values, zeros for the exogenous columns, this pass's shock shares for the
// shocked ones), handed to the variable storage where the backsolves and updates read it,
// and gathered back over all result variables for the combination.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// One solution slot of a pass, and the complementarity run's redo of a step.
struct pass_slot {
    int32_t kstepa = 1;
    int32_t kmstsl = 1;
    int32_t ksubto = 1;  // 1 cumulative, k + 1 subtotal k
    bool cpdoap = false;  // the approximate complementarity run
    bool cprdos = false;  // this step is redone more gradually
    bool cprsar = false;  // the subtotal arrays are saved for a redo
    double cpslfr = 1.0;  // the part of the step as first tried that the redo covers
    int32_t cstsun = 0;   // current-step subtotals work file
    bool cstsop = false;
    int32_t mmr = 0;      // its record length
};

}  // namespace multistep

// fulsol(1..totcol) of the cumulative slot: per condensed variable (sizes ncomp) the
// endogenous positions take the next values of endsol, the exogenous ones 0, then the
// shocked ones the next shocks (a shocked position is exogenous too). Counts equal to a
// variable's size mean every position; otherwise its positions follow in the lists.
void fulsln(int32_t numcvc, std::span<const int32_t> ncomp, std::span<const int32_t> endcmp,
            std::span<const int32_t> excmp, std::span<const int32_t> shcmp, std::span<const int32_t> endlst,
            std::span<const int32_t> exlst, std::span<const int32_t> shlst, std::span<const float> shock,
            std::span<const float> endsol, std::span<float> fulsol, std::string& errmes);

// fulsol(1..totcol) of subtotal slot ksubto: the "n" columns of shenv's first slot take the
// next values of endsol, the "s" columns their shock when shenv slot ksubto holds "s" too,
// every other column 0. shenv is (mmncol, slots).
void mgfssb(std::span<const float> shock, int32_t tshock, std::span<const float> endsol, int32_t totrow,
            std::span<float> fulsol, int32_t totcol, int32_t ksubto, std::span<const std::string> shenv,
            int32_t mmncol, std::string& errmes);

// Copies the short vector orig into the storage of the variables of status "c" (action "c")
// or "b" and "c" (action "b"), variable after variable.
void mgspdv(std::string_view action, std::span<const float> orig, std::string& errmes);

// Gathers the current values of the variables of status "b" and "c" into final, in
// variable order.
void mgcmpv(std::span<float> final, std::string& errmes);

// Builds fulsol for one slot from the pvinc5 solve result (cumcol) and shocks, keeps or uses
// the copies of a complementarity redo, and spreads it over the condensed variables. The
// first pass of calculation 1 sets pvinc5 tbcol.
void mgpbu(const multistep::pass_slot& slot, std::span<float> fulsol, std::string& errmes);
