// Saving the closure: Environment and LU files named on the Command file or at the
// terminal, their headers as the independent reader sees them, the closure read back in
// both styles, and the requests that are refused before any file is made.
#include "closure/closure_saving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "cmdfile/cmdfile_fixture.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "closure/saved_closures.h"
#include "startup/input_support.h"

namespace {

using run_state::contains;


// Three variables: ray (3 components, 2 exogenous), beam (2, all exogenous), glint (1).
environment_file::closure lights() {
    environment_file::closure c;
    c.model = fixed::make("LAMPS", 8);
    c.versn = 2;
    c.modid = fixed::make("Lamps:invented-test-model", 60);
    c.nvar = 3;
    c.vnam = {fixed::make("ray", 15), fixed::make("beam", 15), fixed::make("glint", 15)};
    c.ncomp = {3, 2, 1};
    // Exogenous and endogenous counts add up to ncomp for each variable: ray 1 + 2, beam 2 + 0,
    // glint 0 + 1.
    c.excmp = {1, 2, 0};
    // Only ray is split, so it alone has entries in the lists: component 2 here, 1 and 3 in
    // endlst. texlst and tndlst are the lengths of the two lists and must change with them.
    c.exlst = {2};
    c.texlst = 1;
    c.endcmp = {2, 0, 1};
    c.endlst = {1, 3};
    c.tndlst = 2;
    return c;
}

// Fixture that holds one save request, runs the save on the closure of lights() and reads the
// resulting files back for comparison.
class ClosureSaving : public input_support::prompted_test {
protected:
    void SetUp() override {
        prompted_test::SetUp();
        // The request needs a unit number of its own before any save; tests that call fresh() ask
        // for a new one afterwards.
        kvunit("new", request.savun, errmes);
        request.prognv = "ormasim 1.0";
    }
    // The run's Command file, read into the statement store as the driver reads it.
    void command_file(const std::string& text, const std::string& name = "sim.cmf") {
        // The name matters as well as the text, since <cmf> in a statement is replaced from it.
        fixed::assign(kvbas1_variables::vars().cmdfil, name);
        kvscmf(true, errmes);
        cmdfile_test::load_lines(text, errmes);
        cmdfile_test::read_into_store(errmes);
    }
    run_state::outcome save(std::string_view style = "ha") {
        kvbas1_variables::vars().programenvfilewritetype = std::string(style);
        // Cleared before each run, so a true value afterwards was set by this very call.
        savelu = false;
        return run_state::run([&] { nvesvkv(request, lights(), savelu, errmes); });
    }
    // The closure of a saved file, read back through a unit of its own.
    environment_file::closure read_back(const std::string& file, std::string_view style) {
        return saved_closures::read_back(file, style, 5, 5, errmes);
    }
    std::vector<std::string> header_order(const std::string& file) {
        // Takes the four characters after "header " in each such line of the dump, in file order,
        // so a changed order of writing shows up as well as a lost header.
        std::vector<std::string> order;
        for (const auto& line : har_test::oracle_dump_lines(scratch.str(), file)) {
            if (line.rfind("header ", 0) == 0) order.push_back(line.substr(7, 4));
        }
        return order;
    }
    // Compares names, counts, component lists and the model identifier with what lights()
    // supplies.
    static void expect_closure(const environment_file::closure& got) {
        const environment_file::closure c = lights();
        EXPECT_EQ(got.vnam, c.vnam);
        EXPECT_EQ(got.ncomp, c.ncomp);
        EXPECT_EQ(got.excmp, c.excmp);
        EXPECT_EQ(got.exlst, c.exlst);
        EXPECT_EQ(got.endcmp, c.endcmp);
        EXPECT_EQ(got.endlst, c.endlst);
        EXPECT_EQ(got.modid, c.modid);
    }

    // Lives as long as the test, so in a loop the members set for one case are still there in the
    // next unless set again.
    closure_saving::save_request request;
    // Output of the save: true when the unit has been left open on an LU file.
    bool savelu = false;
};

TEST_F(ClosureSaving, EnvironmentFileFromTheCommandFileInEachStyle) {
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        fresh();
        kvunit("new", request.savun, errmes);
        // The statement gives no suffix; .en4 is added to the name by the save.
        command_file("save Environment file keep_" + std::string(style) + " ;\n");
        const auto o = save(style);
        const std::string file = "keep_" + std::string(style) + ".en4";
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_FALSE(savelu);
        // No options are returned for a unit that is not connected, which shows that the save
        // closed the Environment file itself.
        EXPECT_FALSE(units::options(request.savun)) << "closed";
        EXPECT_TRUE(contains(o.out, " Saved Environment file '" + file + "'")) << o.out;
        expect_closure(read_back(file, style));
        if (std::string(style) == "ha") {
            EXPECT_EQ(header_order(file), (std::vector<std::string>{"XXWT", "XXVN", "MODL", "VARS", "VNCP", "OREX",
                                                                    "OREL", "ORND", "ORNL"}));
            auto h = har_test::headers_of(scratch.str(), file);
            EXPECT_EQ(h["XXVN"].values, std::vector<std::string>{"1"});
            EXPECT_TRUE(h["XXVN"].has("longname Environment file Version number"));
        } else {
            // The tag records: creation information, the version, then the closure.
            const std::string bytes = har_test::bytes_of(file);
            std::vector<std::string> tags;
            for (const std::size_t at : har_test::record_offsets(bytes)) {
                // A record begins with its length as a 32-bit integer, so a tag is found as a
                // record of length 4 and its text starts 4 bytes further on. Any other record of
                // that length would be collected too and make the comparison below fail.
                if (har_test::field<int32_t>(bytes, at) == 4) tags.push_back(bytes.substr(at + 4, 4));
            }
            EXPECT_EQ(tags, (std::vector<std::string>{"CREI", "XXVN", "MODL", "VARS", "OREX", "ORND"}));
        }
    }
}

// With both files requested, the Environment file is finished and closed, while the unit in the
// request ends up connected to the LU file.
TEST_F(ClosureSaving, LuFileIsLeftOpenAfterTheClosure) {
    std::filesystem::create_directory("runs");
    // <cmf> stands for the Command file name without its suffix, directory and letter case kept:
    // runs/Sim.CMF gives runs/Sim-first, and .lu4 is added.
    command_file("save Environment file both ;\nsave LU file <cmf>-first ;\n", "runs/Sim.CMF");
    const auto o = save("ha");
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(savelu);
    const auto open = units::options(request.savun);
    ASSERT_TRUE(open);
    // The solver appends the factorisation here; the closure comes first.
    std::string errors = fixed::blanks(70);
    // The file has to be closed, and kept, before it can be read back through another unit.
    clseq(request.savun, "keep", errors);
    const std::string lu = "runs/Sim-first.lu4";
    ASSERT_TRUE(std::filesystem::exists(lu)) << o.out;
    expect_closure(read_back(lu, "ha"));
    EXPECT_TRUE(har_test::headers_of(scratch.str(), lu)["XXVN"].has("longname LU file Version number"));
    // The Environment file was saved whole, and first.
    expect_closure(read_back("both.en4", "ha"));
    // The position of the two messages in the output shows the order in which the files were
    // saved.
    EXPECT_LT(o.out.find("Saved Environment file"), o.out.find("Sim-first.lu4"));
}

TEST_F(ClosureSaving, RefusedRequestsMakeNoFile) {
    // The existing file gets known contents, so that any overwriting by a refused request can be
    // detected.
    std::filesystem::create_directory("old");
    { std::ofstream("old/base.en4") << "kept"; }
    // report is looked for in the program's output and text in the returned message; the four
    // flags are copied into the request.
    struct bad {
        const char* what;
        const char* statements;
        bool useolu, dosim, transpose, modenv;
        const char* spfile;
        const char* report;
        const char* text;
    };
    // The LU cases also fix which refusal comes first. The first has an LU file in use, no
    // simulation and the transpose all at once, and the LU file in use is what is reported; the
    // second drops that and gets the missing simulation; the third is left with the transpose
    // alone.
    const std::vector<bad> cases{
        {"LU file while using one", "save LU file new ;\n", true, false, true, false, "",
         "Cannot save an LU file when are using one.", "E-Cannot save LU file if using one"},
        {"LU file without a simulation", "save LU file new ;\n", false, false, true, false, "",
         "Cannot save an LU file when are not doing a simulation.", "E-Cannot save LU file when no sim"},
        {"LU file of the transpose", "save LU file new ;\n", false, true, true, false, "",
         "Cannot save an LU file when are LU decomposing transpose of LHS Matrix.",
         "E-Cannot save LU file when LU decompose transpose"},
        {"the modified file, letter case and suffix aside", "save Environment file OLD/BASE.EN4 ;\n", false, true,
         false, true, "old/base.en4", "Cannot save a new Environment file with same name as the old",
         "E-Modify/Save Environment file must not have same name"},
        {"the modified file by another path", "save Environment file ./old/../old/base ;\n", false, true, false,
         true, "old/base.en4", "Cannot save a new Environment file with same name as the old",
         "E-Modify/Save Environment file must not have same name"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        fresh();
        kvunit("new", request.savun, errmes);
        command_file(b.statements);
        // Every flag is set in each round, because the request still carries the values of the
        // case before.
        request.useolu = b.useolu;
        request.dosim = b.dosim;
        request.ludecomposetranspose = b.transpose;
        request.modenv = b.modenv;
        request.spfile = b.spfile;
        // The statement text is given only when a closure is being modified, and is empty for the
        // LU cases.
        request.envstatement = b.modenv ? std::string("modify closure from environment file ") + b.spfile : "";
        const auto o = save();
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, b.report)) << o.out;
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
        // Both traces are checked after each case: no LU file has appeared, and the old
        // Environment file still holds its text.
        EXPECT_FALSE(std::filesystem::exists("new.lu4"));
        EXPECT_EQ(test_support::read_file("old/base.en4"), "kept");
    }
    // Another name saves beside the modified file.
    fresh();
    kvunit("new", request.savun, errmes);
    command_file("save Environment file old/next ;\n");
    // The whole request is replaced, so flags left by the last refused case return to their
    // defaults; only the unit just obtained is carried over.
    request = {.savun = request.savun,
               .prognv = "ormasim 1.0",
               .spfile = "old/base.en4",
               .modenv = true,
               .envstatement = "modify closure from environment file old/base"};
    EXPECT_EQ(save().status, -1);
    EXPECT_TRUE(std::filesystem::exists("old/next.en4"));
}

// The same save without a Command file, where the choice of files and their names come from the
// answers typed at the prompts.
TEST_F(ClosureSaving, TerminalSessions) {
    struct session {
        const char* what;
        bool useolu;
        const char* answers;
        std::vector<const char*> prompts;
        std::vector<const char*> saved;
        bool lu_open;
    };
    // In the second session mine is given twice without a clash, since the suffixes .en4 and .lu4
    // keep the files apart. In the third an LU file is already in use, so the question offers an
    // Environment file or nothing.
    const std::vector<session> sessions{
        {"blank answer saves nothing", false, "\n", {"or neither of these?        [N] (the default)"}, {}, false},
        {"both, each named at its prompt", false, "b\nmine\nmine\n",
         {"NAME OF ENVIRONMENT FILE TO BE SAVED", "NAME OF LU FILE TO BE SAVED"}, {"mine.en4", "mine.lu4"}, true},
        {"only an Environment file while using an LU file", true, "e\nonly\n",
         {"Do you wish to save an Environment file  [e] or not [N]?"}, {"only.en4"}, false},
    };
    for (const session& s : sessions) {
        SCOPED_TRACE(s.what);
        fresh();
        kvunit("new", request.savun, errmes);
        // Switches the Command file off, so that the questions are put to the terminal and take
        // the prepared answers.
        kvscmf(false, errmes);
        answers(s.answers);
        request.useolu = s.useolu;
        const auto o = save("4b");
        EXPECT_EQ(o.status, -1) << o.out;
        for (const char* p : s.prompts) EXPECT_TRUE(contains(o.out, p)) << o.out;
        EXPECT_EQ(savelu, s.lu_open);
        // An LU file is still connected at this point and must be closed before the loop below
        // reads it back.
        if (savelu) units::close(request.savun, units::close_mode::keep);
        for (const char* f : s.saved) expect_closure(read_back(f, "4b"));
    }
    // Outside recovery mode an answer that is not offered ends the run.
    fresh();
    kvunit("new", request.savun, errmes);
    kvscmf(false, errmes);
    // While an LU file is in use only e and N are offered, so l is not a valid answer here.
    answers("l\n");
    request.useolu = true;
    EXPECT_NE(save().status, -1);
}

}  // namespace
