#include "tables/run_options.h"

namespace mgbas1 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static variables v;
    return v;
}

}  // namespace mgbas1

namespace mgmemwf {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static variables v;
    return v;
}

}  // namespace mgmemwf
