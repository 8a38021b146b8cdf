/*
 * Gives the program one shared set of variables, whose constructor fills in the starting file
 * names, blanks and unit numbers.
 */
#include "startup/kvbas1_variables.h"

#include "base/fixed_text.h"
#include "base/run_state.h"

namespace kvbas1_variables {

variables::variables() {
    fixed::assign(mgmnzworkfile, "kvxxx.w5k");
    for (auto& s : pginfiles) s = fixed::blanks(512);
    for (auto& s : pgoutfiles) s = fixed::blanks(512);
    for (auto& s : pgotherwordscommandline) s = fixed::blanks(512);
    for (int32_t i = 0; i < pool_size; ++i) {
        kvunitnumber[i] = first_pool_unit + i;
        undsc[i] = fixed::blanks(6);
        istempcopyopen[i] = '?';
    }
}

// Assigns a whole new object, so a value added to the constructor needs no line here.
void variables::reset() { *this = variables(); }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace kvbas1_variables
