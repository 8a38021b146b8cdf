/*
 * Fills the statement store in two passes, then turns the numbers of the "debug options" statement
 * into flags in the run's debg array. The first pass yields the sizes with which the store is
 * allocated again for the second, and only then can the statement be looked up. The lookup marks
 * it as taken, so searching again with the same phrase can find only a repeat, which ends the run.
 */
#include "cmdfile/debug_options.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "cmdfile/statement_lookup.h"
#include "cmdfile/statement_table.h"

// debg needs at least mmdebg elements: a number is checked against mmdebg, not against the size of
// the span.
void cmdbop(kvcm::statement_store& store, int32_t mmdebg, std::span<int32_t> debg, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CMDBOP"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view phrase = "debug options =";
    int32_t number = 0;
    cmgnck(phrase, number, store, errmes);
    if (number != 0) {
        const int32_t show_at = (store.st(number) < 0 ? -store.st(number) : store.st(number)) + 1;
        const auto refuse = [&](const m_str::str& report, std::string_view text) {
            cmsep("sm", number, show_at, store, errmes);
            kv_output::kv_to_out_1('t', 0, report);
            error_text::stop_with_errmes("CMDBOP", text, termination::ordinary_error, errmes);
        };
        std::string word = fixed::blanks(256);
        int32_t position = 1;
        int32_t skip = 3;  // "debug", "options", "="
        int32_t listed = 0;
        while (true) {
            // position goes in by value as the start and comes back by reference as the place
            // behind the word. In "debug options = 3 7 ;" the first call skips three words, reads
            // "3" and leaves 18; the next reads "7" and leaves 20.
            cmgnwc(word, number, position, position, skip, store, errmes);
            skip = 0;
            if (fixed::trim(word) == ";") break;
            bool isint = false;
            int32_t value = 0;
            kvctip(word, isint, value, errmes);
            if (!isint || value < 1) {
                refuse(" %% Positive integer debug options expected but not found.", "E-integer debug options expected");
                return;
            }
            if (value > mmdebg) {
                refuse(m_str::str(" %% Debug options cannot exceed ") + m_str::str_from_int(mmdebg) + m_str::str("."),
                       "E-debug option too large");
                return;
            }
            debg[static_cast<std::size_t>(value - 1)] = 1;
            ++listed;
        }
        if (listed == 0) {
            refuse(" %% No debug options listed.", "E-No debug options listed");
            return;
        }
        kv_output::kv_to_out('t', 0, "(", m_str::str_from_int(listed), " debug options set.)");
    }
    int32_t second = 0;
    cmgnck(phrase, second, store, errmes);
    if (second == 0) return;
    kv_output::kv_to_out('t', 0, "\\\\n %% Only one ", "\"debug options = ... ;\"",
                         " statement is allowed in a Command file.");
    error_text::stop_with_errmes("CMDBOP", "E-Two 'DEBUG OPTIONS =' statements", termination::ordinary_error, errmes);
}

void store_statements_and_debug_options(std::string& errmes) {
    kvcm::kvalcm("p", 1, 1, errmes);
    mgrcmf(true, errmes);
    kvcm::statement_store& store = kvcm::vars().store;
    // ncm and st(1) are passed by value, so both sizes are read before kvalcm frees the store that
    // holds st(1).
    kvcm::kvalcm("d", store.ncm, store.st(1), errmes);
    mgrcmf(false, errmes);
    cmdbop(store, mgdebg::mmdeb, mgdebg::vars().debg, errmes);
}
