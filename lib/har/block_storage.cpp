/*
 * Reports a block that does not fit the storage held for its coefficient, printing two messages
 * for the user and then ending the run with an error that carries the caller's detail.
 */
#include "har/block_storage.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"

namespace block_storage {

void beyond_storage(std::string_view caller, int32_t unit, std::string_view header, std::string_view lname,
                    const std::string& detail) {
    const std::string name(fixed::trim(header));
    const std::string_view described = fixed::trim(lname);
    // A blank long name drops the brackets as well, so the message never shows an empty pair.
    const std::string label = described.empty() ? std::string() : " (" + std::string(described) + ")";
    kv_output::kv_to_out('t', 0, " %% The block of header '", name, "'", label, " of file '", units::file_name(unit),
                         "' does not fit the storage the program holds for its coefficient.");
    kv_output::kv_to_out('t', 0, " %% The coefficient's sets in the model's description files (.axs, .axt) ",
                         "differ from the program's: make them again from the model's source.");
    // Comes last because it does not return.
    termination::error_stop(caller, "E-Block of header '" + name + "' outside the array: " + detail,
                            termination::reached_by_input);
}

}  // namespace block_storage
