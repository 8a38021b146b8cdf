/*
 * Keeps one instance of each table group in a function-local static, built on the first vars()
 * call and handed out by reference, so all callers share it. reset() assigns a default-built
 * object, returning every field to its header default.
 */
#include "model/mrmgcom1.h"

namespace mrmgcom1 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static variables v;
    return v;
}

}  // namespace mrmgcom1

namespace pvinc3 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static variables v;
    return v;
}

}  // namespace pvinc3

namespace pvinc6 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static variables v;
    return v;
}

}  // namespace pvinc6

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
