/*
 * Closes the data files open on the read and write units, records in the status table (afs) what
 * became of each version, and deletes versions that are not to stay. The status letters carry
 * state between the routines: "r" and "w" mark a version open for reading or writing, "k" and "d"
 * a closed one, "n" one that has been deleted. mgcdf works by phase letter, while mgcdfe removes
 * temporary copies and, only if errmes arrives holding an error, settles everything else. Both
 * trust lfnord and lfnowr to say whether a unit is open, so these go back to 0 once the unit is
 * closed.
 */
#include "runfiles/data_files_close.h"

#include <filesystem>
#include <system_error>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/har_files.h"
#include "har/new_file_close.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"

namespace data_files {

bool delete_run_file(std::string_view fname, std::string& errmes) {
    const std::string name(fixed::trim(fname));
    // A file still connected to a unit is deleted through that unit, and success is then judged by
    // errmes; only an unconnected file is removed by name.
    if (const auto unit = units::unit_of_file(name)) {
        clseq(*unit, "delete", errmes);
        return !fixed::begins_with(errmes, 'E');
    }
    return units::remove_file(name) == 0;
}

}  // namespace data_files

namespace {

using data_files::afn;
using data_files::afs;

[[noreturn]] void internal(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::internal_error);
}

// Also supplies the ".)" that ends the message begun in retained: a padded name a.har gives
// 'a.har'.)
std::string quoted(std::string_view name) {
    std::string q = "'";
    q.append(fixed::trim(name)).append("'.)");
    return q;
}

bool taken_row(mrmgcom1::variables& t, int32_t r) {
    // The extra-data row, numfl + 1, has no file type or format to test, so it counts as taken
    // before those tables are looked at.
    if (r > t.numfl) return true;
    const std::string_view kind = fixed::trim(t.fltyp(r));
    return t.flsm(r).value && (kind == "old" || kind == "wuv") && t.flfm(r)[0] == 'h';
}

bool text_file_takes_part(mrmgcom1::variables& t) {
    for (int32_t f = 1; f <= t.numfl; ++f) {
        const std::string_view kind = fixed::trim(t.fltyp(f));
        if (t.flsm(f).value && t.flfm(f)[0] == 't' && (kind == "old" || kind == "wuv")) return true;
    }
    return false;
}

// An intermediate version removed by name.
void delete_slot(mrmgcom1::variables& t, int32_t r, int32_t k, std::string& errmes) {
    mgcfn(t.mmnfl, t.afn, r, k, errmes);
    // The status becomes "n" only after a successful deletion; on failure it keeps its earlier
    // letter.
    if (!data_files::delete_run_file(afn(t, r, k), errmes)) return;
    fixed::assign(afs(t, r, k), "n");
    bool efo = false;
    kvefo(efo, errmes);
    if (efo) kv_output::kv_to_out_1('t', 0, "      ... and has now been deleted.");
}

// Slot 2 of an updated header-array file loses its creation information and history
// (header XXCR and what follows), written before the accuracy test failed.
void cut_at_creation_information(int32_t unit, std::string_view fname, std::string& errmes) {
    bool openok = false;
    opflpn(unit, fname, "wro", "header", openok, errmes);
    if (!openok) return kv_output::kv_to_out_1('t', 0, R"( ["Unable to open" message above comes from MGCDF.])");
    int64_t pos = 0;
    const bool has = har_files::file_has_header(unit, "XXCR", std::nullopt, &pos);
    // The file is closed before it is shortened by name below. A header position of 101 leaves the
    // first 100 bytes.
    clseq(unit, "keep", errmes);
    std::error_code ec;
    if (has && pos > 0) std::filesystem::resize_file(units::current_path(fixed::trim(fname)), static_cast<uintmax_t>(pos - 1), ec);
}

}  // namespace

// Units are closed first, whatever the phase. Phase 'u' can then delete slot 3 or 4, and phase 'e'
// can undo slot 2; phase 'c' deletes nothing.
void mgcdf(char phase, mrmgcom1::variables& t, data_files::unit_state& u, const data_files::closing_settings& c,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCDF"};
    kv_callinfo::call_frame frame(name);
    if (u.lfnord != 0) {
        clseq(u.rdun, "keep", errmes);
        std::string& status = afs(t, u.lfnord, c.postsimpass1 ? 3 : u.rdfsno);
        if (c.postsimpass1) {
            // In this pass the data can only have been read from slot 3, which ends as "k" and not
            // "d", so later clearing up that looks for "d" passes it by.
            if (u.rdfsno != 3) return internal("MGCDF", "E-Expect RDFSNO=3 during PostsimPass1", errmes);
            if (status != "r" && status != "k") return internal("MGCDF", "E-Unexpected AFS(,3) value", errmes);
            fixed::assign(status, "k");
        } else {
            // Slots 3 to 7 become "d" and the others "k": reading from slot 5 gives "d", from slot
            // 8 "k".
            fixed::assign(status, u.rdfsno >= 3 && u.rdfsno <= 7 ? "d" : "k");
        }
        // Only lfnord is cleared. rdfsno keeps the slot just read, and the phase tests below
        // depend on it.
        u.lfnord = 0;
    }
    if (u.lfnowr != 0) {
        if (u.lffowr == "h") {
            // Header-array files need their own closing routine; other formats are closed as plain
            // sequential files.
            clnwhf(u.wrun, "keep", errmes);
        } else {
            clseq(u.wrun, "keep", errmes);
        }
        // In a slave run even slots 3 to 7 are marked "k" after writing.
        const bool intermediate = u.wrfsno >= 3 && u.wrfsno <= 7 && !mslave::vars().isslave;
        fixed::assign(afs(t, u.lfnowr, u.wrfsno), intermediate ? "d" : "k");
        u.lfnowr = 0;
        fixed::assign(u.lffowr, "");
    }
    if (phase != 'c' && phase != 'u' && phase != 'e') return internal("MGCDF", "E-Unexpected PHASE", errmes);
    if (phase == 'e' && !c.autacc) return;
    // The extra-data row takes part if a text file is read or extif is set; phases 'u' and 'c'
    // narrow this to the slots they deal with.
    bool extra = text_file_takes_part(t) || c.extif;
    if (phase == 'u') extra = extra && (u.rdfsno == 3 || u.rdfsno == 4) && c.ucshm;
    if (phase == 'c') extra = extra && (u.rdfsno == 8 || u.rdfsno == 9);
    // Without this check the loops below could index a row beyond the mmnfl rows of the tables.
    // With numfl = 5, the extra data needs row 6.
    if (extra && t.mmnfl <= t.numfl) return internal("MGCDF", "MMNFL < NUMFL+1", errmes);
    const int32_t rows = t.numfl + (extra ? 1 : 0);
    if (phase == 'u' && c.ucshm && (u.rdfsno == 3 || u.rdfsno == 4)) {
        for (int32_t r = 1; r <= rows; ++r)
            if (taken_row(t, r) && (r > t.numfl || data_files::is_updated(t, r))) delete_slot(t, r, u.rdfsno, errmes);
        return;
    }
    // Slot 2 is undone only in phase 'e' of the last subinterval (ksint equal to nsint), with both
    // accok and cpdoap false.
    if (phase != 'e' || c.cpdoap || c.accok || c.ksint != c.nsint) return;
    for (int32_t r = 1; r <= rows; ++r) {
        if (!taken_row(t, r) || (r <= t.numfl && !data_files::is_updated(t, r))) continue;
        if (r > t.numfl && fixed::is_blank(afn(t, r, 2))) continue;
        // taken_row admits only header-array files among the logical files, so the deletion branch
        // is reached by the extra-data row alone.
        if (r <= t.numfl && t.flfm(r)[0] == 'h') {
            mgcfn(t.mmnfl, t.afn, r, 2, errmes);
            cut_at_creation_information(u.wrun, afn(t, r, 2), errmes);
        } else {
            delete_slot(t, r, 2, errmes);
        }
    }
}

namespace {

// Removes the temporary converted copies of original files.
void delete_temporary_copies(mrmgcom1::variables& t, data_files::unit_state& u, std::string& errmes) {
    for (int32_t r = 1; r <= t.mmnfl; ++r) {
        if (t.fltempcopy(r)[0] != 'y') continue;
        // A copy still open on the read unit is closed first, and lfnord cleared so that no later
        // step closes it again.
        if (u.rdfsno == 1 && u.lfnord == r) {
            clseq(u.rdun, "keep", errmes);
            u.lfnord = 0;
        }
        // A failed deletion leaves the row marked 'y' and the loop moves on to the next one.
        if (!data_files::delete_run_file(afn(t, r, 1), errmes)) continue;
        fixed::assign(t.fltempcopy(r), "n");
        if (mgdebg::is_on(201)) {
            kv_output::kv_to_out_1('t', 0, "Deleted following file - it is a temporary copy of an original file:");
            kv_output::kv_to_out('t', 0, " ", std::string(fixed::trim(afn(t, r, 1))));
        }
    }
}

void retained(std::string_view fname) {
    kv_output::kv_to_out('t', 0, "(%%Information. Retained (possibly incomplete) file ", quoted(fname));
}

// After an error: the files still open on the two units.
void close_units_after_error(mrmgcom1::variables& t, data_files::unit_state& u, const data_files::closing_settings& c,
                             std::string& errmes) {
    if (u.lfnord > 0) {
        if (afs(t, u.lfnord, u.rdfsno) != "r") {
            kv_output::kv_to_out_1('t', 0, "[Inconsistent LFNORD]");
        } else {
            // True only for a logical file whose data is not updated; the extra-data row never
            // counts.
            const bool original = u.lfnord <= t.numfl && !data_files::is_updated(t, u.lfnord);
            if (u.rdfsno == 3 && !c.postsimpass1)
                kv_output::kv_to_out_1('t', 0, " ?? [Expected PostsimPass1 true when RDFSNO=3]");
            // Slots 1 and 3 survive, as do slots 8 and 9 of a file that is not updated. Slot 4,
            // for example, is deleted.
            const bool keep = u.rdfsno == 1 || u.rdfsno == 3 || ((u.rdfsno == 8 || u.rdfsno == 9) && original);
            clseq(u.rdun, keep ? "keep" : "delete", errmes);
            u.lfnord = 0;
        }
    }
    if (u.lfnowr > 0) {
        if (afs(t, u.lfnowr, u.wrfsno) != "w") {
            kv_output::kv_to_out_1('t', 0, "[Inconsistent LFNOWR]");
        } else {
            // A file being written when the run failed is incomplete: it does not survive.
            if (u.wrfsno == 1 || u.wrfsno == 2) kviefn(0, u.wrun, "%%Information. Deleted incomplete file", errmes);
            clseq(u.wrun, "delete", errmes);
            fixed::assign(afs(t, u.lfnowr, u.wrfsno), "n");
            u.lfnowr = 0;
        }
    }
}

// After an error: the closed versions the run made; slots 2 and 3 stay, the others go.
void settle_closed_versions(mrmgcom1::variables& t, const data_files::closing_settings& c, std::string& errmes) {
    // The extra-data row is visited only if the tables have room for it.
    const int32_t rows = std::min(t.mmnfl, t.numfl + 1);
    for (int32_t r = 1; r <= rows; ++r) {
        for (int32_t k = 2; k <= 9; ++k) {
            // With isextp set, slots 3 and 4 are left exactly as they are.
            if (c.isextp && (k == 3 || k == 4)) continue;
            std::string& status = afs(t, r, k);
            if (status == "d") {
                if (r == t.numfl + 1 && !c.extif && !c.isextp) kv_output::kv_to_out_1('t', 0, "[EXTIF problem]");
                if (k == 2 || (k == 3 && !c.isextp)) {
                    retained(afn(t, r, k));
                } else if (data_files::delete_run_file(afn(t, r, k), errmes)) {
                    fixed::assign(status, "n");
                }
            } else if (c.isextp && k >= 5 && (status == "r" || status == "w")) {
                const auto& un = run_files::vars().mgun1;
                // Under isextp each of these slots has its own unit: 5, 6 and 7 use the first
                // three, while 8 and 9 share the fourth.
                const int32_t unit = k == 5 ? un.uxun1 : k == 6 ? un.uxun2 : k == 7 ? un.uxun3 : un.uxun4;
                clseq(unit, "delete", errmes);
                fixed::assign(status, "n");
            }
        }
    }
}

}  // namespace

void mgcdfe(mrmgcom1::variables& t, data_files::unit_state& u, const data_files::closing_settings& c,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCDFE"};
    kv_callinfo::call_frame frame(name);
    // The calls below can overwrite errmes, so the incoming text is kept and put back; the caller
    // then sees the error that ended the run.
    const std::string incoming = errmes;
    const bool after_error = fixed::begins_with(incoming, 'E');
    fixed::assign(errmes, "");
    delete_temporary_copies(t, u, errmes);
    // A failure to delete a temporary copy is reported only when the run had no error of its own;
    // otherwise the earlier error takes precedence.
    if (!after_error && fixed::begins_with(errmes, 'E')) return peret("MGCDFE");
    fixed::assign(errmes, incoming);
    if (!after_error) return;
    kvsefo(false, errmes);
    fixed::assign(errmes, incoming);
    // The units must be settled before the closed versions, since a file deleted here gets status
    // "n" and is then passed over.
    if (!c.isextp) close_units_after_error(t, u, c, errmes);
    settle_closed_versions(t, c, errmes);
    fixed::assign(errmes, incoming);
}
