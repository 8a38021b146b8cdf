// The element names that the model compiler knows, moved at start-up from the table file
// into a scratch direct-access file (one 52-character record per store position: name and
// long name), from there into the element-name store, and the sets with names marked known.
#pragma once

#include <cstdint>
#include <string>

#include "tables/column.h"

// Reads ELAD, STEL and LSTL from the table file on axtun and writes the scratch file on a
// new pool unit el2un. An open failure returns "E-EL2UN not open".
void mgrfe(int32_t axtun, int32_t mmnst, int32_t numst, const mrmgcom1::column<std::string>& stelst,
           mrmgcom1::column<int32_t>& elad, const mrmgcom1::column<int32_t>& szub, int32_t& el2un,
           std::string& errmes);

// Allocates the element-name store, loads it from the scratch file and deletes the file.
void mgtem(int32_t mmnst, int32_t numst, const mrmgcom1::column<std::string>& stelst,
           const mrmgcom1::column<int32_t>& elad, const mrmgcom1::column<int32_t>& szub, int32_t el2un,
           std::string& errmes);

// Every set status other than "u" becomes "k".
void mgmels(int32_t mmnst, int32_t numst, mrmgcom1::column<std::string>& stelst, std::string& errmes);
