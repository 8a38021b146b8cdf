#include "startup/debug_selection.h"

#include <algorithm>
#include <array>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "terminal/numeric_input.h"
#include "terminal/prompted_input.h"

namespace {

constexpr int32_t most_numbers = 500;

}  // namespace

void kvdbsl(std::span<int32_t> debug, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDBSL"};
    kv_callinfo::call_frame frame(name);
    const int32_t mmdeb = static_cast<int32_t>(debug.size());
    kv_output::kv_to_out_1('t', 0, "\\\\n Setting DEBUG options");
    std::fill(debug.begin(), debug.end(), 0);
    if (mmdeb > most_numbers) {
        error_text::stop_with_errmes("KVDBSL", "E-Must increase DDNO", termination::internal_error, errmes);
    }
    kv_output::kv_to_out_1('t', 0, "\\\\n Enter the total number of DEBUG options:");
    int32_t count = 0;
    kvbet(0, std::min(mmdeb, most_numbers), count, errmes);
    kv_output::kv_to_out_1('t', 0, "\\\\n Enter the list of DEBUG numbers:");
    std::array<int32_t, most_numbers> numbers{};
    kvinia(numbers, 1, count, 1, errmes);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t number = numbers[static_cast<std::size_t>(k)];
        if (number >= 1 && number <= mmdeb) {
            debug[static_cast<std::size_t>(number - 1)] = 1;
            continue;
        }
        kv_output::kv_to_out('t', 0, " DEBUG option number ", m_str::str_from_int(number),
                             " is invalid and has been ignored.");
        bool isrec = false;
        kvrec(isrec, errmes);
        if (!isrec) {
            termination::error_stop("KVDBSL", errmes, termination::unexpected_input);
        }
    }
}
