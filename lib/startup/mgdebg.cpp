/*
 * Keeps one set of debug switches that callers of vars share.
 */
#include "startup/mgdebg.h"

namespace mgdebg {

switches& vars() {
    static switches s;
    return s;
}

}  // namespace mgdebg
