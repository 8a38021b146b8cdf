// Fuzz target of the Command file: any bytes are read as the run's Command file (parameter
// substitution, the counting and storing passes against the statement table, the debug
// options), then looked up as the driver does: the option statements in their fixed order,
// and every statement left over read word by word. A faulty file must end the run with an
// error (here an exception), never with a crash, a hang or an unbounded allocation.
#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "fuzz_support.h"
#include "startup/program_options.h"

namespace {

constexpr const char* input_path = "fuzz_input.cmf";

// Takes every statement not used yet and reads its words up to its ";".
void read_remaining_statements(kvcm::statement_store& store, std::string& errmes) {
    for (;;) {
        int32_t number = 0;
        cmgnck("", number, store, errmes);
        if (number == 0) return;
        std::string word = fixed::blanks(512);
        for (int32_t position = 1;;) {
            int32_t next = 0;
            cmgnwc(word, number, position, next, 0, store, errmes);
            if (fixed::trim(word) == ";" || next <= position) break;
            position = next;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::begin_input(input_path, data, size);
    fixed::assign(kvbas1_variables::vars().cmdfil, input_path);
    fuzz_support::run([] {
        fuzz_support::read_command_file(input_path);
        std::string errmes = fixed::blanks(70);
        program_options::settings options;
        kvcm::statement_store& store = kvcm::vars().store;
        mgopcf("mg", options, store, "FUZZ", errmes);
        read_remaining_statements(store, errmes);
    });
    return 0;
}
