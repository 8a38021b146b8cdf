// What the combination and the extrapolation share about the result variables (the
// condensed and backsolved variables of pvinc1, in result order): their type letters, the
// total of their components, and the arithmetic check of one component, named as
// name(elements).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace multistep {

// The type letter of result variable v ("p", "c", "n" or another), ' ' when blank.
char result_type(int32_t v);

// The sum of the component counts of the numbvc result variables.
int32_t result_components(std::string& errmes);

// Reads the floating-point flags after the computation of component cmpno of result
// variable vcno; a problem is reported after mesln1 and mesln2 and the component's name,
// and cleared; fatal comes back true when such problems end the run.
void check_result_component(std::string_view mesln1, std::string_view mesln2, int32_t vcno, int32_t cmpno,
                            bool& fatal, std::string& errmes);

}  // namespace multistep
