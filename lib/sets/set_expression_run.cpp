#include "sets/set_expression_run.h"

#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "model/set_expressions.h"
#include "statements/set_expression_eval.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MGST";

// BIG - LIT where LIT has no names but BIG has: only the size can be known.
bool unknown_names_complement(int32_t setno, int32_t& bigsetno, int32_t& litsetno, std::string& errmes) {
    auto& x = mgbas1::setexp();
    auto& m = mrmgcom1::vars();
    if (x.ntermssetexp(setno) != 3) return false;
    const int32_t skip = mgbas1::setexp_term_skip(setno, errmes);
    bigsetno = x.setexparray(skip + 1);
    litsetno = x.setexparray(skip + 3);
    return bigsetno > 0 && litsetno > 0 && x.setexparray(skip + 2) == mgbas1::complementint &&
           m.stelst(litsetno) == "u" && m.stelst(bigsetno) != "u";
}

}  // namespace

void mgst_set_expression(int32_t setno, set_expression_outcome& outcome, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGST_SET_EXPRESSION"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    outcome = set_expression_outcome();
    int32_t big = 0;
    int32_t lit = 0;
    if (unknown_names_complement(setno, big, lit, errmes)) {
        if (m.stelst(setno) != "u") {
            kv_output::kv_to_out('t', 0, "BIGSETNO=", std::to_string(big), ", LITSETNO=", std::to_string(lit), ",\\\\n STELST(BIGSETNO)=",
                                 m.stelst(big), ", STELST(LITSETNO)=", m.stelst(lit));
            kv_output::kv_to_out('t', 0, "STELST(SETNO)=", m.stelst(setno), ", SETNO=", std::to_string(setno));
            termination::error_stop(caller, "E-Expect stelstUnknown", termination::internal_error);
        }
        if (m.sttp(big) != "n" || m.sttp(lit) != "n") {
            termination::error_stop(caller, "E-Expect Non-Intertemporal sets", termination::internal_error);
        }
        outcome.size = m.ssz(big) - m.ssz(lit);
        return;
    }
    mgstexp_args args;
    args.setno = setno;
    args.doelements = true;
    mgstexp_result result;
    mgstexp(args, result, errmes);
    if (!result.doneok) {
        termination::error_stop(caller, "E-Expect DoneOK true [1]", termination::internal_error);
    }
    outcome.size = result.setsize;
    outcome.names_on_stack = true;
    outcome.neweltstart = result.neweltstart;
}
