// The count of subtotal statements before the run sets up its storage.
#include "closure/subtotal_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "extra/statement_store.h"
#include "support/run_state.h"

namespace {

using statement_store_test::store_of;

class SubtotalCount : public run_state::test {};

TEST_F(SubtotalCount, UnusedSubtotalStatementsOfASimulation) {
    // Only the first and third statements count: letter case does not matter, "subtotals" is a
    // different keyword, and the last one is marked as used below.
    kvcm::statement_store store = store_of({"subtotal xcrop = crops ;", "shock xcrop = 1 ;", "Subtotal ycost = costs ;",
                                            "subtotals file = no ;", "subtotal zdock = used ;"});
    // A negative entry marks a statement as used.
    store.cmst[4] = -store.cmst[4];  // taken by a reader already
    std::string errmes = fixed::blanks(80);
    // Starting from -1 shows that mgcsbt sets the count itself.
    int32_t nsubto = -1;
    mgcsbt(true, true, nsubto, errmes, store);
    EXPECT_EQ(nsubto, 2);
    mgcsbt(true, false, nsubto, errmes, store);
    EXPECT_EQ(nsubto, 0) << "no simulation";
    mgcsbt(false, true, nsubto, errmes, store);
    EXPECT_EQ(nsubto, 0) << "no Command file";
}

}  // namespace
