#include "base/mrunits.h"

namespace mrunits {

module& vars() {
    static module m;
    return m;
}

}  // namespace mrunits
