/*
 * Holds the run-wide option and memory-sharing variables, each group created on first use and
 * reset to its declared defaults.
 */
#include "tables/run_options.h"

#include "base/fixed_text.h"
#include "base/run_state.h"

namespace mgbas1 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// Trimming removes the field's blank padding, so "model" comes back as 'model', quotes included.
std::string description_files() {
    const std::string_view stem = fixed::trim(vars().axsfil);
    return "'" + std::string(stem) + "'";
}

}  // namespace mgbas1

namespace mgmemwf {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace mgmemwf
