/*
 * Gives the parsers one shared context, and statement texts that refer to the caller's store,
 * which must outlive them.
 */
#include "extra/parser_state.h"

#include "base/run_state.h"

namespace parser_state {

context& vars() {
    static run_state::registered<context> c;
    return c;
}

statement_text text_of(const kvcm::statement_store& store, int32_t cmdnum) {
    return statement_text{store, cmdnum, store.en(cmdnum), true};
}

}  // namespace parser_state
