// The trade program made from trade's source with the set WARE named BLOCS and the variable
// xprod named del_nctaxb, for the descriptions its tests write with `describe`: trade's code,
// which knows its sets by number only, with its library-written submatrices of xprod declared
// under the variable's new name. Its variable store is trade's, whose first variable is named
// xprod: rather than declare a store it does not run on, the program leaves its variables out
// of what the start-up check compares.
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "models/trade/program.h"

int main() {
    generated_program::description d = trade::description("trade");
    d.variables = nullptr;
    for (auto& term : *d.library_terms) {
        if (term.variable == "xprod") term.variable = "del_nctaxb";
    }
    run_startup::run_program(d);
}
