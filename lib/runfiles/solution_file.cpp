/*
 * Names and opens the Solution file and writes its identifying records in two stages. create gets
 * a root and suffix from name, opens the file, takes the time stamp and calls
 * write_first_preamble, which can also start an Equations file. write_second_preamble comes later:
 * it needs the AXT file open and, in a simulation, the unit that create opened. Units and open
 * flags are shared through run_files::vars(), and the file's full name through mgbas1::vars().
 */
#include "runfiles/solution_file.h"

#include <array>
#include <vector>

#include "base/clock.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/new_results.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/creation_info.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/put_routines.h"
#include "har/write_style.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "simfiles/history_records.h"
#include "simfiles/text_headers.h"
#include "tables/run_options.h"
#include "terminal/prompted_file_names.h"

namespace {

using run_files::say;
using run_files::stop;

// Styles are told apart by their first two characters, so a longer word beginning with "ha" counts
// as "ha". The min keeps a shorter text as it is.
std::string style_of(std::string_view style) { return std::string(style.substr(0, std::min<std::size_t>(2, style.size()))); }

using run_control::echo_off;

// The writers' report of bookkeeping headers off for a scope.
class no_log_report {
public:
    no_log_report() { kvbas1_variables::vars().putcv_write_log_report = false; }
    // Sets the flag to true and does not restore an earlier value. write_first_preamble therefore
    // uses these objects one after the other, not one inside the other.
    ~no_log_report() { kvbas1_variables::vars().putcv_write_log_report = true; }
    no_log_report(const no_log_report&) = delete;
    no_log_report& operator=(const no_log_report&) = delete;
};

// Gives a placeholder when the value is unknown, so that the header is written either way and a
// reader of the file can tell the case.
std::string known_or_not(bool known, std::string_view value) {
    return known ? std::string(fixed::trim(value)) : std::string("<not known>");
}

// A text of 2048 characters, as PGNM, WDIR and CMDL are kept.
std::string text_2048(std::string_view value) {
    std::string t(2048, ' ');
    fixed::assign(t, value);
    return t;
}

}  // namespace

namespace solution_file {

// Writes the records in a fixed sequence: creation record, time stamp, style, blanks, program,
// version, and then the paths. The Equations file gets neither the time stamp nor the paths, and
// tmdate is not used for it. A style other than "4b" or "ha" gets no creation record.
void write_first_preamble(int32_t unit, preamble_kind kind, std::string_view style_in,
                          const run_new_files::settings& s, std::string_view tmdate, std::string& errmes) {
    const bool solution = kind == preamble_kind::solution;
    std::string style = style_of(style_in);
    if (style == "4b") {
        wrcref(unit, s.prognv, "unformatted", errmes);
    } else if (style == "ha") {
        wrcref(unit, s.prognv, "header", errmes);
        mgwhs(unit, solution ? "sl4" : "eq4", s.prognv, s.dmstsl, s.nmstsl, s.mstsl, fixed::trim(s.method), errmes);
    }
    if (solution) wrtmdt(unit, "unformatted", tmdate, "XXTD", "when SL4 and SLC files created", errmes);
    kvflwt("wr", unit, style, errmes);
    int32_t blanks = 4;
    kvflnb("wr", unit, blanks, errmes);
    {
        // The braces end the quiet scope right after this header, so kvwpri below runs with the
        // report on again.
        no_log_report quiet;
        // The header is declared as one string of 6 characters, so the program name is cut to that
        // length.
        const std::array<std::string, 1> program = {kvprn().substr(0, 6)};
        putcv(unit, "XXPG", program, 1, 1, 1, 6,
              solution ? "Program which created this Solution file" : "Program which created this Equations file",
              errmes);
    }
    kvwpri(unit, errmes);
    {
        no_log_report quiet;
        const std::array<int32_t, 1> version = {1};
        putiv(unit, "XXVN", version, 1, 1, 1, 1,
              solution ? "Solution file Version number" : "Equations file Version number", errmes);
    }
    // An Equations file is complete at this point; the rest records how a Solution file came
    // about.
    if (!solution) return;
    const auto& v = kvbas1_variables::vars();
    echo_off quiet(errmes);
    putcsha(text_2048(known_or_not(v.programfullpathnameknown, v.programfullpathname)), unit, "PGNM",
            "Full path name of program which wrote this file", 128, errmes);
    putcsha(text_2048(known_or_not(v.currentdirectoryknown, v.currentdirectory)), unit, "WDIR",
            "Working directory when this file was written", 128, errmes);
    putcsha(v.kvcommandline, unit, "CMDL", "Command line when this file was written", 128, errmes);
}

// Tries the sources in order: the output file handed to a slave, the "solution file =" statement,
// then the Command file's own root if cmrtok allows it. With none of them the run ends. Root and
// suffix come back separately because opflps takes them apart.
named_file name(const run_new_files::settings& s, bool cmrtok, std::string_view cmroot, std::string& errmes) {
    std::string name(512, ' ');
    std::string suffix = file_suffix("sln", errmes);
    // Tested first, so a slave uses the name it was given without looking at the Command file.
    if (mslave::vars().isslave) {
        fixed::assign(name, fixed::trim(mslave::vars().thisslaveoutputfile));
        return {name, suffix};
    }
    bool found = false;
    if (s.iscmdf) {
        int32_t ival = 0;
        float rval = 0.0f;
        // The name is word 4 of the statement, after "solution", "file" and "=".
        cmpsc("solution file =", 'c', 4, found, name, ival, rval, kvcm::vars().store, errmes);
    }
    if (found) {
        // The Command file's root is put in before the suffix is dealt with, so cut_suffix works
        // on the finished name. The other sources keep the default suffix.
        kvreps("cmf", cmrtok, cmroot, name, errmes);
        suffix = cut_suffix(name, suffix, errmes);
    } else if (s.iscmdf && cmrtok) {
        fixed::assign(name, cmroot);
    } else if (s.iscmdf) {
        say("\\\\n %% Solution file name has not been specified.\\\\n (Put a statement of the form\\\\n  "
            "\"solution file = <file_name> ;\"\\\\n in your Command file.)");
        say("(Alternatively, change Command file name suffix to \".CMF\".\\\\n Then Solution file will be given "
            "same name as Command file.)");
        stop("E-Solution file name not specified", errmes);
    } else {
        // Only a Command file names a simulation's files.
        stop("E-Unable to open Solution file", errmes);
    }
    return {name, suffix};
}

void create(run_new_files::settings& s, bool cmrtok, std::string_view cmroot, std::string& tmdate,
            std::string& errmes) {
    auto& files = run_files::vars();
    const named_file named = solution_file::name(s, cmrtok, cmroot, errmes);
    // A reference to the shared name, which opflps receives as output. The lines that announce the
    // file and measure its name must therefore follow the open.
    std::string& slnfil = mgbas1::vars().slnfil;
    bool openok = false;
    opflps(files.mgun1.slnun, "new", "header", fixed::trim(named.root), named.suffix, slnfil, openok, errmes);
    if (!openok) stop("E-Unable to open Solution file", errmes);
    // A run that fails leaves no Solution file behind.
    termination_types::set_file_handle(files.mgun1.slnun, "Solution file", "delete");
    new_results::note_new_file(slnfil);
    kviefn(0, files.mgun1.slnun, "Solution file is", errmes);
    files.mglg1.slnop = true;
    s.lslnf = nlfnam(slnfil, 512, errmes);

    tmdate.assign(40, ' ');
    // Stamped once and handed back through tmdate, so the caller holds the same stamp that the
    // file carries.
    kvtdc(tmdate, errmes);
    write_first_preamble(files.mgun1.slnun, preamble_kind::solution, kvbas1_variables::vars().programslfilewritetype,
                         s, tmdate, errmes);
}

// A simulation writes to the Solution file, a run without simulation that wants a CVL file writes
// to that, and otherwise nothing is done. The copied headers and the Command file's text go to
// this one target, while the stamps and file names go to the open coefficient files as well.
void write_second_preamble(const run_new_files::settings& s, std::string& errmes) {
    const auto& files = run_files::vars();
    const int32_t axt = files.mgun1.axtun;
    // The model's own input and the Command file's text go to the Solution file, or to the
    // CVL file of a run without simulation.
    const bool cvl = !s.pgdsim && s.wrcvl;
    if (!s.pgdsim && !cvl) return;
    const int32_t sln = cvl ? files.slcun : files.mgun1.slnun;
    // The Solution file and the coefficient-value files open beside it.
    std::vector<int32_t> all = {sln};
    // In a CVL run the target already is slcun, and adding it again would write its headers twice.
    if (!cvl && files.slcop) all.push_back(files.slcun);
    if (s.wrudc) all.push_back(s.udcun);
    if (s.wravc) all.push_back(s.avcun);
    echo_off quiet(errmes);
    for (const std::string_view header : {"MRFL", "STFL"}) {
        if (cvl && header == "STFL") continue;
        // These headers are optional: one that is absent from the AXT file is passed over. The
        // time stamp below, in contrast, must be there.
        if (har_files::file_has_header(axt, header)) kvtrhd(header, axt, sln, errmes);
    }
    bool found = false;
    std::string stamp(40, ' ');
    std::string lname(70, ' ');
    rdtmdt(axt, "unformatted", "DTXT", found, stamp, lname, errmes);
    if (!found) stop("E-Time/date stamp not found on AXT/PVT file", errmes, termination::internal_error);
    // The stamp is read under DTXT but written under XXTT, since XXTD already holds the Solution
    // file's own creation time.
    for (const int32_t u : all) wrtmdt(u, "unformatted", stamp, "XXTT", "when MIRTA created MIN,AXT/PVT files", errmes);
    if (har_files::file_has_header(axt, "TSFN")) {
        std::vector<std::string> names(2, std::string(256, ' '));
        std::string tsfn_lname(70, ' ');
        getcvc(axt, "TSFN", names, 2, 1, 2, 256, tsfn_lname, errmes);
        for (const int32_t u : all) putcv(u, "TSFN", names, 2, 1, 2, 256, fixed::trim(tsfn_lname), errmes);
    }
    if (!s.iscmdf) return;
    const std::string& cmdfil = kvbas1_variables::vars().cmdfil;
    int32_t cmfun = 0;
    std::string desc = "XCMFUN";
    // The unit is borrowed from the pool here and given back by kvunit after the if, so it is
    // returned even when the open fails.
    kvuni2("new", cmfun, desc, errmes);
    bool openok = false;
    opflpn(cmfun, fixed::trim(cmdfil), "old", "formatted", openok, errmes);
    // If the Command file cannot be opened, its text is left out and the run goes on; its name is
    // still written below.
    if (openok) {
        bool headfd = false;
        int32_t totlin = 0;
        // A CVL file is a header-array file in either style of the Solution file.
        const bool four_b = !cvl && style_of(kvbas1_variables::vars().programslfilewritetype) == "4b";
        kvdt4b(four_b ? "tto4b" : "ttoha", cmfun, sln, 512, "CMDF", headfd, totlin, errmes);
        clseq(cmfun, "keep", errmes);
    }
    kvunit("end", cmfun, errmes);
    // The header holds one string of 256 characters, so a longer file name is cut to its first 256
    // and a shorter one is filled up.
    const std::array<std::string, 1> cmfn = {fixed::make(cmdfil.substr(0, std::min<std::size_t>(256, cmdfil.size())), 256)};
    for (const int32_t u : all) putcv(u, "CMFN", cmfn, 1, 1, 1, 256, "Name of the Command file", errmes);
}

}  // namespace solution_file
