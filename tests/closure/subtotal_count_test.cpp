// The count of subtotal statements before the run sets up its storage.
#include "closure/subtotal_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

kvcm::statement_store store_of(const std::vector<std::string>& statements) {
    kvcm::statement_store s;
    for (const std::string& text : statements) {
        s.cmst.push_back(static_cast<int32_t>(s.cmch.size()) + 1);
        s.cmch += text;
        s.cmen.push_back(static_cast<int32_t>(s.cmch.size()));
    }
    s.ncm = s.mmcm = static_cast<int32_t>(statements.size());
    s.mmcmch = static_cast<int32_t>(s.cmch.size());
    return s;
}

class SubtotalCount : public run_state::test {};

TEST_F(SubtotalCount, UnusedSubtotalStatementsOfASimulation) {
    kvcm::statement_store store = store_of({"subtotal xcrop = crops ;", "shock xcrop = 1 ;", "Subtotal ycost = costs ;",
                                            "subtotals file = no ;", "subtotal zdock = used ;"});
    store.cmst[4] = -store.cmst[4];  // taken by a reader already
    std::string errmes = fixed::blanks(80);
    int32_t nsubto = -1;
    mgcsbt(true, true, nsubto, errmes, store);
    EXPECT_EQ(nsubto, 2);
    mgcsbt(true, false, nsubto, errmes, store);
    EXPECT_EQ(nsubto, 0) << "no simulation";
    mgcsbt(false, true, nsubto, errmes, store);
    EXPECT_EQ(nsubto, 0) << "no Command file";
}

}  // namespace
