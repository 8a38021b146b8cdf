#include "tables/mrmgcom1.h"

namespace mrmgcom1 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static variables v;
    return v;
}

}  // namespace mrmgcom1
