/*
 * Stops the run with an internal error, naming the caller that wanted text files.
 */
#include "rwd/text_lines.h"

#include "base/termination.h"

namespace text_lines {

void text_files_not_built(std::string_view caller) {
    termination::error_stop(caller, "E-Text data files are not available in this program",
                            termination::internal_error);
}

}  // namespace text_lines
