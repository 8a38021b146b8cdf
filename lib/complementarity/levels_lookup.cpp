// Levels values of complementarity variables.
#include "complementarity/levels_lookup.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

// The position of a variable's block is not stored anywhere; it is found by adding up the
// component counts of the condensed and backsolved variables with a levels coefficient that come
// before it. With blocks of 3 and 4 components ahead, offset is 7, so component 1 is at position 8
// and is read from levar[7].
void mgcplv(int32_t csno, bool cmpres, int32_t ncomp, std::span<const float> levar, std::span<double> rcmemx,
            int32_t rcmxsk, const complementarity::levels_layout& t, std::span<const int32_t> cmpwk1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPLV"};
    kv_callinfo::call_frame frame(name);
    auto stop = [&](std::string_view text) { error_text::stop_with_errmes("MGCPLV", text, termination::internal_error, errmes); };
    // The links of the complementarity's levels coefficient (CPIN) to its variable (CSDI) and
    // back (VCLV) come from the table file, each checked alone as it is read.
    auto refuse = [&](std::string_view headers, std::string_view why, std::string_view text) {
        kv_output::kv_to_out('t', 0, " %% Headers ", headers, " of the auxiliary table file: coefficient ",
                             std::to_string(csno), " of a complementarity ", why, "; the table file is damaged.");
        error_text::stop_with_errmes("MGCPLV", text, termination::reached_by_input, errmes);
    };
    // This only shows that the coefficient belongs to some variable. The search below goes by
    // vclev and does not compare the variable it finds with the number in csdif.
    if (csno < 1 || csno > static_cast<int32_t>(t.csdif.size()) || t.csdif[static_cast<std::size_t>(csno - 1)] < 1) {
        refuse("'CPIN' and 'CSDI'", "holds the levels of no variable", "E-Unexpected CSDIF");
    }
    // The sum is taken in 64 bits, so a large ncomp plus rcmxsk cannot wrap and pass the test.
    if (ncomp < 0 || rcmxsk < 0 || static_cast<int64_t>(rcmemx.size()) < static_cast<int64_t>(ncomp) + rcmxsk) stop("E-DRCMX too small");
    const std::size_t numvc = std::min({t.vcstat.size(), t.ncp.size(), t.vclev.size()});
    int64_t offset = 0;
    bool found = false;
    for (std::size_t v = 0; v < numvc; ++v) {
        const char s = t.vcstat[v];
        // Skipped variables add nothing to offset, because they have no block in the packed array.
        if ((s != 'c' && s != 'b') || t.vclev[v] == 0) continue;
        if (t.vclev[v] == csno) {
            found = true;
            break;
        }
        offset += t.ncp[v];
    }
    if (!found) {
        refuse("'CSDI' and 'VCLV'", "is not the levels coefficient (VCLV) of a condensed or backsolved variable",
               "E-VCSN not found in VCLEV");
    }
    if (cmpres && static_cast<int32_t>(cmpwk1.size()) < ncomp) stop("E-DRCMX too small");
    for (int32_t i = 1; i <= ncomp; ++i) {
        // cmpwk1 counts within the variable's block, not within levar: with offset 7, the entries
        // 2 and 5 give positions 9 and 12.
        const int64_t pos = offset + (cmpres ? cmpwk1[static_cast<std::size_t>(i - 1)] : i);
        // The packed array comes from the run's own tables; a position outside it is a table fault.
        if (pos < 1 || pos > static_cast<int64_t>(levar.size())) stop("E-Levels position outside PRELEV");
        rcmemx[static_cast<std::size_t>(rcmxsk + i - 1)] = static_cast<double>(levar[static_cast<std::size_t>(pos - 1)]);
    }
}
