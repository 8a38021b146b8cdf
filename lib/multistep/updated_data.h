// The updated data at the end of a subinterval: the updated values of the multi-step
// calculations (their UC5/6/7 files) extrapolated into the coefficients' update arrays and
// the UC8 file, with accuracy codes and figures for three calculations; and the copy of a
// vector into a coefficient, an update array or a variable.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// The accuracy summary of all updated data (three calculations): per code 1..18 the
// number of values and the smallest figures, the values per number of figures 0..mmfig,
// and whether it is to be kept as the overall data summary.
struct updated_data_summary {
    int32_t machf = 0;
    std::span<const int32_t> sum;    // codes 1..18 at 0..17
    std::span<const int32_t> minf;   // the same
    std::span<const int32_t> dnpfig; // figures 0..mmfig
    bool overall = false;
};

// What mgextdat reads of the run beyond its arguments: the figures required, and the
// writer of the summary (until the summaries exist, the caller's).
struct updated_data_setting {
    int32_t reqf = 0;
    std::function<void(const updated_data_summary& summary, std::string& errmes)> summary;
};

// Accuracy code of a value over the subintervals so far: old code c0 combined with the new
// code q (the larger, but for the mixtures of reliable and suspect codes).
int32_t combined_code(int32_t c0, int32_t q);

// The three-character abbreviation of accuracy code 1..18.
std::string_view accuracy_code_abbreviation(int32_t code);

}  // namespace multistep

// The updated data of subinterval ksint; mmres must be 18 and mmfig 20. dsum(1..mmres) and
// dnpfig(0..mmfig) are cleared, dnpfig then counts values per figures of agreement.
// contsi comes back false when an extrapolated value out of range under automatic
// accuracy asks for the subinterval to be redone.
void mgextdat(int32_t ksint, int32_t mmres, std::span<int32_t> dsum, int32_t mmfig, std::span<int32_t> dnpfig,
              bool autacc, std::string_view udrtst, double silen, float minsil, std::string_view minsfl, bool& rtsiok,
              bool& contsi, const multistep::updated_data_setting& setting, std::string& errmes);

// The UC files that calculations 1..nmstsl of subinterval ksint left when no extrapolation
// will read them (the final update not done): removed, kept with debug option 6.
void mgdropuc(int32_t ksint, int32_t nmstsl, std::string& errmes);

// Exactly n values (n the target's size) from doublevector(doublevectorstartpos..) when
// copyfromdouble, else from singlevector(singlevectorstartpos..), into coefficient csvcno's
// values ("cs"), its update array ("uc") or variable csvcno's solution array ("vc").
void mgvtcuv(std::string_view csvctp, int32_t csvcno, bool copyfromdouble, int32_t dimsinglevector,
             std::span<const float> singlevector, int32_t singlevectorstartpos, int32_t dimdoublevector,
             std::span<const double> doublevector, int32_t doublevectorstartpos, std::string& errmes);
