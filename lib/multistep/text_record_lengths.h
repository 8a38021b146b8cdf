// The record lengths of the updated text data files, in characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// flrls(f) is raised to the rddrls of every READ in spreadsheet order ("s") from file f,
// then every positive figure becomes 16 characters per value plus one. All arrays from
// entry 1 (numrd READs, numfl files). The conversion is made once per run: a later call (the
// first subinterval redone by automatic accuracy meets the first pass again) changes nothing,
// where converting again would multiply the lengths by 16 each time, until they overflow.
void mgrlut(int32_t mmnrd, int32_t numrd, std::span<const std::string> rdtxor, std::span<const int32_t> rdfln,
            std::span<const int32_t> rddrls, int32_t mmnfl, int32_t numfl, std::span<int32_t> flrls,
            std::string& errmes);
