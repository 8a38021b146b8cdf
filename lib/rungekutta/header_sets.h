// The argument sets of a variable or an equation as the dimensions of a report header:
// kvreinf turns set numbers into per-dimension sizes, names and element-name status, and
// arguments_of adds the element names from the run's tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace header_sets {

// One entry per output slot.
struct dimensions {
    std::vector<int64_t> hadimsizes;
    std::vector<std::string> hasetnames;  // 40 characters
    std::vector<int32_t> hasetnumbers;    // the argument's position, not the set number
    std::string haelementstatus;          // one letter per slot
    std::vector<int64_t> haelementaddress;
    std::vector<int64_t> haelementnumbers;
};

// Argument i (1..acdim) is set setnoarray(setstartpos + i - 1) of the set tables (all from
// entry 1); slots beyond acdim are size 1, unnamed, status 'u'. Fewer slots than arguments
// end the run (internal error).
void kvreinf(int32_t acdim, int32_t setstartpos, std::span<const int32_t> setnoarray,
             std::span<const int32_t> setsizearray, std::span<const std::string> setnamearray,
             std::span<const std::string> setelementstatusarray, std::span<const int32_t> setelementaddressarray,
             int32_t dimoutputarrays, dimensions& out, std::string& errmes);

// One dimension of a report header.
struct argument {
    std::string set;
    int64_t size = 1;
    std::vector<std::string> elements;  // empty when the names are not known
};

// The nind argument sets starting at stnp of the list stn (the equations' eqstn or the
// variables' vcstn), with their element names, from the run's model tables.
std::vector<argument> arguments_of(int32_t nind, int32_t stnp, std::span<const int32_t> stn, std::string& errmes);

}  // namespace header_sets
