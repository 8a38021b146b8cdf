#include "runfiles/header_update_files.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "runfiles/run_files.h"

namespace {

// The statement file's switch EXTUF asks for an updated copy of the data read from the
// terminal; a model that reads none gives that copy no name: the description files are damaged.
[[noreturn]] void refuse_extra_file(std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %% Record 'BPNF' of the auxiliary statement file asks for an updated copy of data "
                                 "read from the terminal (EXTUF), which the run has no name for: the description "
                                 "files are damaged.");
    fixed::assign(errmes, "E-AFN problem");
    termination::error_stop("MGCFN", errmes, termination::reached_by_input);
}

// The statement file's switch PGDOUD says the model updates no data, yet the table file
// updates this data file (of either format; the copies of a text file's data go to the extra
// row): the run named no copies for it, and the description files are damaged.
[[noreturn]] void refuse_unnamed_update(const mrmgcom1::variables& t, int32_t r, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %% Record 'BPNF' of the auxiliary statement file says the model updates no data "
                                 "(PGDOUD), yet data file '", std::string(fixed::trim(t.fllnam(r))),
                         "' is updated: the description files are damaged.");
    fixed::assign(errmes, "E-AFN problem");
    termination::error_stop("MGCFN", errmes, termination::reached_by_input);
}

}  // namespace

void mgocuf(mrmgcom1::variables& t, const data_files::unit_state& u, int32_t wrfsno, const data_files::run_settings& s,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGOCUF"};
    kv_callinfo::call_frame frame(name);
    bool textpart = false;
    for (int32_t f = 1; f <= t.numfl; ++f) {
        const std::string_view kind = fixed::trim(t.fltyp(f));
        if (t.flsm(f).value && t.flfm(f)[0] == 't' && (kind == "old" || kind == "wuv")) textpart = true;
    }
    const bool extra = wrfsno == 2 ? s.extuf || s.suvfi
                                   : (textpart || s.extif) && (((wrfsno == 3 || wrfsno == 4) && s.ucshm) ||
                                                               (wrfsno >= 5 && wrfsno <= 7));
    if (extra && t.numfl >= t.mmnfl) {
        fixed::assign(errmes, "MMNFL is less than NUMFL+1");
        termination::error_stop("MGOCUF", errmes, termination::internal_error);
    }
    if ((wrfsno == 3 || wrfsno == 4) && !s.ucshm) return;
    if (!s.pgdoud) {
        for (int32_t f = 1; f <= t.numfl; ++f) {
            const std::string_view kind = fixed::trim(t.fltyp(f));
            if (t.flsm(f).value && (kind == "old" || kind == "wuv") && data_files::is_updated(t, f))
                refuse_unnamed_update(t, f, errmes);
        }
        // No copies were named, nor are any wanted, the extra row's included.
        return;
    }
    for (int32_t r = 1; r <= t.numfl + (extra ? 1 : 0); ++r) {
        if (r <= t.numfl) {
            const std::string_view kind = fixed::trim(t.fltyp(r));
            if (!t.flsm(r).value || (kind != "old" && kind != "wuv") || t.flfm(r)[0] != 'h' ||
                !data_files::is_updated(t, r))
                continue;
        }
        const int32_t slot = r > t.numfl && wrfsno == 2 ? 5 : wrfsno;
        if (r > t.numfl && wrfsno == 2 && s.extuf && fixed::is_blank(t.afn(r)[slot - 1])) refuse_extra_file(errmes);
        mgcfn(t.mmnfl, t.afn, r, slot, errmes);
        if (r > t.numfl || slot != 2) continue;
        // Headers that TRANSFER statements put on the updated file stay there: created anew,
        // the file would lose them. The update writers append.
        if (t.flntru(r) > 0) continue;
        bool openok = false;
        opflpn(u.wrun, data_files::afn(t, r, 2), "new", "header", openok, errmes);
        if (!openok) {
            fixed::assign(errmes, "E-Unable to open a header update file");
            termination::error_stop("MGOCUF", errmes, termination::ordinary_error);
        }
        data_files::delete_if_run_fails(u.wrun);
        clseq(u.wrun, "keep", errmes);
    }
}
