// The Solution file of a simulation: its name, its creation, the bookkeeping headers written
// into it (read back by the independent reader of the format) and its removal when the run
// fails.
#include "runfiles/solution_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

#include "base/kvbas1_variables.h"
#include "files/run_files_fixture.h"
#include "har/model_headers.h"
#include "har/oracle_files.h"
#include "har/write_style.h"
#include "runfiles/coefficient_files.h"
#include "runfiles/run_files.h"
#include "runfiles/run_new_files.h"
#include "runfiles/work_files.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "multistep/mslave.h"
#include "statements/assertion_reports.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;
using nf = run_new_files::settings;

// Each test follows one path: table_file() writes the model's table file, create() or mgondf()
// makes the output files inside run_state::run, and the test closes them before reading them back.
// A status of -1 means the run went through to its end; another value is the status it stopped
// with. Settings live in s, but units and names also live in global blocks such as
// run_files::vars(), so a test that loops over rows calls fresh() before each one.
class SolutionFile : public run_files_test::fixture {
protected:
    // The model's table file, open on axtun as the start-up leaves it.
    void table_file(bool with_stamp = true) {
        const int32_t u = take("TEST  ");
        bool openok = false;
        opflpn(u, "model.axt", "new", "header", openok, errmes);
        ASSERT_TRUE(openok);
        // Leaving DTXT out is how the refusal test gets its missing date stamp; the other headers
        // are written either way, so the stamp is the one thing that differs.
        if (with_stamp) {
            const std::vector<std::string> stamp = {fixed::make("at 10:20:30 on 01-MAR-2026", 40)};
            putcv(u, "DTXT", stamp, 1, 1, 1, 40, "Date and time stamp", errmes);
        }
        // Both lines are padded to the 40 characters passed to putcv as the element length. The
        // preamble test expects this same text back, trimmed, under MRFL in the Solution file.
        const std::vector<std::string> source = {fixed::make("SET PLACES (north, south) ;", 40),
                                                 fixed::make("COEFFICIENT WIDGETS(PLACES) ;", 40)};
        putcv(u, "MRFL", source, 2, 1, 2, 40, "Model description source", errmes);
        const std::vector<std::string> names = {fixed::make("plaza.tab", 256), fixed::make("plaza.sti", 256)};
        putcv(u, "TSFN", names, 2, 1, 2, 256, "Names of the source files", errmes);
        // The file is written as "new", closed with "keep", then opened again as "old" on the same
        // unit. Creation of the Solution file thus finds on axtun a finished file opened for
        // input, not one still being written.
        clnwhf(u, "keep", errmes);
        auto& mgun1 = run_files::vars().mgun1;
        mgun1.axtun = u;
        opflpn(u, "model.axt", "old", "header", openok, errmes);
        ASSERT_TRUE(openok);
    }

    // A simulation's settings; the Command file `cmf` is read (and written to disk when
    // `on_disk`) inside the run, so that its refusals are seen too.
    run_state::outcome create(const std::string& cmf, const std::string& cmf_name = "sim.cmf", bool on_disk = false,
                              const std::function<void(nf&)>& setup = {}) {
        // Starts from fresh settings, so nothing set on s before create() survives. A test that
        // wants other values must pass them through setup, or change s after create() has
        // returned.
        s = nf();
        s.pgdsim = s.pgdoeq = s.iscmdf = true;
        fixed::assign(s.prognv, "<plaza 01-MAR-2026 (a test program)>");
        fixed::assign(s.method, "euler");
        s.nmstsl = 2;
        // Only the first nmstsl entries count: two calculations of 2 and 4 steps, with 0 in the
        // unused third place.
        s.mstsl = {2, 4, 0};
        s.extrap = true;
        // Runs after the defaults, so it can override them, and before the Command file is read,
        // so it can also stand for choices already made on the command line.
        if (setup) setup(s);
        // Derived again because setup may have changed nmstsl: 1 gives false, 2 or 3 gives true. A
        // value that setup itself gives to extrap is therefore lost.
        s.extrap = s.nmstsl != 1;
        if (on_disk) std::ofstream(cmf_name) << cmf << "\n";
        // Both units are taken before the run starts and stay in the global block, which is how
        // close_solution_file() and the accuracy file test find them afterwards.
        run_files::vars().mgun1.slnun = take("SLNUN ");
        run_files::vars().mgun1.slxun = take("SLXUN ");
        return run_state::run([&] {
            command_file(cmf, cmf_name);
            bool ok = false;
            // mgcmrt gets a 512-character blank buffer and reports the used length separately.
            // Only the first length characters are passed on, so the padding never becomes part of
            // a file name.
            std::string root(512, ' ');
            int32_t length = 0;
            mgcmrt(ok, root, length, errmes);
            // One tmdate is passed first to the Solution file step and then to the coefficient
            // files, so these two calls must keep their order.
            std::string tmdate;
            solution_file::create(s, ok, root.substr(0, static_cast<std::size_t>(length)), tmdate, errmes);
            coefficient_files::create(s, tmdate, errmes);
            // The second preamble goes into the Solution file after the coefficient files have
            // been created, so the Solution file has to stay open across that call.
            solution_file::write_second_preamble(s, errmes);
            coefficient_files::extrapolation_accuracy_file(s, errmes);
        });
    }

    // create() returns with the Solution file still open. Call this before the independent reader
    // looks at the file or the file is removed.
    void close_solution_file() { clnwhf(run_files::vars().mgun1.slnun, "keep", errmes); }

    // The SLC file is closed unconditionally because a simulation always writes one. The UDC and
    // AVC units are touched only if their flags say that the files were asked for.
    void close_coefficient_files() {
        clnwhf(run_files::vars().slcun, "keep", errmes);
        if (s.wrudc) clnwhf(s.udcun, "keep", errmes);
        if (s.wravc) clnwhf(s.avcun, "keep", errmes);
    }

    // Returns the header names in file order, with duplicates kept, so a comparison with a list
    // checks order as well as content.
    std::vector<std::string> header_names(const std::string& file) {
        std::vector<std::string> out;
        for (const auto& line : har_test::oracle_dump_lines(scratch.str(), file)) {
            // The name starts at position 7, just after "header ". In "header XXCR ..." the next
            // blank is at 11, so 11 - 7 = 4 characters are taken. Without a later blank, the rest
            // of the line is the name.
            if (line.rfind("header ", 0) == 0) out.push_back(line.substr(7, line.find(' ', 7) - 7));
        }
        return out;
    }

    // The settings of the current run. They outlive run_state::run, so tests can inspect what the
    // run decided and pass the same object to later steps.
    nf s;
};

TEST_F(SolutionFile, IsNamedFromTheCommandFile) {
    struct row {
        const char* cmf;
        const char* cmf_name;
        const char* file;
    };
    // The rows cover the default name from the Command file, <cmf> replaced by its root, a name
    // that already ends in .sl4 and must not get a second suffix, and a plain name that gets one.
    // With run.txt, only an explicit name works; the refusal test covers the same file name
    // without one.
    const row rows[] = {
        {"", "sim.cmf", "sim.sl4"},
        {"solution file = <cmf>-a ;", "sim.cmf", "sim-a.sl4"},
        {"solution file = out.sl4 ;", "sim.cmf", "out.sl4"},
        {"solution file = results ;", "run.txt", "results.sl4"},
    };
    for (const row& r : rows) {
        fresh();
        table_file();
        const auto o = create(r.cmf, r.cmf_name);
        ASSERT_EQ(o.status, -1) << r.cmf << "\n" << o.out;
        EXPECT_EQ(fixed::trim(mgbas1::vars().slnfil), r.file);
        // The stored length leaves out the blank padding of slnfil and counts the suffix: for
        // "sim-a.sl4" it is 9.
        EXPECT_EQ(s.lslnf, static_cast<int32_t>(std::string(r.file).size()));
        EXPECT_TRUE(run_files::vars().mglg1.slnop);
        EXPECT_TRUE(contains(o.out, std::string("Solution file is '") + r.file + "'")) << o.out;
        close_solution_file();
        EXPECT_TRUE(exists(r.file)) << r.file;
        std::filesystem::remove(r.file);
    }
}

TEST_F(SolutionFile, HoldsThePreambleInItsOrder) {
    table_file();
    auto& v = kvbas1_variables::vars();
    fixed::assign(v.currentdirectory, "/home/tester/runs");
    // The two flags are set differently on purpose. The known directory must appear in WDIR as
    // given, while the unknown program path must give "<not known>" in PGNM.
    v.currentdirectoryknown = true;
    v.programfullpathnameknown = false;
    fixed::assign(v.kvcommandline, "plaza -cmf sim.cmf");
    // The Command file is put on disk here because CMDF holds its lines; without the file that
    // header would be missing from the list below.
    const auto o = create("method = euler ;\nsteps = 2 4 ;", "sim.cmf", true);
    ASSERT_EQ(o.status, -1) << o.out;
    close_solution_file();
    const std::vector<std::string> expected = {"XXCR", "XXCD", "XXCP", "XXHS", "XXTD", "XXWT", "XXNB", "XXPG", "XXPR",
                                               "XXVN", "PGNM", "WDIR", "CMDL", "MRFL", "XXTT", "TSFN", "CMDF", "CMFN"};
    // An exact comparison, so an added, missing or moved header fails the test.
    EXPECT_EQ(header_names("sim.sl4"), expected);
    const auto h = har_test::headers_of(scratch.str(), "sim.sl4");
    const auto text = [&](const std::string& name) {
        std::vector<std::string> out;
        // Strips the blank padding of each string. For an all-blank string find_last_not_of gives
        // npos, and npos + 1 wraps to 0, so the whole string is erased and an empty one remains.
        for (std::string t : har_test::quoted_strings(scratch.str(), "sim.sl4", name)) {
            out.push_back(t.erase(t.find_last_not_of(' ') + 1));
        }
        return out;
    };
    EXPECT_TRUE(h.at("XXTD").has("longname when SL4 and SLC files created")) << h.at("XXTD").details.size();
    EXPECT_EQ(text("XXWT"), std::vector<std::string>{"ha"});
    EXPECT_EQ(h.at("XXNB").values, std::vector<std::string>{"4"});
    EXPECT_TRUE(h.at("XXPG").has("longname Program which created this Solution file"));
    EXPECT_EQ(h.at("XXVN").values, std::vector<std::string>{"1"});
    EXPECT_TRUE(h.at("XXVN").has("longname Solution file Version number"));
    EXPECT_EQ(text("PGNM").front(), "<not known>");
    EXPECT_EQ(text("WDIR").front(), "/home/tester/runs");
    EXPECT_EQ(text("CMDL").front(), "plaza -cmf sim.cmf");
    // These are the lines table_file() wrote under MRFL, so this checks that the model source is
    // carried over from the table file. The XXTT check does the same for the DTXT stamp, and TSFN
    // for the source file names.
    EXPECT_EQ(text("MRFL"), (std::vector<std::string>{"SET PLACES (north, south) ;", "COEFFICIENT WIDGETS(PLACES) ;"}));
    EXPECT_EQ(text("XXTT").front(), "at 10:20:30 on 01-MAR-2026");
    EXPECT_TRUE(h.at("XXTT").has("longname when MIRTA created MIN,AXT/PVT files"));
    EXPECT_EQ(text("TSFN"), (std::vector<std::string>{"plaza.tab", "plaza.sti"}));
    EXPECT_EQ(text("CMDF"), (std::vector<std::string>{"method = euler ;", "steps = 2 4 ;"}));
    EXPECT_EQ(text("CMFN"), std::vector<std::string>{"sim.cmf"});
    EXPECT_TRUE(h.at("CMFN").has("longname Name of the Command file"));
}

TEST_F(SolutionFile, LeavesOutWhatItsSourcesDoNotHold) {
    table_file();
    // The Command file is not on disk: no CMDF, but its name still goes in.
    const auto o = create("", "sim.cmf", false);
    ASSERT_EQ(o.status, -1) << o.out;
    close_solution_file();
    const auto names = header_names("sim.sl4");
    // std::count is used instead of a full list so that the test depends only on the headers it is
    // about and not on the rest of the preamble.
    EXPECT_EQ(std::count(names.begin(), names.end(), "CMDF"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "STFL"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "CMFN"), 1);
}

TEST_F(SolutionFile, RefusalsStopTheRunAndLeaveNoSolutionFile) {
    struct row {
        const char* cmf;
        const char* cmf_name;
        bool stamp;
        const char* message;
        const char* error;
        int status;
        const char* gone;  // the file that must not be left
    };
    // In the first row run.txt gives no default name. In the second it gives nothing to put in
    // place of <cmf>, and "-a.sl4" is the name an empty replacement would lead to. The third lacks
    // the DTXT stamp and stops with status 4, where the other two give 1.
    const row rows[] = {
        {"", "run.txt", true, " %% Solution file name has not been specified.", "E-Solution file name not specified", 1,
         "run.sl4"},
        {"solution file = <cmf>-a ;", "run.txt", true, "", "E-<cmf> replacement not allowed here", 1, "-a.sl4"},
        {"", "sim.cmf", false, "", "E-Time/date stamp not found on AXT/PVT file", 4, "sim.sl4"},
    };
    for (const row& r : rows) {
        fresh();
        table_file(r.stamp);
        const auto o = create(r.cmf, r.cmf_name);
        EXPECT_EQ(o.status, r.status) << r.cmf << "\n" << o.out;
        // An empty message means that the row expects only the error text, so the check is
        // skipped.
        if (*r.message != 0) {
            EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        }
        EXPECT_TRUE(contains(o.out, r.error)) << o.out;
        EXPECT_FALSE(exists(r.gone)) << r.gone;
    }
}

TEST_F(SolutionFile, NeverReplacesAFileTheRunHasOpenAsInput) {
    table_file();
    header_array_file("base.sl4", {{"VALS", 3}});
    // The size is taken before the run and compared at the end. A refusal that came only after the
    // file had been opened as new would show up as a changed size.
    const auto size = std::filesystem::file_size("base.sl4");
    const int32_t in = take("INPUT ");
    bool openok = false;
    opflpn(in, "base.sl4", "old", "header", openok, errmes);
    ASSERT_TRUE(openok);
    kvsrec(false, errmes);  // a Command-file run, not in recovery mode: the refusal ends it
    // The statement gives "base", which becomes base.sl4 with the suffix added and so collides
    // with the file held open on the INPUT unit.
    const auto o = create("solution file = base ;");
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "E-New file is open in this run")) << o.out;
    EXPECT_EQ(std::filesystem::file_size("base.sl4"), size);
}

TEST_F(SolutionFile, ASimulationRunThatFailsLaterRemovesIt) {
    table_file();
    // This test calls mgondf directly instead of create(), so the method and steps must come from
    // the Command file and not from the fixture's defaults.
    s = nf();
    s.pgdsim = s.pgdoeq = s.iscmdf = true;
    const auto o = run_state::run([&] {
        command_file("method = euler ;\nsteps = 2 4 ;\nrange test initial values = no ;");
        mgondf(s, errmes);
        // Checked inside the run, before the stop. Without it, the absence of the file at the end
        // could also mean that it had never been created.
        EXPECT_TRUE(exists("sim.sl4"));
        termination::error_stop("TEST", "E-A later step failed", 15500);
    });
    EXPECT_EQ(o.status, 1) << o.out;
    // The simulation's settings come first.
    EXPECT_EQ(s.nmstsl, 2);
    EXPECT_EQ(s.mstsl, (std::vector<int32_t>{2, 4, 0}));
    EXPECT_EQ(s.inrtst, "n");
    EXPECT_TRUE(contains(o.out, " (Will not range test initial values.)")) << o.out;
    EXPECT_TRUE(contains(o.out, "Solution file is 'sim.sl4'")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-A later step failed")) << o.out;
    EXPECT_FALSE(exists("sim.sl4"));
}

TEST_F(SolutionFile, CoefficientValueFilesStandBesideIt) {
    table_file();
    const auto o = create("udc file = yes ;\navc file = yes ;\nsolution file = res ;");
    ASSERT_EQ(o.status, -1) << o.out;
    close_solution_file();
    close_coefficient_files();
    // The companion files take their root from the Solution file, not from the Command file:
    // "solution file = res" leads to res.slc, res.udc and res.avc although the Command file is
    // sim.cmf.
    EXPECT_EQ(fixed::trim(s.slcfil), "res.slc");
    EXPECT_TRUE(s.doslc && s.wrudc && s.wravc);
    for (const char* line : {" (Will produce UDC file.)", " (Will produce AVC file.)"}) {
        EXPECT_TRUE(contains(o.out, line)) << line << "\n" << o.out;
    }
    const std::vector<std::string> with_history = {"XXCR", "XXCD", "XXCP", "XXHS", "XXTD", "XXWT",
                                                   "XXNB", "XXTT", "TSFN", "CMFN"};
    // The same list without XXHS, the history header, which only the SLC file carries among these
    // three.
    const std::vector<std::string> without = {"XXCR", "XXCD", "XXCP", "XXTD", "XXWT", "XXNB", "XXTT", "TSFN", "CMFN"};
    EXPECT_EQ(header_names("res.slc"), with_history);
    EXPECT_EQ(header_names("res.udc"), without);
    EXPECT_EQ(header_names("res.avc"), without);
    const struct {
        const char* file;
        const char* longname;
    } stamps[] = {{"res.slc", "longname when SL4 and SLC files created"},
                  {"res.udc", "longname when SL4 and UDC files created"},
                  {"res.avc", "longname when SL4 and AVC files created"}};
    for (const auto& st : stamps) {
        const auto h = har_test::headers_of(scratch.str(), st.file);
        EXPECT_TRUE(h.at("XXTD").has(st.longname)) << st.file;
    }
}

TEST_F(SolutionFile, CoefficientValueFileStatements) {
    struct row {
        const char* cmf;
        bool udc_command_line;
        const char* message;
        int status;
        bool wrudc, delnewslc;
    };
    // The rows show who wins when requests disagree. "slc file = no" still writes the file but
    // sets delnewslc; a UDC request from the command line beats "udc file = no"; a CVL request is
    // ignored in a simulation; and an AVC request without a UDC file stops the run.
    const row rows[] = {
        {"slc file = no ;", false, " (Will not produce SLC file.)", -1, false, true},
        {"udc file = no ;", true, " [Will produce UDC file (command line).]", -1, true, false},
        {"CVL file = yes ;", false, "  Ignoring request to write CVL file since are doing simulation.", -1, false, false},
        {"avc file = yes ;", false, " %% Can only write AVC file if producing both SLC and UDC files.", 1, false, false},
    };
    for (const row& r : rows) {
        fresh();
        table_file();
        // The command line flag is set through setup, so it is already in place when the
        // statements of the Command file are read.
        const auto o = create(r.cmf, "sim.cmf", false, [&](nf& x) { x.udcsetcommandline = r.udc_command_line; });
        EXPECT_EQ(o.status, r.status) << r.cmf << "\n" << o.out;
        EXPECT_TRUE(contains(o.out, r.message)) << r.cmf << "\n" << o.out;
        // The flag columns mean something only for runs that go on; for the refused row they are
        // placeholders, and the files are checked instead.
        if (r.status == -1) {
            EXPECT_EQ(s.wrudc, r.wrudc) << r.cmf;
            EXPECT_EQ(run_files::vars().delnewslc, r.delnewslc) << r.cmf;
            EXPECT_FALSE(s.wrcvl) << r.cmf;
            EXPECT_TRUE(exists("sim.slc")) << "a simulation always writes an SLC file";
            close_solution_file();
            close_coefficient_files();
            // The files are closed first and then removed, as the next row uses the same names.
            // sim.udc is missing in some rows, which is harmless: std::filesystem::remove just
            // returns false for a file that is not there.
            for (const char* f : {"sim.sl4", "sim.slc", "sim.udc"}) std::filesystem::remove(f);
        } else {
            EXPECT_TRUE(contains(o.out, "E-AVC/SLC/UDC problem")) << o.out;
            EXPECT_FALSE(exists("sim.sl4"));
            EXPECT_FALSE(exists("sim.slc"));
        }
    }
}

TEST_F(SolutionFile, ExtrapolationAccuracyFileOnRequest) {
    table_file();
    const auto o = create("extrapolation accuracy file = yes ;");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(run_files::vars().mglg1.slxop);
    EXPECT_TRUE(contains(o.out, "Extrapolation Accuracy file is 'sim.xac'")) << o.out;
    int32_t u = run_files::vars().mgun1.slxun;
    // The accuracy file is plain text and is closed with clseq, unlike the header files, which go
    // through clnwhf. It must be closed before its lines are read.
    clseq(u, "keep", errmes);
    const auto lines = test_support::lines_of(test_support::read_file("sim.xac"));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " Results shown in the extrapolation part of this file are");
    // The step counts come from mstsl: {2, 4, 0} with nmstsl 2 gives "2-step, 4-step" and no third
    // entry.
    EXPECT_EQ(lines[2], " 2-step, 4-step  and extrapolated results.");
    EXPECT_TRUE(contains(test_support::read_file("sim.xac"), "This Extrapolation Accuracy file is")) << lines.size();
    // The runs below would use the same name, so a leftover would make their checks for its
    // absence fail.
    std::filesystem::remove("sim.xac");

    // Not asked for, or a single calculation without debug switch 1: no file.
    for (const char* cmf : {"", "extrapolation accuracy file = no ;", "extrapolation accuracy file = yes ;"}) {
        fresh();
        table_file();
        // Only the last of the three Command files contains "yes". It asks for the file but is run
        // with nmstsl = 1, which makes extrap false in create(), so the request must have no
        // effect.
        const bool single = std::string(cmf).find("yes") != std::string::npos;
        const auto n = create(cmf, "sim.cmf", false, [&](nf& x) {
            if (single) x.nmstsl = 1;
        });
        ASSERT_EQ(n.status, -1) << n.out;
        EXPECT_FALSE(run_files::vars().mglg1.slxop) << cmf;
        EXPECT_FALSE(exists("sim.xac")) << cmf;
    }
}

TEST_F(SolutionFile, AFailedRunRemovesEveryFileItCreatedBesideIt) {
    table_file();
    s = nf();
    s.pgdsim = s.pgdoeq = s.iscmdf = true;
    const auto o = run_state::run([&] {
        command_file("method = euler ;\nsteps = 2 4 ;\nudc file = yes ;\navc file = yes ;\n"
                     "extrapolation accuracy file = yes ;");
        mgondf(s, errmes);
        // All five files must exist at this point; only then does their absence after the stop
        // prove that the failure removed them.
        for (const char* f : {"sim.sl4", "sim.slc", "sim.udc", "sim.avc", "sim.xac"}) EXPECT_TRUE(exists(f)) << f;
        termination::error_stop("TEST", "E-A later step failed", 15500);
    });
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "Extrapolation Accuracy file is 'sim.xac'")) << o.out;
    for (const char* f : {"sim.sl4", "sim.slc", "sim.udc", "sim.avc", "sim.xac"}) EXPECT_FALSE(exists(f)) << f;
}

// One row of the work file table. The two lists name only the files that matter for the case, so a
// file in neither list is not checked.
struct work_case {
    const char* label;
    std::function<void(nf&)> setup;
    std::vector<const char*> present;
    std::vector<const char*> absent;
    int32_t nsint;  // after the work files
};

TEST_F(SolutionFile, WorkFilesFollowTheMethodAndTheSettings) {
    // Returns a setup function that holds its own copies of the arguments. Capture by value is
    // needed because the parameters are gone by the time create() calls it.
    const auto with = [](const char* method, int32_t nmstsl, int32_t nsint, bool autacc, int32_t nsubto) {
        return [=](nf& x) {
            fixed::assign(x.method, method);
            x.nmstsl = nmstsl;
            x.nsint = nsint;
            x.autacc = autacc;
            x.nsubto = nsubto;
            // A single calculation replaces the {2, 4, 0} of create(): 1 step for the path method,
            // 4 for the others. The string_view is there because comparing two const char* would
            // compare addresses, not text.
            if (nmstsl == 1) x.mstsl = {std::string_view(method) == "path" ? 1 : 4, 0, 0};
        };
    };
    // In these rows sim.dwk goes with Gragg and midpoint, sim.iwk with more than one subinterval
    // requested, and sim.aal and sim.ewk with automatic accuracy. Subtotals bring sim.en0, and
    // sim.pn0 as well once there are subintervals. The row with 3 subintervals still gets sim.iwk
    // although nsint ends as 1, so that file cannot be judged from the final nsint.
    const std::vector<work_case> cases = {
        {"one Euler calculation", with("euler", 1, 1, false, 0), {"sim.swk", "sim.pwk"},
         {"sim.dwk", "sim.iwk", "sim.aal", "sim.ewk", "sim.pn0", "sim.en0"}, 1},
        // Subintervals the caller passed for one calculation without extrapolation end as one.
        {"one Euler calculation over subintervals", with("euler", 1, 3, false, 0), {"sim.iwk"}, {"sim.dwk"}, 1},
        {"Gragg's method", with("gragg", 2, 1, false, 0), {"sim.swk", "sim.pwk", "sim.dwk"}, {"sim.iwk", "sim.aal"}, 1},
        {"the midpoint method over subintervals", with("midpt", 2, 2, false, 0), {"sim.dwk", "sim.iwk"}, {"sim.aal"},
         2},
        {"automatic accuracy", with("euler", 3, 2, true, 0), {"sim.iwk", "sim.aal", "sim.ewk"}, {"sim.dwk"}, 2},
        {"subtotals over one subinterval", with("euler", 2, 1, false, 2), {"sim.en0"}, {"sim.pn0"}, 1},
        {"subtotals over subintervals", with("euler", 2, 2, false, 2), {"sim.en0", "sim.pn0", "sim.iwk"}, {}, 2},
        {"the path method keeps its subintervals", with("path", 1, 3, false, 0), {"sim.iwk"}, {"sim.dwk"}, 3},
    };
    for (const work_case& c : cases) {
        fresh();
        table_file();
        auto& u = run_files::vars().mgun1;
        // These units are taken by hand because create() takes only the Solution and accuracy file
        // units, while the steps below work on the ones in mgun1.
        for (int32_t* unit : {&u.swkun, &u.pwkun, &u.dwkun, &u.iwkun, &u.ewkun, &u.pnsun, &u.ensun}) *unit = take("WORK  ");
        const auto o = create("", "sim.cmf", false, c.setup);
        ASSERT_EQ(o.status, -1) << c.label << "\n" << o.out;
        // A second run that continues from the first: s and the global blocks carry over what
        // create() set up, including the Solution file that is still open.
        const auto w = run_state::run([&] {
            work_files::name_later_files(s);
            work_files::step_files(s, errmes);
            work_files::later_files(s, errmes);
        });
        ASSERT_EQ(w.status, -1) << c.label << "\n" << w.out;
        for (const char* f : c.present) EXPECT_TRUE(exists(f)) << c.label << ": " << f;
        for (const char* f : c.absent) EXPECT_FALSE(exists(f)) << c.label << ": " << f;
        EXPECT_EQ(s.nsint, c.nsint) << c.label;
        // Only the name is checked here; the test does not say whether the file itself exists.
        EXPECT_EQ(fixed::trim(mgbas1::vars().uwfil), "sim.uwk");
        // The step and Equations work files are opened without the echo (the later ones with it).
        for (const char* f : {"sim.swk", "sim.pwk", "sim.dwk", "sim.iwk", "sim.ewk"}) {
            EXPECT_FALSE(contains(w.out, f)) << c.label << ": " << f << "\n" << w.out;
        }
        // What the run leaves when it fails: nothing.
        const auto end = run_state::run([&] { termination::error_stop("TEST", "E-Test stop", 15500); });
        // The stop happens in a run of its own, yet it removes files made in the two earlier ones.
        // The record of what to remove therefore has to outlast a single run_state::run call.
        EXPECT_EQ(end.status, 1);
        for (const char* f : c.present) EXPECT_FALSE(exists(f)) << c.label << ": " << f << " left after a failure";
        EXPECT_FALSE(exists("sim.sl4")) << c.label;
    }
}

TEST_F(SolutionFile, ExistingEquationsFilesRefuseAnSviFile) {
    table_file();
    auto& u = run_files::vars().mgun1;
    for (int32_t* unit : {&u.swkun, &u.pwkun, &u.dwkun, &u.iwkun, &u.ewkun, &u.pnsun, &u.ensun}) *unit = take("WORK  ");
    const auto o = create("");
    ASSERT_EQ(o.status, -1) << o.out;
    // Set after create(), which would have reset them, and just before the step that must refuse
    // the pair.
    s.usoebc = s.wrsvi = true;
    const auto w = run_state::run([&] { work_files::later_files(s, errmes); });
    EXPECT_EQ(w.status, 1) << w.out;
    EXPECT_TRUE(contains(w.out, "Writing SVI file is not allowed when using existing Equations/BCV files.")) << w.out;
    EXPECT_TRUE(contains(w.out, "E-WRSVI,USOEBC incompatible")) << w.out;
}

TEST_F(SolutionFile, ASimulationThatStopsLaterLeavesNoWorkFile) {
    table_file();
    // The Command file below is chosen to bring out all of these at once: automatic accuracy and
    // two subintervals account for sim.aal, sim.ewk and sim.iwk. It names no method, and sim.dwk
    // is expected, which the Euler rows of the work file test do not have.
    const std::vector<const char*> files = {"sim.sl4", "sim.slc", "sim.swk", "sim.pwk", "sim.dwk", "sim.iwk",
                                            "sim.ewk", "sim.aal", "sim.rdt", "sim-assert-arith-fail.har"};
    s = nf();
    s.pgdsim = s.pgdoeq = s.iscmdf = true;
    const auto o = run_state::run([&] {
        command_file("steps = 2 4 6 ;\nautomatic accuracy = yes ;\nsubintervals = 2 ;");
        mgondf(s, errmes);
        for (const char* f : files) EXPECT_TRUE(exists(f)) << f;
        termination::error_stop("TEST", "E-A later step failed", 15500);
    });
    EXPECT_EQ(o.status, 1) << o.out;
    for (const char* f : files) EXPECT_FALSE(exists(f)) << f;
}

struct sharing_case {
    const char* label;
    std::function<void(nf&)> setup;
    const char* message;  // "" for none
    const char* error;    // "" when the run goes on
};

// Calls sharing_checks alone, without a table file or Solution file, so each outcome depends only
// on s and the two sharing flags in mgmemwf::vars().
TEST_F(SolutionFile, ComplementarityAndMemorySharingChecks) {
    // Sets both global flags in every case, including the ones that are false, so no case inherits
    // sharing from the one before.
    const auto sim = [](const char* method, int32_t nmstsl, bool autacc, bool nzshm, bool csshm) {
        return [=](nf& x) {
            x.pgdsim = true;
            fixed::assign(x.method, method);
            x.nmstsl = nmstsl;
            x.autacc = autacc;
            mgmemwf::vars().nzshm = nzshm;
            mgmemwf::vars().csshm = csshm;
        };
    };
    const std::vector<sharing_case> cases = {
        {"skipping the accurate run of an extrapolated run",
         [&](nf& x) {
             sim("gragg", 2, false, false, false)(x);
             x.cpskac = true;
         },
         "[TopicID:kvd3.16.5.6]", "E-Problem setting up not to do accurate run"},
        {"skipping the accurate run of one Euler calculation",
         [&](nf& x) {
             sim("euler", 1, false, false, false)(x);
             x.cpskac = true;
         },
         "", ""},
        {"sharing without simulation or Equations file",
         [&](nf& x) {
             sim("euler", 1, false, true, true)(x);
             // Must come after the call to sim, which sets pgdsim to true; the other cases
             // likewise build the common settings first and then change one.
             x.pgdsim = false;
         },
         "[Memory sharing not relevant since not doing simulation or saving Equations file.]", ""},
        {"sharing while saving an Equations file in a simulation",
         [&](nf& x) {
             sim("euler", 1, false, true, false)(x);
             x.svef = true;
         },
         "cannot save an Equations file", "E-Sharing memory. Do sim or save Eq file (not both)"},
        {"sharing with existing Equations files",
         [&](nf& x) {
             sim("euler", 1, false, false, true)(x);
             x.usoebc = true;
         },
         "Cannot share memory when use existing Eq and BCV files.",
         "E-Sharing memory not compatible with old EQ,BCV files."},
    };
    for (const sharing_case& c : cases) {
        fresh();
        s = nf();
        c.setup(s);
        s.nsint = 1;
        const auto o = run_state::run([&] { work_files::sharing_checks(s, errmes); });
        // An empty error means the run must go on. The message is tested separately because a run
        // that goes on can still print one, as in the case where sharing is not relevant.
        if (*c.error == 0) {
            EXPECT_EQ(o.status, -1) << c.label << "\n" << o.out;
        } else {
            EXPECT_EQ(o.status, 1) << c.label << "\n" << o.out;
            EXPECT_TRUE(contains(o.out, c.error)) << c.label << "\n" << o.out;
        }
        if (*c.message != 0) {
            EXPECT_TRUE(contains(o.out, c.message)) << c.label << "\n" << o.out;
        }
    }
    // Switched off, not refused.
    fresh();
    s = nf();
    // Both flags are on, but nothing here asks for a simulation or an Equations file. The check
    // must then clear both flags and let the run go on instead of stopping it.
    mgmemwf::vars().nzshm = mgmemwf::vars().csshm = true;
    const auto off = run_state::run([&] { work_files::sharing_checks(s, errmes); });
    EXPECT_EQ(off.status, -1);
    EXPECT_FALSE(mgmemwf::vars().nzshm || mgmemwf::vars().csshm);
}

TEST_F(SolutionFile, LowMemoryWorkFilesAndTheComplementaritiesFile) {
    struct row {
        bool autacc;
        int32_t nsint;
        std::vector<const char*> present, absent;
    };
    // The rows differ in autacc and nsint: true with 2 adds sim.fak and sim.mvk, false with 1
    // leaves them out. The other files are expected both times, from nzshm and pgdocp, which the
    // two rows share.
    const row rows[] = {
        {true, 2, {"sim.fak", "sim.mvk", "sim.s1k", "sim.msk", "sim.smk", "sim.css"}, {}},
        {false, 1, {"sim.s1k", "sim.msk", "sim.smk", "sim.css"}, {"sim.fak", "sim.mvk"}},
    };
    for (const row& r : rows) {
        fresh();
        table_file();
        const auto o = create("", "sim.cmf", false, [&](nf& x) {
            x.autacc = r.autacc;
            x.nsint = r.nsint;
            x.pgdocp = true;
        });
        ASSERT_EQ(o.status, -1) << o.out;
        // Turned on between create() and the memory steps, after fresh() has run for this row.
        // Only nzshm is set; the test then expects udcshm and vcshm to be on as well.
        mgmemwf::vars().nzshm = true;
        const auto w = run_state::run([&] {
            // The checks come first because they can switch sharing off or stop the run, and
            // memory_files has to work with the flags as they leave them.
            work_files::sharing_checks(s, errmes);
            work_files::memory_files(s, errmes);
        });
        ASSERT_EQ(w.status, -1) << w.out;
        EXPECT_TRUE(mgmemwf::vars().udcshm && mgmemwf::vars().vcshm);
        EXPECT_EQ(fixed::trim(mgmemwf::vars().cndwkfil), "sim.cdk");
        EXPECT_TRUE(s.cstsop);
        for (const char* f : r.present) EXPECT_TRUE(exists(f)) << f;
        for (const char* f : r.absent) EXPECT_FALSE(exists(f)) << f;
        const auto end = run_state::run([&] { termination::error_stop("TEST", "E-Test stop", 15500); });
        EXPECT_EQ(end.status, 1);
        for (const char* f : r.present) EXPECT_FALSE(exists(f)) << f << " left after a failure";
    }
}

}  // namespace

namespace {

// Reuses the Solution file fixture but sends the whole start through mgondf, so Equations file
// statements are tested together with the files a simulation creates.
class EquationsFile : public SolutionFile {
protected:
    run_state::outcome simulate(const std::string& cmf) {
        s = nf();
        // pgdms is set in addition to the flags of the other tests. Without it an existing
        // Equations file is refused, as a row of the later test shows.
        s.pgdsim = s.pgdoeq = s.iscmdf = s.pgdms = true;
        fixed::assign(s.prognv, "<plaza 01-MAR-2026 (a test program)>");
        return run_state::run([&] {
            command_file(cmf);
            mgondf(s, errmes);
        });
    }
};

TEST_F(EquationsFile, ANewOneHoldsItsPreambleAndGoesWhenTheRunFails) {
    table_file();
    const auto o = simulate("method = euler ;\nsteps = 2 4 ;\nequations file = <cmf>-eq ;\nmodel = plaza ;\n"
                            "version = 3 ;");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(s.svef);
    EXPECT_EQ(fixed::trim(mgbas1::vars().eqsfil), "sim-eq.eq4");
    // The length counts the suffix but not the padding: "sim-eq" has 6 characters and ".eq4" has
    // 4.
    EXPECT_EQ(s.leqsf, 10);
    EXPECT_EQ(fixed::trim(mgbas1::vars().ewkfil), "sim.ewk");  // the simulation's own name replaces it
    EXPECT_TRUE(contains(o.out, "New Equations file is 'sim-eq.eq4'")) << o.out;
    EXPECT_TRUE(contains(o.out, " (Model is 'plaza'.   Version number is 3.)")) << o.out;
    clnwhf(run_files::vars().mgun1.eqsun, "keep", errmes);
    // Shorter than the Solution file's list: there is no XXTD, and nothing from PGNM onwards.
    const std::vector<std::string> expected = {"XXCR", "XXCD", "XXCP", "XXHS", "XXWT",
                                               "XXNB", "XXPG", "XXPR", "XXVN"};
    EXPECT_EQ(header_names("sim-eq.eq4"), expected);
    const auto h = har_test::headers_of(scratch.str(), "sim-eq.eq4");
    EXPECT_TRUE(h.at("XXPG").has("longname Program which created this Equations file"));
    EXPECT_TRUE(h.at("XXVN").has("longname Equations file Version number"));

    // The first run ended normally and its file could be read. This second one stops after
    // creating its Equations file, which must then be gone.
    fresh();
    table_file();
    const auto f = run_state::run([&] {
        s = nf();
        s.pgdsim = s.pgdoeq = s.iscmdf = true;
        command_file("method = euler ;\nsteps = 2 4 ;\nequations file = again ;");
        mgondf(s, errmes);
        EXPECT_TRUE(exists("again.eq4"));
        termination::error_stop("TEST", "E-A later step failed", 15500);
    });
    EXPECT_EQ(f.status, 1) << f.out;
    EXPECT_FALSE(exists("again.eq4"));
}

TEST_F(EquationsFile, AnExistingOneIsUsedWithItsSlcFile) {
    // Makes a small closed header file that passes for the output of an earlier run. The ASSERT
    // inside returns only from this lambda, not from the test, so after a failed open the test
    // body still continues.
    const auto old_file = [&](const std::string& name, bool with_model) {
        const int32_t u = take("OLD   ");
        bool openok = false;
        opflpn(u, name, "new", "header", openok, errmes);
        ASSERT_TRUE(openok);
        wrcref(u, "old run 1.0", "header", errmes);
        std::string style = "ha";
        kvflwt("wr", u, style, errmes);
        if (with_model) wmodel(u, "ha", "plaza", 7, "the first widget model", errmes);
        clnwhf(u, "keep", errmes);
        int32_t back = u;
        std::string desc = fixed::blanks(6);
        kvuni2("end", back, desc, errmes);
    };
    table_file();
    // Only old.eq4 gets a model header. The model name, version 7 and description checked below
    // can therefore have come only from that file.
    old_file("old.eq4", true);
    old_file("old.slc", false);
    old_file("other.slc", false);
    const auto o = simulate("method = euler ;\nsteps = 2 4 ;\nuse equations file old ;\nmodel = ignored ;");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(s.usoebc);
    EXPECT_FALSE(s.svef);
    // The Command file says "model = ignored", so this shows that the model stored in the existing
    // Equations file wins over the statement.
    EXPECT_EQ(fixed::trim(s.model), "plaza");
    EXPECT_EQ(s.vers, 7);
    EXPECT_EQ(fixed::trim(s.modid), "the first widget model");
    // No SLC file was named, so its name follows from the Equations file: old.eq4 leads to
    // old.slc. The first row below names another one and must get other.slc.
    EXPECT_EQ(fixed::trim(mgbas1::vars().bcvfil), "old.slc");
    EXPECT_TRUE(run_files::vars().mglg1.kpeqs) << "an existing Equations file stays";
    EXPECT_TRUE(contains(o.out, "Using existing Equations file 'old.eq4'")) << o.out;
    EXPECT_TRUE(contains(o.out, "Using existing SLC file 'old.slc'")) << o.out;
    // Each run ends before the next starts, taking its work files with it.
    const auto end_run = [] { run_state::run([] { termination::error_stop("TEST", "E-Test stop", 15500); }); };
    end_run();

    struct row {
        const char* cmf;
        bool pgdms;
        const char* error;
    };
    // All rows use the old files made once above, so fresh() must leave them on disk. The first
    // row goes through; the others fail for a run that cannot simulate, a missing Equations file,
    // a missing SLC file and a BCV statement that is no longer accepted.
    const row rows[] = {
        {"use equations file old ;\nuse slc file other ;", true, ""},
        {"use equations file old ;", false, "E-Cannot do sim so cannot use Eq file"},
        {"use equations file none ;", true, "E-Could not open Equations file"},
        {"use equations file old ;\nuse slc file none ;", true, "E-Could not open existing SLC file"},
        {"use equations file old ;\nuse bcv file old ;", true, "E-Use BCV file no longer supported"},
    };
    for (const row& r : rows) {
        fresh();
        table_file();
        const auto x = run_state::run([&] {
            s = nf();
            s.pgdsim = s.pgdoeq = s.iscmdf = true;
            s.pgdms = r.pgdms;
            command_file(std::string("method = euler ;\nsteps = 2 4 ;\n") + r.cmf);
            mgondf(s, errmes);
        });
        if (*r.error == 0) {
            EXPECT_EQ(x.status, -1) << r.cmf << "\n" << x.out;
            EXPECT_EQ(fixed::trim(mgbas1::vars().bcvfil), "other.slc") << r.cmf;
        } else {
            EXPECT_EQ(x.status, 1) << r.cmf << "\n" << x.out;
            EXPECT_TRUE(contains(x.out, r.error)) << r.cmf << "\n" << x.out;
        }
        // Also called after rows that have already stopped, so that the one successful row leaves
        // no work files behind and the check below holds after a failure in each case.
        end_run();
        EXPECT_TRUE(exists("old.eq4")) << "an input is never removed";
    }
}

}  // namespace

namespace {

TEST_F(SolutionFile, AServantNamesItsAssertionFileByItsCalculation) {
    struct row {
        int32_t k;
        int status;
        const char* text;
    };
    const row rows[] = {{3, -1, "sim-assert-arith-fail-ms3.har"},
                        {2, -1, "sim-assert-arith-fail-ms2.har"},
                        {1, -1, "sim-assert-arith-fail-ms1.har"}};
    for (const row& r : rows) {
        fresh();
        s = nf();
        // The servant mark is set both in the settings and in mslave::vars(), along with the
        // calculation number. pgdsim is not set and no table file is made, so the run gets as far
        // as the assertion file without them.
        s.iscmdf = s.isslave = true;
        mslave::vars().isslave = true;
        mslave::vars().thisslavekmstsl = r.k;
        const auto o = run_state::run([&] {
            command_file("");
            mgondf(s, errmes);
        });
        EXPECT_EQ(o.status, r.status) << r.k << "\n" << o.out;
        if (r.status == -1) {
            // Beside the RDT file, whose name is the Command file's or a fresh one.
            const std::string name(fixed::trim(mgbas1::assertions().assertfailfilename));
            // Guards the subtraction in the next check: with a shorter name the start position
            // would wrap round and substr would throw.
            ASSERT_GE(name.size(), std::string(r.text).size() - 3);
            // Compares only the end of the name, since the root may be a fresh one. Dropping "sim"
            // from the 29 characters of "sim-assert-arith-fail-ms3.har" leaves 26, so the last 26
            // characters must be "-assert-arith-fail-ms3.har".
            EXPECT_EQ(name.substr(name.size() - (std::string(r.text).size() - 3)), std::string(r.text).substr(3)) << name;
            EXPECT_TRUE(exists(name)) << name;
        } else {
            EXPECT_TRUE(contains(o.out, r.text)) << o.out;
        }
    }
}

}  // namespace
