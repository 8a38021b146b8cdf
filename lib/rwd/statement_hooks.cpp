/*
 * Connects the shared program-hook table to the value-write and range-check routines, so code that
 * holds the table can call them through its slots. Each slot unpacks a request record into the
 * arguments its routine takes; install must run before either slot is used.
 */
#include "rwd/statement_hooks.h"

#include "driver/program_hooks.h"
#include "rwd/range_checks.h"
#include "rwd/value_writes.h"

namespace rwd_hooks {

void install() {
    auto& hooks = program_hooks::vars();
    hooks.mgwcuvv = [](const program_hooks::value_write& r, std::string& errmes) {
        mgwcuvv(r.csvctp, r.csvcno, r.writeto, r.wrun, r.headin, r.speclname, r.writetextarrayheading, r.writereal,
                errmes);
    };
    // The hook carries the two range-test settings as on/off: on is "updated" / "yes".
    hooks.mgpcuv = [](const program_hooks::range_check& r, bool& rtsiok, bool& contsi, std::string& errmes) {
        // A setting added to the request record reaches mgpcuv only if it is copied here too.
        range_checks::mgpcuv_args a;
        a.csno = r.csno;
        a.when = r.when;
        a.kstepa = r.kstepa;
        a.kmstsl = r.kmstsl;
        a.ksinta = r.ksinta;
        a.autacc = r.autacc;
        a.postsimpass3 = r.postsimpass3;
        a.silen = r.silen;
        a.minsil = r.minsil;
        a.minsfl = r.minsfl;
        a.udrtst = r.udrtst ? "u" : "n";
        a.inrtst = r.inrtst ? "y" : "n";
        mgpcuv(a, rtsiok, contsi, errmes);
    };
}

}  // namespace rwd_hooks
