// The LU48 choices of the classic road that the reuse of pivots decides.
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "equations/mgsin1.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/singularity_reports.h"

namespace classic_road {

void choose_reuse(call& c) {
    c.nd48a = true;
    c.modifypivotinfo = false;
    c.modifypivotinfoallabove = false;
}

void restore_pivot_information(call&) {}

bool reuse_records_written(const call&) { return false; }

stage structurally_singular(call& c) {
    mgsim_kv::print_singularity_report(c.strank, c.a.ludecomposetranspose);
    mgsin1::vars().lhsing = true;
    fixed::assign(c.a.errmes, "E-LHS structurally singular");
    termination::error_stop_may_return(caller_name, c.a.errmes, termination::ordinary_error);
    return stage::done;
}

}  // namespace classic_road
