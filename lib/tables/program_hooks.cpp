/*
 * Forwards library calls to functions that other layers or the generated program have stored in
 * slots. Each free function looks up its slot in `vars()` or `services()` and passes its arguments
 * on unchanged; an empty slot ends in `termination::error_stop` under the routine's upper-case
 * name. The three post-simulation queries also check the answer that comes back. Slots must
 * therefore be filled before the first call that needs them.
 */
#include "tables/program_hooks.h"

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace program_hooks {

table& vars() {
    static run_state::registered<table> t;
    return t;
}

// Replacements made by a test are dropped here, because the whole set is overwritten with the
// registered one, not with empty slots.
void service_slots::reset() { *this = library_services(); }

// A plain static, unlike the other two tables: `reset()` copies from it, so the registrations have
// to stay in place between runs.
service_slots& library_services() {
    static service_slots own;
    return own;
}

service_slots& services() {
    static run_state::registered<service_slots> s{library_services()};
    return s;
}

namespace {

// The slot, or a stop when nobody filled it.
template <class F>
const F* slot(const F& f, std::string_view caller, std::string& errmes) {
    // The result points into the caller's table, not at a copy, so it holds only while that slot
    // is not reassigned.
    if (f) return &f;
    fixed::assign(errmes, "E-Not supplied by this program");
    termination::error_stop(caller, "E-Not supplied by this program", termination::internal_error);
    // Null makes the callers skip the call should `error_stop` come back; invoking an empty
    // `std::function` would throw.
    return nullptr;
}

// The hook must set `ch` itself, since it is not cleared first. After trimming, "n   " passes,
// while "Y" or a blank for SSPOSTSIM stops with "E-Invalid value for SSPOSTSIM".
void status(const status_hook& hook, std::string_view caller, std::string_view column, int32_t number,
            std::string& ch, std::string& errmes) {
    auto f = slot(hook, caller, errmes);
    if (!f) return;
    (*f)(number, ch, errmes);
    // The mark is padded with blanks to the caller's length.
    if (const auto mark = fixed::trim(ch); mark == "y" || mark == "n") return;
    const std::string text = "E-Invalid value for " + std::string(column);
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, termination::internal_error);
}

}  // namespace

}  // namespace program_hooks

using program_hooks::services;
using program_hooks::slot;
using program_hooks::vars;

void mgctp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes) {
    if (auto f = slot(vars().mgctp, "MGCTP", errmes)) (*f)(csno, cvrp, cvdp, cvip, cscp, errmes);
}

void mgal1cv2(bool alloc, bool init, int32_t csno, std::string& errmes) {
    if (auto f = slot(vars().mgal1cv2, "MGAL1CV2", errmes)) (*f)(alloc, init, csno, errmes);
}

// mgal1c is mgal1cv2(1, 1, ...) by definition, so a program may leave it to the library.
void mgal1c(int32_t csno, std::string& errmes) {
    // Tested directly instead of through `slot`, which would stop on an empty hook. With both
    // allocation hooks empty, the stop names MGAL1CV2.
    if (vars().mgal1c) {
        vars().mgal1c(csno, errmes);
    } else {
        mgal1cv2(true, true, csno, errmes);
    }
}

void mgda1c(int32_t csno, std::string& errmes) {
    if (auto f = slot(vars().mgda1c, "MGDA1C", errmes)) (*f)(csno, errmes);
}

void mgutp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp, std::string& errmes) {
    if (auto f = slot(vars().mgutp, "MGUTP", errmes)) (*f)(csno, cvrp, cvdp, errmes);
}

void mgvtp(int32_t vcno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes) {
    if (auto f = slot(vars().mgvtp, "MGVTP", errmes)) (*f)(vcno, cvrp, cvdp, cvip, cscp, errmes);
}

void mrsstp(int32_t setno, std::string& ch, std::string& errmes) {
    program_hooks::status(vars().mrsstp, "MRSSTP", "STPOSTSIM", setno, ch, errmes);
}

void mrsssp(int32_t ssno, std::string& ch, std::string& errmes) {
    program_hooks::status(vars().mrsssp, "MRSSSP", "SSPOSTSIM", ssno, ch, errmes);
}

void mrscsp(int32_t csno, std::string& ch, std::string& errmes) {
    program_hooks::status(vars().mrscsp, "MRSCSP", "CSPOSTSIM", csno, ch, errmes);
}

void kveqn1(int32_t eqnum, std::string& text, int32_t& ltext, std::string& errmes) {
    if (auto f = slot(vars().kveqn1, "KVEQN1", errmes)) (*f)(eqnum, text, ltext, errmes);
}

void mgpcuv(const program_hooks::range_check& request, bool& rtsiok, bool& contsi, std::string& errmes) {
    if (auto f = slot(services().mgpcuv, "MGPCUV", errmes)) (*f)(request, rtsiok, contsi, errmes);
}

void mgwcuvv(const program_hooks::value_write& request, std::string& errmes) {
    if (auto f = slot(services().mgwcuvv, "MGWCUVV", errmes)) (*f)(request, errmes);
}

void mg1datcv(int32_t vcno, std::span<const float> values, int32_t startpos, std::string& errmes) {
    if (auto f = slot(services().mg1datcv, "MG1DATCV", errmes)) (*f)(vcno, values, startpos, errmes);
}

void mgrwcsscr(std::string_view action, int32_t thiscsno, std::string& errmes) {
    if (auto f = slot(services().mgrwcsscr, "MGRWCSSCR", errmes)) (*f)(action, thiscsno, errmes);
}
