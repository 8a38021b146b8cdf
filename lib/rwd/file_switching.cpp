/*
 * Lets one unit hold a succession of actual files, and finds the last simulation-part WRITE to a
 * file of type "new" by scanning the statement tables backwards. In mgcofl the old file is closed
 * before the next is opened, and lfnop and the status table are updated at each of these steps.
 */
#include "rwd/file_switching.h"

#include "base/fixed_text.h"
#include "files/open_file.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "statements/statement_text.h"
#include "tables/mrmgcom1.h"

namespace {

// Does nothing without a table. fsno counts from 1, so actual file 1 is entry 0.
void set_status(mrmgcom1::column<mrmgcom1::actual_statuses>* afs, int32_t fileno, int32_t fsno, std::string_view code) {
    if (afs == nullptr || afs->empty()) return;
    (*afs)(fileno).at(static_cast<std::size_t>(fsno - 1)) = std::string(code);
}

// Statement ig is a WRITE of the simulation part to a file of type "new".
bool writes_new_file(int32_t ig) {
    const auto& t = mrmgcom1::vars();
    if (t.igpostsim(ig) != "n" || t.igtp(ig) != "wr") return false;
    int32_t wrno = 0;
    // wrfln is indexed by the number of the WRITE, not of the statement. If statements 2, 5 and 6
    // are WRITEs, ig 5 gives wrno 2.
    for (int32_t j = 1; j <= ig; ++j) wrno += t.igtp(j) == "wr" ? 1 : 0;
    const int32_t fileno = t.wrfln(wrno);
    return fileno >= 1 && fixed::trim(t.fltyp(fileno)) == "new";
}

// The last such statement in from..to (from the end), 0 when none.
int32_t last_new_file_write(int32_t from, int32_t to) {
    for (int32_t ig = to; ig >= from; --ig) {
        if (writes_new_file(ig)) return ig;
    }
    return 0;
}

}  // namespace

void mgcofl(std::string_view newfil, int32_t unit, int32_t& lfnop, std::string_view lffop, std::string_view type,
            std::string_view newfm, int32_t newfno, int32_t fsno,
            mrmgcom1::column<mrmgcom1::actual_statuses>* afs, int32_t recl, std::string& errmes) {
    using statement_text::fatal;
    // Type and form are checked before anything is closed, so a wrong one leaves the unit's
    // present file alone.
    if (type != "r" && type != "w") {
        return fatal("MGCOFL", "E-Unexpected type: " + std::string(type), termination::internal_error, errmes);
    }
    if (newfm != "h" && newfm != "t") {
        return fatal("MGCOFL", "E-Unexpected form: " + std::string(newfm), termination::internal_error, errmes);
    }
    if (lfnop != 0) {
        if (type == "w" && lffop == "h") {
            clnwhf(unit, "keep", errmes);
        } else {
            clseq(unit, "keep", errmes);
        }
        set_status(afs, lfnop, fsno, "k");
        // Cleared before the open, so that a failed open leaves the unit marked as holding
        // nothing.
        lfnop = 0;
    }
    const std::string_view status = type == "r" ? "old" : "wro";
    bool openok = false;
    if (newfm == "h") {
        opflpn(unit, newfil, status, "header", openok, errmes);
    } else {
        if (recl != 0) return fatal("MGCOFL", "E-Expect RECL=0", termination::internal_error, errmes);
        int32_t acrecl = 0;
        opsfpn(unit, newfil, status, "formatted", recl, acrecl, openok, errmes);
        if (openok && acrecl != recl) {
            return fatal("MGCOFL", "E-ACREC differs from RECL", termination::internal_error, errmes);
        }
    }
    if (!openok) {
        fixed::assign(errmes, "E-New file not opened");
        return;
    }
    lfnop = newfno;
    set_status(afs, newfno, fsno, type);
    // lfnop already names the new file here, so a failed positioning reports an error but the file
    // still counts as held.
    if (type == "w") {
        bool endok = false;
        endseq(unit, newfm == "h" ? "header" : "formatted", endok, errmes);
        if (!endok) fixed::assign(errmes, "E-Could not go to end of file");
    }
}

void mglssw(int32_t numig, int32_t numigo, bool isfnlv, std::string& shactp, int32_t& shacno, bool& noxssw,
            std::string& /*errmes*/) {
    shacno = last_new_file_write(1, numig);
    shactp = shacno > 0 ? "wr" : "1 ";
    // Searches just the extra statements: with numigo 40 and numig 43 these are 41 to 43. With no
    // extra statements the range is empty and the result is 0.
    const int32_t extra = last_new_file_write(numigo + 1, numig);
    if (extra > 0) {
        shactp = "wr";
        shacno = extra;
        noxssw = false;
        return;
    }
    noxssw = true;
    // Replaces a WRITE of the model's own found above, but not an extra one, which has already
    // returned.
    if (isfnlv) {
        shactp = "eu";
        shacno = numig + 1;
    }
}
