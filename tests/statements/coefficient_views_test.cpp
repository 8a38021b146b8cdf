// The pointer slot through which the library addresses a coefficient or variable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statements/coefficient_views.h"
#include "statement_model.h"
#include "tables/run_options.h"

namespace {

// Checks which pointer slot mgptrdim picks from a quantity's kind, its number and the ispravol
// switch. The model is declared once; then each row sets the switch, calls mgptrdim with the slot
// zeroed and compares the result, so a call that leaves the slot alone cannot pass.
class PointerDimension : public statement_model::test {};

TEST_F(PointerDimension, BySortOfObjectAndProgram) {
    statement_model::add_sets({{"REG", {"north", "south"}}, {"COM", {"corn", "iron", "wool"}}});
    // Numbers follow this order: THREE is 3 and expects slot 3, while NAMES is 4 and expects slot
    // 1 despite its three argument sets.
    statement_model::add_coefficients(
        {{"SCALAR", {}}, {"ONE", {1}}, {"THREE", {1, 2, 1}}, {"NAMES", {1, 2, 1}, "s"}, {"COUNTS", {1, 2}, "i"}});
    statement_model::add_variables({{"pvar", {2, 1}}});
    struct row {
        const char* csvctp;
        int32_t number;
        bool interpreter;
        int32_t slot;
    };
    const std::vector<row> rows{
        {"cs", 1, false, 1}, {"cs", 2, false, 1}, {"cs", 3, false, 3}, {"uc", 3, false, 3}, {"cs", 4, false, 1},
        {"cs", 5, false, 2}, {"vc", 1, false, 2},
        // The interpreting simulator holds every array flat.
        {"cs", 3, true, 1}, {"vc", 1, true, 1},
    };
    for (const row& r : rows) {
        mgbas1::vars().ispravol = r.interpreter;
        int32_t slot = 0;
        std::string errmes = fixed::blanks(80);
        mgptrdim(r.csvctp, r.number, slot, errmes);
        EXPECT_EQ(slot, r.slot) << r.csvctp << " " << r.number << (r.interpreter ? " interpreted" : "");
    }
}

}  // namespace
