#include "driver/run_startup.h"

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/mgrun1.h"
#include "base/release_info.h"
#include "base/termination.h"
#include "base/thread_settings.h"
#include "cmdfile/cmf_parameters.h"
#include "driver/run_order.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "startup/start_up.h"
#include "tables/run_options.h"

namespace run_startup {

namespace {

constexpr int32_t local_dim_other_words = 15;

// The root of the call trace; it stays on the stack for the whole run.
const kv_callinfo::routine_name program_root{"MG_PROGRAM", 1};

}  // namespace

void set_identity(const identity& id) {
    auto& b = mgbas1::vars();
    b.ismgprog = true;
    b.ispravol = false;
    fixed::assign(b.axsfil, id.program);
    fixed::assign(b.axtfil, id.program);
    // The start-up takes the run's start again; a run that ends before it (a malformed
    // "--trace" switch) still reports the time it took, not the time since year 0.
    std::string errmes = fixed::blanks(70);
    auto& kv = kvbas1_variables::vars();
    kvielaps(kv.runstartyear, kv.runstartdayno, kv.runstartsecondsno, errmes);
    kv_callinfo::init_callinfo(0.05f, false, 55);
    kv_callinfo::callinfo_push(program_root);
    mgipfl();
}

void set_start_values() {
    auto& kv = kvbas1_variables::vars();
    kv.putcv_write_log_report = true;
    kv.pgmaxotherwordscommandline = local_dim_other_words;
    mgrun1::vars().wrcvl = false;
    mgrun1::counters().reset();
    mgdebg::vars().reset();
    mgbas1::cmf().reset();
    mslave::vars().reset();
}

void library_startup(const identity& id, std::string& errmes) {
    auto& kv = kvbas1_variables::vars();
    kvstrt(id.prognv, id.years, true, false, "REVERI", 41000, errmes);
    thread_settings::settle_openmp();
    kv_echo_omp_info(errmes);
    if (kv.pgmaxotherwordscommandline > local_dim_other_words) {
        termination::error_stop("REVERI", "E-LocalDimOtherWords too small", 15300);
    }
}

}  // namespace run_startup
