// The run's duplicate-header policy and the record of duplicate headers met.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace duplicate_headers {

struct module {
    std::string first_file = std::string(512, ' ');  // first file found with duplicates
    void reset() { *this = module(); }
};
module& vars();

}  // namespace duplicate_headers

// Action "s" sets the policy (`dupfat`: "d", "k", "w", "i") and the occurrence (`dupocc`:
// "y", "n", blank keeps it); "o" records duplicates on unit `dupun` and returns the policy;
// "?" returns policy and occurrence; "m" gives the end-of-run warning.
void kvdphs(std::string_view action, char& dupfat, char& dupocc, int32_t dupun, std::string& errmes);
