// The MODEL REPORT: sizes of the model before and after condensation, the sizes of the
// condensed system that size the equation store, and the checks that they fit a default
// integer. Also each variable's argument sizes and multipliers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct mgapr2_sizes {
    int32_t xmnrow = 0;  // components of the condensed equations (rows)
    int32_t xmncol = 0;  // components of the condensed variables (columns)
    int32_t xmcomp = 0;  // largest component count of a condensed or backsolved variable
    double xmnrowdouble = 0;
    double xmncoldouble = 0;
    double xmcompdouble = 0;
};

// Without doeq every size is 0 and nothing is printed or checked.
void mgapr2(std::string_view caller, bool doeq, bool pgdsim, mgapr2_sizes& sizes, std::string& errmes);

// A rough size in words: "1234", "12 thousand", "3 million" (cut or blank-filled to the
// size of outputstring).
void kvrpsize(float inputreal, std::string& outputstring, std::string& errmes);
