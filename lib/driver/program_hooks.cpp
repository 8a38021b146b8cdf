/*
 * Gives library code plain global functions that forward to callables held in one shared table.
 * Each looks up its slot at the moment of the call, so a slot filled or replaced later takes
 * effect at the next call. An empty slot ends in an error stop carrying the hook's upper-case
 * name.
 */
#include "driver/program_hooks.h"

#include "base/termination.h"

namespace program_hooks {

table& vars() {
    // Built on the first call, so code running before main can already fill slots, whatever the
    // order of static initialisation.
    static table t;
    return t;
}

namespace {

// The slot, or a stop when nobody filled it.
template <class F>
const F* slot(const F& f, std::string_view caller) {
    if (f) return &f;
    termination::error_stop(caller, "E-Not supplied by this program", termination::internal_error);
    // Null makes the forwarding functions skip the call should error_stop return.
    return nullptr;
}

}  // namespace

}  // namespace program_hooks

using program_hooks::slot;
using program_hooks::vars;

void mgal1cv2(bool alloc, bool init, int32_t csno, std::string& errmes) {
    if (auto f = slot(vars().mgal1cv2, "MGAL1CV2")) (*f)(alloc, init, csno, errmes);
}

void mgal1c(int32_t csno, std::string& errmes) {
    // Goes through the other hook, so an empty slot is reported as MGAL1CV2.
    mgal1cv2(true, true, csno, errmes);
}

void mgda1c(int32_t csno, std::string& errmes) {
    if (auto f = slot(vars().mgda1c, "MGDA1C")) (*f)(csno, errmes);
}

void mgrwcsscr(std::string_view action, int32_t thiscsno, std::string& errmes) {
    if (auto f = slot(vars().mgrwcsscr, "MGRWCSSCR")) (*f)(action, thiscsno, errmes);
}

void mgpcuv(const program_hooks::range_check& request, bool& rtsiok, bool& contsi, std::string& errmes) {
    if (auto f = slot(vars().mgpcuv, "MGPCUV")) (*f)(request, rtsiok, contsi, errmes);
}

void mgwcuvv(const program_hooks::value_write& request, std::string& errmes) {
    if (auto f = slot(vars().mgwcuvv, "MGWCUVV")) (*f)(request, errmes);
}

void mg1datcv(int32_t vcno, std::span<const float> values, int32_t startpos, std::string& errmes) {
    if (auto f = slot(vars().mg1datcv, "MG1DATCV")) (*f)(vcno, values, startpos, errmes);
}
