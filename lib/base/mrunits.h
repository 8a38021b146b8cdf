// Units of the extra statements of the Command file.
#pragma once

#include <cstdint>

namespace mrunits {

struct module {
    int32_t infun = 0;  // unit of the Information file, 0 when there is none
    void reset() { *this = module(); }
};
module& vars();

}  // namespace mrunits
