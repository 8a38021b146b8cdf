// The initial closure: from the Command file's statements, from Environment and LU files
// named there (used, taken or modified), the refusals of each source, the report of an
// invalid closure, and the dialogue's all-exogenous and all-endogenous choices.
#include "closure/initial_closure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/units.h"
#include "closure/closure_model.h"
#include "closure/closure_saving.h"
#include "cmdfile/cmdfile_fixture.h"
#include "files/sequential_files.h"
#include "har/oracle_files.h"
#include "startup/input_support.h"

namespace {

using run_state::contains;

// The closure model's 12 columns with 8 equations: 4 components exogenous.
constexpr int32_t equations = 8;

// Cases share one pattern: a closure may first be saved to a file, then settle runs enini on
// Command file text or on stored answers, and the test reads the returned closure, outcome and
// captured output. A run status of -1 means enini returned normally; 1 means the run was ended
// inside it.
class InitialClosure : public input_support::prompted_test {
protected:
    void SetUp() override {
        prompted_test::SetUp();
        start();
    }
    // The model has to be filled before a case, because model_closure takes the variable names and
    // sizes from pvinc1::vars() and the closure tables describe the same model. The unit number
    // obtained here is the one enini gets for the file it opens.
    void start() {
        closure_model::fill();
        kvscmp(errmes);
        kvunit("new", unit1, errmes);
    }
    // Lets one test run several cases. Files written earlier in the test survive it: the tests
    // save a file, come through here and then read that file back.
    void next_case() {
        fresh();
        start();
    }

    // The closure model with the counts and lists of c, as read back from a file.
    static environment_file::closure model_closure(std::vector<int32_t> excmp, std::vector<int32_t> exlst,
                                                   std::vector<int32_t> endlst) {
        // excmp needs one entry per model variable, in model order, since the loop indexes it by
        // variable. The two lists hold component numbers only for variables that are partly
        // exogenous; wholly exogenous or wholly endogenous variables add nothing to either.
        environment_file::closure c;
        const auto& v = pvinc1::vars();
        c.model = fixed::make("CLOSMOD", 8);
        c.versn = 3;
        c.modid = fixed::make("closure-test-model", 60);
        c.nvar = v.numcvc;
        for (int32_t k = 1; k <= c.nvar; ++k) {
            c.vnam.push_back(v.cvcnam(k));
            c.ncomp.push_back(v.cvcncp(k));
            // What is not exogenous is endogenous. With sizes 6, 2, 1, 0, 3 and excmp 2, 1, 1, 0,
            // 0 this gives 4, 1, 0, 0, 3.
            c.endcmp.push_back(v.cvcncp(k) - excmp[static_cast<std::size_t>(k - 1)]);
        }
        // The moves come after the last reads: the loop above still needs the elements of excmp,
        // and the length of each list is taken before the list is moved from.
        c.excmp = std::move(excmp);
        c.texlst = static_cast<int32_t>(exlst.size());
        c.exlst = std::move(exlst);
        c.tndlst = static_cast<int32_t>(endlst.size());
        c.endlst = std::move(endlst);
        return c;
    }
    // xflow 1 3, pzone 1 exogenous; gdpx exogenous: 4 components.
    static environment_file::closure valid_closure() {
        // exlst is 1 3 for xflow and 1 for pzone; endlst is 2 4 5 6 for xflow and 2 for pzone.
        // gdpx is wholly exogenous and tstep wholly endogenous, so neither list mentions them.
        return model_closure({2, 1, 1, 0, 0}, {1, 3, 1}, {2, 4, 5, 6, 2});
    }

    // Saves c to name (+ ".en4" or ".lu4") in the style given, as the closure saver does.
    void save(const environment_file::closure& c, const std::string& statement, std::string_view style = "ha") {
        // The save statement must be in the store before nvesvkv runs, as it names the file and
        // says whether an Environment or an LU file is wanted.
        command_file(statement);
        kvbas1_variables::vars().programenvfilewritetype = std::string(style);
        closure_saving::save_request r;
        kvunit("new", r.savun, errmes);
        r.prognv = "ormasim 1.0";
        bool savelu = false;
        const auto o = run_state::run([&] { nvesvkv(r, c, savelu, errmes); });
        // A failed ASSERT returns from this helper only, not from the calling test, which then
        // goes on without the file; the first failure reported is the one to look at.
        ASSERT_EQ(o.status, -1) << o.out;
        // For an LU file the unit is still open after nvesvkv, so it is closed here with "keep" to
        // leave the file on disk for the case that reads it.
        if (savelu) clseq(r.savun, "keep", errmes);
        next_case();
    }

    // Turns Command file input on, then loads the text and reads it into the statement store. The
    // store is what the code under test consults, so this has to come before the run.
    void command_file(const std::string& text) {
        fixed::assign(kvbas1_variables::vars().cmdfil, "sim.cmf");
        kvscmf(true, errmes);
        cmdfile_test::load_lines(text, errmes);
        cmdfile_test::read_into_store(errmes);
    }

    // What one run leaves behind. It is filled in through references, so after a run that ended
    // with status 1 the closure may be only partly set and the tests look at the output instead.
    struct result {
        environment_file::closure c;
        initial_closure::outcome o;
        std::string subset;
        run_state::outcome run;
    };
    // The closure that enini settles for the Command file text (or, empty, the dialogue).
    result settle(const std::string& text, std::string_view caller = "mg") {
        // Empty text leaves the input mode alone; the caller must then have switched Command file
        // input off and stored the answers beforehand, as TheDialogue does.
        if (!text.empty()) command_file(text);
        result r;
        // The closure starts with no exogenous and no endogenous components and the subset with
        // 'u' in all 12 columns, so the x and n marks a test expects can only come from enini.
        r.c = model_closure({0, 0, 0, 0, 0}, {}, {});
        r.c.endcmp.assign(r.c.endcmp.size(), 0);  // preset with the state string
        r.subset = std::string(closure_model::columns, 'u');
        const auto table = closure_tables::condensed_variables(true, true);
        const initial_closure::setting s{.caller = caller,
                                         .table = table,
                                         .nequat = equations,
                                         .unit1 = unit1,
                                         .olupos = olupos,
                                         .mmlist = 12,
                                         .mmcomp = 12};
        errmes = fixed::blanks(70);
        // The run is wrapped so that a refusal, which ends the program in normal use, comes back
        // as a status together with the text printed up to then.
        r.run = run_state::run([&] { enini(s, r.c, r.subset, r.o, errmes); });
        return r;
    }

    // Compares the counts and lists only; names, sizes and model identification are not looked at.
    // EXPECT is used so that one mismatch does not hide the others.
    static void expect_closure(const environment_file::closure& got, const environment_file::closure& want) {
        EXPECT_EQ(got.excmp, want.excmp);
        EXPECT_EQ(got.endcmp, want.endcmp);
        EXPECT_EQ(got.texlst, want.texlst);
        EXPECT_EQ(got.exlst, want.exlst);
        EXPECT_EQ(got.tndlst, want.tndlst);
        EXPECT_EQ(got.endlst, want.endlst);
    }

    int32_t unit1 = 0;
    // Passed to enini by settle. With false, "use lu file" is refused, which the first row of
    // RefusedSources relies on. next_case does not reset it, so a test with several values must
    // set it for each row.
    bool olupos = false;
};

TEST_F(InitialClosure, FromTheStatements) {
    const result r = settle("exogenous xflow 1 3 pzone 1 ;\nexogenous gdpx ;\nrest endogenous ;");
    ASSERT_EQ(r.run.status, -1) << r.run.out;
    expect_closure(r.c, valid_closure());
    // One letter per column in model order: xflow is xnxnnn, pzone xn, gdpx x and tstep nnn. hole
    // has no components and so no letter.
    EXPECT_EQ(r.subset, "xnxnnnxnxnnn");
    EXPECT_TRUE(contains(r.run.out, "(Finished specifying closure.)")) << r.run.out;
    // 12 columns less 4 exogenous components leave 8 endogenous ones, one for each equation, which
    // is what makes the closure valid.
    EXPECT_TRUE(contains(r.run.out, "there are 4 exogenous and 8 endogenous.]")) << r.run.out;
    EXPECT_TRUE(contains(r.run.out, "\n (Completed specifying a closure.)\n")) << r.run.out;
    EXPECT_FALSE(r.o.giveup);
}

// A suffix the statement writes is opened as written: old.EN4 is a file of its own.
TEST_F(InitialClosure, FromAnEnvironmentFileInEitherStyle) {
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        save(valid_closure(), "save Environment file old ;", style);
        // The copy is made again for each style so that old.EN4 always matches the old.en4 just
        // saved. Without overwrite_existing, copy_file would report an error when the second style
        // finds the copy of the first.
        std::filesystem::copy_file("old.en4", "old.EN4", std::filesystem::copy_options::overwrite_existing);
        for (const char* statement : {"use environment file old ;", "take closure from environment file old.en4 ;",
                                      "take closure from environment file old.EN4 ;"}) {
            SCOPED_TRACE(statement);
            const result r = settle(statement);
            ASSERT_EQ(r.run.status, -1) << r.run.out;
            expect_closure(r.c, valid_closure());
            // The name is reported without its suffix, whichever of the three spellings the
            // statement used.
            EXPECT_EQ(r.o.spfile, "old");
            EXPECT_FALSE(r.o.luopen);
            EXPECT_FALSE(r.o.modenv);
            // An Environment file is finished with once the closure has been read, so the unit
            // must be closed again; only a used LU file is left open.
            EXPECT_FALSE(units::is_open(unit1));
            EXPECT_EQ(r.o.old.model, fixed::make("CLOSMOD", 8));
            EXPECT_TRUE(contains(r.run.out, "\n ENVIRONMENT FILE TO BE USED\n ---------------------------\n"))
                << r.run.out;
            next_case();
        }
    }
}

TEST_F(InitialClosure, ModifyingTheClosureOfAFile) {
    save(valid_closure(), "save Environment file old ;");
    // pzone 1 and xflow 2 change places; gdpx and tstep 3 too.
    const result r = settle(
        "modify closure from environment file old ;\nswap pzone 1 = xflow 2 ;\nendogenous gdpx ;\nexogenous tstep 3 "
        ";");
    ASSERT_EQ(r.run.status, -1) << r.run.out;
    // From xflow 1 3, pzone 1 and gdpx, the swap gives xflow 1 2 3 and frees pzone, then gdpx goes
    // out and tstep 3 comes in: 3 + 1 = 4 exogenous, still valid. pzone is now wholly endogenous
    // and drops out of both lists; tstep is split and enters them with 3 and 1 2.
    expect_closure(r.c, model_closure({3, 0, 0, 0, 1}, {1, 2, 3, 3}, {4, 5, 6, 1, 2}));
    EXPECT_TRUE(r.o.modenv);
    EXPECT_EQ(r.subset, "xxxnnnnnnnnx");
}

TEST_F(InitialClosure, AnLuFileStaysOpenOnlyWhenItsFactorisationIsUsed) {
    save(valid_closure(), "save LU file old ;");
    struct row {
        const char* statement;
        bool olupos, luopen;
        const char* said;
    };
    // The same LU file is read in each row. "use" keeps it open for its factorisation, "take
    // closure from" needs only the closure, and with olupos false the output also says that the
    // decomposition will be calculated from scratch.
    const std::vector<row> rows = {
        {"use lu file old ;", true, true, "\n LU FILE TO BE USED\n"},
        {"take closure from lu file old ;", true, false, "\n LU FILE TO BE USED\n"},
        {"take closure from lu file old ;", false, false,
         "\n  (Will calculate LU decomposition of LHS matrix from scratch - not reading\n"
         "   it from the old LU file accessed.)\n"},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.statement);
        // Resets before each row, because the "use" row leaves unit1 open.
        next_case();
        olupos = w.olupos;
        const result r = settle(w.statement);
        ASSERT_EQ(r.run.status, -1) << r.run.out;
        expect_closure(r.c, valid_closure());
        EXPECT_EQ(r.o.luopen, w.luopen);
        // luopen and the real state of the unit must agree, since the flag is how a caller learns
        // that there is still a file to read from and close.
        EXPECT_EQ(units::is_open(unit1), w.luopen);
        EXPECT_TRUE(contains(r.run.out, w.said)) << r.run.out;
    }
}

TEST_F(InitialClosure, RefusedSources) {
    save(valid_closure(), "save Environment file old ;");
    environment_file::closure other = valid_closure();
    // Only the second variable's name differs, pzones for pzone; sizes, counts and lists still
    // match, so the refusal has to come from comparing names.
    other.vnam[1] = fixed::make("pzones", 15);
    save(other, "save Environment file other ;");
    struct row {
        const char* cmf;
        int status;
        const char* said;
        const char* errmes;
    };
    // The conflicting statements are tried in both orders, before and after the one naming the
    // file. Only the Environment files old and other exist here: the repeated "take closure from"
    // is reported although there is no solution file old, and the missing file is named with the
    // suffix that was added, gone.en4.
    const std::vector<row> rows = {
        {"use lu file old ;", 1, "\n  Cannot use LU file here. Can only take closure from it.\n",
         "E-Cannot use LU file"},
        {"use environment file old ;\nexogenous pzone ;", 1,
         "  'use environment file' cannot be used with statements:", "E-Error in command file input"},
        {"endogenous pzone ;\ntake closure from environment file old ;", 1,
         "  'take closure from...' cannot be used with statements:", "E-Error in command file input"},
        {"take closure from environment file old ;\ntake closure from solution file old ;", 1,
         "%% Found more than one command beginning with \n  'take closure from'\n  This should not happen.\n",
         "E-Repeated command not allowed here"},
        {"modify closure from environment file old ;\nmodify closure from environment file old ;", 1,
         "  'modify closure from'\n", "E-Repeated command not allowed here"},
        {"take closure from environment file gone ;", 1, "gone.en4", ""},
        {"take closure from environment file other ;", 1,
         "\n  (The environment on file 'other' is not compatible with your model.)\n"
         "  (Giving up attempt to specify a closure.)\n",
         ""},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.cmf);
        next_case();
        const result r = settle(w.cmf);
        EXPECT_EQ(r.run.status, w.status) << r.run.out;
        EXPECT_TRUE(contains(r.run.out, w.said)) << r.run.out;
        EXPECT_TRUE(contains(r.run.out, w.errmes)) << r.run.out;
    }
}

TEST_F(InitialClosure, AnInvalidClosureIsReportedAndEndsTheRun) {
    // A model closure with 3 exogenous components where 4 are needed.
    const result r = settle("exogenous pzone gdpx ;\nrest endogenous ;");
    EXPECT_EQ(r.run.status, 1);
    EXPECT_TRUE(contains(r.run.out,
                         "\n   Current Closure on Command file:\n    [Variables are grouped according to their set "
                         "arguments.]\n"))
        << r.run.out;
    EXPECT_TRUE(contains(r.run.out, "\n  End of Closure on Command file.\n \n  %% E-Environment not ok for using.\n"))
        << r.run.out;
    EXPECT_TRUE(contains(r.run.out, "   (You require 1 more exogenous.)")) << r.run.out;
    EXPECT_TRUE(contains(r.run.out, "(E-Unexpected input in non-recovery mode)")) << r.run.out;

    // The other program families list the closure as statements.
    next_case();
    // xflow 2 4 5 6 and both components of pzone make 6 exogenous, 2 too many. In the listing
    // consecutive components are joined to a range, 4 - 6, a whole variable is given by name
    // alone, and hole, having no components, appears on neither side.
    const result nv = settle("exogenous pzone xflow 2 4-6 ;\nrest endogenous ;", "nv");
    EXPECT_EQ(nv.run.status, 1);
    EXPECT_TRUE(contains(nv.run.out, " Exogenous\n  \n xflow\n  2, 4 - 6\n pzone\n  ;\n \n Endogenous\n  \n"
                                     " xflow\n  1, 3\n gdpx\n tstep\n  ;\n"))
        << nv.run.out;
    EXPECT_TRUE(contains(nv.run.out, "(You require 2 more endogenous.)")) << nv.run.out;
}

TEST_F(InitialClosure, TheDialogue) {
    struct row {
        const char* answers;
        const char* said;
        bool giveup;
        // The defaults let the rows that give up leave these out; they are not compared there.
        std::vector<int32_t> excmp{}, exlst{}, endlst{};  // of a closure used
    };
    // In the row with prompts, xflow and pzone each take "s", a count and the components, gdpx
    // takes "a" and tstep "n"; hole has nothing to choose and gets no prompt. In the last row 12 -
    // 6 - 2 leaves gdpx and the three components of tstep, 4 exogenous, with no variable split and
    // so empty lists.
    const std::vector<row> rows = {
        // All exogenous is not valid with equations; the user starts again and gives up.
        {"x\ns\ng\n", "[ Closure is not yet valid.", true},
        {"n\ng\n", "   (You require 4 more exogenous.)", true},
        {"g\n", "GIVE UP trying to specify a closure", true},
        // Prompts about each variable: xflow 1 3, pzone 1, gdpx all, tstep none.
        {"p\ns\n2\n1 3\ns\n1\n1\na\nn\n\n", "\n (Completed specifying a closure.)\n", false, {2, 1, 1, 0, 0},
         {1, 3, 1}, {2, 4, 5, 6, 2}},
        // Everything exogenous, then xflow and pzone made endogenous and the closure used.
        {"x\nm\nsn xflow pzone\nf\nu\n", "\n (Completed specifying a closure.)\n", false, {0, 0, 1, 0, 3}, {}, {}},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.answers);
        next_case();
        // Switches to dialogue input before the answers are stored; settle with empty text does
        // not change that again.
        kvscmf(false, errmes);
        answers(w.answers);
        const result r = settle("");
        // Giving up is an ordinary return, not an ended run, so status -1 is expected for these
        // rows too and giveup tells them apart.
        ASSERT_EQ(r.run.status, -1) << r.run.out;
        EXPECT_EQ(r.o.giveup, w.giveup);
        EXPECT_TRUE(contains(r.run.out, w.said)) << r.run.out;
        if (w.giveup) continue;
        EXPECT_EQ(r.c.excmp, w.excmp) << r.run.out;
        EXPECT_EQ(r.c.exlst, w.exlst);
        EXPECT_EQ(r.c.endlst, w.endlst);
    }
}

// Solution files of the independent writer: the model's five condensed variables, the
// backsolved shade(WARE) and an "omitted" variable; VARS holds the condensed and backsolved ones.
TEST_F(InitialClosure, FromASolutionFile) {
    const auto ints = har_test::json_int_column;
    const auto texts = har_test::json_text_header;
    // vcs0 has one letter for each of the seven VCNM names: c condensed, b backsolved, o omitted.
    // VNCP and OREX run parallel to VARS instead, which does not contain the omitted variable.
    const auto write = [&](const std::string& file, const std::vector<std::string>& vcs0, bool backsolved = true) {
        std::vector<std::string> vars{"xflow", "pzone", "gdpx", "hole", "tstep", "shade"};
        std::vector<int32_t> vncp{6, 2, 1, 0, 3, 3}, orex{2, 1, 1, 0, 0, 0};
        // The three columns are shortened together so that they stay parallel; shade is last in
        // each.
        if (!backsolved) vars.pop_back(), vncp.pop_back(), orex.pop_back();
        har_test::oracle_write(
            scratch.str(), file,
            har_test::json_list(
                {R"({"name":"XXWT","layout":"1C","dims":[1],"strlen":2,"values":["ha"]})",
                 texts("MODL", 60, {"CLOSMOD", "3", "closure-test-model"}), texts("VARS", 15, vars),
                 ints("VNCP", vncp),
                 texts("VCNM", 15, {"xflow", "pzone", "other", "gdpx", "hole", "tstep", "shade"}),
                 texts("VCS0", 1, vcs0), ints("OREX", orex), ints("OREL", {1, 3, 1})}));
    };
    write("sol.sl4", {"c", "c", "o", "c", "c", "c", "b"});
    // A model without backsolved variables: VARS no longer than the condensed list.
    write("bare.sl4", {"c", "c", "o", "c", "c", "c", "o"}, false);
    for (const char* statement : {"take closure from solution file sol ;", "take closure from solution file bare ;"}) {
        SCOPED_TRACE(statement);
        next_case();
        const result r = settle(statement);
        ASSERT_EQ(r.run.status, -1) << r.run.out;
        // The files hold exogenous counts and components only, so the endogenous side, such as
        // xflow 2 4 5 6, has to be worked out from the sizes. The entry for shade must not reach
        // the closure, which has the five condensed variables.
        expect_closure(r.c, valid_closure());
        EXPECT_TRUE(contains(r.run.out, "\n SOLUTION FILE TO BE USED\n")) << r.run.out;
    }

    // tstep backsolved on the file: 4 condensed variables against the model's 5.
    next_case();
    // xflow, pzone, gdpx and hole remain condensed. hole counts as a variable although it has no
    // components, hence 4 and not 3.
    write("four.sl4", {"c", "c", "o", "c", "c", "b", "b"});
    const result r = settle("take closure from solution file four ;");
    EXPECT_EQ(r.run.status, 1);
    EXPECT_TRUE(contains(r.run.out,
                         "\n   4 variables in the condensed system but the current model\n   has 5 variables in the "
                         "condensed system.\n"))
        << r.run.out;
    EXPECT_TRUE(contains(r.run.out, "(E-Inappropriate closure from Solution file)")) << r.run.out;
}

TEST_F(InitialClosure, AnEnvironmentFileOfMoreVariablesIsRefused) {
    environment_file::closure wider = valid_closure();
    // nvar and the four per-variable vectors grow together. shade is given as wholly exogenous, so
    // exlst and endlst need no new entries and the closure stays consistent in itself; it is the
    // number of variables that gets it refused.
    wider.nvar = 6;
    wider.vnam.push_back(fixed::make("shade", 15));
    wider.ncomp.push_back(1);
    wider.excmp.push_back(1);
    wider.endcmp.push_back(0);
    save(wider, "save Environment file wide ;");
    const result r = settle("use environment file wide ;");
    EXPECT_EQ(r.run.status, 1);
    EXPECT_TRUE(contains(r.run.out, "\n  6 variables but the current model only has 5 variables\n   in the condensed "
                                    "system.\n"))
        << r.run.out;
    EXPECT_TRUE(contains(r.run.out, "(E-Inappropriate closure)")) << r.run.out;
}

}  // namespace
