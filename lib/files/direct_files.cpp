#include "files/direct_files.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/run_cleanup.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/file_words.h"
#include "files/io_failures.h"
#include "files/sequential_files.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

// Removes an existing file of the name by opening and deleting it.
void remove_existing(int32_t unit, const std::string& name) {
    units::open_options trial;
    trial.form = units::file_form::unformatted;
    if (units::open(unit, name, trial) != 0) return;
    if (units::close(unit, units::close_mode::remove) == 0) {
        kv_output::kv_to_out('t', 0, R"(\\n  (Existing file \\b')", name, R"('\\b has been deleted.))");
    }
}

}  // namespace

void opdir(int32_t unit, std::string_view fname, std::string_view status, std::string_view form, int32_t numc,
           int32_t numi, int32_t numr, bool& result, std::string& errmes) {
    static const kv_callinfo::routine_name name{"OPDIR"};
    kv_callinfo::call_frame frame(name);
    result = false;
    const bool is_old = is_word(status, "old");
    const bool is_new = is_word(status, "new");
    const bool formatted = is_word(form, "formatted");
    if (!(is_old || is_new) || !(formatted || is_word(form, "unformatted"))) {
        return stop("OPDIR", "E-Unexpected STATUS or FORM", errmes);
    }
    units::open_options o;
    o.access = units::file_access::direct;
    o.form = formatted ? units::file_form::formatted : units::file_form::unformatted;
    o.recl = formatted ? numc : numc + 4 * numi + 4 * numr;
    const std::string file(fixed::trim(fname));
    if (is_old) {
        o.status = units::file_status::old_file;
        o.action = units::file_action::read;
    } else {
        if (refuse_new_over_open_file("OPDIR", file, errmes)) return;
        remove_existing(unit, file);
        o.status = units::file_status::new_file;
    }
    const run_cleanup::creating stretch;  // an interrupt waits until the file is registered
    const int32_t ios = units::open(unit, file, o);
    if (ios == 0) {
        // Every direct-access file the run creates is a work file of its own (not a result):
        // removed when the run fails, forgotten when the run removes it.
        if (is_new) run_cleanup::add_file(file);
        result = true;
        termination_types::add_file_handle(unit, "", "keep", file);
        return;
    }
    keep_io_message();
    kv_output::kv_to_out('t', 0, "     (IOSTAT value is ", m_str::str_from_int(ios), ".)");
}

void opdpfn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype, int32_t numc,
            int32_t numi, int32_t numr, bool& openok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"OPDPFN"};
    kv_callinfo::call_frame frame(name);
    openok = false;
    const bool is_new = is_word(status, "new");
    const bool formatted = is_word(ftype, "formatted");
    if (!(is_new || is_word(status, "old")) || !(formatted || is_word(ftype, "unformatted"))) {
        return stop("OPDPFN", "E-UNEXPECTED STATUS OR TYPE", errmes);
    }
    opdir(unit, fname, status, formatted ? "formatted" : "unformatted", numc, numi, numr, openok, errmes);
    if (!openok) {
        kv_output::kv_to_out('t', 0, R"(\\n **UNABLE TO OPEN FILE \\b')", fixed::trim(fname), "'.");
        kv_output::kv_to_out_1('t', 0, R"(\\n This may be because this file does not exist, or\\n  because this is not a legal file name, or\\n   for one of several other reasons.)");
        return;
    }
    bool echo = false;
    kvefo(echo, errmes);
    if (echo) kviefn(0, unit, is_new ? "Opened new file" : "Opened existing file", errmes);
}
