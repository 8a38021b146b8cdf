// Search mode of the statement walker: counts the operations of the failing kind in the
// order the walker compiles them (a two-operand operator when it is reduced, a function
// call when it is closed) and notes where the operands of the failing one lie.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/statement_walker.h"

namespace statement_walker {

class arithmetic_search {
public:
    // Checks the kind, allocates the stacks of a search and empties the function-name
    // stack.
    void start(const search_target& target, std::string& errmes);

    // A function name met where an operand is expected.
    void function_opened(std::string_view name, std::string& errmes);

    // Before the two-operand operator `op` is compiled: true when it is the failing one
    // (its operands are then the two top values, noted in `result`).
    bool before_two_operand(std::string_view op, walk_result& result);

    // Before the ")" that closes a call: true when the call is the failing one (its
    // argument is then the top value).
    bool before_call_closed(walk_result& result, std::string& errmes);

private:
    bool count(int32_t& running, int32_t ordinal, walk_result& result);

    search_target target_;
    std::string kind_;  // trimmed kind of operation
    int32_t divno_ = 0, powerno_ = 0, log10no_ = 0, logeno_ = 0, sqrtno_ = 0, lognormalno_ = 0,
            cumlognormalno_ = 0;
};

}  // namespace statement_walker
