/*
 * Steps through the words of the line from startp, looking each one up in the first mmcomm entries
 * of legcom and passing a match on in the spelling held there.
 */
#include "closure/command_help.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/word_scanning.h"

void help_for_words(std::string_view line, int32_t startp, int32_t mmcomm, const std::vector<std::string>& legcom,
                    const std::function<void()>& table, const std::function<void(std::string_view command)>& help,
                    std::string& errmes) {
    bool found = false;
    int32_t tstart = 0;
    int32_t tend = 0;
    kvgnwl(line, startp, found, tstart, tend, errmes);
    if (!found) {
        table();
        return;
    }
    while (found) {
        // tstart and tend count from 1 and are both inclusive: 3 and 6 give substr(2, 4).
        const std::string_view word =
            line.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1));
        bool known = false;
        int32_t position = 0;
        gicfd(word, legcom, 1, mmcomm, known, position, errmes);
        if (known) {
            help(fixed::trim(legcom[static_cast<std::size_t>(position - 1)]));
        } else {
            kv_output::kv_to_out('t', 0, "\\\\n There is no command called '", word, "'.");
        }
        // The new search refreshes found, the loop's condition, which is why the lookup result is
        // kept apart in known.
        kvgnwl(line, tend + 1, found, tstart, tend, errmes);
    }
}
