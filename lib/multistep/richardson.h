// Richardson extrapolation of the two or three multi-step solutions of one component to an
// infinite number of steps, the accuracy code (3 to 18) of three solutions, and the number
// of significant figures to which two values agree.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// What the extrapolation reads of the run: the solution method ("euler" counts steps as
// they are, every other method their squares), the figures single precision holds and the
// figures required (0 none).
struct extrapolation_setting {
    std::string_view method = "euler";
    int32_t machf = 6;
    int32_t reqf = 0;
};

// Whose three solutions are compared: component `component` of coefficient `number` (kind
// "cs", its updated values) or of result variable `number` (kind "vb"); a blank kind names
// none. Only the line of a run that cannot compare them names it.
struct compared_values {
    std::string_view kind;
    int32_t number = 0;
    int32_t component = 0;
};

// The text of accuracy code 1..18, blank-padded to 47 characters.
std::string_view accuracy_code_text(int32_t code);

}  // namespace multistep

// extrapresult from sol1..sol3 of the mstsl(1..nmstsl)-step calculations (nmstsl 2 or 3,
// otherwise extrapresult is left as it is). With three solutions a code that distrusts the
// extrapolation replaces it by the mean (9, 10, 14, 15) or by sol3 (11..13, 16..18), unless
// debug option 194 (any code), 196 (11, 16) or 195 (12, 13, 17, 18) keeps it.
void mgrex1(int32_t nmstsl, std::span<const int32_t> mstsl, double sol1, double sol2, double sol3,
            const multistep::extrapolation_setting& setting, double& extrapresult, std::string& errmes,
            const multistep::compared_values& of = {});

// Accuracy code `result` of three solutions, with nfig the figures to which their pairwise
// extrapolations agree (-1 for codes 5 and 6) and lnfig the same for the levels of a
// percentage-change component (vtp 'p'). nsol must be 3. Solutions whose figures of agreement
// cannot be found (not numbers, or extrapolations past the range of single precision) end the
// run as the user's error, with a line naming `of`.
void mgtds(int32_t nsol, std::span<const int32_t> mstsl, float sol1, float sol2, float sol3,
           const multistep::extrapolation_setting& setting, int32_t& result, int32_t& nfig, char vtp,
           int32_t& lnfig, std::string& errmes, const multistep::compared_values& of = {});

// nfig (0..machf): significant figures to which val1 and val2 agree. An infinite reference
// gives 0 and leaves the warning "W-Implied floating point overflow ..." in errmes.
void mgnfa(float val1, float val2, int32_t machf, int32_t& nfig, std::string& errmes);
