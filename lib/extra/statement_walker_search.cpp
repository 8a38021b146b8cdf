/*
 * Finds one failing arithmetic operation by counting, without evaluating anything. start must run
 * first, as it fixes the kind sought and clears the counters and the function-name stack. From
 * then on operators are tested as they are reduced, while function names are stacked when met and
 * taken off when their call closes. A match leaves the value stack untouched and only notes its
 * top and the operand lengths in the result.
 */
#include "extra/statement_walker_search.h"

#include <algorithm>
#include <array>

#include "base/fixed_text.h"
#include "extra/expression_stacks.h"
#include "model/expression_stacks.h"
#include "statements/statement_text.h"

namespace statement_walker {

void arithmetic_search::start(const search_target& target, std::string& errmes) {
    static constexpr std::array<std::string_view, 7> kinds{"divz", "power", "sqrt", "loge", "log10", "logn", "clogn"};
    target_ = target;
    kind_ = std::string(fixed::trim(target.aritherrortype));
    if (std::find(kinds.begin(), kinds.end(), kind_) == kinds.end()) {
        statement_text::fatal("MRRWOV2", "E-Unexpected ArithErrorType: " + target.aritherrortype,
                              termination::internal_error, errmes);
    }
    expression_stacks::allocate_for_search(errmes);
    mrpvim::vars().tpfsk = 0;
    divno_ = powerno_ = log10no_ = logeno_ = sqrtno_ = lognormalno_ = cumlognormalno_ = 0;
}

void arithmetic_search::function_opened(std::string_view name, std::string& errmes) {
    auto& f = mrpvim::vars();
    // The + 2 makes the requested size positive even when the stack is still empty.
    if (f.tpfsk >= f.mmfsk) mrpvim::mrafsk("d", 2 * f.tpfsk + 2, f.tpfsk + 1, errmes);
    ++f.tpfsk;
    f.fnsk(f.tpfsk) = fixed::make(name, 12);
}

// Ordinals count from 1: with errordivno 3 the third "/" matches, and an ordinal of 0 matches
// nothing.
bool arithmetic_search::count(int32_t& running, int32_t ordinal, walk_result& result) {
    ++running;
    result.errorfound = running == ordinal;
    return result.errorfound;
}

bool arithmetic_search::before_two_operand(std::string_view op, walk_result& result) {
    const std::string_view code = fixed::trim(op);
    // The && order matters: count runs only when kind and operator both fit, so other operations
    // do not advance the counter.
    const bool found = (kind_ == "divz" && code == "/" && count(divno_, target_.errordivno, result)) ||
                       (kind_ == "power" && code == "^" && count(powerno_, target_.errorpowerno, result));
    if (found) {
        const auto& s = mrstack::vars();
        // With tpvesk 30 and lengths 4 and 2, the first operand is records 25 to 28 and the second
        // 29 to 30.
        result.errorexpend = s.tpvesk;
        result.lenerrorexp1 = s.velsk(s.tpvtsk - 1);
        result.lenerrorexp2 = s.velsk(s.tpvtsk);
    }
    return found;
}

bool arithmetic_search::before_call_closed(walk_result& result, std::string& errmes) {
    auto& f = mrpvim::vars();
    if (f.tpfsk < 1) {
        statement_text::fatal("MRRWOV2", "E-Expect TPFSK>=1", termination::internal_error, errmes);
    }
    const std::string function = f.fnsk(f.tpfsk);
    // The name comes off whatever its kind, which keeps nested calls paired: in SQRT(LOGE(X)) LOGE
    // closes first.
    --f.tpfsk;
    const auto is = [&](std::string_view kind, std::string_view name) {
        return kind_ == kind && function == fixed::make(name, 12);
    };
    const bool found = (is("log10", "LOG10") && count(log10no_, target_.errorlog10no, result)) ||
                       (is("loge", "LOGE") && count(logeno_, target_.errorlogeno, result)) ||
                       (is("sqrt", "SQRT") && count(sqrtno_, target_.errorsqrtno, result)) ||
                       (is("logn", "LOGNORMAL") && count(lognormalno_, target_.errorlognormalno, result)) ||
                       (is("clogn", "CUMLOGNORMAL") && count(cumlognormalno_, target_.errorcumlognormalno, result));
    if (found) {
        const auto& s = mrstack::vars();
        result.errorexpend = s.tpvesk;
        result.lenerrorexp2 = s.velsk(s.tpvtsk);
        result.lenerrorexp1 = 0;
    }
    return found;
}

}  // namespace statement_walker
