// Fuzz target of the Solution file's closure reader: any bytes are opened as the closure's old
// file is opened (binary, probed for header-array content) and read as a run that takes its
// closure from a header-array Solution file reads it: the file's style, the number of its
// condensed variables, then the variables, their components and the exogenous list. A damaged
// file must end the run as the user's error; an internal error (exit status 4), a crash or a
// read or write outside an array is a finding.
#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "closure/environment_file.h"
#include "fuzz_support.h"
#include "har/write_style.h"

namespace {

// The capacities a run gives the reader: the components of one variable and the lists.
constexpr int32_t components = 1 << 16;
constexpr int32_t list_entries = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int32_t unit = fuzz_support::open_saved_input("fuzz_input", ".sl4", data, size);
    if (unit == 0) return 0;
    fuzz_support::run_judged("solution_fuzz", [&] {
        std::string errmes = fixed::blanks(70);
        std::string style(2, ' ');
        kvflwt("rd", unit, style, errmes);
        if (style != "ha") return;
        environment_file::closure c;
        int32_t count = 0;
        rdensl(unit, true, count, components, list_entries, "MMLIST", true, c, errmes);
        rdensl(unit, false, count, components, list_entries, "MMLIST", true, c, errmes);
    });
    return 0;
}
