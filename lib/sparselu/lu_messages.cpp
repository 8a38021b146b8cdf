/*
 * Writes formatted LU records to a numbered unit, and shows the user the explanation of an integer
 * overflow in the store length.
 */
#include "sparselu/lu_messages.h"

#include "base/kv_output.h"
#include "base/units.h"
#include "manual/kvmanref.h"

namespace lu_messages {

void write(int32_t unit, std::string_view format, const std::vector<fortran_format::item>& items) {
    if (unit <= 0 || !units::is_open(unit)) return;
    const std::string text = fortran_format::format_items(format, items);
    std::string_view rest = text;
    // Each newline ends a record, so an empty text still writes one empty line, and a trailing
    // newline adds one.
    for (;;) {
        const std::size_t end = rest.find('\n');
        units::write_line(unit, rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

// Only shows the messages and the manual reference; ending the run is left to the caller.
void store_length_overflow(std::string& errmes) {
    kv_output::kv_to_out_1('t', 0,
                           "\\\\n It seems that there has been integer overflow when \\\\n  calculating minimum "
                           "size of MMNZ for LU decomposition.");
    kv_output::kv_to_out_1('t', 0,
                           " Sorry, that means that you cannot access enough memory\\\\n  to complete the LU "
                           "decomposition.");
    kvmanref::manreftt("kvd9.4.1.1", "[See section 4.1.1 of KVD-9.]", errmes);
}

}  // namespace lu_messages
