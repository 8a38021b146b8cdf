// mgtrhd: one TRANSFER statement carried out. The from-file becomes the file of the read
// unit; a named destination is the file of the write unit, closed after the copies and
// opened again so that later WRITEs and TRANSFERs append to it; the updated file is opened
// on a unit of its own, appended to and closed.
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "driver/statement_dispatch.h"
#include "files/open_file.h"
#include "files/positioning.h"
#include "files/unit_pool.h"
#include "har/har_files.h"
#include "har/metadata_queries.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "rwd/file_switching.h"
#include "simfiles/transfer_headers.h"
#include "statements/statement_text.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

using transfer_headers::statement;

constexpr std::string_view routine = "MGTRHD";

// A failure a callee handed back ends the run here.
void stop_on_error(std::string& errmes) {
    if (!error_text::is_error(errmes)) return;
    termination::error_stop(routine, fixed::trim(errmes), termination::ordinary_error);
}

std::string actual_name(mrmgcom1::variables& m, int32_t f, int32_t slot) {
    return std::string(fixed::trim(data_files::afn(m, f, slot)));
}

// Whether the statement acts in this pass: once, on the first pass, and not in the
// approximate run of a complementarity simulation that an accurate run follows.
bool acts_now(const statement& s, bool doud) {
    const auto& d = mgrun1::dispatch();
    if (!mgrun1::counters().fstpas) return false;
    if (s.to_updated() ? !doud : !d.pgdowr) return false;
    return !(d.cpdoap && d.cpskac != 1);
}

void open_from_file(mrmgcom1::variables& m, int32_t f1, std::string& errmes) {
    auto& u = data_files::run_units();
    if (u.lfnord == f1) return;
    mgcfn(m.mmnfl, m.afn, f1, u.rdfsno, errmes);
    stop_on_error(errmes);
    mgcofl(actual_name(m, f1, u.rdfsno), u.rdun, u.lfnord, " ", "r", m.flfm(f1), f1, u.rdfsno, &m.afs, 0, errmes);
    stop_on_error(errmes);
}

void open_named_file(mrmgcom1::variables& m, int32_t f2, std::string& errmes) {
    auto& u = data_files::run_units();
    mgcfn(m.mmnfl, m.afn, f2, u.wrfsno, errmes);
    stop_on_error(errmes);
    mgcofl(actual_name(m, f2, u.wrfsno), u.wrun, u.lfnowr, u.lffowr, "w", m.flfm(f2), f2, u.wrfsno, &m.afs, 0,
           errmes);
    stop_on_error(errmes);
    u.lffowr = m.flfm(f2);
}

// A TRANSFER of the model's own to the updated version of a file that the description files
// do not declare a file of updated data: the run has no updated version of it to open, as the
// files beside the program are not those it was made with, or are damaged.
void refuse_if_not_updated(mrmgcom1::variables& m, const statement& s, std::string& errmes) {
    if (data_files::is_updated(m, s.from)) return;
    kv_output::kv_to_out('t', 0, " %% The description files ", mgbas1::description_files(),
                         " do not declare logical file '", fixed::trim(m.fllnam(s.from)),
                         "' a file of updated data, as the program's TRANSFER ", std::to_string(s.number),
                         " to its updated version needs: they are not the files the program was made with,"
                         " or are damaged.");
    fixed::assign(errmes, "E-Updated file not opened");
    termination::error_stop(routine, fixed::trim(errmes), termination::reached_by_input);
}

// The updated version of f1 on a unit of the pool, positioned at its end.
int32_t open_updated_file(mrmgcom1::variables& m, int32_t f1, std::string& errmes) {
    std::string desc = "updated data file";
    int32_t unit = 0;
    kvuni2("new", unit, desc, errmes);
    stop_on_error(errmes);
    bool openok = false;
    opflpn(unit, actual_name(m, f1, 2), "wro", "header", openok, errmes);
    if (!openok) {
        fixed::assign(errmes, "E-Updated file not opened");
        termination::error_stop(routine, fixed::trim(errmes), termination::internal_error);
    }
    bool endok = false;
    endseq(unit, "header", endok, errmes);
    if (!endok) {
        fixed::assign(errmes, "E-ENDSEQ failed");
        termination::error_stop(routine, fixed::trim(errmes), termination::internal_error);
    }
    return unit;
}

// The headers of the from-file in file order.
std::vector<std::string> headers_on(int32_t unit, std::string& errmes) {
    int32_t nhead = 0;
    lsthd2(unit, true, true, 0, "HEAD", {}, nhead, errmes);
    stop_on_error(errmes);
    std::vector<std::string> names(static_cast<std::size_t>(std::max(nhead, 0)), std::string(40, ' '));
    if (nhead > 0) lsthd2(unit, false, true, nhead, "HEAD", names, nhead, errmes);
    stop_on_error(errmes);
    names.resize(static_cast<std::size_t>(std::max(nhead, 0)));
    return names;
}

}  // namespace

void mgtrhd(std::string_view /*caller*/, int32_t igno, bool doud, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTRHD"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    const statement s = transfer_headers::of_statement(m, igno);
    transfer_headers::check_numbers(s, errmes);
    // The replay of the Command file's statements hands on a pass flag that the run set-up
    // leaves false; whether the run produces updated data is the run's own setting.
    if (!acts_now(s, doud)) return;
    transfer_headers::check_files(m, s, errmes);
    if (s.to_updated()) refuse_if_not_updated(m, s, errmes);
    const bool echo = mgrun1::dispatch().echo1;
    const std::string line = transfer_headers::progress_line(m, s, errmes);
    if (echo) statement_text::say(line);

    open_from_file(m, s.from, errmes);
    auto& u = data_files::run_units();
    int32_t to_unit = 0;
    if (s.to_updated()) {
        to_unit = open_updated_file(m, s.from, errmes);
    } else {
        if (u.lfnowr != s.to) open_named_file(m, s.to, errmes);
        to_unit = u.wrun;
    }

    const auto copy = [&](std::string_view header) {
        kvtrhd(header, u.rdun, to_unit, errmes);
        stop_on_error(errmes);
        if (s.to_updated()) m.flntru(s.from) += 1;
    };
    if (s.one_header()) {
        const std::string header(fixed::trim(s.header));
        if (!s.if_exists || har_files::file_has_header(u.rdun, header)) {
            copy(header);
        } else if (echo) {
            statement_text::say(transfer_headers::missing_line(s));
        }
    } else {
        const std::vector<std::string> on_file = headers_on(u.rdun, errmes);
        for (const std::string& header : transfer_headers::selected(m, s, on_file)) copy(header);
    }

    if (s.to_updated()) {
        clnwhf(to_unit, "keep", errmes);
        stop_on_error(errmes);
        std::string desc = "updated data file";
        kvuni2("end", to_unit, desc, errmes);
        stop_on_error(errmes);
        return;
    }
    // Closed so that the copies are on the file, and opened again for what follows.
    clnwhf(u.wrun, "keep", errmes);
    stop_on_error(errmes);
    u.lfnowr = 0;
    open_named_file(m, s.to, errmes);
}
