// Reading the sets of an earlier run from its BCV file: sizes, names, kinds, the subsets with
// their maps and the element names, into the model's set and subset tables and element store.
// The driver has checked the file's counts against the model (mgntb1) and grown the tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The set and subset tables from the BCV file on bcvun (numstf sets on it; pvinc6 nssmp
// subset-map entries). tempszub (at least numstf entries) receives the sets' size bounds;
// neltf the number of element names of the sets whose names are known. The header-array echo
// is on afterwards exactly when echo1.
void mgrtb1(int32_t bcvun, int32_t numstf, std::span<int32_t> tempszub, bool echo1, int32_t& neltf,
            std::string& errmes);

// The element status, positions and names of the model's sets from the BCV file.
void mgrtb2(int32_t bcvun, bool echo1, std::string& errmes);

// What the BCV file says of its sets from first_set and its subsets from first_subset on
// (labels, intertemporal stems, post-simulation letters) and the long names of all its
// elements, each when the file has it; after mgrtb2.
void read_set_descriptions(int32_t bcvun, int32_t first_set, int32_t first_subset, bool echo1, std::string& errmes);
