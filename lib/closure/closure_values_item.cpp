// The closure-by-values item, least form: refused with a clear message.
#include "closure/closure_values_item.h"

#include <cstdlib>

#include "base/error_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"

void closure_values_item(int32_t cmdnum, int32_t after_name, std::string_view, char,
                         const closure_tables::variable_table&, int32_t, std::string_view, int32_t&,
                         std::vector<int32_t>&, std::string& errmes) {
    const auto& store = kvcm::vars().store;
    cmsep("sm", cmdnum, std::abs(store.st(cmdnum)) + after_name, store, errmes);
    kv_output::kv_to_out_1('t', 0, " A closure by values on a file cannot be read by this program yet.");
    error_text::stop_with_errmes("ENINCF", "E-Closure by values not available", termination::ordinary_error, errmes);
}
