/*
 * Sizes the condensed system by running three table routines in sequence, since the offsets and
 * totals of the last are built from the ncp and neq that the first two fill.
 */
#include "equations/system_layout.h"

#include "base/memory_checks.h"
#include "equations/condensed_layout.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

void mgpreq(int32_t mmncol, int32_t mmnrow, int32_t& totcol, int32_t& totrow, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    mgobsz(t.numvc, t.vcnind.store(), t.vcstn.store(), t.vcpgch.store(), t.ssz.store(), t.ncp.store(), errmes);
    mgobsz(t.numeq, t.eqnind.store(), t.eqstn.store(), t.eqpgch.store(), t.ssz.store(), t.neq.store(), errmes);
    int64_t columns = 0;
    int64_t rows = 0;
    mgrcbf(t.numvc, t.ncp.store(), t.vcstat.store(), t.numeq, t.neq.store(), t.eqstat.store(), t.colbf.store(),
           t.rowbf.store(), columns, rows, errmes);
    // The totals are held in 64 bits until compared with the capacities and narrowed only
    // afterwards.
    incpar(rows, mmnrow, "MMNROW", errmes);
    incpar(columns, mmncol, "MMNCOL", errmes);
    totcol = static_cast<int32_t>(columns);
    totrow = static_cast<int32_t>(rows);
}
