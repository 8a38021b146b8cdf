// Fuzz target of the Environment file's reader: any bytes are opened as the closure's old
// file is opened (binary, probed for header-array content) and its closure records read as a
// run that takes its closure from an Environment file reads them: the file's style, the count
// of its variables, then the model, the variables and the exogenous and endogenous lists. A
// damaged file must end the run as the user's error; an internal error (exit status 4), a
// crash or a read or write outside an array is a finding.
#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "closure/environment_file.h"
#include "fuzz_support.h"
#include "har/sequential_search.h"
#include "har/write_style.h"

namespace {

// The capacities a run gives the reader: the model's condensed variables and the lists.
constexpr int32_t variables = 1000;
constexpr int32_t list_entries = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int32_t unit = fuzz_support::open_saved_input("fuzz_input", ".en4", data, size);
    if (unit == 0) return 0;
    fuzz_support::run_judged("environment_fuzz", [&] {
        std::string errmes = fixed::blanks(70);
        std::string style(2, ' ');
        kvflwt("rd", unit, style, errmes);
        bool found = false;
        int32_t onvar = 0;
        rhmdv2(unit, style, "VARS", true, found, onvar, errmes);
        if (onvar > variables) return;
        environment_file::closure c;
        int32_t largest = 0;
        rden4(unit, variables, "NUMCVC", list_entries, "MMLIST", true, c, largest, errmes);
    });
    return 0;
}
