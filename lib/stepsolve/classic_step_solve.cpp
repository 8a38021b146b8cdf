// Until the classic road is built, a run that chooses it stops before its first solve.
#include "stepsolve/classic_step_solve.h"

#include "base/error_text.h"
#include "base/kv_output.h"
#include "base/termination.h"

void mgsim(mgsim_kv::step_arguments& a) {
    kv_output::say(" %% The classic LU road (\"KorvineLU = no ;\") is not available in this release.");
    error_text::stop_with_errmes("MGSIM", "E-KorvineLU = no is not available", termination::ordinary_error,
                                 a.errmes);
}
