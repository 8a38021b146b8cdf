/*
 * Holds four independent work arrays, one namespace each, whose single state object is created on
 * first use and registered with the run state. Allocation and most releases go through the shared
 * storage helpers, which receive the state object, the routine's name for messages and the field
 * that records the size.
 */
#include "model/work_arrays.h"

#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "tables/storage.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;
namespace storage = mrmgcom1::storage;

namespace pvinc8 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void allcow(std::string_view action, int32_t n1, std::string& errmes) {
    static const routine_name name{"ALLCOW"};
    call_frame frame(name);
    storage::renewing(vars(), "ALLCOW", action, n1, vars().drcow, errmes);
}

}  // namespace pvinc8

namespace kvcwk {

// Assigning a fresh object also restores the column's text width of lcwork characters, which comes
// from the member's initializer.
void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void kvacw(int32_t n1, std::string& errmes) {
    static const routine_name name{"KVACW"};
    call_frame frame(name);
    storage::plain(vars(), "KVACW ", n1, vars().dcwork, errmes);
}

void kvdcw(std::string& errmes) {
    static const routine_name name{"KVDCW"};
    call_frame frame(name);
    storage::release(vars(), "KVDCW ", errmes);
}

}  // namespace kvcwk

namespace kviwk {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void kvaiw(int32_t n1, std::string& errmes) {
    static const routine_name name{"KVAIW"};
    call_frame frame(name);
    storage::plain(vars(), "KVAIW ", n1, vars().diwork, errmes);
}

void kvdiw(std::string& errmes) {
    static const routine_name name{"KVDIW"};
    call_frame frame(name);
    storage::release(vars(), "KVDIW ", errmes);
}

}  // namespace kviwk

namespace kvrwk {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// Shares rwork and drwork with kvarwi8; the two differ only in the width of the size they accept.
void kvarw(int32_t n1, std::string& errmes) {
    static const routine_name name{"KVARW"};
    call_frame frame(name);
    storage::plain(vars(), "KVARW ", int64_t{n1}, vars().drwork, errmes);
}

void kvarwi8(int64_t n1, std::string& errmes) {
    static const routine_name name{"KVARWI8"};
    call_frame frame(name);
    storage::plain(vars(), "KVARWI8", n1, vars().drwork, errmes);
}

// Clears the column directly instead of going through storage::release, so a missing rwork passes
// quietly. drwork keeps its last value, so it does not tell whether rwork exists.
void kvdrw(std::string& /*errmes*/) { vars().rwork.clear(); }

}  // namespace kvrwk
