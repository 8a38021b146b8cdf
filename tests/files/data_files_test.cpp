// Naming and opening the data files of a run from its Command file, and the updated and
// intermediate versions that the simulation will write.
#include "runfiles/data_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/mgdebg.h"
#include "base/units.h"
#include "run_files_fixture.h"
#include "multistep/mslave.h"
#include "run_files_fixture.h"
#include "support/child.h"

namespace {

using run_files_test::logical_file;
using run_state::contains;

class DataFiles : public run_files_test::fixture {
protected:
    // The tables, the Command file and the settings are read when this is called, so a test has to
    // prepare all of them first.
    run_state::outcome open_all() { return run_state::run([&] { mgoadf(t, units, settings, errmes); }); }
};

TEST_F(DataFiles, LogicalNamesResolveToActualFilesThatAreOpenedOrCreated) {
    header_array_file("base.har");
    // The first entry gives only a name and is treated as an existing file. The third brings its
    // own actual file name, base.har, which is also the file named for INPUT: two original files
    // may share one actual file.
    declare({{"INPUT"}, {"results", "new"}, {"fixed", "old", "h", false, "base.har"}});
    // The statements use other letter case than the declarations, input for INPUT and RESULTS for
    // results, and must still match. <cmf> stands for the Command file name without its suffix, so
    // <cmf>-out.har becomes sim-out.har.
    command_file("file input = base.har ;\nfile RESULTS = <cmf>-out.har ;\nfile fixed = ignored.har ;");
    settings.pgdowr = true;
    const auto o = open_all();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(trim(afn(1, 1)), "base.har");
    EXPECT_EQ(trim(afn(2, 1)), "sim-out.har");
    EXPECT_EQ(trim(afn(3, 1)), "base.har");  // the model's own name wins
    EXPECT_EQ(afs(1, 1), "k");
    // An original file gets "k" after opening, but a newly created one gets "d".
    EXPECT_EQ(afs(2, 1), "d");
    EXPECT_EQ(afs(3, 1), "k");
    EXPECT_EQ(units.lfnord, 0);  // every original file closed again
    EXPECT_TRUE(contains(o.out, "(Data file with logical name 'INPUT')"));
    // The new file exists with its creation information and reads back as a header-array file.
    bool openok = false;
    const int32_t u = take();
    opflpn(u, "sim-out.har", "old", "header", openok, errmes);
    EXPECT_TRUE(openok);
}

// A new text file in GAMS form opens with the block that makes "!" start a comment there,
// so that its creation information below the block is read as comments.
TEST_F(DataFiles, ANewGamsFileStartsWithItsCommentBlock) {
    // The two files differ only in their type, "t" for plain text and "g" for GAMS, so a
    // difference in how they begin comes from the type.
    declare({{"plain", "new", "t"}, {"gams", "new", "g"}});
    command_file("file plain = plain.txt ;\nfile gams = gams.gms ;");
    settings.pgdowr = true;
    const auto o = open_all();
    ASSERT_EQ(o.status, -1) << o.out;
    const auto text_of = [](const std::string& name) {
        std::ifstream in(name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string gams = text_of("gams.gms");
    const std::string plain = text_of("plain.txt");
    // With 0 as its second argument rfind looks at the start of the text only, so a result of 0
    // means that the file begins with this block.
    EXPECT_EQ(gams.rfind("*\n* In what follows, any part of a line beginning with !", 0), 0u) << gams;
    const std::size_t block_end = gams.find("$eolcom !");
    const std::size_t created = gams.find("! This file was created");
    // npos is the largest size_t, so the order check below would pass if the creation line were
    // missing. Both positions are therefore asserted first.
    ASSERT_NE(block_end, std::string::npos) << gams;
    ASSERT_NE(created, std::string::npos) << gams;
    EXPECT_LT(block_end, created);
    EXPECT_EQ(plain.find("$eolcom"), std::string::npos) << plain;
    EXPECT_NE(plain.find("! This file was created"), std::string::npos) << plain;
}

TEST_F(DataFiles, StatementErrorsStopTheRunNamingTheFile) {
    struct row {
        const char* cmf;
        const char* message;
        const char* error;
    };
    // Each row breaks one rule: an undeclared logical name, a file named twice, a declared file
    // without a name, one actual name for two files, and an original file that does not exist. The
    // message goes to the output where the mistake is found, and the error text names the kind of
    // error.
    const row rows[] = {
        {"file nosuch = a.har ;", "Unknown logical file name 'nosuch'", "E-Unknown logical file name"},
        {"file input = a.har ;\nfile input = a.har ;", "has been specified twice", "E-Original file name specified twice"},
        {"file output = o.har ;", "No name has been given to data file with logical name 'input'",
         "E-One data file not named"},
        {"file output = same.har ;\nfile input = same.har ;", "The same name has been given for files with",
         "E-File name conflict"},
        {"file input = none.har ;\nfile output = o.har ;", "", "E-File not opened"},
    };
    for (const row& r : rows) {
        // The rows share one test, so the state left by the stopped run before must be cleared
        // before files are declared again.
        fresh();
        // Only a.har is put on disk, so that none.har in the last row cannot be opened.
        header_array_file("a.har");
        declare({{"output", "new"}, {"input"}});
        command_file(r.cmf);
        settings.pgdowr = true;
        const auto o = open_all();
        EXPECT_EQ(o.status, 1) << r.cmf;
        EXPECT_TRUE(contains(o.out, r.message)) << r.cmf << "\n" << o.out;
        EXPECT_TRUE(contains(o.out, r.error)) << r.cmf << "\n" << o.out;
    }
}

TEST_F(DataFiles, ANewFileNeverReplacesAnInputTheRunHasOpen) {
    header_array_file("base.har", {{"VALS", 5}});
    // Creating a file over base.har would change its size, so an equal size afterwards shows that
    // the input was not emptied.
    const auto size = std::filesystem::file_size("base.har");
    // The input comes first here, so it is dealt with before the new file of the same name. The
    // test after this one declares them the other way round.
    declare({{"input"}, {"output", "new"}});
    command_file("file input = base.har ;\nfile output = base.har ;");
    settings.pgdowr = true;
    const auto o = open_all();
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_EQ(std::filesystem::file_size("base.har"), size);
}

// The model may declare its new file before the original one: the new file is refused before
// it is opened, under the input's name or another name of the same file.
TEST_F(DataFiles, ANewFileDeclaredFirstIsRefusedBeforeItIsOpened) {
    // The three names are the same text, the same path written differently, and a symbolic link. A
    // comparison of the names as text would catch only the first.
    for (const char* name : {"base.har", "./base.har", "link.har"}) {
        fresh();
        header_array_file("base.har", {{"VALS", 5}});
        // create_symlink throws when the name is already there, and the link of the pass before
        // may still exist, so it is removed first. Removing a name that does not exist is no
        // error.
        std::filesystem::remove("link.har");
        std::filesystem::create_symlink("base.har", "link.har");
        const auto size = std::filesystem::file_size("base.har");
        declare({{"output", "new"}, {"input"}});
        command_file(std::string("file output = ") + name + " ;\nfile input = base.har ;");
        settings.pgdowr = true;
        const auto o = open_all();
        EXPECT_EQ(o.status, 1) << o.out;
        // The message lists the files in the order of their declaration, so output comes before
        // input.
        EXPECT_TRUE(contains(o.out, "logical names 'output' and 'input'")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-File name conflict")) << o.out;
        EXPECT_EQ(std::filesystem::file_size("base.har"), size) << name;
    }
}

TEST_F(DataFiles, AFileOnlyForUpdatedValuesNeedsNoName) {
    // A file of status "wuv" holds updated values only. The Command file still names it x.har
    // below; that name is not stored and the run goes on with a note.
    declare({{"upd", "wuv"}});
    command_file("file upd = x.har ;");
    const auto o = open_all();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(fixed::is_blank(afn(1, 1)));
    EXPECT_TRUE(contains(o.out, "is only to hold updated"));
}

TEST_F(DataFiles, UpdatedAndIntermediateVersionsAreNamedAndTestCreated) {
    header_array_file("base.har");
    header_array_file("other.har");
    // Both files can be updated, but only other gets an intermediate name of its own. The
    // intermediate names of input must therefore come from its updated name: new.har gives new.ud3
    // to new.ud9.
    declare({{"input", "old", "h", true}, {"other", "old", "h", true}});
    command_file("file input = base.har ;\nfile other = other.har ;\nupdated file input = new.har ;\n"
                 "updated file other = new2.upd ;\nintermediate file other = mid ;");
    settings.pgdoud = settings.doud = settings.pgdsim = true;
    // Three calculations need slots 3 to 7, and nsint keeps its starting value.
    settings.nmstsl = 3;
    settings.mstsl = {2, 4, 6};
    const auto o = open_all();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(trim(afn(1, 2)), "new.har");
    // Unlike the intermediate versions, the updated file stays on disk after the trial creation.
    EXPECT_TRUE(exists("new.har"));  // created empty for the updates
    EXPECT_EQ(afs(1, 2), "n");
    // The first three entries are fillers, so that the index is the slot number.
    const char* slots[] = {"", "", "", "new.ud3", "new.ud4", "new.ud5", "new.ud6", "new.ud7", "new.ud8", "new.ud9"};
    for (int32_t k = 3; k <= 9; ++k) {
        EXPECT_EQ(trim(afn(1, k)), slots[k]);
        // The part after "new" is reused: for slot 3, substr(3) of new.ud3 is .ud3, and the name
        // expected is mid.ud3.
        EXPECT_EQ(trim(afn(2, k)), "mid" + std::string(slots[k]).substr(3));
        EXPECT_FALSE(exists(slots[k])) << "test creations are removed again";
    }
    EXPECT_EQ(afs(1, 7), "n");  // slot 7 was created (three calculations) and removed
    // Names are given to all seven slots, but a status only to those that were tried. A blank
    // status therefore tells an untried slot from one that was created and removed, which has "n".
    EXPECT_EQ(afs(1, 8), " ");  // one subinterval: slots 8 and 9 are never created
}

TEST_F(DataFiles, OnlyTheIntermediateSlotsTheSolutionUsesAreTestCreated) {
    struct row {
        int32_t nmstsl;
        int32_t nsint;
        bool autacc;
        int32_t servant_calculation;  // 0: not a servant
        std::vector<int32_t> created;
    };
    // One calculation uses slots 3 and 4, a second adds 5 and 6, and a third adds 7. Two
    // subintervals add slot 8, and three add 8 and 9. Automatic accuracy adds 8 and 9 even when
    // nsint is 1. A servant doing calculation 2 tries slot 6 alone.
    const row rows[] = {
        {1, 1, false, 0, {3, 4}},
        {3, 1, false, 0, {3, 4, 5, 6, 7}},
        {2, 2, false, 0, {3, 4, 5, 6, 8}},
        {1, 3, false, 0, {3, 4, 8, 9}},
        {1, 1, true, 0, {3, 4, 8, 9}},
        {3, 1, false, 2, {6}},
    };
    for (const row& r : rows) {
        fresh();
        // The row before leaves its u.har on disk. It has to go, because the last check asks
        // whether this row created one.
        std::filesystem::remove("u.har");
        header_array_file("a.har");
        declare({{"a", "old", "h", true}});
        command_file("file a = a.har ;\nupdated file a = u.har ;");
        // The test reads the slots from the messages in the output, since the files themselves are
        // removed again before the call returns.
        mgdebg::debg(174) = 1;
        // These variables are shared by the whole program, so every row sets them, also when it is
        // not a servant.
        mslave::vars().isslave = r.servant_calculation > 0;
        mslave::vars().thisslavekmstsl = r.servant_calculation;
        settings.pgdoud = settings.doud = settings.pgdsim = true;
        settings.nmstsl = r.nmstsl;
        settings.mstsl = {2, 4, 6};
        settings.nsint = r.nsint;
        settings.autacc = r.autacc;
        const auto o = open_all();
        ASSERT_EQ(o.status, -1) << o.out;
        // The number is looked for right after "u.ud", so the list holds the slots in rising
        // order, as the rows give them.
        std::vector<int32_t> created;
        for (int32_t k = 3; k <= 9; ++k)
            if (contains(o.out, "will be using temp update file\n    u.ud" + std::to_string(k))) created.push_back(k);
        EXPECT_EQ(created, r.created) << r.nmstsl << " " << r.nsint << " " << r.autacc << o.out;
        EXPECT_EQ(exists("u.har"), r.servant_calculation == 0) << "a servant creates no updated file";
    }
}

// An intermediate version that cannot be created, its name from the Command file: outside
// recovery mode the run stops when it would ask; in recovery mode the user may name it again
// at the terminal (where a new name can come from) or give up.
TEST_F(DataFiles, AnIntermediateVersionThatCannotBeCreatedIsNamedAgainAtTheTerminal) {
    struct row {
        bool recovery;
        std::string answers;
        int status;
        std::string message;
    };
    // The first row needs no answers, as the run stops before it reads one. In the second, "y"
    // agrees to a new name and "good" gives it. In the third, "n" gives up, and the error is that
    // of a file not opened.
    const row rows[] = {
        {false, "", 1, "(ERROR RETURN FROM ROUTINE:KVDFNM)"},
        {true, "y\ngood\n", -1, "Name of file to use for intermediate updated versions"},
        {true, "n\n", 1, "(E-File not opened)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.answers);
        fresh();
        header_array_file("a.har");
        declare({{"a", "old", "h", true}});
        // The directory nodir does not exist, so no file can be created under nodir/mid, whatever
        // the slot.
        command_file("file a = a.har ;\nupdated file a = u.har ;\nintermediate file a = nodir/mid ;");
        // The answers are written to a file that is opened on a unit and passed to kvssti, so the
        // questions are answered without a person at the terminal. This has to be ready before the
        // files are opened.
        std::ofstream("answers.sti") << r.answers;
        int32_t unit = 0;
        kvunit("new", unit, errmes);
        ASSERT_EQ(units::open(unit, "answers.sti", units::open_options{}), 0);
        kvssti("u", unit, errmes);
        kvsrec(r.recovery, errmes);
        settings.pgdoud = settings.doud = settings.pgdsim = true;
        settings.mstsl = {2, 4, 6};
        const auto o = open_all();
        EXPECT_EQ(o.status, r.status) << o.out;
        // The failure itself is reported in each row, with or without recovery; only what follows
        // differs.
        EXPECT_TRUE(contains(o.out, "Unable to open one of the intermediate update files.")) << o.out;
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        if (r.status == -1) {
            // The new name is a stem like the old one: the slot's suffix is added to it, so "good"
            // gives good.ud3.
            EXPECT_EQ(trim(afn(1, 3)), "good.ud3");
        }
    }
}

TEST_F(DataFiles, DefaultIntermediateNamesComeFromTheCommandFileRoot) {
    struct row {
        const char* cmfname;
        const char* base;
    };
    // From runs/sim.cmf the suffix is dropped and the rest, directory included, goes in front:
    // runs/sim-KVXXX2. A name without a suffix gives no such front part, leaving KVXXX2. The 2
    // matches the number of the file, the second one declared.
    for (const row& r : {row{"runs/sim.cmf", "runs/sim-KVXXX2"}, row{"plain", "KVXXX2"}}) {
        fresh();
        // The directory must be there before the Command file is written into it. On the second
        // pass it exists already, which create_directory accepts without an error.
        std::filesystem::create_directory("runs");
        header_array_file("a.har");
        header_array_file("b.har");
        declare({{"first", "old", "h", true}, {"second", "old", "h", true}});
        // Only the first file is given an intermediate name, so the second has to fall back on the
        // default.
        command_file("file first = a.har ;\nfile second = b.har ;\nintermediate file first = one ;", r.cmfname);
        settings.pgdoud = settings.pgdsim = true;
        settings.mstsl = {2, 1, 1};
        const auto o = open_all();
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(trim(afn(2, 3)), std::string(r.base) + ".ud3");
    }
}

TEST_F(DataFiles, UpdatedNamesMustDifferFromOriginalsAndFromEachOther) {
    // The rows cover an updated name equal to an original one, one name for two updated files, two
    // names for one file, an updated name for a new file, and no updated names at all.
    const std::pair<const char*, const char*> rows[] = {
        {"updated file a = a.har ;", "E-Update file name same as orig file name"},
        {"updated file a = u.har ;\nupdated file b = u.har ;", "E-Update file name problem"},
        {"updated file a = u.har ;\nupdated file a = v.har ;", "E-Updated file name specified twice"},
        {"updated file n = u.har ;", "E-Do not update NEW file"},
        {"", "E-One updated data file not named"},
    };
    for (const auto& [extra, error] : rows) {
        fresh();
        header_array_file("a.har");
        header_array_file("b.har");
        // n is there for the fourth row, which tries to update a new file. It has no file
        // statement in any row, and pgdowr is not set here.
        declare({{"a", "old", "h", true}, {"b", "old", "h", true}, {"n", "new"}});
        command_file(std::string("file a = a.har ;\nfile b = b.har ;\n") + extra);
        settings.pgdoud = settings.doud = true;
        const auto o = open_all();
        EXPECT_EQ(o.status, 1) << extra;
        EXPECT_TRUE(contains(o.out, error)) << extra << "\n" << o.out;
    }
}

TEST_F(DataFiles, ReportFileListsEveryDataFileInFixedColumns) {
    header_array_file("base.har");
    declare({{"a_long_logical_name_x"}, {"out", "new"}});
    command_file("file a_long_logical_name_x = base.har ;\nfile out = out.har ;");
    settings.pgdowr = true;
    const int32_t rptun = take("RPT   ");
    bool openok = false;
    int32_t acrecl = 0;
    opseq(rptun, "run.rpt", "new", "formatted", 0, acrecl, openok, errmes);
    // The report file has to be open and handed over before the data files are opened, because its
    // lines are written during that call.
    kvsrpt(true, rptun, errmes);
    // Numbering goes on from this count: with 11 files already counted, the two data files become
    // 12 and 13, and the last line gives 13 as the total.
    data_files::vars().nioufl = 11;
    const auto o = open_all();
    ASSERT_EQ(o.status, -1) << o.out;
    // The file is closed before it is read back, so that all its lines are on disk.
    clseq(rptun, "keep", errmes);
    const auto lines = test_support::lines_of(test_support::read_file("run.rpt"));
    ASSERT_EQ(lines.size(), 5u);
    // The logical name starts in column 28, so 18 of its 21 characters fit before the line ends at
    // column 45.
    EXPECT_EQ(lines[0], "Lfile 12 =    HA   input   a_long_logical_nam");  // cut at column 45
    EXPECT_EQ(lines[1], "File 12 = base.har");
    EXPECT_EQ(lines[2], "Lfile 13 =    HA   output  out");
    EXPECT_TRUE(contains(lines[3], "File 13 = ")) << lines[3];
    EXPECT_TRUE(contains(lines[3], "out.har")) << lines[3];
    EXPECT_EQ(lines[4], "Number of IOU files = 13");
}

}  // namespace
