/*
 * Writes the updated data files one row of the file table at a time. For each selected row mgwfudf
 * opens and heads the file, goes through the statements in order, writes the coefficient of those
 * that qualify, copies set headers from the original and closes the file. Extra rows after the
 * real files stand for terminal data and FORMULA(INITIAL) values. A pass object carries the row
 * and its kind through the helpers, and two units, taken once, serve all passes. The two functions
 * on kept names handle the ".upd2" copies of debug option 224.
 */
#include "driver/final_updated_data.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/error_text.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/os_services.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/creation_info.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "model/argument_sets.h"
#include "runfiles/run_files.h"
#include "rwd/mapping_writes.h"
#include "rwd/value_writes.h"
#include "simfiles/history_records.h"
#include "simfiles/transfer_headers.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view routine = "MGWFUDF";

// Puts the text in errmes first, because error_stop is given errmes and not the text itself.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(routine, errmes, type);
}

// Slots count from 1: slot 1 holds the original file's name and slot 2 the updated file's. The
// reference goes straight into the table, so an assignment changes the row.
std::string& afn(mrmgcom1::variables& t, int32_t row, int32_t slot) {
    return t.afn(row)[static_cast<std::size_t>(slot - 1)];
}
std::string& afs(mrmgcom1::variables& t, int32_t row, int32_t slot) {
    return t.afs(row)[static_cast<std::size_t>(slot - 1)];
}

using transfer_headers::same_header;

std::string text_of(std::string_view s) { return std::string(fixed::trim(s)); }

constexpr std::string_view kept_suffix = ".upd";

// The copy that completes the updated file `name` under debug option 224.
std::string second_updated_name(const std::string& name, std::string& errmes) {
    std::string second = fixed::blanks(512);
    kvchsf(name, kept_suffix, ".upd2", second, errmes);
    return text_of(second);
}

// What one pass writes to.
struct pass {
    // Row of the file table, from 1; it can lie beyond numfl for the two extra files.
    int32_t k = 0;
    bool terminal = false;
    bool formula = false;
    bool header_array = false;  // header-array file (always on the formula pass)
    // Set for rows of type "wuv": a coefficient goes into such a file once, however many
    // statements supply it.
    bool wuv = false;
    int32_t unit = 0;
};

bool selected(mrmgcom1::variables& t, const pass& p) {
    if (p.formula && p.k == t.numfl + 2) return true;
    // A row needs type "old" or "wuv", a true flsm and a fludst beginning with 'y'. The terminal
    // row is put through the same tests as a real file.
    const std::string_view kind = fixed::trim(t.fltyp(p.k));
    return (kind == "old" || kind == "wuv") && t.flsm(p.k).value && t.fludst(p.k)[0] == 'y';
}

void heading(int32_t unit, std::string_view prognv, std::string_view cref, std::string_view hist,
             const final_updated_data::run_values& run, std::string& errmes) {
    // The creation information goes in before the history, and both before any data. The step
    // count passed to mgwhs is the size of mstsl, so the two cannot disagree.
    wrcref(unit, prognv, cref, errmes);
    mgwhs(unit, hist, prognv, static_cast<int32_t>(run.mstsl.size()), run.nmstsl, run.mstsl, run.method, errmes);
}

// Opens and heads the updated file of the pass; a failed run removes it.
void open_updated(mrmgcom1::variables& t, pass& p, std::string_view prognv, std::string_view suifil,
                  const final_updated_data::run_values& run, std::string& errmes) {
    bool openok = false;
    std::string name = p.formula ? text_of(suifil) : text_of(afn(t, p.k, 2));
    // The formula file does not exist before this pass: there is nothing to save.
    if (mgdebg::is_on(224) && !p.formula) {
        const std::string second = second_updated_name(name, errmes);
        // An unchanged name would mean copying the file onto itself.
        if (second == name) stop("E-SaveFileName same as orig name", termination::internal_error, errmes);
        kvcpfl(name, second, errmes);
        // A header-array file is completed in the copy, since it is extended below; a text file is
        // opened as new under its own name.
        if (p.header_array && !p.formula) name = second;
    }
    if (p.formula) {
        opflpn(p.unit, name, "new", "header", openok, errmes);
        if (!openok) stop("E-SUIFIL not opened", termination::ordinary_error, errmes);
        termination_types::set_file_handle(p.unit, "updated data file", "delete");
        heading(p.unit, prognv, "header", "header", run, errmes);
    } else if (p.header_array) {
        // Opened with "wro" and not "new", because the file is already there with contents to
        // keep. endseq has to succeed before the heading is written.
        opflpn(p.unit, name, "wro", "header", openok, errmes);
        if (!openok) stop("E-WRO header file not opened", termination::ordinary_error, errmes);
        termination_types::set_file_handle(p.unit, "updated data file", "delete");
        bool endok = false;
        endseq(p.unit, "header", endok, errmes);
        if (!endok) stop("E-ENDSEQ failed", termination::internal_error, errmes);
        heading(p.unit, prognv, "header", "header", run, errmes);
    } else {
        int32_t acrecl = 0;
        opsfpn(p.unit, name, "new", "formatted", t.flrls(p.k), acrecl, openok, errmes);
        if (!openok) stop("E-New text file not opened", termination::ordinary_error, errmes);
        termination_types::set_file_handle(p.unit, "updated data file", "delete");
        // Keeps the larger of the record length in the table and the one opsfpn gives back, so the
        // table entry never shrinks.
        t.flrls(p.k) = std::max(t.flrls(p.k), acrecl);
        heading(p.unit, prognv, "print", "text", run, errmes);
        if (p.terminal) {
            kv_output::kv_to_out_1('f', p.unit, R"(\\n ! This file contains updated values of data read from the terminal)");
        }
    }
}

// The coefficient of statement i when it qualifies on this pass, else 0; readno the READ's
// number (0 for a FORMULA).
int32_t qualifying(mrmgcom1::variables& t, const pass& p, int32_t i, int32_t first_cs,
                   const std::vector<char>& written, int32_t& readno) {
    readno = 0;
    // Statements marked as post-simulation are left out of all passes.
    if (t.igpostsim(i)[0] == 'y') return 0;
    const std::string_view kind = fixed::trim(t.igtp(i));
    const int32_t n = t.igtbn(i);
    int32_t cs = 0;
    if (kind == "rd") {
        if (p.formula) return 0;
        // The terminal row takes initial READs whose file number is -1; another row takes the
        // READs that name it as their file.
        if (p.terminal ? t.rdfln(n) != -1 || t.rdinit(n)[0] != 'y' : t.rdfln(n) != p.k) return 0;
        cs = t.rdcsn(n);
        readno = n;
    } else if (kind == "fm") {
        if (t.fminit(n)[0] != 'y' || p.terminal) return 0;
        // A FORMULA belongs to one kind of pass: 'n' sends it to the formula file, 'y' to the real
        // file whose number it gives. The terminal pass takes none.
        if (p.formula ? t.fminitwrudv(n)[0] != 'n' : t.fminitwrudv(n)[0] != 'y' || t.fminitwrudvfileno(n) != p.k) {
            return 0;
        }
        if (t.ncsrig(i) < 1) return 0;
        // csrig lists the coefficients of all statements one after another, and first_cs counts
        // the entries of earlier statements. If statements 1 and 2 have 2 and 3 entries, statement
        // 3 starts with first_cs = 5 and its first coefficient is entry 6.
        cs = t.csrig(first_cs + 1);
    } else {
        return 0;
    }
    if (cs < 1 || t.cssmch(cs)[0] != 'y') return 0;
    if (p.wuv && written[static_cast<std::size_t>(cs - 1)] == 'y') return 0;
    if (readno > 0 && p.header_array) {
        // Several READs may use one header of the file; only the lowest-numbered can pass, so the
        // header is not written twice.
        for (int32_t r = 1; r < readno; ++r) {
            if (t.rdfln(r) == p.k && same_header(t.rdhd(r), t.rdhd(readno))) return 0;
        }
    }
    return cs;
}

std::string_view text_order(mrmgcom1::variables& t, const pass& p, int32_t readno, std::string& errmes) {
    if (p.terminal) return "row";
    // The formula pass counts as header-array and returns here before flfm is read for its row. An
    // empty order is also given for a FORMULA, which has no READ to take a layout from.
    if (p.header_array || t.flfm(p.k)[0] != 't' || readno == 0) return "";
    // A READ that is not an initial one is not carried out in a simulation and finds no layout:
    // its values go in rows, as a how-much-data line that gives no order reads them.
    if (t.rdinit(readno)[0] != 'y') return "row";
    const char c = t.rdtxor(readno)[0];
    if (c == 'c') return "col";
    if (c == 'r') return "row";
    if (c == 's') return "sso";
    stop(std::string("E-Unexpected RDTXOR: ") + c, termination::internal_error, errmes);
}

void write_statement(mrmgcom1::variables& t, const pass& p, int32_t i, int32_t cs, int32_t readno,
                     std::string& errmes) {
    const std::string_view txoo = text_order(t, p, readno, errmes);
    // Only the first character of flspsp counts, and a blank there means a comma. The formula pass
    // does not consult the table.
    const std::string sep = !p.formula && t.flspsp(p.k)[0] != ' ' ? t.flspsp(p.k).substr(0, 1) : std::string(",");
    std::string header, lname;
    if (p.formula) {
        char buf[16];
        // FORMULA values have no header of their own here, so the coefficient number becomes one:
        // coefficient 12 is printed as "12" with two blanks before it. The buffer has room for any
        // 32-bit number.
        std::snprintf(buf, sizeof buf, "%4d", cs);
        header = buf;
        lname = t.cslb(cs);
    } else if (readno == 0) {
        header = t.fminitwrudvheader(t.igtbn(i));
        lname = t.fminitwrudvlongname(t.igtbn(i));
    } else {
        header = t.rdhd(readno);
        lname = t.rdlnm(readno);
    }
    header = text_of(header);
    lname = fixed::make(lname, 70);
    // With no long name given, the first 70 characters of the coefficient's label stand in.
    if (fixed::is_blank(lname)) lname = fixed::make(std::string_view(t.cslb(cs)).substr(0, 70), 70);
    pvinc5::seven argsetno{}, argeltno{};
    if (readno > 0) pvinc5::getrwdseteltargno("rd", "cs", readno, argsetno, argeltno, errmes);
    // A READ of type 'e' goes to mgwmap, which also needs the coefficient's full argument sets,
    // and the ordinary value writer below is not called.
    if (readno > 0 && t.rdtp(readno)[0] == 'e') {
        int32_t nind = 0;
        pvinc5::fifteen full{};
        pvinc5::getfullargsetno("cs", cs, nind, full, errmes);
        mgwmap(p.k, header, 'c', cs, t.rdarg(readno)[0], full, argsetno, argeltno, false, lname, p.unit, t.numss,
               true, errmes);
        return;
    }
    value_writes::mgwcvva_args a;
    a.csvctp = "cs";
    a.csvcno = cs;
    a.writeupdatedvalues = t.csiufm(cs)[0] == 'y';
    a.writeto = p.header_array ? "har" : "txt";
    a.thiswrun = p.unit;
    a.headin = header;
    a.speclname = lname;
    a.writetextarrayheading = true;
    a.txoo = txoo;
    a.datsep = sep;
    // Without a READ the two argument arrays stay zero, and this flag tells the writer not to use
    // them.
    a.usearginfo = readno > 0;
    std::copy(argsetno.begin(), argsetno.end(), a.argsetno.begin());
    std::copy(argeltno.begin(), argeltno.end(), a.argeltno.begin());
    a.ignorepostsimss = true;
    a.numsstouse = t.numss;
    mgwcvva(a, errmes);
}

// Copies header from the original file of row k to the updated file.
void copy_from_original(mrmgcom1::variables& t, const pass& p, int32_t origun, std::string_view header,
                        std::string& errmes) {
    bool openok = false;
    // The original is opened and closed again for each header, so origun is free between calls.
    // The updated file must already be open on p.unit.
    opflpn(origun, text_of(afn(t, p.k, 1)), "old", "header", openok, errmes);
    if (!openok) stop("E-Did not open original file", termination::ordinary_error, errmes);
    kvtrhd(text_of(header), origun, p.unit, errmes);
    clseq(origun, "keep", errmes);
}

void copy_set_headers(mrmgcom1::variables& t, const pass& p, int32_t origun, std::string& errmes) {
    const auto from_file = [&](int32_t s) { return t.stelstorig(s)[0] == 'r' && t.stelfn(s) == p.k; };
    for (int32_t s = 1; s <= t.numst; ++s) {
        if (!from_file(s) || t.stpostsim(s)[0] == 'y') continue;
        bool earlier = false;
        // Sets that share a header lead to at most one copy, made at the lowest set number.
        for (int32_t e = 1; e < s && !earlier; ++e) earlier = from_file(e) && same_header(t.stelhd(e), t.stelhd(s));
        if (!earlier) copy_from_original(t, p, origun, t.stelhd(s), errmes);
    }
    const auto numbers_from_file = [&](int32_t s) { return t.sstp(s)[0] == 'n' && t.ssenfn(s) == p.k; };
    for (int32_t s = 1; s <= t.numss; ++s) {
        if (!numbers_from_file(s) || t.sspostsim(s)[0] == 'y') continue;
        bool earlier = false;
        for (int32_t e = 1; e < s && !earlier; ++e) {
            earlier = numbers_from_file(e) && same_header(t.ssenhd(e), t.ssenhd(s));
        }
        // A subset's header that a READ from this file also uses is not copied: it is left to the
        // statement loop, and a copy would put a second array under the same name.
        for (int32_t r = 1; r <= t.numrd && !earlier; ++r) {
            earlier = t.rdfln(r) == p.k && same_header(t.rdhd(r), t.ssenhd(s));
        }
        if (!earlier) copy_from_original(t, p, origun, t.ssenhd(s), errmes);
    }
}

}  // namespace

void check_kept_updated_names(bool extuf, std::string& errmes) {
    if (!mgdebg::is_on(224)) return;
    auto& t = mrmgcom1::vars();
    // The terminal row is included when extuf is true. The pass keeps formula false, so the
    // formula file, for which no copy is made, is not examined.
    for (int32_t k = 1; k <= t.numfl + (extuf ? 1 : 0); ++k) {
        pass p;
        p.k = k;
        if (!selected(t, p)) continue;
        const std::string name = text_of(afn(t, k, 2));
        if (name.empty() || name.ends_with(kept_suffix)) continue;
        kv_output::kv_to_out('t', 0, "\\\\n %% With debug option 224 the updated file stays as the simulation leaves it",
                             " and a copy\\\\n   completes it, named with \".upd2\" for \".upd\"; the updated file '",
                             name, "'\\\\n   has a name that does not end in \".upd\".");
        stop("E-OrigFileName does not end with OrigFileSuffix", termination::ordinary_error, errmes);
    }
}

std::vector<file_conflicts::use> kept_updated_copies(const std::vector<file_conflicts::use>& updated) {
    std::vector<file_conflicts::use> copies;
    if (!mgdebg::is_on(224)) return copies;
    std::string errmes = fixed::blanks(70);
    for (const file_conflicts::use& u : updated) {
        const std::string name = text_of(u.name);
        if (!name.ends_with(kept_suffix)) continue;
        copies.push_back({second_updated_name(name, errmes), "second updated file of debug option 224, named after the " + u.what});
    }
    return copies;
}

void mgwfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             const final_updated_data::run_values& run, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWFUDF"};
    kv_callinfo::call_frame frame(name);
    auto& t = mrmgcom1::vars();
    // One mark per coefficient, at cs - 1. The max keeps a negative table size from turning into a
    // huge unsigned one.
    std::vector<char> written(static_cast<std::size_t>(std::max(0, t.mmncs)), 'n');
    int32_t fudun = 0, origun = 0;
    std::string fuddesc = "FUDUN ", origdesc = "ORIGUN";
    kvuni2("new", fudun, fuddesc, errmes);
    kvuni2("new", origun, origdesc, errmes);

    const bool formula_file = suvfi && suvfiaskedbyuser;
    // With 3 files and both extra files there are 5 rows: 4 is the terminal row and 5 the formula
    // row.
    const int32_t npass = t.numfl + (extuf ? 1 : 0) + (formula_file ? 1 : 0);
    for (int32_t k = 1; k <= npass; ++k) {
        pass p;
        p.k = k;
        p.terminal = extuf && k == t.numfl + 1;
        p.formula = formula_file && k == npass;
        p.unit = fudun;
        if (!selected(t, p)) continue;
        p.header_array = p.formula || t.flfm(k)[0] == 'h';
        p.wuv = !p.formula && fixed::trim(t.fltyp(k)) == "wuv";
        // Only real files go through mgcfn, and it runs before open_updated, which takes the name
        // from slot 2.
        if (k <= t.numfl) mgcfn(t.mmnfl, t.afn, k, 2, errmes);
        open_updated(t, p, prognv, suifil, run, errmes);
        // The status is "w" while the file is being written and becomes "k" once it has been
        // closed and kept.
        fixed::assign(afs(t, k, 2), "w");
        // Cleared for each file, so a coefficient written to one file can still go into the next.
        std::fill(written.begin(), written.end(), 'n');

        int32_t first_cs = 0;
        // first_cs moves on in the loop header, so it also advances past statements skipped by
        // continue; it must add the count of statement i before i changes.
        for (int32_t i = 1; i <= t.numig; first_cs += t.ncsrig(i), ++i) {
            int32_t readno = 0;
            const int32_t cs = qualifying(t, p, i, first_cs, written, readno);
            if (cs == 0) continue;
            write_statement(t, p, i, cs, readno, errmes);
            if (p.wuv) written[static_cast<std::size_t>(cs - 1)] = 'y';
        }
        // Set headers come after the values and before the close, while p.unit is still open; the
        // extra rows have no original to copy from.
        if (k <= t.numfl) copy_set_headers(t, p, origun, errmes);
        if (p.header_array) {
            clnwhf(p.unit, "keep", errmes);
        } else {
            clseq(p.unit, "keep", errmes);
        }
        fixed::assign(afs(t, k, 2), "k");
    }
    // Both units are given back under the same descriptions they were taken with, after the last
    // pass has closed its files.
    kvuni2("end", fudun, fuddesc, errmes);
    kvuni2("end", origun, origdesc, errmes);
}
