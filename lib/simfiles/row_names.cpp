// Row texts from the condensed equation blocks.
#include "simfiles/row_names.h"

#include <span>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "tables/element_names.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

void kveqn0(int32_t eqnum, std::string& chr, int32_t& lchar, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVEQN0"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    if (m.numeq == 0) {
        const std::string text = "number " + std::to_string(eqnum);
        fixed::assign(chr, text);
        lchar = static_cast<int32_t>(text.size());
        return;
    }
    // Counts the rows of the status "c" blocks already passed. With blocks of 6 and 4 rows, row 8
    // fails 8 <= 6, before becomes 6, and the second block takes it as its component 2.
    int32_t before = 0;
    for (int32_t eq = 1; eq <= m.numeq; ++eq) {
        if (m.eqstat(eq) != "c") continue;
        const std::span<const int32_t> sets(m.eqstn.store().data() + m.eqstnp(eq) - 1,
                                            static_cast<std::size_t>(m.eqnind(eq)));
        // A block without argument sets keeps the empty product 1, so it has one row; a set of
        // size 0 gives the block no rows and the search passes it.
        int32_t rows = 1;
        for (const int32_t s : sets) rows *= m.ssz(s);
        if (eqnum <= before + rows) {
            component_text(m.eqnam(eq), sets, eqnum - before, m, pvinc3::vars(), ",", true, chr, lchar, errmes);
            return;
        }
        before += rows;
    }
    error_text::stop_with_errmes("KVEQN0", "E-EQBLNO problem no 1", termination::internal_error, errmes);
}
