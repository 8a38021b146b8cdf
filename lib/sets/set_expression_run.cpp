/*
 * Works out how large a set defined by an expression is and, where possible, which names it holds.
 * One shape is recognised first: a single complement whose subtracted set has no names, which is
 * settled by subtracting sizes or refused. Other expressions go to the evaluator mgstexp, which
 * leaves the names on its stack; the outcome carries only their start position to the naming step.
 */
#include "sets/set_expression_run.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "model/set_expressions.h"
#include "statements/set_expression_eval.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

constexpr std::string_view caller = "MGST";

// BIG - LIT where LIT has no names but BIG has: only the size can be known.
bool unknown_names_complement(int32_t setno, int32_t& bigsetno, int32_t& litsetno, std::string& errmes) {
    auto& x = mgbas1::setexp();
    auto& m = mrmgcom1::vars();
    // A plain complement is three terms: set, operator, set, where a positive entry is a set
    // number. With another count of terms both numbers keep the caller's 0.
    if (x.ntermssetexp(setno) != 3) return false;
    const int32_t skip = mgbas1::setexp_term_skip(setno, errmes);
    bigsetno = x.setexparray(skip + 1);
    litsetno = x.setexparray(skip + 3);
    return bigsetno > 0 && litsetno > 0 && x.setexparray(skip + 2) == mgbas1::complementint &&
           m.stelst(litsetno) == "u" && m.stelst(bigsetno) != "u";
}

std::string name_of(int32_t setno) { return std::string(fixed::trim(mrmgcom1::vars().stnam(setno))); }

// BIG - LIT whose names cannot be worked out, though the description files ask for them or
// for a kind of set that such a complement cannot be: the files must change.
[[noreturn]] void refuse_complement(int32_t setno, int32_t big, int32_t lit, const std::string& what,
                                    std::string_view text) {
    kv_output::kv_to_out('t', 0, "\\\\n %% Set '", name_of(setno), "' of the description files ",
                         mgbas1::description_files(), " is set '", name_of(big), "' without set '", name_of(lit),
                         "', ", what, ".\\\\n (Run the program with description files that define it otherwise.)");
    termination::error_stop(caller, text, termination::reached_by_input);
}

}  // namespace

void mgst_set_expression(int32_t setno, set_expression_outcome& outcome, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGST_SET_EXPRESSION"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    // Cleared first, so that a reused outcome cannot carry names_on_stack or a stack position over
    // from another set.
    outcome = set_expression_outcome();
    int32_t big = 0;
    int32_t lit = 0;
    if (unknown_names_complement(setno, big, lit, errmes)) {
        // Without LIT's names nothing tells which names of BIG remain, so the new set must itself
        // be declared nameless.
        if (m.stelst(setno) != "u") {
            kv_output::kv_to_out('t', 0, "BIGSETNO=", std::to_string(big), ", LITSETNO=", std::to_string(lit), ",\\\\n STELST(BIGSETNO)=",
                                 m.stelst(big), ", STELST(LITSETNO)=", m.stelst(lit));
            kv_output::kv_to_out('t', 0, "STELST(SETNO)=", m.stelst(setno), ", SETNO=", std::to_string(setno));
            refuse_complement(setno, big, lit,
                              "whose names are not known, but its names are to be worked out from theirs",
                              "E-Expect stelstUnknown");
        }
        if (m.sttp(big) != "n" || m.sttp(lit) != "n") {
            refuse_complement(setno, big, lit, "whose names are not known, and one of them is intertemporal",
                              "E-Expect Non-Intertemporal sets");
        }
        // Sizes 10 and 3 give 7, the true count when LIT lies wholly inside BIG. names_on_stack
        // stays false, which makes expression_size change name code "E" to "u".
        outcome.size = m.ssz(big) - m.ssz(lit);
        return;
    }
    // doelements asks for the names as well as the size.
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
