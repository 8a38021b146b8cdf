/*
 * Carries out a single extra statement by passing it to the executor for its action code, and
 * records in lsactp and lsacno what was done last. For SET and SUBSET, igtbn turns the statement
 * number into the set or subset number; subset_action then picks among three subset executors.
 * Unknown codes and kinds go to fatal as internal errors.
 */
#include "driver/extra_actions.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "driver/statement_dispatch.h"
#include "sets/intertemporal_subsets.h"
#include "sets/set_statement.h"
#include "sets/subset_statements.h"
#include "simfiles/transfer_headers.h"
#include "statements/statement_text.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller_label = "MGDEAC";

// An extra SUBSET statement by its kind and the kind of its small set.
void subset_action(int32_t igno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const int32_t s = m.igtbn(igno);
    // Kind "C" is settled first; the set kind is looked up only for the other subsets.
    if (m.sstp(s) == "C") return mgssc(igno, errmes);
    const std::string& settp = m.sttp(m.ssltsn(s));
    if (settp == "n") return mgniss(igno, errmes, true);
    if (settp == "i") return mgiss(igno, errmes);
    statement_text::fatal(caller_label, "E-Unexpected SETTP: " + settp, termination::internal_error, errmes);
}

}  // namespace

void mgdeac(std::string_view caller, std::string_view actp, int32_t igno, bool lowmem, bool sertab, bool doud,
            std::string& lsactp, int32_t& lsacno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGDEAC"};
    kv_callinfo::call_frame frame(name);
    using statement_text::fatal;
    // Tested before lsactp is touched, so a refused call has recorded no action.
    if (lowmem) return fatal(caller_label, "E-Cannot work when LOWMEM is true", termination::internal_error, errmes);
    fixed::assign(lsactp, actp);
    if (actp == "rd" || actp == "wr" || actp == "ds") {
        mgdorwd(igno, errmes);
        if (actp == "wr") {
            lsacno = igno;
        } else {
            // Replaces the code stored above, which would otherwise leave "rd" or "ds" as the last
            // action.
            fixed::assign(lsactp, "??");
        }
    } else if (actp == "st") {
        lsacno = mrmgcom1::vars().igtbn(igno);
        mgst(caller, igno, sertab, errmes);
    } else if (actp == "ss") {
        lsacno = mrmgcom1::vars().igtbn(igno);
        subset_action(igno, errmes);
    } else if (actp == "tr") {
        mgtrhd("pv", igno, doud, errmes);
    } else {
        fatal(caller_label, "E-Unexpected ACTP: " + std::string(actp), termination::internal_error, errmes);
    }
}
