#include "runfiles/end_of_run_report.h"

#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/cmf_parameters.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "multistep/coefficient_scratch.h"
#include "multistep/servant_directories.h"
#include "runfiles/data_files_close.h"
#include "runfiles/run_files.h"
#include "tables/run_options.h"

namespace {

struct closer {
    bool errflag = false;
    std::string workst;  // "delete", or "keep" when debug switch 124 is on
    std::string* run_error = nullptr;  // the first error of a close goes back to the caller

    // Closes unit with status and clears its open flag; a failed close raises the error flag.
    void close(int32_t unit, std::string_view status, bool& flag) {
        std::string err = fixed::blanks(70);
        clseq(unit, status, err);
        failed(err);
        flag = false;
    }
    // A direct-access work file (CWK, DWK), deleted.
    void close_direct(int32_t unit, bool& flag) {
        std::string err = fixed::blanks(70);
        clfile(unit, "delete", err);
        failed(err);
        flag = false;
    }
    void close_new_ha(int32_t unit, bool& flag) {
        std::string err = fixed::blanks(70);
        clnwhf(unit, "keep", err);
        failed(err);
        flag = false;
    }
    void failed(const std::string& err) {
        if (!fixed::begins_with(err, 'E')) return;
        errflag = true;
        if (run_error != nullptr && !fixed::begins_with(*run_error, 'E')) fixed::assign(*run_error, err);
    }
    // Unless the run is already ending after an error, a broken rule is an internal error.
    void must(bool ok, std::string_view text, std::string& errmes) const {
        if (ok || errflag) return;
        fixed::assign(errmes, text);
        termination::error_stop("MGCMF", errmes, termination::internal_error);
    }
};

void name_to_user(int32_t unit, std::string_view mes) {
    std::string err = fixed::blanks(70);
    kviefn(0, unit, mes, err);
}

void name_in_report(int32_t unit, std::string_view desc) {
    std::string err = fixed::blanks(70);
    kvfnrp(desc, unit, err);
}

void solution_report(const end_of_run::run_summary& r) {
    bool isrpt = false;
    int32_t rptun = 0;
    std::string err = fixed::blanks(70);
    kvrpt(isrpt, rptun, err);
    if (!isrpt) return;
    const auto yes = [](bool b) { return b ? std::string("yes") : std::string("no"); };
    const auto line = [&](const std::string& text) { kv_output::kv_to_out_1('f', rptun, text.substr(0, 80)); };
    line("Cumulative solutions = yes");
    line("Individual solutions = no");
    line("Subtotal solutions = " + yes(r.nsubto != 0));
    line("Levels solutions = " + yes(r.dolev));
    line("Levels STLV = yes");
    line("Number multistep solutions = " + std::to_string(r.nmstsl));
    for (int32_t k = 1; k <= std::min<int32_t>(r.nmstsl, 3); ++k)
        line("Solution steps " + std::to_string(k) + " = " + std::to_string(r.mstsl[static_cast<std::size_t>(k - 1)]));
    line("Number subintervals = " + std::to_string(r.nsint));
    line("Solution method = " + r.method);
    line("Automatic accuracy = " + yes(r.autacc));
    line("Number complementarities = " + std::to_string(r.numcp));
}

void equations_file(const end_of_run::run_summary& r, closer& c, std::string& errmes) {
    auto& f = run_files::vars().mglg1;
    const int32_t unit = run_files::vars().mgun1.eqsun;
    if (!f.eqsop) return;
    if (r.usoebc) return c.close(unit, "keep", f.eqsop);
    if (f.kpeqs) {
        const int32_t sw = mgdebg::debg(9);
        if (sw == 0) {
            name_to_user(unit, "New Equations file is");
            c.close(unit, "keep", f.eqsop);
        } else if (sw > 0) {
            name_to_user(unit, "Deleted new Equations file");
            c.close(unit, "delete", f.eqsop);
        }
        return;
    }
    c.must(false, "E-EQS should be kept", errmes);
    c.close(unit, "delete", f.eqsop);
    kv_output::kv_to_out_1('t', 0, "(Incomplete new Equations file has been deleted.)");
}

void solution_file(const end_of_run::run_summary& r, closer& c, std::string& errmes) {
    auto& f = run_files::vars().mglg1;
    const int32_t unit = run_files::vars().mgun1.slnun;
    if (!f.slnop || !(r.pgdsim || r.pgdoud)) return;
    if (r.abtsim || !f.kpsln) {
        c.must(r.abtsim || f.kpsln, "E-SLN should be kept", errmes);
        return c.close(unit, "delete", f.slnop);
    }
    name_to_user(unit, "Solution file is");
    name_in_report(unit, "Solution file");
    solution_report(r);
    if (fixed::trim(kvbas1_variables::vars().programslfilewritetype) == "ha") {
        c.close_new_ha(unit, f.slnop);
    } else {
        c.close(unit, "keep", f.slnop);
    }
}

// Rows 11 to 28 of the closing order: work files, accuracy, SLC and Display files, LU files.
void later_files(const end_of_run::run_summary& r, end_of_run::other_files& o, closer& c, std::string& errmes) {
    auto& b = run_files::vars();
    auto& f = b.mglg1;
    auto& u = b.mgun1;
    if (f.swkop) c.close(u.swkun, c.workst, f.swkop);
    if (f.pwkop) c.close(u.pwkun, c.workst, f.pwkop);
    if (f.exsop) c.close(u.exsun, "delete", f.exsop);
    if (f.slxop) {
        if (f.kpslx) {
            name_to_user(u.slxun, "Extrapolation accuracy file is");
            name_in_report(u.slxun, "XAC file");
            c.close(u.slxun, "keep", f.slxop);
        } else {
            c.must(r.abtsim, "E-SLX should be kept", errmes);
            c.close(u.slxun, "delete", f.slxop);
        }
    }
    if (b.slcop) {
        if (b.kpslc && !b.delnewslc) {
            name_to_user(b.slcun, "SLC file is");
            name_in_report(b.slcun, "SLC file");
            c.close(b.slcun, "keep", b.slcop);
        } else {
            c.close(b.slcun, c.workst, b.slcop);
        }
    }
    if (f.dspop) {
        name_to_user(o.dspun, "Display file is");
        c.close(o.dspun, "keep", f.dspop);
    }
    if (f.iwkop) c.close(u.iwkun, c.workst, f.iwkop);
    if (f.ewkop) c.close(u.ewkun, "delete", f.ewkop);
    if (f.uwkop) c.close(u.uwun, c.workst, f.uwkop);
    if (b.e2kop) c.close(b.e2kun, "delete", b.e2kop);
    if (f.sbtop) c.close(u.sbtun, c.workst, f.sbtop);
    if (f.pnsop) c.close(u.pnsun, "delete", f.pnsop);
    if (f.ensop) c.close(u.ensun, c.workst, f.ensop);
    if (f.luop) c.close(u.envun, "keep", f.luop);
    if (f.savelu) {
        c.must(false, "E-SAVELU should be false", errmes);
        c.close(u.saveun, "delete", f.savelu);
        kv_output::kv_to_out_1('t', 0, "(Incomplete new LU file has been deleted.)");
    }
    auto& m = mgmemwf::vars();
    const auto memory_file = [&](bool use, int32_t unit, bool& open) {
        if (use && open) c.close(unit, c.workst, open);
    };
    memory_file(m.usefgawk, m.fgawkun, m.fgawkop);
    memory_file(m.usemvwk, m.mvwkun, m.mvwkop);
    memory_file(m.usesol1wk, m.sol1wkun, m.sol1wkop);
    memory_file(m.usemstsolwk, m.mstsolwkun, m.mstsolwkop);
    if (o.iscndwkfil && !c.errflag && c.workst == "delete") {
        std::string err = fixed::blanks(70);
        if (data_files::delete_run_file(m.cndwkfil, err)) o.iscndwkfil = false;
    }
    memory_file(m.usesimwk, m.simwkun, m.simwkop);
    if (o.cstsop) c.close(o.cstsun, c.workst, o.cstsop);
}

void command_file_note(bool errflag) {
    const auto& v = kvbas1_variables::vars();
    if (errflag) {
        kv_output::kv_to_out_1('t', 0, " ");
        kv_output::kv_to_out_1('t', 0, "Inputs have been taken from the Command file");
        kv_output::kv_to_out_1('t', 0, std::string(v.cmdfil.substr(0, fixed::significant_length(v.cmdfil))));
        return;
    }
    std::string full = v.cmdfil;
    std::string err = fixed::blanks(70);
    // A name too long to form is shown as the user gave it: the run's results are kept.
    if (v.currentdirectoryknown &&
        !try_full_path_name(fixed::trim(v.currentdirectory), fixed::trim(v.cmdfil), full, err)) {
        return command_file_note(true);
    }
    kv_output::kv_to_out('t', 0, R"(\\n (Inputs have been taken from the Command file\\b ")",
                         std::string(fixed::trim(full)), R"("))");
    const auto& p = mgbas1::cmf();
    if (p.newcmffilewritten)
        kv_output::kv_to_out('t', 0,
                             R"( [This Command file was produced by inserting command-line parameter values    into the original Command file\\b ")",
                             std::string(fixed::trim(p.origcmfname)), R"(".])");
}

}  // namespace

void mgcmf(const end_of_run::run_summary& r, end_of_run::other_files& o, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCMF"};
    kv_callinfo::call_frame frame(name);
    closer c;
    c.errflag = fixed::begins_with(errmes, 'E');
    c.run_error = &errmes;
    c.workst = mgdebg::is_on(124) ? "keep" : "delete";
    auto& b = run_files::vars();
    auto& f = b.mglg1;
    auto& u = b.mgun1;
    if (f.axsop) c.close(u.axsun, "keep", f.axsop);
    if (f.axtop) c.close(u.axtun, "keep", f.axtop);
    if (f.cwkop) c.close_direct(u.cwkun, f.cwkop);
    bool rdtop = r.rdtop;
    if (rdtop) c.close(r.rdtun, "delete", rdtop);
    if (o.assertfailopen)
        c.close(o.assertfailunit, o.numheadassertfailwritten == 0 ? "delete" : "keep", o.assertfailopen);
    if (f.dwkop) c.close_direct(u.dwkun, f.dwkop);
    equations_file(r, c, errmes);
    if (f.bcvop) {
        if (r.usoebc) {
            c.close(u.bcvun, "keep", f.bcvop);
        } else {
            f.bcvop = false;
            c.must(false, "E-BCVOP should not be true if USOEBC is false", errmes);
        }
    }
    solution_file(r, c, errmes);
    if (o.dumpcuvallsteps) c.close_new_ha(o.dumpcuvallstepsunit, o.dumpcuvallsteps);
    later_files(r, o, c, errmes);
    // Every servant's files are tried, whichever failed before.
    if (r.master && !c.errflag && !mgdebg::is_on(124)) {
        for (int32_t k = 1; k <= 3; ++k) {
            if (!mslave_methods::vars().dokmstslbyslave[mslave_methods::slot(k)]) continue;
            std::string err = fixed::blanks(70);
            mslave_methods::masterdeleteslaveworkfiles(k, err);
            c.failed(err);
        }
    }
    coefficient_scratch::remove_copies();
    if (r.iscmdf) command_file_note(c.errflag);
}
