// The text naming one column of the LHS in the messages that list matrix entries.
#pragma once

#include <cstdint>
#include <string>

// The variable and the elements of the component of LHS column lhscolnumber (1 to the
// number of endogenous components), cut to coldesc's size; lencoldesc its used length.
void mglhscoldesc(int32_t lhscolnumber, std::string& coldesc, int32_t& lencoldesc, std::string& errmes);
