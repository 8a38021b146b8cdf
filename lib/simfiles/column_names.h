// Names of the columns of the condensed left-hand side for messages.
#pragma once

#include <cstdint>
#include <string>

// The text naming column colno (1..TOTROW) of the condensed LHS, whose columns run over the
// endogenous components of the condensed variables in variable order (ENDLST gives the
// component numbers of partly endogenous variables): the variable's name with the element
// names of the component in parentheses, each in double quotes as in a row's text, or
// element numbers where the set's elements are not known. chr (160 characters) gets the text, lchar its length. Least form: the tables
// are read from the run's condensed-system tables (pvinc1, pvinc5::endlst) and the model's
// sets (mrmgcom1, pvinc3). A column beyond the last variable ends the run.
void eqdvlh(int32_t colno, std::string& chr, int32_t& lchar, std::string& errmes);
