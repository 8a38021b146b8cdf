#include "files/sequential_files.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/io_error_reports.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/numbers_text.h"
#include "base/os_services.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/file_words.h"
#include "files/header_file_hooks.h"
#include "files/io_failures.h"
#include "files/open_file.h"
#include "files/record_conventions.h"
#include "files/unit_pool.h"

namespace oseq {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace oseq

namespace {

constexpr int32_t open_tries = 4;
constexpr int32_t open_wait_ms = 20;
constexpr int32_t close_tries = 4;
constexpr int32_t close_wait_ms = 15;

bool stopping() {
    bool isstop = false;
    kvistp(isstop);
    return isstop;
}

m_str::str i6(int32_t value) { return m_str::str_from_int(value, "I6"); }

enum class open_kind { old_file, write_over, new_file };

struct open_request {
    int32_t unit;
    std::string name;
    open_kind kind;
    units::open_options options;
};

// The "   ** <what> on unit number" report with its status number.
void unit_status_report(std::string_view what, int32_t unit, int32_t iostat) {
    kv_output::kv_to_out_1('t', 0, " ");
    kv_output::kv_to_out('t', 0, "   ** ", what, " unit number ", i6(unit), ".");
    kv_output::kv_to_out('t', 0, "      (IOSTAT value is ", i6(iostat), ".)");
    kvtios(iostat);
}

enum class pass_result { ok, check_failure, operation_failure };

pass_result connect(const open_request& r) {
    const int32_t ios = units::open(r.unit, r.name, r.options);
    keep_io_message();
    if (ios != 0) {
        oseq::vars().openiostat = ios;
        return pass_result::operation_failure;
    }
    return pass_result::ok;
}

pass_result existing_file_pass(const open_request& r, bool first_pass, bool last_pass, std::string& errmes) {
    auto& o = oseq::vars();
    if (!units::file_exists(r.name)) {
        o.omess = 4;
        return pass_result::check_failure;
    }
    if (r.kind == open_kind::old_file && r.options.form == units::file_form::unformatted) {
        kvlahtbf(r.name, o.omess, errmes);
        if (o.omess != 0) return pass_result::check_failure;
    }
    if (const pass_result p = connect(r); p != pass_result::ok) return p;
    if (!units::unit_of_file(r.name)) {
        o.omess = 1;
        return pass_result::check_failure;
    }
    if (last_pass) {
        if (const int32_t ios = units::rewind(r.unit); ios != 0) {
            o.omess = 1;
            o.openiostat = ios;
            return pass_result::operation_failure;
        }
    }
    if (r.kind == open_kind::write_over && first_pass) {
        if (const int32_t ios = units::close(r.unit, units::close_mode::keep); ios != 0) {
            o.omess = 1;
            o.openiostat = ios;
            return pass_result::operation_failure;
        }
    }
    return pass_result::ok;
}

// The test record "OPSEQ " in the form of the file, written through to the file. The file
// is always one this opening created, never an earlier file of its name.
int32_t write_test_record(const open_request& r) {
    constexpr std::string_view test = "OPSEQ ";
    const auto bytes = std::as_bytes(std::span(test.data(), test.size()));
    int32_t ios = 0;
    if (r.options.form == units::file_form::formatted) {
        ios = units::write_line(r.unit, test);
    } else if (r.options.access == units::file_access::stream) {
        ios = units::write_stream(r.unit, bytes);
    } else {
        ios = units::write_record(r.unit, bytes);
    }
    return ios != 0 ? ios : units::flush(r.unit);
}

pass_result new_file_pass(const open_request& r, bool first_pass) {
    auto& o = oseq::vars();
    if (const pass_result p = connect(r); p != pass_result::ok) return p;
    if (!units::file_exists(r.name) || !units::unit_of_file(r.name)) return pass_result::check_failure;
    if (!first_pass) return pass_result::ok;
    // The first pass proves that the file can be written and removed.
    if (const int32_t ios = write_test_record(r); ios != 0) {
        // A full disk or a file-size limit: the file is this opening's own, so it goes at
        // once, with the output it could not take (a close that kept it would try that
        // output again, fail, and leave the unit connected); the system's reason is kept.
        o.omess = 3;
        o.openiostat = ios;
        keep_io_message();
        units::close(r.unit, units::close_mode::remove);
        return pass_result::operation_failure;
    }
    if (o.omess == 0 && units::close(r.unit, units::close_mode::remove) != 0) {
        o.omess = 3;
    }
    return units::file_exists(r.name) && o.omess != 0 ? pass_result::check_failure : pass_result::ok;
}

// A name refused for an opening: at the terminal (recovery mode) the opening fails, so that a
// name asked for is asked for again; otherwise the run ends.
bool refused(std::string_view caller, std::string_view text, bool asks_again, std::string& errmes) {
    fixed::assign(errmes, text);
    bool recovery = false;
    if (asks_again) kvrec(recovery, errmes);
    if (!recovery) termination::error_stop(caller, errmes, termination::ordinary_error);
    fixed::assign(errmes, "");  // answered at the terminal: no error is left for later steps
    return true;
}

// A file to read that is a result this run is writing, still open (a Command file named like
// the Stored-input file, say): the unit layer would refuse the second connection, and the file
// is no input of the run.
bool refuse_reading_open_result(std::string_view fname, std::string& errmes) {
    if (!units::is_staged(fname)) return false;
    const auto holder = units::unit_of_file(fname);
    if (!holder) return false;
    kv_output::kv_to_out('t', 0, "\\\\n %% Cannot read file '", fname, "':\\\\n   this run writes it as a new file on unit ",
                         m_str::str_from_int(*holder), ".");
    return refused("OPSEQ", "E-File name conflict", true, errmes);
}

}  // namespace

void opseq(int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           int32_t dsrecl, int32_t& acrecl, bool& openok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"OPSEQ"};
    kv_callinfo::call_frame frame(name);
    auto& o = oseq::vars();
    o.reset();
    openok = false;
    acrecl = 0;

    open_request r{unit, std::string(fixed::trim(fname)), open_kind::old_file, {}};
    int32_t passes = 1;
    if (is_word(status, "old")) {
        r.options.status = units::file_status::old_file;
        r.options.action = units::file_action::read;
    } else if (is_word(status, "wro")) {
        r.kind = open_kind::write_over;
        r.options.status = units::file_status::old_file;
        passes = 2;
    } else if (is_word(status, "new") || is_word(status, "nwk")) {
        // A new file is a result, written under a temporary name and renamed when the run
        // completes; a new work file ("nwk": the log, the files a servant and its master
        // exchange) is created at its name. Neither writes through an earlier file.
        r.kind = open_kind::new_file;
        r.options.status = is_word(status, "new") ? units::file_status::staged : units::file_status::replace;
        passes = 2;
    } else {
        passes = 0;
    }
    bool form_known = true;
    if (is_word(form, "formatted")) {
        r.options.form = units::file_form::formatted;
    } else if (is_word(form, "unformatted")) {
        r.options.form = units::file_form::unformatted;
    } else if (is_word(form, "stream")) {
        r.options.form = units::file_form::unformatted;
        r.options.access = units::file_access::stream;
    } else {
        form_known = false;
    }
    if (passes == 0 || !form_known) {
        fixed::assign(errmes, "E-Unexpected STATUS or FORM");
        termination::error_stop("OPSEQ", errmes, termination::internal_error);
    }
    if (r.name.empty()) return;

    if (r.options.form == units::file_form::formatted && dsrecl > 0) {
        int32_t mxrecl = 0;
        kvbnf1("mxrecl", mxrecl, errmes);
        acrecl = std::max(std::min(mxrecl, dsrecl), 80);
        std::string digits(12, ' ');
        int32_t length = 0;
        kvpitc(acrecl, digits, length, errmes);
        std::string action = "w";
        action.append(acrecl > 999 ? std::string_view("999") : std::string_view(digits).substr(0, static_cast<std::size_t>(length)));
        int32_t pool_unit = unit;
        kvunit(action, pool_unit, errmes);
    }
    if (r.kind == open_kind::new_file && refuse_new_over_open_file("OPSEQ", r.name, errmes, true)) return;
    if (r.kind == open_kind::old_file && refuse_reading_open_result(r.name, errmes)) return;

    for (int32_t attempt = 1; attempt <= open_tries; ++attempt) {
        o.omess = 0;
        pass_result result = pass_result::ok;
        for (int32_t pass = 1; pass <= passes && result == pass_result::ok; ++pass) {
            result = r.kind == open_kind::new_file ? new_file_pass(r, pass == 1)
                                                   : existing_file_pass(r, pass == 1, pass == passes, errmes);
            if (result != pass_result::ok) units::close(r.unit, units::close_mode::keep);
        }
        if (result == pass_result::ok) {
            openok = true;
            termination_types::add_file_handle(unit, "created", "keep", r.name);
            return;
        }
        if (attempt == open_tries) {
            if (result == pass_result::operation_failure) o.openiostatset = true;
            return;
        }
        kvjobs::kvsleep(open_wait_ms);
    }
}

bool refuse_new_over_open_file(std::string_view caller, std::string_view fname, std::string& errmes,
                               bool asks_again) {
    const auto holder = units::unit_of_file(fname);
    if (!holder) return false;
    kv_output::kv_to_out('t', 0, "\\\\n %% Cannot create new file '", fname, "':\\\\n   this run has it open on unit ",
                         m_str::str_from_int(*holder), ".");
    return refused(caller, "E-New file is open in this run", asks_again, errmes);
}

void kvflatun(int32_t thisunit, bool erroriffail, std::string_view typeerroriffail, bool& isfileattached,
              std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVFLATUN"};
    kv_callinfo::call_frame frame(name);
    isfileattached = units::is_open(thisunit);
    if (isfileattached || !erroriffail) return;
    if (error_text::is_error(errmes) || stopping()) {
        kv_output::kv_to_out('t', 0, "[KVFLATUN. %% There is no file connected to unit ", m_str::str_from_int(thisunit),
                         "]");
        kvtun(thisunit);
        return;
    }
    kv_output::kv_to_out('t', 0, "[ %% There is no file connected to unit ", m_str::str_from_int(thisunit), "]");
    kvtun(thisunit);
    fixed::assign(errmes, "E-No file connected to unit");
    const bool fatal = fixed::trim(typeerroriffail) == "fatal";
    termination::error_stop("KVFLATUN", errmes, fatal ? termination::ordinary_error : termination::internal_error);
}

void kvtun(int32_t lunit) {
    static const kv_callinfo::routine_name name{"KVTUN"};
    kv_callinfo::call_frame frame(name);
    std::string description(6, ' ');
    std::string pool_error(70, ' ');
    int32_t unit = lunit;
    kvuni2("desc", unit, description, pool_error);
    if (fixed::is_blank(pool_error) && !fixed::is_blank(description)) {
        kv_output::kv_to_out('t', 0, "  [Unit is ", description, "]");
    }
    if (!units::is_open(lunit)) return;
    kv_output::kv_to_out('t', 0, "  File is: ", units::file_name(lunit));
    kv_output::kv_to_out_1('t', 0, " ");
}

void kvunit(std::string_view action, int32_t& lunit, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVUNIT"};
    kv_callinfo::call_frame frame(name);
    const std::string_view act = fixed::trim(action);
    if (act == "desc" || act == "tempcopy" || act == "nottempc" || act == "tempc?") {
        fixed::assign(errmes, "E-Unexpected ACTION:" + std::string(action));
        termination::error_stop("KVUNIT", errmes, termination::internal_error);
    }
    std::string undesc(6, ' ');
    kvuni2(action, lunit, undesc, errmes);
}

void clfile(int32_t unit, std::string_view status, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLFILE"};
    kv_callinfo::call_frame frame(name);
    const bool is_stopping = stopping();
    bool error_situation = error_text::is_error(errmes);

    bool attached = false;
    kvflatun(unit, true, "internal", attached, errmes);
    if (!error_situation && error_text::is_error(errmes)) {
        if (!is_stopping) return peret("CLFILE");
        error_situation = true;
    }

    const std::string_view word = fixed::trim(status);
    bool remove = word == "delete";
    // With no file attached (only while an error is handled) there is nothing to close, and
    // the pool, which knows only units that hold files, is not asked.
    bool close_it = attached;
    // A word refused while the run stops: nothing is closed, but the unit is done with.
    bool refused_while_stopping = false;
    if (close_it && word != "keep" && word != "delete") {
        if (error_situation) {
            kv_output::kv_to_out_1('t', 0, " (In subroutine CLFILE,");
            kv_output::kv_to_out_1('t', 0, "  status set to 'keep' for file in fatal error situation.)");
        } else {
            kv_output::kv_to_out_1('t', 0, " Status must be lowercase 'keep' or 'delete'");
            fixed::assign(errmes, "E-Unexpected status");
            peretm("CLFILE", errmes);
            if (!is_stopping) {
                termination::error_stop("CLFILE", errmes, termination::internal_error);
            }
            refused_while_stopping = is_stopping;
            close_it = false;
        }
    }
    // A unit whose close failed on a write and that its caller then gave back to the pool (as
    // every caller does on its way to the error) holds an incomplete file: it goes.
    const bool given_back = close_it && pool_unit_free(unit);
    if (given_back) remove = true;
    if (close_it && !remove) {
        std::string answer(1, ' ');
        std::string pool_error(70, ' ');
        int32_t pool_unit = unit;
        kvuni2("tempc?", pool_unit, answer, pool_error);
        if (error_text::is_error(pool_error)) {
            if (!error_situation) {
                fixed::assign(errmes, pool_error);
                return peret("CLFILE");
            }
        } else {
            remove = answer[0] == 'y';
        }
    }

    int32_t attempt = 1;
    if (close_it) {
        int32_t ios = 0;
        for (;; ++attempt) {
            ios = units::close(unit, remove ? units::close_mode::remove : units::close_mode::keep);
            // A unit the failed close let go (its descriptor closed) is no longer there to try.
            if (ios == 0 || attempt == close_tries || !units::is_open(unit)) break;
            kvjobs::kvsleep(close_wait_ms);
        }
        if (ios != 0) {
            if (error_situation) return;
            if (!report_write_failure(unit, ios, errmes)) {
                keep_io_message();
                unit_status_report("ERROR closing file attached to", unit, ios);
                fixed::assign(errmes, "E-Error closing unit");
            }
            return peret("CLFILE");
        }
    }
    if ((close_it && !given_back) || refused_while_stopping) {
        std::string pool_error(70, ' ');
        std::string undesc(6, ' ');
        int32_t pool_unit = unit;
        kvuni2("nottempc", pool_unit, undesc, pool_error);
        if (error_text::is_error(pool_error) && !error_situation) {
            fixed::assign(errmes, pool_error);
            return peret("CLFILE");
        }
    }
    if (close_it && attempt > 1) {
        kv_output::kv_to_out('t', 0, " [CLFILE. Success with ThisTry=", m_str::str_from_int(attempt),
                             ". UNIT=", m_str::str_from_int(unit), ".]");
    }
    termination_types::delete_file_handle(unit);
}

void clseq(int32_t unit, std::string_view status, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLSEQ"};
    kv_callinfo::call_frame frame(name);
    const bool is_stopping = stopping();
    const bool had_error = error_text::is_error(errmes);
    // Outside an error, a step that fails ends the close unless the run is stopping.
    auto must_return = [&] {
        if (had_error || is_stopping || !error_text::is_error(errmes)) return false;
        peret("CLSEQ");
        return true;
    };

    bool attached = false;
    kvflatun(unit, true, "internal", attached, errmes);
    if (must_return()) return;
    kvrew(unit, errmes);
    if (must_return()) return;
    if (const auto& closing = header_file_hooks::registered().closing) closing(unit);
    clfile(unit, status, errmes);
    if (must_return()) return;
    kvbas1_procedures::setkvishafile(unit, false, errmes);
    if (must_return()) return;
}

void kvfnrp(std::string_view fldesc, int32_t flunit, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVFNRP"};
    kv_callinfo::call_frame frame(name);
    const bool had_error = error_text::is_error(errmes);
    bool isrpt = false;
    int32_t rptun = 0;
    kvrpt(isrpt, rptun, errmes);
    if (!had_error && error_text::is_error(errmes)) {
        if (!stopping()) peret("KVFNRP");
        return;
    }
    if (!isrpt) return;
    // The name of an unconnected unit is blank, as an inquiry by unit gives it.
    kv_output::kv_to_out('f', rptun, fldesc, " = ", units::file_name(flunit));
}

void kviefn(int32_t outun, int32_t filun, std::string_view mes, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVIEFN"};
    kv_callinfo::call_frame frame(name);
    const bool had_error = error_text::is_error(errmes);
    // An unconnected unit answers the inquiry with a blank name.
    const std::string file = units::file_name(filun);
    if (file.empty()) {
        if (had_error) return;
        unit_status_report("INQUIRE ERROR on", filun, 0);
        fixed::assign(errmes, "E-INQUIRE ERROR");
        return peret("KVIEFN");
    }
    const std::size_t k = fixed::trimmed_length(file);
    const std::string name_part = std::string(file, 0, k);
    const std::string lead = outun == 0 ? "(" : "! (";
    const std::size_t extra = outun == 0 ? 0 : 2;
    if (mes.size() + k + extra <= 71) {
        kv_output::kv_to_out('u', outun, lead, mes, " '", name_part, "'.)");
        return;
    }
    kv_output::kv_to_out('u', outun, lead, mes);
    std::string second(outun == 0 ? " '" : "! '");
    second.append(name_part).append("'.)");
    if (had_error) {
        kv_output::kv_to_out_1('u', outun, second);
    } else {
        second.insert(0, 1, ' ');
        kv_output::kv_to_out_1(outun == 0 ? 't' : 'f', outun, second);
    }
}
