// The updated and intermediate versions of the power program's data file as a user names
// them: the Command file's "updated file" and "intermediate file" statements refused where
// they cannot work, and the intermediate versions the method will use named from the updated
// file or the statement and tried at once (debug switch 174 lists them), none left afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_updated_files : public power_fixture {
protected:
    std::vector<std::string> intermediate_files_left() const {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string ext = e.path().extension().string();
            if (ext.size() == 4 && ext.rfind(".ud", 0) == 0) left.push_back(e.path().filename().string());
        }
        return left;
    }
};

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The Command file of `name` with its "updated file" statement replaced by `updated`.
std::string with_updated(const std::string& name, const std::string& updated, const std::string& extra = "") {
    std::string cmf = command_file(name, "gragg", "2 4 6", extra);
    const std::string usual = "updated file POWDATA = " + name + "-upd.har ;\n";
    cmf.replace(cmf.find(usual), usual.size(), updated);
    return cmf;
}

TEST_F(power_updated_files, statements_that_cannot_work_are_refused) {
    const std::string deep = repeated(std::string(49, 'd') + "/", 7) + std::string(49, 'd');
    struct refusal {
        std::string name;
        std::string cmf;
        std::vector<std::string> messages;
        std::string routine;
        std::string error;
    };
    const std::vector<refusal> cases = {
        {"newupd", command_file("newupd", "gragg", "2 4 6", "updated file POWGAP = x.har ;\n"),
         {"  %% Logical file 'POWGAP' is a NEW file so must not\n   produce updated version of it.\n"},
         "MGOADF", "(E-Do not update NEW file)"},
        {"twice", command_file("twice", "gragg", "2 4 6", "updated file powdata = again.har ;\n"),
         {"  %% Name of updated version of file 'POWDATA'\n   has been specified twice on the Command file.\n"},
         "MGOADF", "(E-Updated file name specified twice)"},
        // The same name again is the same refusal, not a conflict of two files.
        {"twicesame", command_file("twicesame", "gragg", "2 4 6", "updated file POWDATA = twicesame-upd.har ;\n"),
         {"  %% Name of updated version of file 'POWDATA'\n   has been specified twice on the Command file.\n"},
         "MGOADF", "(E-Updated file name specified twice)"},
        {"unnamed", with_updated("unnamed", ""),
         {"  %% No name has been given to updated data file with logical name 'POWDATA'.\n"
          "  (Put a statement of the form\n   \"updated file POWDATA = <file_name> ;\"\n  in your Command file.)\n"},
         "MGOADF", "(E-One updated data file not named)"},
        {"overorig", with_updated("overorig", "updated file POWDATA = power.har ;\n"),
         {"  %% The same file has been given for the updated version of data file with logical name 'POWDATA' "
          "(\"updated file POWDATA = power.har ;\")\n   'power.har' and the data file with logical name 'POWDATA' "
          "(\"file POWDATA = power.har ;\")\n   'power.har'.\n"},
         "FILE_CONFLICTS", "(E-File name conflict)"},
        {"nofolder", with_updated("nofolder", "updated file POWDATA = nofolder/u.har ;\n"),
         {"  UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'POWDATA'\n"
          "  --------------------------------------------------------\n",
          "  %% UNABLE TO CREATE NEW FILE 'nofolder/u.har'.\n"},
         "MGOADF", "(E-Unable to open updated data file)"},
        {"midtwice",
         command_file("midtwice", "gragg", "2 4 6",
                      "intermediate file POWDATA = mid ;\nintermediate file POWDATA = mid2 ;\n"),
         {"  %% Name of intermediate version of file 'POWDATA'\n   has been specified twice on the Command file.\n"},
         "MGOADF", "(E-Intermediate file name specified twice)"},
        // Outside recovery mode no other name is asked for.
        {"midnofolder", command_file("midnofolder", "gragg", "2 4 6", "intermediate file POWDATA = nofolder/mid ;\n"),
         {"  %% UNABLE TO CREATE NEW FILE 'nofolder/mid.ud3'.\n",
          "  Unable to open one of the intermediate update files.\n"},
         "KVDFNM", "(E-Unexpected input in non-recovery mode)"},
        {"midunknown", command_file("midunknown", "gragg", "2 4 6", "intermediate file POWEXTRA = mid ;\n"),
         {"  %% Unknown logical file name 'POWEXTRA'.\n"},
         "MGOADF", "(E-Unknown logical file name)"},
        // Sixty "<cmf>" in a line of 328 characters make a name of 1380, past the 512 a name
        // holds: the user's statement, so an ordinary error, not an internal one.
        {"a_rather_long_root_name",
         command_file("a_rather_long_root_name", "gragg", "2 4 6", "intermediate file POWDATA = " + repeated("<cmf>", 60) + " ;\n"),
         {"  %% The name '" + repeated("<cmf>", 60) + "' becomes longer than 512 characters when \"<cmf>\" is "
          "replaced by the Command file's name.\n"},
         "KVREPS", "(E-Name too long after <cmf> replacement)"},
        // A Command file about 400 characters deep: its root twice is past the 512, and the
        // name cut to them would lose "-upd.har". The statement is shown.
        {deep + "/run", with_updated(deep + "/run", "updated file POWDATA = <cmf>-<cmf>-upd.har ;\n"),
         {"  updated file POWDATA = <cmf>-<cmf>-upd.har ;\n",
          "  %% The name '<cmf>-<cmf>-upd.har' becomes longer than 512 characters when \"<cmf>\" is replaced by "
          "the Command file's name.\n   Give a shorter name, or a shorter name to the Command file.\n"},
         "KVREPS", "(E-Name too long after <cmf> replacement)"},
    };
    fs::create_directories(dir.file(deep));
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:" + c.routine + ")\n " + c.error + "\n")) << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning pass number")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(c.name + ".sl4")));
        EXPECT_TRUE(intermediate_files_left().empty());
    }
    // Nothing under a cut name.
    for (const auto& e : fs::recursive_directory_iterator(dir.file(deep))) {
        EXPECT_TRUE(e.is_directory() || e.path().filename() == "run.cmf" || e.path().filename() == "run.log")
            << e.path();
    }
}

// The versions a method uses: three calculations use slots 3 to 7 (".ud3" to ".ud7"), two
// subintervals slot 8 too; one Euler step none. The base name is the updated file's name less
// its suffix, or the "intermediate file" statement's, "<cmf>" standing for the Command file's root.
TEST_F(power_updated_files, the_intermediate_versions_are_named_and_tried_at_the_start) {
    const std::string listed = "debug options = 174 ;\n";
    const auto line = [](const std::string& file) {
        return " Associated with logical file \"POWDATA\",  will be using temp update file\n    " + file + "\n";
    };

    const auto from_updated = run("three", command_file("three", "gragg", "2 4 6", listed));
    ASSERT_EQ(from_updated.exit_status, 0) << from_updated.out << from_updated.err;
    EXPECT_TRUE(contains(from_updated.out, "  UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'POWDATA'\n"))
        << from_updated.out;
    for (const char* slot : {"3", "4", "5", "6", "7"}) {
        EXPECT_EQ(count_of(from_updated.out, line(std::string("three-upd.ud") + slot)), 1u) << slot;
    }
    EXPECT_EQ(count_of(from_updated.out, "will be using temp update file"), 5u) << from_updated.out;

    const auto named = run("subs", command_file("subs", "gragg", "2 4 6",
                                                 listed + "subintervals = 2 ;\nintermediate file POWDATA = <cmf>-mid ;\n"));
    ASSERT_EQ(named.exit_status, 0) << named.out << named.err;
    for (const char* slot : {"3", "4", "5", "6", "7", "8"}) {
        EXPECT_EQ(count_of(named.out, line(std::string("subs-mid.ud") + slot)), 1u) << slot;
    }
    EXPECT_EQ(count_of(named.out, "will be using temp update file"), 6u) << named.out;

    const auto one_step = run("one", command_file("one", "euler", "1", listed));
    ASSERT_EQ(one_step.exit_status, 0) << one_step.out << one_step.err;
    EXPECT_FALSE(contains(one_step.out, "will be using temp update file")) << one_step.out;

    EXPECT_TRUE(intermediate_files_left().empty());
}

// A closure that leaves c_v's column of the matrix empty stops the run before its first step,
// after it made its Equations, Solution, SLC, new and updated data files and tried the
// intermediate versions: each result is named once as not kept, the intermediate versions
// (removed as soon as they were tried) are not; the Equations file, written in full before the
// stop, is kept and named so, and is left with the inputs and the log.
TEST_F(power_updated_files, a_failed_run_names_the_results_it_removes_and_not_the_intermediate_versions) {
    command_options o;
    o.closure = "exogenous c_u c_v ;\nrest endogenous ;\nshock c_u = 1 ;\n";
    const auto r = run("bad", command_file("bad", "gragg", "2 4 6", "equations file = bad ;\n", o));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(E-One row or column of LHS matrix has no entries)")) << r.out;
    for (const char* name : {"bad.sl4", "bad.slc", "bad-gap.har", "bad-upd.har"}) {
        EXPECT_EQ(count_of(r.out, std::string("(Ran with error so new file ") + name + " is not kept.)"), 1u)
            << name << "\n" << r.out;
    }
    EXPECT_EQ(count_of(r.out, "(Ran with error so new file"), 4u) << r.out;
    EXPECT_EQ(count_of(r.out, "(Ran with error but new file bad.eq4 is kept: it holds the left-hand side of the "
                              "first step.)"),
              1u)
        << r.out;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"bad.cmf", "bad.eq4", "bad.log", "power.har", "tmp"}));
}

}  // namespace
