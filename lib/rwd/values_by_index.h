// One value of a coefficient or variable at given argument positions, and positions in a
// small set carried up to a big set through the subset relation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using argument_positions = std::array<int32_t, 15>;

// The value of coefficient ("cs") or variable ("vc") csvcno at argarray (positions from 1 in
// each argument's set). isreal/isdouble tell which of realvalue/doublevalue was filled; an
// integer coefficient leaves both false and fills intvalue; a string coefficient fills none.
void mgget1vri(int32_t csvcno, std::string_view csvctp, const argument_positions& argarray, bool& isreal,
               bool& isdouble, float& realvalue, double& doublevalue, int32_t& intvalue, std::string& errmes);

// The string value of string coefficient csno at argarray (its stored length).
std::string string_value(int32_t csno, const argument_positions& argarray, std::string& errmes);

// The position in set bigsetno of the element at smallsetposno of set smallsetno, using
// subsets 1..numsstouse (the same set or one SUBSET statement).
void mgss2bs(int32_t smallsetposno, int32_t smallsetno, int32_t bigsetno, int32_t numsstouse,
             int32_t& bigsetposno, std::string& errmes);

// Position p of a small set carried through a subset chain of `steps` entries starting at
// chain[first]: steps > 0 map skips (ssmp(skip + p)), steps < 0 intertemporal subset
// numbers (p + ssios), 0 unchanged.
int64_t through_chain(int64_t p, int32_t steps, const int64_t* chain);
