#include "base/mgdebg.h"

namespace mgdebg {

switches& vars() {
    static switches s;
    return s;
}

}  // namespace mgdebg
