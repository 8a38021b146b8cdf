// History records of new output files (header XXHS, or comment lines of a text data file).
#include "simfiles/history_records.h"

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "har/put_routines.h"
#include "rungekutta/rungekutta.h"

namespace {

constexpr std::string_view caller = "MGWHS";
constexpr std::size_t record_length = 60;
// The wording `Command file was "` takes 18 characters and the closing quote one more, so 60 - 19
// leaves 41 for the name. Changing that wording or record_length means working this number out
// again.
constexpr std::size_t short_name = 41;  // longest Command-file name that fits one record

[[noreturn]] void internal_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// An empty result stands for an unknown ftype, and history_records stops the run on it. The match
// is exact, so a blank-padded ftype counts as unknown.
std::string_view kind_of(std::string_view ftype) {
    if (ftype == "header" || ftype == "text") return "updated data";
    if (ftype == "eq4") return "Equations";
    if (ftype == "slc") return "SLC";
    if (ftype == "sl4") return "Solution";
    return {};
}

// Builds one sentence from the step numbers: nmstsl 3 with steps 2, 4, 6 and method "gragg" gives
// "A 2,4,6-step simulation using Gragg's method." The caller has to check nmstsl against the size
// of mstsl first, because the entries are read here without a test.
std::string method_record(int32_t nmstsl, std::span<const int32_t> mstsl, std::string_view method,
                          std::string& errmes) {
    // A single calculation of one step is reported as Johansen's whatever method says, so method
    // is not even checked in that case. The count is tested first, which keeps mstsl[0] from being
    // read when there are no entries.
    if (nmstsl == 1 && mstsl[0] == 1) return "Simulation used Johansen's method.";
    std::string phrase;
    if (method == "euler") {
        phrase = "Euler's method.";
    } else if (method == "midpt") {
        phrase = "the midpoint method.";
    } else if (method == "gragg") {
        phrase = "Gragg's method.";
    } else if (method == "RK") {
        phrase = "a Runge Kutta method.";
    } else {
        internal_stop("E-Unexpected METHOD", errmes);
    }
    std::string text = "A ";
    for (int32_t k = 0; k < nmstsl; ++k) {
        if (k > 0) text += ",";
        // A Runge-Kutta run counts passes, one per stage: the user asked for steps.
        const int32_t neval = method == "RK" ? rungekutta::rkenv().neval : 0;
        const int32_t steps = mstsl[static_cast<std::size_t>(k)];
        // With 12 passes and neval 4 the record says 3 steps. For the other methods, or when neval
        // is not positive, the number is written as it stands, which also rules out a division by
        // zero.
        text += std::to_string(neval > 0 ? steps / neval : steps);
    }
    return text + "-step simulation using " + phrase;
}

}  // namespace

std::vector<std::string> history_records(std::string_view ftype, std::string_view tmdate, std::string_view prognv,
                                         int32_t nmstsl, std::span<const int32_t> mstsl, std::string_view method,
                                         bool use_cmdfil, std::string_view cmdfil, std::string& errmes) {
    const std::string_view kind = kind_of(ftype);
    if (kind.empty()) internal_stop("E-Unexpected FTYPE: " + std::string(ftype), errmes);
    std::vector<std::string> hist;
    hist.push_back("This " + std::string(kind) + " file was created ");
    hist.push_back(" " + std::string(tmdate.substr(0, fixed::significant_length(tmdate))) + " by the program");
    hist.push_back("  " + std::string(prognv.substr(0, fixed::significant_length(prognv))) + ".");
    // Equations and SLC files get no method record, so for them nmstsl, mstsl and method are
    // ignored.
    if (ftype == "header" || ftype == "text" || ftype == "sl4") {
        // The step numbers are the caller's table: it must hold the count it claims.
        tstlei(nmstsl, static_cast<int32_t>(mstsl.size()), "E 3 927", errmes);
        hist.push_back(method_record(nmstsl, mstsl, method, errmes));
    }
    if (use_cmdfil) {
        const std::string_view name = cmdfil.substr(0, fixed::significant_length(cmdfil));
        if (name.size() <= short_name) {
            hist.push_back("Command file was \"" + std::string(name) + "\"");
        } else {
            const auto add = [&](std::string record) {
                // The count the list would reach is tested against mmhist before the record goes
                // in. Only a long name needs this: the short form ends with at most five records.
                incpar(static_cast<int64_t>(hist.size()) + 1, mmhist, "MMHIST in MGWHS ", errmes);
                hist.push_back(std::move(record));
            };
            add("Command file was:");
            // A name of 130 characters becomes pieces of 60, 60 and 10 below the heading record.
            // Joining them in order, without the padding, gives the name back.
            for (std::size_t at = 0; at < name.size(); at += record_length) {
                add(std::string(name.substr(at, record_length)));
            }
        }
    }
    // Records are built at their natural length and brought to 60 characters only here, so
    // whatever is added to hist above needs no padding of its own.
    for (auto& r : hist) r = fixed::make(r, record_length);
    return hist;
}

// Collects the time and the Command-file facts, leaves the wording to history_records, and then
// differs by ftype only in how the records are written out.
void mgwhs(int32_t lunit, std::string_view ftype, std::string_view prognv, int32_t dmstsl, int32_t nmstsl,
           std::span<const int32_t> mstsl, std::string_view method, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWHS"};
    kv_callinfo::call_frame frame(name);
    std::string tmdate = fixed::blanks(40);
    kvtdc(tmdate, errmes);
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    // Limits the view to the smaller of the real size and dmstsl, so the later test of nmstsl
    // respects both: dmstsl 10 on a span of 8 gives 8. A negative dmstsl becomes 0 first, since
    // converted to an unsigned size it would turn into a huge one.
    const auto steps = mstsl.first(std::min(mstsl.size(), static_cast<std::size_t>(std::max(dmstsl, 0))));
    std::vector<std::string> hist = history_records(ftype, tmdate, prognv, nmstsl, steps, method, iscmdf,
                                                          kvbas1_variables::vars().cmdfil, errmes);
    if (ftype == "text") {
        kv_output::kv_to_out_1('f', lunit, m_str::str(" "));
        for (const auto& r : hist) kv_output::kv_to_out_1('f', lunit, m_str::str(" ! " + std::string(fixed::trim(r))));
        kv_output::kv_to_out_1('f', lunit, m_str::str(" "));
        return;
    }
    // The number of real records is taken before the list is filled up with blank ones to the
    // mmhist rows handed to wrhist. Taken afterwards it would be 20 every time.
    const auto nhist = static_cast<int32_t>(hist.size());
    hist.resize(mmhist, fixed::blanks(record_length));
    wrhist(lunit, mmhist, hist, nhist, errmes);
}
