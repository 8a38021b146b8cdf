// The element part of a set description read back from a simulation file: each set's
// element status ("ELST"), the position of its first name ("ELAD", or counted over the sets
// whose names are known) and the names ("STEL"), checked against the sets' sizes and the
// element store before anything is stored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The tables the elements go to: numst sets of sizes stsz; elad and stelst are the sets' entries
// (at least numst each, the capacity named dname), stel the store (its size the capacity mmel,
// named dname2).
struct set_element_tables {
    int32_t numst = 0;
    std::span<const int32_t> stsz;
    std::span<int32_t> elad;
    std::span<std::string> stelst;
    std::string_view dname = "MMNST";
    std::span<std::string> stel;
    std::string_view dname2 = "MMEL";
};

// Reads the element part from the file on lunit of style readtype: "ha" through the header
// index, "4b" by its tags (STEL, else one "Eddd" run per set of known names). avail: the names
// were on the file; eladfound: so were the positions; sizestel: the number of names. Errors
// come back in errmes.
void rdste2(int32_t lunit, std::string_view readtype, set_element_tables& t, bool& eladfound, bool& avail,
            int32_t& sizestel, std::string& errmes);
