/*
 * Keeps the accuracy summaries of a run in step with the header files: it resets the shared
 * kvaccsum tables, writes them as text headers or copies those headers between files. kvwiacs
 * picks the task by its action letter, with the header echo switched off around it and put back at
 * the end. Tables must have been reset with "i" before a run fills them, and "w" writes whatever
 * they then hold through write_summary.
 */
#include "simfiles/accuracy_files.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "har/put_routines.h"
#include "har/sequential_search.h"
#include "model/solution_storage.h"

namespace {

constexpr std::string_view caller = "KVWIACS";

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// The long name of a summary of kind "1" or "o", empty for any other kind.
std::string_view long_name(std::string_view type, std::string_view single, std::string_view overall) {
    if (type == "1") return single;
    if (type == "o") return overall;
    return {};
}

// count lines of the table under header, each cut to the longest line's text.
void write_summary(int32_t unit, std::string_view header, const mrmgcom1::column<std::string>& lines, int32_t count,
                   std::string_view lname, std::string& errmes) {
    // Checked before the loop, which would otherwise read lines beyond the table's end.
    if (count > lines.size()) stop("E-Summary count above its table", errmes);
    std::vector<std::string> kept;
    kept.reserve(static_cast<std::size_t>(count));
    // The width starts at 1, so a summary of blank lines still gets a valid width. Lines with 12
    // and 30 characters of text are both written 30 wide.
    std::size_t longest = 1;
    for (int32_t i = 1; i <= count; ++i) {
        kept.push_back(fixed::make(lines(i), kvaccsum::line_length));
        longest = std::max(longest, fixed::trimmed_length(kept.back()));
    }
    putcv(unit, header, kept, count, 1, count, static_cast<int32_t>(longest), fixed::make(lname, 70), errmes);
}

}  // namespace

void kvwiacs(std::string_view action, int32_t wrun, int32_t rdun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVWIACS"};
    kv_callinfo::call_frame frame(name);
    std::string saved_eha = fixed::blanks(5);
    kveha(saved_eha, errmes);
    kvseha("off", errmes);
    auto& k = kvaccsum::vars();
    if (action == "i") {
        k.numvarsumstrings = 0;
        k.numdatasumstrings = 0;
        // A blank type is neither "1" nor "o", so writing lines without having set the type stops
        // the run.
        k.varaccsumtype = " ";
        k.dataaccsumtype = " ";
    } else if (action == "w") {
        // The type is looked at only when there are lines, so an empty table with a blank type is
        // skipped without an error.
        if (k.numvarsumstrings > 0) {
            const std::string_view lname = long_name(fixed::trim(k.varaccsumtype), "Variable Accuracy Summary",
                                                     "Overall Variable Accuracy Summary");
            if (lname.empty()) stop("E-Unexpected VarAccSumType:" + k.varaccsumtype, errmes);
            write_summary(wrun, "ACSV", k.varaccsumstrings, k.numvarsumstrings, lname, errmes);
        }
        if (k.numdatasumstrings > 0) {
            const std::string_view lname = long_name(fixed::trim(k.dataaccsumtype), "Updated Data Accuracy Summary",
                                                     "Overall Updated Data Accuracy Summary");
            if (lname.empty()) stop("E-Unexpected DataAccSumType:" + k.dataaccsumtype, errmes);
            write_summary(wrun, "ACSD", k.dataaccsumstrings, k.numdatasumstrings, lname, errmes);
        }
    } else if (action == "r") {
        for (std::string_view header : {std::string_view("ACSV"), std::string_view("ACSD")}) {
            std::string tempch(4, ' ');
            bool found = false;
            psfils(rdun, header, tempch, found, errmes);
            // Either header may be absent; it is then skipped and the other is still copied.
            if (found) kvtrhd(header, rdun, wrun, errmes);
        }
    } else {
        stop("E-Unexpected ACTION:" + std::string(action), errmes);
    }
    kvseha(fixed::trim(saved_eha), errmes);
}
