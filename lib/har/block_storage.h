// The stop for a block whose extents leave the storage that holds it: the extents a run
// gives a coefficient come from the model's description files, the storage from the program,
// so a block beyond its storage means the two do not belong together.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace block_storage {

// Says which header of which file (and its long name, unless blank) and which description to
// mend, then stops the run as the user's error with "E-Block of header '<header>' outside the
// array: <detail>".
[[noreturn]] void beyond_storage(std::string_view caller, int32_t unit, std::string_view header, std::string_view lname,
                          const std::string& detail);

}  // namespace block_storage
