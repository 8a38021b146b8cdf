/*
 * Moves coefficient values between memory and header-array files during a multi-step run, and
 * copies updated values for use in a pass. mgrwcv handles the Update Work, Interval Work and
 * UC5/6/7 files, and takes pre-simulation values from an SLC file in the first subinterval. Each
 * coefficient is stored under a header made from its number, so writer and reader must share the
 * same model numbering. Reading and copying go through the slots of services(), which must be
 * filled before they are needed. mgutcall runs through the updated coefficients and hands each to
 * mgutca, which checks it and builds the copy request. Inconsistencies and damaged files end the
 * run instead of returning an error.
 */
#include "multistep/updated_coefficients.h"


#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_cleanup.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "files/open_file.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/get_routines.h"
#include "har/new_file_close.h"
#include "statements/coefficient_views.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/pointer_records.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// errmes is filled before the stop. Since control does not come back, the callers need no return
// after it, and type separates program faults from bad input and ordinary failures.
[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes, int32_t type) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, type);
}

// An inconsistency of the program.
[[noreturn]] void internal(std::string_view caller, std::string_view text, std::string& errmes) {
    stop(caller, text, errmes, termination::internal_error);
}

// A work file that did not open (a full disk, a folder one may not write in): the opening
// has said why.
[[noreturn]] void not_opened(std::string_view caller, std::string_view text, std::string& errmes) {
    stop(caller, text, errmes, termination::ordinary_error);
}

// Opens a header-array file; a new one is a work file of the run (created at its name,
// not a result), removed when the run fails.
bool open_header_file(int32_t unit, std::string_view name, std::string_view status, std::string_view what,
                      std::string& errmes) {
    // Only a file created here is registered for removal. One opened with another status, such as
    // the SLC file, existed before the call and must survive a failure.
    const bool created = status == "new";
    const run_cleanup::creating stretch;  // an interrupt waits until the file is registered
    bool openok = false;
    opflpn(unit, name, created ? "nwk" : status, "header", openok, errmes);
    if (openok && created) {
        termination_types::set_file_handle(unit, what, "delete");
        run_cleanup::add_file(std::string(fixed::trim(name)));
    }
    // A failed opening is left to the caller, which knows which file it was and words the stop.
    return openok;
}

// The header of coefficient csno: its number in exactly four digits. A model of more
// coefficients is the user's: no file of its values can name them all.
std::string header_of(int32_t csno, std::string& errmes) {
    constexpr int32_t max_header_number = 9999;
    if (csno > max_header_number) {
        const std::string coefficient(fixed::trim(mrmgcom1::vars().csnam(csno)));
        kv_output::kv_to_out('t', 0, "\\\\n %% Coefficient \"", coefficient, "\" is number ", std::to_string(csno),
                             " of the model: a simulation's files\\\\n  of coefficient values (Update Work, Interval ",
                             "Work, UC5/6/7, SLC and BCV files) name at\\\\n  most ", std::to_string(max_header_number),
                             " coefficients: this model cannot be simulated.");
        stop("MGRWCV", "E-CSNO too large for the work files", errmes, termination::reached_by_input);
    }
    // Number 37 gives "0037". The limit above also protects the subtraction: five digits would
    // make the unsigned 4 - size wrap to a huge count.
    std::string text = std::to_string(csno);
    return std::string(4 - text.size(), '0') + text;
}

// The strings of a header into a text column of the model tables (n entries of length len).
void read_strings(int32_t unit, std::string_view header, mrmgcom1::column<std::string>& target, int32_t n,
                  int32_t len, std::string& errmes) {
    if (n < 1) return;
    std::string lname(70, ' ');
    // The span covers the column's own storage, so the header's strings land directly in the model
    // tables. The column must already hold at least n entries.
    std::span<std::string> strings(target.store().data(), static_cast<std::size_t>(n));
    getcvc(unit, header, strings, n, 1, n, len, lname, errmes);
}

// The letters of the coefficients calculated (header CSCL) of an SLC file whose pre-simulation
// values a run takes. No run calculates a coefficient that the table file marks never
// calculated (CSOW): a file that says so was not written by a run of this model.
void read_calculated_letters(int32_t unit, std::string_view file, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    read_strings(unit, "CSCL", m.cscalc, m.numcs, 1, errmes);
    for (int32_t csno = 1; csno <= m.numcs; ++csno) {
        // A coefficient marked in CSOW must carry the letter "n"; any other letter there stops the
        // run. Unmarked coefficients may carry either kind of letter.
        if (!m.csow(csno) || m.cscalc(csno) == "n") continue;
        kv_output::kv_to_out('t', 0, " %% Header 'CSCL' of SLC file '", std::string(file), "': entry ",
                             std::to_string(csno), " is \"", m.cscalc(csno), "\", coefficient '",
                             std::string(fixed::trim(m.csnam(csno))), "' calculated,\\\\n  which header 'CSOW' of ",
                             "the auxiliary table file marks never calculated: the file is\\\\n  damaged. Start from ",
                             "files that a run of this model wrote.");
        stop("MGRWCV", "E-CSCALC,CSOW mismatch", errmes, termination::reached_by_input);
    }
}

// The layouts of the READs from text files that an earlier run's SLC file gives back (header
// RDTX): the updated text data files are written in them, so one that is no layout the READ could
// have found ("r"ow, "c"olumn, "s"preadsheet) is a damaged file. A READ that is not an initial
// one is not carried out and has none.
void check_text_layouts(std::string_view file, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    for (int32_t rd = 1; rd <= m.numrd; ++rd) {
        const int32_t fl = m.rdfln(rd);
        // The file number is tested first because the terminal has a number below 1, which must
        // not index the file table.
        if (fl < 1 || m.flfm(fl)[0] != 't' || m.rdinit(rd)[0] != 'y') continue;
        const char letter = m.rdtxor(rd)[0];
        if (letter == 'r' || letter == 'c' || letter == 's') continue;
        kv_output::kv_to_out('t', 0, "\\\\n %% Header 'RDTX' of file '", file, "' gives the READ of coefficient \"",
                             fixed::trim(m.csnam(m.rdcsn(rd))), "\"\\\\n   from text file ", fixed::trim(m.fllnam(fl)),
                             " the layout '", std::string(1, letter), "', not 'r', 'c' or 's': the file is damaged.");
        stop("MGRWCV", "E-Text layout not r, c or s in header RDTX", errmes, termination::ordinary_error);
    }
}

}  // namespace

namespace updated_coefficients {

// One set of slots serves the whole program, and the reference lets other code fill them. mgrwcv
// and mgutca test a slot just before calling it and stop if it is empty.
service_slots& services() {
    static service_slots s;
    return s;
}

}  // namespace updated_coefficients

// act is "w" or "r"; cfhtp is "u" for the Update Work file, "b" for the Interval Work file (or an
// SLC file when reading in subinterval 1) and "U" for a UC5/6/7 file, which can only be written.
// Both directions select coefficients in one loop, so a read should pass the same usecsnud as the
// write: with false after true it would ask for headers that were not written.
void mgrwcv(std::string_view act, std::string_view cfhtp, int32_t cfhun, std::string_view cfhfil, int32_t ksint,
            int32_t kmstsl, bool& uwkop, bool usecsnud, int32_t slcun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRWCV"};
    kv_callinfo::call_frame frame(name);
    static constexpr std::string_view caller = "MGRWCV";
    const bool write = act == "w";
    if (cfhtp != "u" && cfhtp != "U" && cfhtp != "b") {
        internal(caller, "E-Unexpected CFHTP: " + std::string(cfhtp), errmes);
    }
    // In subinterval 1 type "b" stands for pre-simulation values, which come from an SLC file, so
    // there is no Interval Work file to write.
    if (write && ksint == 1 && cfhtp == "b") internal(caller, "E-Should not be called here", errmes);
    if (!write && act != "r") internal(caller, "E-Unexpected ACT", errmes);
    if (cfhtp == "U" && !write) {
        internal(caller, "E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=" + std::string(act), errmes);
    }

    auto& m = mrmgcom1::vars();
    const std::string file(fixed::trim(cfhfil));
    int32_t unit = cfhun;
    std::string ucxname;
    if (cfhtp == "U") {
        std::string desc = "UC567 ";
        // A UC5/6/7 file takes a unit of its own for the duration of this call and a name built
        // from kmstsl and ksint; cfhun and cfhfil play no part in it.
        unit = 0;
        kvuni2("new", unit, desc, errmes);
        std::string ucx(512, ' ');
        mgbas1::getucxfilename(kmstsl, ksint, ucx, errmes);
        ucxname.assign(fixed::trim(ucx));
        if (!open_header_file(unit, ucxname, "new", "UC567 file", errmes)) {
            not_opened(caller, "E-Error opening UC567 file: " + ucxname, errmes);
        }
    }

    const bool presim = !write && cfhtp == "b" && ksint == 1;
    // Equal units mean that the values are in the SLC file this run is itself writing. That file
    // has to be turned round for reading and afterwards made ready for writing again.
    const bool current_slc = presim && cfhun == slcun;
    if (write) {
        say(cfhtp == "u"   ? "\\\\n (Writing the Update Work file.)"
            : cfhtp == "U" ? "\\\\n (Writing the UC5/6/7 file.)"
                           : "\\\\n (Writing the Interval Work file.)");
    } else if (cfhtp == "u") {
        say("\\\\n (Reading the Update Work file.)");
    } else if (!presim) {
        say("\\\\n (Reading the Interval Work file.)");
    } else if (current_slc) {
        // The file is closed with "keep" and opened again as "old" to be read. The end of the
        // routine reverses this.
        clseq(cfhun, "keep", errmes);
        if (!open_header_file(cfhun, file, "old", "SLC file", errmes)) {
            not_opened(caller, "E-Unable to re-open current SLC file", errmes);
        }
        say("\\\\n (Reading pre-sim values from the current SLC file.)");
        read_calculated_letters(cfhun, file, errmes);
    } else {
        say("\\\\n (Reading pre-sim values from the old SLC file.)");
    }

    // The setting is saved, switched off for the transfers and put back in the last statement. A
    // return added in between would leave it off for the rest of the run.
    std::string saved_eha(5, ' ');
    kveha(saved_eha, errmes);
    kvseha("off", errmes);

    if (write && cfhtp == "u") {
        // This setting is off only while the Update Work file is opened, and its earlier value is
        // restored straight after.
        bool efo = true;
        kvefo(efo, errmes);
        kvsefo(false, errmes);
        if (!open_header_file(cfhun, file, "new", "UWK file", errmes)) {
            not_opened(caller, "E-Unable to open UW file", errmes);
        }
        uwkop = true;
        kvsefo(efo, errmes);
    } else if (write && cfhtp == "b") {
        // The previous file goes first, because the new one uses the same unit and the same name.
        clseq(cfhun, "delete", errmes);
        if (!open_header_file(cfhun, file, "new", "IWK file", errmes)) {
            not_opened(caller, "E-Unable to open UW file", errmes);
        }
    } else if (!write) {
        kvrew(cfhun, errmes);
        // An SLC file of an earlier run also supplies the READ layouts and the RDLN strings, which
        // replace those in the tables. The current SLC file is skipped here: its letters were read
        // above, and the run already holds its own layouts.
        if (presim && !current_slc) {
            read_strings(cfhun, "RDTX", m.rdtxor, m.numrd, 1, errmes);
            // Checks the letters just read, so it has to follow the reading of RDTX.
            check_text_layouts(file, errmes);
            read_strings(cfhun, "RDLN", m.rdlnm, m.numrd, 70, errmes);
            read_calculated_letters(cfhun, file, errmes);
        }
    }

    for (int32_t csno = 1; csno <= m.numcs; ++csno) {
        // These coefficients are left out in both directions: those marked never calculated and
        // those belonging to the post-simulation part.
        if (m.csow(csno) || m.cspostsim(csno) == "y") continue;
        if (cfhtp == "U" && m.csiufm(csno) != "y") continue;
        // The letters come from the SLC file's CSCL header, which both pre-simulation paths have
        // loaded by now. A coefficient with "n" was not calculated, so no values are asked for.
        if (presim && m.cscalc(csno) == "n") continue;
        if (usecsnud && m.csnud(csno) != "y") continue;
        const std::string header = header_of(csno, errmes);
        if (write) {
            program_hooks::value_write w;
            w.csvctp = "cs";
            if (cfhtp == "U") w.csvctp = "uc";
            w.csvcno = csno;
            w.writeto = "har";
            // unit is the UC5/6/7 file's own unit when that is being written, and otherwise equals
            // cfhun.
            w.wrun = unit;
            w.headin = header;
            w.speclname = m.csnam(csno);
            mgwcuvv(w, errmes);
        } else {
            updated_coefficients::read_request r;
            r.readunit = cfhun;
            r.header = header;
            r.csno = csno;
            // The argument sets lie consecutively in csstn from csstnp. With csstnp 12 and 3
            // arguments, entries 12, 13 and 14 go to positions 0, 1 and 2; an eighth argument or
            // later would not be passed on.
            for (int32_t i = 1; i <= m.csnind(csno) && i <= 7; ++i) {
                r.rdargsetno[static_cast<std::size_t>(i - 1)] = m.csstn(m.csstnp(csno) + i - 1);
            }
            auto& read = updated_coefficients::services().read_coefficient;
            // Tested inside the loop, so a read that selects no coefficient passes even with an
            // empty slot.
            if (!read) internal(caller, "E-No READ service", errmes);
            read(r, errmes);
        }
    }

    // The Update Work file is used up by one read: it is deleted, or kept when debug switch 124 is
    // on, and uwkop tells the caller that it is no longer open. After reading an Interval Work
    // file or an old SLC file, and after writing an Update or Interval Work file, the unit is left
    // open.
    if (!write && cfhtp == "u") {
        clseq(cfhun, mgdebg::is_on(124) ? "keep" : "delete", errmes);
        uwkop = false;
    } else if (current_slc) {
        // Opening again with "wro" and moving to the end lets the run go on adding to its SLC file
        // after the headers already there. Without the move, later output would not start behind
        // them.
        clseq(cfhun, "keep", errmes);
        if (!open_header_file(cfhun, file, "wro", "SLC file", errmes)) {
            not_opened(caller, "E-Unable to open current SLC file for repositioning", errmes);
        }
        bool endok = false;
        endseq(cfhun, "header", endok, errmes);
        if (!endok) internal(caller, "E-Could not go to end of SLC file", errmes);
    } else if (cfhtp == "U") {
        clnwhf(unit, "keep", errmes);
        // Kept for the extrapolation of the updated data, but not past a failed run.
        termination_types::remove_if_run_fails(ucxname);
        std::string desc;
        // Pairs with the "new" call that obtained the unit, and comes after the file has been
        // closed.
        kvuni2("end", unit, desc, errmes);
    }
    kvseha(saved_eha, errmes);
}

// Copies one coefficient's updated values through the copy service. The number must be in range
// and belong to an updated coefficient of type "r" outside the post-simulation part; anything else
// stops the run as an internal error.
void mgutca(int32_t csno, bool usearginfo, const std::array<int32_t, 15>& argsetno,
            const std::array<int32_t, 15>& argeltno, bool ignorepostsimss, int32_t numsstouse, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGUTCA"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    // The range is tested first, since the later tests index the tables with csno. For the same
    // reason the message naming the coefficient is printed only for a number in range.
    if (csno < 1 || csno > m.numcs || m.csiufm(csno) != "y" || m.cstp(csno) != "r" || m.cspostsim(csno) != "n") {
        if (csno >= 1 && csno <= m.numcs) {
            kv_output::kv_to_out('t', 0, "Coefficient is \"", std::string(fixed::trim(m.csnam(csno))),
                                 "\" - not updated");
        }
        internal("MGUTCA", "E-Invalid CSNO", errmes);
    }
    int64_t n = 0;
    mgcvsizi8("cs", csno, n, errmes);
    coefficient_views::flat_values values;
    coefficient_views::fetch("cs", csno, values, errmes);
    updated_coefficients::copy_request c;
    c.csno = csno;
    c.usearginfo = usearginfo;
    c.argsetno = argsetno;
    c.argeltno = argeltno;
    c.ignorepostsimss = ignorepostsimss;
    c.numsstouse = numsstouse;
    // This flag tells the service which of the two value sets to use, and the size check below
    // looks at that same set.
    c.todouble = mgbas1::vars().usedoublec;
    c.reals = values.reals;
    c.doubles = values.doubles;
    const std::size_t held = c.todouble ? c.doubles.size() : c.reals.size();
    // The copy must not run past the stored values: if the coefficient needs 5000 and the chosen
    // set holds 4000, the run stops here.
    if (held < static_cast<uint64_t>(n)) internal("MGUTCA", "E-Coefficient storage smaller than its size", errmes);
    auto& copy = updated_coefficients::services().copy_updated;
    if (!copy) internal("MGUTCA", "E-No copy service", errmes);
    copy(c, errmes);
}

void mgutcall(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGUTCALL"};
    kv_callinfo::call_frame frame(name);
    say(" [Copying all updated values for use in this pass.]");
    const auto& m = mrmgcom1::vars();
    for (int32_t csno = 1; csno <= m.numcs; ++csno) {
        // Only the update flag is tested. An updated coefficient that is post-simulation or not of
        // type "r" is not skipped but stops the run in mgutca.
        if (m.csiufm(csno) != "y") continue;
        // No argument information is used, so both arrays are passed zero-filled.
        mgutca(csno, false, {}, {}, true, m.numss, errmes);
    }
}
