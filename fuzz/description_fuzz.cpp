// Fuzz target of the description files: the input holds a statement file (.axs) and a
// table file (.axt), the second after the line "--axt--" (write_description_seeds joins
// a model's pair so). Both are read as the driver reads them at start-up, then the set
// elements are loaded into their store. A damaged file must end the run with an error
// (here an exception), never with a crash, a hang or an unbounded allocation.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "cmdfile/kvcm.h"
#include "fuzz_support.h"
#include "sets/element_store_startup.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view separator = "\n--axt--\n";
constexpr const char* input_root = "fuzz_input";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::reset_run();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find(separator), input.size());
    const std::string_view axs = input.substr(0, split);
    const std::string_view axt = input.substr(std::min(split + separator.size(), input.size()));
    fuzz_support::write_input(std::string(input_root) + ".axs", axs);
    fuzz_support::write_input(std::string(input_root) + ".axt", axt);
    fuzz_support::run([] {
        std::string errmes = fixed::blanks(70);
        // A run without a Command file keeps an empty statement store.
        kvcm::kvalcm("p", 1, 1, errmes);
        run_startup::model_start m;
        const int32_t el2un = fuzz_support::read_description(input_root, m);
        auto& t = mrmgcom1::vars();
        mgtem(t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, errmes);
    });
    return 0;
}
