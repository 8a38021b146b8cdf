// Strings and set mappings as text data arrays: the "how much data" line and one line per
// string or per domain element, on a unit (0: the terminal).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Strings arrst .. arrst + nput - 1 (from 1) of arr, characters 1..chl of each; entrylen is
// the declared length of the entries. A bad count or length ends the run.
void txwcar(int32_t unit, std::span<const std::string> arr, int32_t entrylen, int32_t arrst, int32_t nput,
            int32_t chl, bool wrhdln, std::string_view header, std::string_view lname, std::string& errmes);

namespace strings_text {

// The set tables wrmptx reads (entry s - 1 for set s, entry p - 1 for store position p).
// elad(s) below 1: the names of set s are not available.
struct set_tables {
    std::span<const int32_t> ssz;
    std::span<const std::string> stnam;
    std::vector<int32_t> elad;
    std::span<const std::string> stel;
};

// The tables of the model: mrmgcom1 sizes and names, the pvinc3 element store; a set whose
// names are not known (stelst not "k") gets elad 0.
set_tables model_set_tables();

}  // namespace strings_text

// The mapping mapnam from set domstn to set codstn: the image of domain element i is
// mapint(mapisk + i) (from 1). wrtp "i" writes element numbers, "c" element names.
void wrmptx(std::string_view wrtp, int32_t outun, std::string_view mapnam, std::span<const int32_t> mapint,
            int32_t mapisk, int32_t domstn, int32_t codstn, const strings_text::set_tables& sets,
            std::string& errmes);
