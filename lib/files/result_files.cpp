#include "files/result_files.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/interrupts.h"
#include "base/kv_output.h"
#include "base/run_cleanup.h"
#include "base/run_state.h"
#include "base/units.h"

namespace {

struct publication {
    bool published = false;
    void reset() { *this = publication(); }
};

publication& state() {
    static run_state::registered<publication> p;
    return p;
}

void report(int32_t ios, std::string& errmes) {
    if (ios == 0) return;
    // Pending output goes out before the first rename: a write that fails there is no rename.
    // (Asked before the message is printed: a later write's success forgets the failure.)
    const std::string_view text = ios == units::iostat_name_conflict ? "E-File name conflict"
                                  : units::write_failed(ios)         ? "E-Write error"
                                                                     : "E-Unable to rename result file";
    kv_output::kv_to_out('t', 0, "\\\\n %% ", units::message());
    fixed::assign(errmes, text);
}

}  // namespace

void publish_results(std::string& errmes) {
    // The run is complete: an interrupt that has come undoes it before any result takes its
    // name, and one that comes later leaves it alone, so that the results appear all or none.
    interrupts::ending_by_itself();
    const bool any = !run_cleanup::staged_files().empty();
    const int32_t ios = units::publish_all();
    report(ios, errmes);
    if (ios == 0 && any) state().published = true;
}

bool results_published() { return state().published; }

void publish_result(std::string_view fname, std::string& errmes) {
    report(units::publish(fixed::trim(fname)), errmes);
}

void keep_after_error(std::string_view fname, std::string_view why) {
    const std::string file(fixed::trim(fname));
    if (!units::is_staged(file)) return;
    std::string errmes(80, ' ');
    publish_result(file, errmes);
    if (error_text::is_error(errmes)) return;
    kv_output::kv_to_out('t', 0, "(Ran with error but new file ", file, " is kept: ", why, ".)");
}
