// Prompted answers: integers in a range, one-letter choices and lists of integers.
#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/numbers_text.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "terminal/numeric_input.h"
#include "terminal/prompted_input.h"

namespace {

// Shared by kvpli_fits and kvpli; both must use the same limit, or the first would accept text
// that the second refuses.
constexpr std::size_t list_work_length = 128;
// Longer lists of choices are left out of the message of ansck.
constexpr std::size_t longest_list_shown = 20;

using m_str::str_from_int;

// Asked anew after each refused answer, so a change of the mode between two answers takes effect.
bool recovery_mode(std::string& errmes) {
    bool isrec = false;
    kvrec(isrec, errmes);
    return isrec;
}

}  // namespace

// Lends the variable to kvinia as a one-element array; kvinia ends the run itself if no integer
// can be had.
void kvinnt(int32_t& value, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINNT"};
    kv_callinfo::call_frame frame(name);
    kvinia(std::span<int32_t>(&value, 1), 1, 1, 1, errmes);
}

// Overwrites value with each answer, refused ones included, and returns once it is at least
// minval.
void kvinim(int32_t& value, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINIM"};
    kv_callinfo::call_frame frame(name);
    for (;;) {
        kvinnt(value, errmes);
        if (value >= minval) return;
        kv_output::kv_to_out('t', 0, "\\\\n Your response must be greater than or equal to ", str_from_int(minval), ".");
        if (!recovery_mode(errmes)) {
            termination::error_stop("KVINIM", errmes, termination::unexpected_input);
        }
        kv_output::kv_to_out_1('t', 0, " Please enter your response again.");
    }
}

void kvbet(int32_t low, int32_t high, int32_t& value, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVBET"};
    kv_callinfo::call_frame frame(name);
    // The bounds are tested before any prompt: with low above high no answer could pass both
    // comparisons below, and the loop would not end.
    tstlei(low, high, "E 1 110", errmes);
    for (;;) {
        kvinnt(value, errmes);
        // Both bounds are allowed answers: for 1 to 5, the answers 1 and 5 return, while 0 and 6
        // are refused.
        if (value < low) {
            kv_output::kv_to_out('t', 0, "\\\\n Your input ", str_from_int(value),
                                 " is lower than expected.\\\\n  It must be at least ", str_from_int(low), ".");
        } else if (value > high) {
            kv_output::kv_to_out('t', 0, "\\\\n Your input ", str_from_int(value),
                                 " is larger than expected.\\\\n  It must not be more than ", str_from_int(high), ".");
        } else {
            return;
        }
        if (!recovery_mode(errmes)) {
            error_text::stop_with_errmes("KVBET", "E-INVALID INPUT IN NON-RECOVERY MODE", termination::ordinary_error,
                                         errmes);
        }
        kv_output::kv_to_out('t', 0, "\\\\n Please input the integer again.\\\\n  (It must be between ", str_from_int(low),
                             " and ", str_from_int(high), ".)");
    }
}

void ansck(std::string& choice, std::string_view chlist, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ANSCK"};
    kv_callinfo::call_frame frame(name);
    tsteqi(static_cast<int32_t>(choice.size()), 1, "E 1 130", errmes);
    // The code below works on choice[0] alone, so a string of any other length is left unchanged.
    if (choice.size() != 1) return;
    for (;;) {
        kvincs(choice, errmes);
        // The character as typed is looked up first, so it wins when the list holds both it and
        // its swapped form. Otherwise a match of the swapped form replaces choice, and the caller
        // always receives a character that is in chlist.
        if (chlist.find(choice[0]) != std::string_view::npos) return;
        std::string swapped = choice;
        chcs(choice, swapped, errmes);
        if (chlist.find(swapped[0]) != std::string_view::npos) {
            choice = swapped;
            return;
        }
        kv_output::kv_to_out('t', 0, " Your choice '", std::string(fixed::trim(choice)), "' is not one of those expected.");
        if (chlist.size() <= longest_list_shown) {
            kv_output::kv_to_out_1('t', 0, " Your choice must be one of the following:");
            std::string shown;
            // The list "ab" is shown as "  a  b".
            for (const char c : chlist) shown.append("  ").push_back(c);
            kv_output::kv_to_out_1('t', 0, shown);
        }
        if (!recovery_mode(errmes)) {
            error_text::stop_with_errmes("ANSCK", "E-Unexpected choice in batch", termination::ordinary_error, errmes);
        }
        kv_output::kv_to_out_1('t', 0, "Please enter your choice again.");
    }
}

// Lets a caller find out beforehand whether kvpli would end the run over the length or the number
// of items. It does not look at the size of the values span or at whether the items are integers.
bool kvpli_fits(std::string_view inputstring, int32_t maxnumvalues) {
    const std::size_t length = fixed::trimmed_length(inputstring);
    // Items are the commas plus one: "1,2,3" has two commas and three items. Empty items count
    // too, so "1,,2" also gives three.
    const auto items = std::count(inputstring.begin(), inputstring.begin() + static_cast<std::ptrdiff_t>(length), ',') + 1;
    return length <= list_work_length && items <= maxnumvalues;
}

// Cuts the first item off the work text again and again: "4,15,9" becomes "15,9", then "9". The
// values are complete only if doneok is true. "3,x,5" stops with numvalues 2, the refused item
// included, whereas "1,,2" stops with 1, as an empty item is not counted.
void kvpli(std::string_view inputstring, int32_t maxnumvalues, int32_t& numvalues, std::span<int32_t> values,
           bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVPLI"};
    kv_callinfo::call_frame frame(name);
    numvalues = 0;
    doneok = false;
    if (fixed::trimmed_length(inputstring) > list_work_length) {
        error_text::stop_with_errmes("KVPLI", "E-TempString is not long enough", termination::internal_error, errmes);
    }
    std::string work = fixed::make(inputstring, list_work_length);
    for (;;) {
        const std::size_t comma = work.find(',');
        if (comma == 0) return;  // an empty item
        // The last item ends at the last significant character, so the blanks that fill up the
        // work text do not become part of it.
        const std::string item =
            comma == std::string::npos ? work.substr(0, fixed::significant_length(work)) : work.substr(0, comma);
        ++numvalues;
        // Checked before the conversion, because kvctip writes straight into the element of
        // values.
        if (numvalues > maxnumvalues || static_cast<std::size_t>(numvalues) > values.size()) {
            error_text::stop_with_errmes("KVPLI", "E-MaxNumValues is not large enough", termination::internal_error,
                                         errmes);
        }
        bool isint = false;
        kvctip(item, isint, values[static_cast<std::size_t>(numvalues - 1)], errmes);
        if (!isint) return;
        if (comma == std::string::npos) {
            doneok = true;
            return;
        }
        work = fixed::make(std::string_view(work).substr(comma + 1), list_work_length);
    }
}
