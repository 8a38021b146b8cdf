// Fuzz target of the extra statements: any bytes are read as the Command file of a run of
// the driver's test model, whose description files the build writes (FUZZ_MODEL): the
// extra statements are counted, the model tables read with room for them, each extra
// statement tokenised, parsed and entered, and the set elements loaded, as the driver does. A faulty statement must end
// the run with an error (here an exception), never with a crash, a hang or an unbounded
// allocation.
#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "cmdfile/kvcm.h"
#include "driver/coefficient_storage.h"
#include "extra/extra_statements.h"
#include "fuzz_support.h"
#include "sets/element_store_startup.h"
#include "startup/startup_checks.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace {

constexpr const char* input_path = "fuzz_input.cmf";

// The program's hooks: the parsers ask them for the PostSim marks of the model's sets,
// subsets and coefficients, which they read from the model tables; no array is needed.
program_hooks::table hooks() {
    static coefficient_storage::store storage({});
    return storage.hooks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::begin_input(input_path, data, size);
    program_hooks::vars() = hooks();
    fuzz_support::run([] {
        fuzz_support::read_command_file(input_path);
        std::string errmes = fixed::blanks(70);
        kvcm::statement_store& store = kvcm::vars().store;
        run_startup::model_start m;
        mgcexs(true, store, m.extra, mgdebg::vars().debg, errmes);
        const int32_t el2un = fuzz_support::read_description(FUZZ_MODEL, m);
        int32_t exsun = 0;
        bool exsop = false;
        bool exsuse = false;
        mgpeac(exsun, exsop, exsuse, true, store, el2un, errmes);
        auto& t = mrmgcom1::vars();
        mgtem(t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, errmes);
    });
    return 0;
}
