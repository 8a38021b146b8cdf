// The SLC, CVL, UDC and temporary UDC files and the top of the AVC file.
#include "simfiles/coefficient_value_files.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>
#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "model/coefficient_memory.h"
#include "model/subset_maps.h"
#include "model/value_headers.h"
#include "tables/element_store.h"
#include "tables/lengths.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace {

constexpr std::string_view caller = "MGWACV";
// Goes out as "VRNO". The reader of the set tables (bcv_file.cpp) accepts a file when this header
// equals its own bcv_version, also 6, so changing one of the two alone makes it refuse SLC files
// offered as BCV files.
constexpr int32_t slc_version = 6;
constexpr std::size_t long_name_length = 70;
// Length to which a file name is padded before kvomsf works on it, and the longest name that
// open_temporary_udc accepts.
constexpr std::size_t name_buffer = 512;

using coefficient_value_files::mgwacv_args;
using coefficient_value_files::run_links;

[[noreturn]] void internal(const std::string& text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, text); }

std::string lname(std::string_view text) { return fixed::make(text, long_name_length); }

bool is(std::string_view code, std::string_view word) { return fixed::trim(code) == word; }

// An empty string matches no letter, so a test for 'y' and a test for 'n' can both fail on the
// same entry.
bool flag(const std::string& s, char c) { return !s.empty() && s.front() == c; }

// The tables of the model must hold the entries their counts describe.
void need(bool ok, std::string_view what, std::string& errmes) {
    if (!ok) internal("E-Model table shorter than its count: " + std::string(what), errmes);
}

// Headers of the description tables; an empty list is still written, with no entries.
class table_writer {
public:
    // Keeps a reference to errmes, so a writer must not outlive the string it was made with.
    table_writer(int32_t unit, std::string& errmes) : unit_(unit), errmes_(errmes) {}

    void ints(std::string_view header, std::span<const int32_t> v, int32_t n, std::string_view long_name) {
        // n may be smaller than the table: the whole store is passed with its own size as
        // dimension, and n says how much of it counts. A larger n stops the run before anything is
        // read past the end.
        need(n >= 0 && static_cast<std::size_t>(n) <= v.size(), header, errmes_);
        static const int32_t zero = 0;
        const std::span<const int32_t> arr = v.empty() ? std::span<const int32_t>(&zero, 1) : v;
        putim(unit_, header, arr, static_cast<int32_t>(arr.size()), 1, n, 1, lname(long_name), errmes_);
    }
    void one(std::string_view header, int32_t value, std::string_view long_name) {
        const int32_t v = value;
        putim(unit_, header, std::span<const int32_t>(&v, 1), 1, 1, 1, 1, lname(long_name), errmes_);
    }
    // n strings of the given length (each made that long first).
    void texts(std::string_view header, std::span<const std::string> v, int32_t n, int32_t length,
               std::string_view long_name) {
        need(n >= 0 && static_cast<std::size_t>(n) <= v.size(), header, errmes_);
        const auto len = static_cast<std::size_t>(length);
        std::vector<std::string> arr;
        arr.reserve(static_cast<std::size_t>(std::max(n, 1)));
        for (int32_t k = 0; k < n; ++k) arr.push_back(fixed::make(v[static_cast<std::size_t>(k)], len));
        // Gives the array one blank entry when n is 0, so that the dimension passed is at least 1
        // while the count stays 0.
        if (arr.empty()) arr.push_back(fixed::blanks(len));
        putcv(unit_, header, arr, static_cast<int32_t>(arr.size()), 1, n, length, lname(long_name), errmes_);
    }

private:
    int32_t unit_;
    std::string& errmes_;
};

// Largest position in the element store of a name of a set whose names are known; 0 when
// no set has known names.
int32_t known_element_names(std::string& errmes) {
    // Takes the furthest end and not a sum, so it does not matter whether sets leave gaps in the
    // store. Known sets starting at 1 with 3 names and at 4 with 5 names end at 3 and 8, which
    // gives 8.
    const auto& m = mrmgcom1::vars();
    need(m.stelst.size() >= m.numst && m.stadd.size() >= m.numst && m.ssz.size() >= m.numst, "STELST", errmes);
    int32_t nstn = 0;
    for (int32_t s = 1; s <= m.numst; ++s) {
        if (flag(m.stelst(s), 'k')) nstn = std::max(nstn, m.stadd(s) + m.ssz(s) - 1);
    }
    return nstn;
}

void write_set_tables(table_writer& w, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& e = pvinc3::vars();
    const int32_t numst = m.numst;
    w.ints("SZUB", m.stszub.store(), numst, "SZUB");
    w.ints("SSZ ", m.ssz.store(), numst, "SSZ - set sizes");
    w.ints("SIST", m.stist.store(), numst, "STIST - intertemporal set start positions");
    w.texts("STNM", m.stnam.store(), numst, lengths::llst, "STNM - set names");
    w.texts("STTP", m.sttp.store(), numst, 1, "STTP - set types: i (intertemporal) or n (non-intertemporal)");
    w.texts("STIM", m.stistm.store(), numst, lengths::llistm, "STISTM - intertemporal set element stems");
    w.texts("ELST", m.stelst.store(), numst, 1, "STELST");
    w.texts("STLB", m.stlb.store(), numst, lengths::llabel, "STLB");
    w.ints("ELAD", m.stadd.store(), numst, "ELAD");
    const int32_t nstn = known_element_names(errmes);
    w.texts("STEL", e.stel.store(), nstn, lengths::llstel, "STEL - short set element names");
    w.texts("LSTL", e.longstel.store(), nstn, lengths::lenlongsetelt, "LongSTEL - long set element names");
    // "SSMP", "SSIO" and "SSMS" are written from the i4 tables, which are there between this call
    // and deallssi4. A header that uses them has to be written before that release.
    pvinc6::setupssi4(errmes);
    const auto& maps = pvinc6::vars();
    w.ints("SSMP", maps.ssmpi4.store(), maps.nssmpi4, "SSMAP");
    w.ints("SSIO", m.ssiosi4.store(), m.numss, "SSIOS");
    // "SSMS", the name every reader of these tables (an earlier run's SLC file read as its
    // BCV file) looks for.
    w.ints("SSMS", m.ssmpsti4.store(), m.numss + 1, "SSMPST");
    pvinc6::deallssi4(errmes);
    w.ints("SSLS", m.ssltsn.store(), m.numss, "SSLTSN");
    w.ints("SSBS", m.ssbgsn.store(), m.numss, "SSBGSN");
    w.texts("STPS", m.stpostsim.store(), numst, 1, "STPOSTSIM");
    w.texts("SSPS", m.sspostsim.store(), m.numss, 1, "SSPOSTSIM");
}

void write_coefficient_tables(table_writer& w, int32_t ncsdo, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    w.texts("RDTX", m.rdtxor.store(), m.numrd, 1, "RDTXOR");
    w.texts("RDLN", m.rdlnm.store(), m.numrd, 70, "RDLNM");
    w.one("LCNH", ncsdo, "Last coefficient number which may be here");
    w.texts("CSNM", m.csnam.store(), ncsdo, lengths::llcs, "CSNAM");
    w.ints("CSNI", m.csnind.store(), ncsdo, "CSNIND");
    // "CSSN" has one entry per argument of a coefficient, so its length is the sum of the argument
    // counts: counts of 2, 0 and 3 make 5 entries.
    int32_t totarg = 0;
    inttot(ncsdo, m.csnind.store(), totarg, errmes);
    w.ints("CSSN", m.csstn.store(), totarg, "CSSTN");
    w.texts("CSLB", m.cslb.store(), ncsdo, lengths::llabel, "CSLB");
    w.texts("CSTP", m.cstp.store(), ncsdo, 1, "CSTP");
    w.ints("CSMD", m.csmpdm.store(), ncsdo, "CSMPDM");
    w.ints("CSMC", m.csmpcd.store(), ncsdo, "CSMPCD");
    w.texts("CSPS", m.cspostsim.store(), ncsdo, 1, "CSPOSTSIM");
    w.texts("IGPS", m.igpostsim.store(), m.numig, 1, "IGPOSTSIM");
    // Runs to numcs and not to ncsdo like the other coefficient lists, so it can be longer than
    // "CSNM" on the same file.
    w.texts("CSCL", m.cscalc.store(), m.numcs, 1, "CSCALC");
}

std::string three_digits(int32_t n) {
    // n must lie in 0..999, since the number of zeros is 3 less the digits and a fourth digit
    // would make that unsigned difference wrap. 7 becomes "007".
    std::string d = std::to_string(n);
    return std::string(3 - d.size(), '0') + d;
}

// The header of a coefficient's values: its number in four digits, or for the updated values
// of the SLC file a letter for the thousands and the rest in three digits.
std::string value_header(int32_t csno, bool updated, std::string& errmes) {
    // The plain form is all digits and the updated form starts with a letter, so the two values of
    // one coefficient can stand on the same file under different headers.
    if (!updated) return value_headers::four_digits(csno, caller);
    const int32_t t = csno / 1000;
    char letter = ' ';
    if (t <= 6) {
        // With ASCII codes, coefficient 12 has t = 0 and 85 is 'U', so its header is "U012"; 1234
        // has t = 1 and becomes "V234".
        letter = static_cast<char>(85 + t);
    } else if (t <= 23) {
        // Here t = 7 gives 65, the letter 'A', and t = 23 gives 81, the letter 'Q'; coefficient
        // 7045 gets "A045". 'T' is left for the numbers from 24000 to 24999, and higher ones stop
        // the run.
        letter = static_cast<char>(58 + t);
    } else if (t == 24) {
        letter = 'T';
    } else {
        internal("E-Not enough headers", errmes);
    }
    return std::string(1, letter) + three_digits(csno % 1000);
}

// The name part, a blank and the label, in 70 characters.
std::string value_long_name(int32_t csno, bool updated) {
    const auto& m = mrmgcom1::vars();
    std::string part;
    if (updated) {
        part = "[Updated] " + fixed::make(m.csnam(csno), lengths::llcs);
    } else if (flag(m.cspostsim(csno), 'y')) {
        part = std::string(fixed::trim(m.csnam(csno))) + " [Postsim]";
    } else {
        part = fixed::make(m.csnam(csno), lengths::llcs);
    }
    // Cuts the trailing blanks so that the label follows after a single one, but leaves at least
    // one character when the name is blank. What goes beyond 70 characters is lost from the end of
    // the label.
    part.resize(std::max<std::size_t>(fixed::trimmed_length(part), 1), ' ');
    return fixed::make(part + " " + fixed::make(m.cslb(csno), lengths::llabel), long_name_length);
}

// A set mapping of the pre-simulation part is read or calculated in the first pass only and
// keeps those values to the end: the sets built from it do not change.
bool held_mapping(const mrmgcom1::variables& m, int32_t csno) {
    return !flag(m.cspostsim(csno), 'y') && m.csmpdm(csno) >= 1 && m.csmpcd(csno) >= 1;
}

// no_postsim: the post-simulation coefficients are left out; postsim_only: only they are
// written; mappings: the set mappings that this pass does not calculate are written with the
// values they hold.
void write_values(int32_t unit, int32_t ncsdo, bool updated, bool no_postsim, bool postsim_only, bool mappings,
                  std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // The loop uses subscripts up to ncsdo in these tables, so a short one must stop the run
    // before the first value is written.
    need(m.cspostsim.size() >= ncsdo && m.cscalc.size() >= ncsdo && m.csow.size() >= ncsdo &&
             m.csisallocated.size() >= ncsdo && m.cstp.size() >= ncsdo && m.csnind.size() >= ncsdo &&
             m.csnam.size() >= ncsdo && m.cslb.size() >= ncsdo && m.csmpdm.size() >= ncsdo &&
             m.csmpcd.size() >= ncsdo,
         "CSPOSTSIM", errmes);
    for (int32_t csno = 1; csno <= ncsdo; ++csno) {
        const bool postsim = flag(m.cspostsim(csno), 'y');
        if (postsim && no_postsim) continue;
        if (postsim_only && flag(m.cspostsim(csno), 'n')) continue;
        // An entry of 'n' means no value from this pass and is passed over, with one exception:
        // mappings is set, csow is false and the coefficient is a held mapping.
        if (flag(m.cscalc(csno), 'n') && !(mappings && !m.csow(csno) && held_mapping(m, csno))) continue;
        // The line above lets no coefficient with csow through on the mapping exception, so one
        // that arrives here has another letter than 'n' in cscalc. The two tables then contradict
        // each other.
        if (m.csow(csno)) internal("E-CSCALC,CSOW mismatch", errmes);
        // In the minimum-memory mode of data jobs a coefficient may wait in its scratch copy.
        const bool brought_back = mgbringbackcs(csno, errmes);
        // Has to follow the attempt to bring the coefficient back, so that the test sees the state
        // after it.
        if (!m.csisallocated(csno)) continue;
        program_hooks::value_write w;
        w.csvctp = "cs";
        w.csvcno = csno;
        w.writeto = "har";
        w.wrun = unit;
        w.headin = value_header(csno, updated, errmes);
        w.speclname = value_long_name(csno, updated);
        w.writetextarrayheading = false;
        // An integer coefficient with at most two arguments is the one case not written as real;
        // with three or more arguments its values go out as reals.
        w.writereal = !(flag(m.cstp(csno), 'i') && m.csnind(csno) <= 2);
        mgwcuvv(w, errmes);
        // Undoes the call above, and only for a coefficient which that call did bring back, so the
        // loop does not keep them in memory one after another.
        if (brought_back) mgputbackcs(csno, errmes);
    }
}

bool ends_with_ignoring_case(std::string_view name, std::string_view suffix) {
    // Without this test the subtraction below would point before the start of a short name.
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          // The casts are needed because tolower is undefined for negative values,
                          // which a plain char can have for characters outside ASCII.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The temporary UDC file of calculation kmstsl, opened new on a unit of its own.
int32_t open_temporary_udc(const mgwacv_args& a, std::string& errmes) {
    const std::string full = coefficient_value_files::temporary_udc_name(a.udcfil, a.kmstsl, errmes);
    if (full.size() > name_buffer) internal("E-NAME plus SUFFIX too long", errmes);
    int32_t unit = 0;
    std::string desc = "UDCTUN";
    // The unit taken here is given back by mgwacv with kvunit("end") after the file is closed.
    kvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, full, "new", "header", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes(caller, "E-Could not open temporary UDC file", termination::ordinary_error,
                                     errmes);
    }
    // Registers the file with the action "delete"; mgwacv closes it with "keep" once its values
    // are written.
    termination_types::set_file_handle(unit, "temporary UDC file", "delete");
    return unit;
}

}  // namespace

std::string coefficient_value_files::temporary_udc_name(std::string_view udcfil, int32_t kmstsl,
                                                         std::string& errmes) {
    // The suffix has room for one digit, so kmstsl must lie in -4..5. Calculation 1 gets ".uc5",
    // and for "run.udc" the name becomes "run.uc5" once ".udc" is off.
    const int32_t digit = kmstsl + 4;
    if (digit < 0 || digit > 9) {
        termination::error_stop(caller, "E-INTERNAL WRITE ERROR", termination::internal_write_error);
    }
    const std::string suffix = ".uc" + std::to_string(digit);
    std::string name = fixed::make(udcfil, name_buffer);
    kvomsf(name, ".udc", errmes);
    std::string full(fixed::trim(name));
    // A name that already ends in the suffix, in capitals or not, is left as it is and does not
    // get it twice.
    if (!ends_with_ignoring_case(full, suffix)) full += suffix;
    return full;
}

// Works in four steps: choose the unit from acttp, write the tables that stssact asks for, write
// the values that the current pass has, and close what is finished. The flags in run carry the
// state between calls, so one file can be filled over several of them. A file that is not yet
// complete stays open on its unit for the next call.
void mgwacv(const mgwacv_args& a, run_links& run, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWACV"};
    kv_callinfo::call_frame frame(name);
    const std::string_view tables_code = fixed::trim(a.stssact);
    const bool all = tables_code == "all", notstss = tables_code == "notstss", juststss = tables_code == "juststss",
               none = tables_code == "none";
    if (!(all || notstss || juststss || none)) internal("E-Unexpected STSSACT:" + a.stssact, errmes);
    const bool slc = is(a.acttp, "slc"), udc = is(a.acttp, "udc"), avc = is(a.acttp, "avc"),
               udctmp = is(a.acttp, "udctmp"), top = is(a.acttp, "top");
    if (!(slc || udc || avc || udctmp || top)) internal("E-Unexpected ACTTP: " + a.acttp, errmes);

    // A temporary UDC file gets values without tables, whatever stssact says.
    const bool tables = !udctmp && !none;

    int32_t unit = 0;
    if (udctmp) {
        unit = open_temporary_udc(a, errmes);
    } else if (udc) {
        unit = a.udcun;
    } else if (avc) {
        unit = a.avcun;
    } else {
        // What remains is "slc" and "top". With no SLC file open and no CVL file wanted there is
        // nothing to write.
        if (!run.slcop && !a.wrcvl) return;
        // With no SLC file open the CVL file takes over run.slcun, and the code below writes to it
        // as it would to the SLC file.
        if (!run.slcop) kviefn(0, run.slcun, "CVL (Coefficient Values) file [for Exegor] is", errmes);
        // Comes after the file has been named, so a run with cpdoac still goes through that step
        // but writes no tables or values.
        if (run.cpdoac) return;
        unit = run.slcun;
    }

    if (a.echo1 && slc && run.slcop) {
        say(juststss ? "\\\\n (Completing the Solution Coefficients (SLC) file.)"
                     : "\\\\n (Writing the Solution Coefficients (SLC) file.)");
    } else if (a.echo1 && slc && a.wrcvl) {
        say("\\\\n (Writing the Coefficient Values (CVL) file.)");
    } else if (a.echo1 && udc) {
        say("\\\\n (Writing post-simulation values of all Coefficients to UDC file.)\\\\n");
    }
    if (udctmp) say("\\\\n (Writing Coefficient values to temporary UDC file.)\\\\n");

    const auto& m = mrmgcom1::vars();
    // The SLC file, and others when slcasc is set, cover the whole table up to numcs; otherwise
    // the list ends at numucs. The check below keeps either within the tables.
    const int32_t ncsdo = slc || a.slcasc ? m.numcs : a.numucs;
    if (ncsdo < 0 || ncsdo > m.numcs) internal("E-Unexpected NUMUCS: " + std::to_string(a.numucs), errmes);

    std::string saved_eha(5, ' ');
    // The echo state is saved here and put back on the ways out below. A new return placed before
    // the last kvseha must do the same, or the echo stays off for the caller.
    kveha(saved_eha, errmes);
    kvseha("off", errmes);

    if (tables) {
        table_writer w(unit, errmes);
        // "notstss" leaves out the set tables and "juststss" writes them without the rest, so two
        // calls can fill one file. The version goes with the first of these and is not written
        // again by the second.
        if (!juststss) w.one("VRNO", slc_version, "SLC version number");
        if (!notstss) write_set_tables(w, errmes);
        if (!juststss) write_coefficient_tables(w, ncsdo, errmes);
    }
    // For "top" the work ends with the tables; the unit is left open for the caller.
    if (top) {
        kvseha(saved_eha, errmes);
        return;
    }

    bool values = true;
    // A call for just the set tables adds values only in pass 3. The AVC file gets none here in
    // pass 1, because mgwavc writes its averages after these tables.
    if (juststss && !run.postsimpass3) {
        values = false;
    } else if (avc && run.postsimpass1) {
        kvseha(saved_eha, errmes);
        return;
    }
    if (values) {
        // Pass 1 gives the SLC file a second value for a coefficient, under the letter headers.
        // The UDC file written in the same pass keeps the four-digit ones.
        const bool updated = run.postsimpass1 && slc;
        // Post-simulation coefficients are held back in the first pass, in pass 1 and from
        // temporary files; in pass 3 write_values is told to write just those.
        const bool no_postsim = a.fstpas || run.postsimpass1 || udctmp;
        // The post-simulation values of the UDC file: an integer set mapping is not updated.
        const bool mappings = udc && run.postsimpass1;
        write_values(unit, ncsdo, updated, no_postsim, run.postsimpass3, mappings, errmes);
    }
    kvseha(saved_eha, errmes);

    // Outside pass 3 a temporary UDC file or a CVL file is finished after one writing of values.
    // It is closed before its unit is given back, and the return keeps it from the SLC and UDC
    // closing below.
    if (values && !run.postsimpass3) {
        if (udctmp) {
            clnwhf(unit, "keep", errmes);
            kvunit("end", unit, errmes);
            return;
        }
        if (a.wrcvl) {
            kvfnrp("cvl file", run.slcun, errmes);
            clnwhf(run.slcun, "keep", errmes);
            kvunit("end", run.slcun, errmes);
            return;
        }
    }

    // The files are complete after pass 3, or after pass 1 when no pass 3 is to follow. If
    // dopostsimpass3 is set, pass 1 leaves them open for the values still to come.
    const bool complete = run.postsimpass3 || (run.postsimpass1 && !run.dopostsimpass3);
    // A model's complementarities close the file with their state tables after the last
    // subinterval, unless a post-simulation pass is still to complete it: then it closes here.
    if (unit == run.slcun && (a.numcp == 0 || complete)) {
        // With no post-simulation pass ahead, the file is marked to be kept from the first pass
        // on, although it may still be open.
        if (a.fstpas && !run.dopostsimpass1) run.kpslc = true;
        // Deletion is tested first, so a complete file with delnewslc set is not closed with
        // "keep". Both branches clear slcop, after which a later call no longer takes the file for
        // open.
        if (complete && run.delnewslc) {
            say("Closing and deleting new SLC file");
            clseq(run.slcun, "delete", errmes);
            run.slcop = false;
        } else if (complete) {
            kvfnrp("SLC file", run.slcun, errmes);
            clnwhf(run.slcun, "keep", errmes);
            run.kpslc = true;
            run.slcop = false;
        }
    }
    // Uses the same completeness test as the SLC file, but does not depend on numcp.
    if (udc && complete) {
        kvfnrp("UDC file", a.udcun, errmes);
        clnwhf(a.udcun, "keep", errmes);
    }
}
