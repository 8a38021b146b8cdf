// The expression part of the arithmetic-error report of lib/statements, which reads the
// statement's token records with this layer's walker. Linked into every program
// (lib/CMakeLists.txt).
#include "extra/aritherror_expression.h"
#include "statements/aritherror.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    aritherror::registered_expression_report() = aritherror::report_expression;
    return true;
}();

}  // namespace
