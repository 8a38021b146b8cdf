// Refusing what a user typed or wrote.
#include "closure/user_text_refusals.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"

void show_refused_token(std::string_view line, int32_t position, int32_t max_position, std::string_view reason,
                        std::string& errmes) {
    // The limit is tested before the marker is built, so a position out of range is reported
    // before anything is shown.
    tstlei(position, max_position, "E 1 410", errmes);
    int32_t tab = 9;
    kvbnf1("tab", tab, errmes);
    std::string marker;
    // The marker gets position - 1 characters before its "?": position 4 in a line without tabs
    // gives three blanks and then "?". Positions past the end of line count as blanks and are not
    // read from it.
    for (int32_t p = 1; p < position; ++p) {
        const auto i = static_cast<std::size_t>(p - 1);
        marker.push_back(i < line.size() && line[i] == static_cast<char>(tab) ? static_cast<char>(tab) : ' ');
    }
    marker.push_back('?');
    kv_output::kv_to_out_1('t', 0, fixed::trim(line));
    kv_output::kv_to_out_1('t', 0, marker);
    kv_output::kv_to_out_1('t', 0, reason);
}

void end_unless_recovery(std::string_view caller, std::string& errmes) {
    bool isrec = false;
    kvrec(isrec, errmes);
    // A return from here means recovery mode, so the caller must still drop the refused request
    // itself.
    if (!isrec) termination::error_stop(caller, errmes, termination::unexpected_input);
}
