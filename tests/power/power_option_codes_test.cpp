// Every code of the options screen, every basic option and every command-line key the power
// model can show, run as a user runs it against the same run without it: the run differs as
// the option says (lines of the log that come or go, a file written or not, a refusal).
// Screen codes are typed before "cmf" names the Command file, so both runs take the same
// Command file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

// What a run left to compare: its output (or the dump of one of its files) and the files.
struct outcome {
    int status = -1;
    std::string text;
    std::map<std::string, bool> exists;  // by suffix after the run's name
};

// One option against the run without it. `common` is typed (or given) in both runs.
struct option_case {
    const char* what;
    std::vector<std::string> typed{};     // the codes, or the command-line keys
    std::vector<std::string> common{};    // in both runs
    std::string extra{};                  // Command-file statements, "{name}" the run's name
    int status = 0;                       // of the run with the option
    int status_without = 0;
    std::vector<std::string> more{};      // lines more often with the option than without
    std::vector<std::string> fewer{};     // lines less often with it
    std::vector<std::string> made{};      // files (suffixes) only with it
    std::vector<std::string> not_made{};  // files only without it
    // The file whose dump holds the lines ("-x" or ".x": the run's own); empty: the output.
    std::string where{};
    std::string before_name{};  // answered, with the option, to the question "cmf" asks before the name
    std::string method = "gragg", steps = "2 4 6";
    bool logged = true;  // the Command file names the run's log file
    std::string data = database_json();
};

const std::vector<std::string> suffixes = {".sl4", "-upd.har", "-gap.har", ".udc", ".aal", ".log", "-dis.dis"};

class power_option_codes : public power_fixture {
protected:
    outcome run_case(const option_case& c, const std::string& name, const std::vector<std::string>& typed, bool screen,
                     bool with) {
        database = c.data;
        std::string extra = c.extra;
        for (std::size_t at = extra.find("{name}"); at != std::string::npos; at = extra.find("{name}")) {
            extra.replace(at, 6, name);
        }
        std::string cmf = command_file(name, c.method, c.steps, extra);
        if (!c.logged) cmf.erase(cmf.find("log file = "), ("log file = " + name + ".log ;\n").size());
        std::ofstream(dir.file("doomed.txt")) << "a file to delete\n";
        test_support::child_result r;
        if (screen) {
            std::string input;
            for (const std::string& t : typed) input += t + "\n";
            input += "cmf\n" + (with && !c.before_name.empty() ? c.before_name + "\n" : "") + name + ".cmf\n";
            har_test::oracle_write(dir.str(), "power.har", database);
            std::ofstream(dir.file(name + ".cmf")) << cmf;
            fs::create_directories(dir.file("tmp"));
            r = test_support::run_child(POWER_PROGRAM, {}, dir.str(), input, {"TEMP=" + dir.file("tmp")});
        } else {
            r = run(name, cmf, typed);
        }
        outcome out;
        out.status = r.exit_status;
        out.text = r.out + r.err;
        if (!c.where.empty()) {
            const std::string file = c.where[0] == '-' || c.where[0] == '.' ? name + c.where : c.where;
            if (with) {
                EXPECT_TRUE(fs::exists(dir.file(file))) << file;
            }
            out.text.clear();
            if (fs::exists(dir.file(file))) {
                out.text = file.ends_with(".txt") ? test_support::read_file(dir.file(file))
                                                  : har_test::oracle_dump(dir.str(), file);
                fs::remove(dir.file(file));
            }
        }
        for (const std::string& s : suffixes) out.exists[s] = fs::exists(dir.file(name + s));
        out.exists["doomed.txt"] = fs::exists(dir.file("doomed.txt"));
        return out;
    }

    void expect_differs(const std::vector<option_case>& cases, bool screen) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const option_case& c = cases[i];
            SCOPED_TRACE(c.what);
            std::vector<std::string> typed = c.common;
            const outcome without = run_case(c, "without" + std::to_string(i), typed, screen, false);
            ASSERT_EQ(without.status, c.status_without) << without.text;
            typed.insert(typed.end(), c.typed.begin(), c.typed.end());
            const outcome with = run_case(c, "with" + std::to_string(i), typed, screen, true);
            EXPECT_EQ(with.status, c.status) << with.text;
            for (const std::string& line : c.more) {
                EXPECT_GT(count_of(with.text, line), count_of(without.text, line)) << line << "\n" << with.text;
            }
            for (const std::string& line : c.fewer) {
                EXPECT_LT(count_of(with.text, line), count_of(without.text, line)) << line << "\n" << without.text;
            }
            for (const std::string& s : c.made) {
                EXPECT_TRUE(with.exists.at(s) && !without.exists.at(s)) << s;
            }
            for (const std::string& s : c.not_made) {
                EXPECT_TRUE(!with.exists.at(s) && without.exists.at(s)) << s;
            }
        }
    }
};

const std::string classic = "KorvineLU = no ;\n";
const std::string no_lu28 =
    "%%W-M28 has no effect with \"KorvineLU = yes ;\": the LU28 routines are on the classic road.";
// U at 0: its extra write is all zeros, so sparse by default.
const std::string zero_u = database_json({{"UVAL", 0.0f}, {"VVAL", 0.0f}, {"XVAL", 1.0f}, {"YVAL", 1.0f}});
const std::string write_u =
    "xfile (new) XPOW ;\nfile XPOW = {name}-x.har ;\nxwrite U to file XPOW header \"XUU\" ;\n";

TEST_F(power_option_codes, screen_codes_change_the_run_as_they_say) {
    std::vector<option_case> cases = {
        {.what = "EAA echoes every pass", .typed = {"eaa"}, .more = {" Update of \"U\""}},
        {.what = "CPU off", .typed = {"-cpu"}, .fewer = {"[CPU time for solution accuracy check is"}},
        {.what = "NRP", .typed = {"nrp"}, .fewer = {"ReUse of pivots successful"}},
        {.what = "NRP on the classic road", .typed = {"nrp"}, .extra = classic,
         .fewer = {"(Calculating the LU decomposition reusing pivots.)"}},
        {.what = "NWE", .typed = {"nwe"}, .fewer = {"[CPU time for solution accuracy check is"}},
        {.what = "M28 on the classic road", .typed = {"m28"}, .extra = classic,
         .more = {"[CPU time for LU28A is"}, .fewer = {"[Calling LU48AG with LHSNZ="}},
        {.what = "M28 on the default road", .typed = {"m28"}, .more = {no_lu28}},
        {.what = "NEQ", .typed = {"neq"}, .fewer = {"(Method is gragg.)"}, .not_made = {".sl4", "-upd.har"}},
        {.what = "NWR", .typed = {"nwr"}, .fewer = {"Writing GAPV"}, .not_made = {"-gap.har"}},
        {.what = "NDS", .typed = {"nds"}, .extra = "xdisplay U ;\ndisplay file = {name}-dis.dis ;\n",
         .not_made = {"-dis.dis"}},
        // The gap of the updated data needs the updated data.
        {.what = "NUD", .typed = {"nud"}, .status = 1,
         .more = {"Cannot do postsim statements since you are not writing updated data."}},
        {.what = "NSM", .typed = {"nsm"}, .fewer = {"(Extrapolating from 2, 4 and 6-step solutions.)"},
         .not_made = {".sl4", "-upd.har"}},
        // The power model has no Newton variable.
        {.what = "NWT", .typed = {"nwt"}, .status = 1,
         .more = {"The Newton variable \"$del_Newton\" is not in the model."}},
        // p_y agrees to one figure: with one required it counts as accurate to that.
        {.what = "RQF", .typed = {"rqf", "1"}, .more = {"XRA  Three extrapolations equal to required accuracy"},
         .fewer = {"MC?  Monotonic, appears to be converging"}},
        {.what = "SSI", .typed = {"ssi", "3"}, .more = {" +++>  Beginning subinterval number 3."}},
        {.what = "CR", .typed = {"cr"}, .more = {"There are several options related to how check-on-read"}},
        {.what = "DEB", .typed = {"deb", "1", "95"}, .more = {"at the start.)"}},
        {.what = "SVX", .typed = {"svx"},
         .more = {"%%W-Option SVX has no effect: the Command file chooses the XAC-retained variables."}},
        // Basic options. LOG with a Command file that names a log file too is refused.
        {.what = "LOG", .typed = {"log", "typed.log"},
         .more = {"(Output has also been written to log file 'typed.log'.)"},
         .before_name = "b", .logged = false},
        {.what = "RPT", .typed = {"rpt", "report.txt"}, .more = {"[Result]", "Status = ok"}, .where = "report.txt"},
        {.what = "DRO", .typed = {"dro", "doomed.txt"}, .not_made = {"doomed.txt"}},
        {.what = "DRE", .typed = {"dre", "doomed.txt"}, .common = {"nwt"}, .status = 1, .status_without = 1,
         .not_made = {"doomed.txt"}},
        {.what = "SH2", .typed = {"sh2", "a"},
         .more = {"%%W-Option SH2 has no effect: this system writes no version 2 header arrays."}},
        {.what = "RH2", .typed = {"rh2"}, .more = {"Never writing V2 header arrays"}},
        {.what = "SH3 always", .typed = {"sh3", "a"}, .more = {"layout=V3"}, .fewer = {"layout=1C"}, .where = ".sl4"},
        {.what = "RH3", .typed = {"rh3"}, .more = {"Only writing V3 header arrays if needed"}},
        {.what = "WHS off", .typed = {"-whs"}, .extra = write_u, .more = {"storage=FULL"}, .fewer = {"storage=SPSE"},
         .where = "-x.har", .data = zero_u},
        {.what = "ESH", .typed = {"esh"}, .more = {"%%W-Option ESH has no effect in this system."}},
        {.what = "BPR", .typed = {"bpr"},
         .more = {"%%W-Option BPR has no effect: no question these programs ask has a brief form."}},
    };
    expect_differs(cases, true);
}

// The keys on the command line after "-cmf", each against the run of the same Command file
// without it.
TEST_F(power_option_codes, command_line_keys_change_the_run_as_they_say) {
    const std::string automatic = "automatic accuracy = yes ;\n";
    // Half the figures right are enough: the first attempt of each subinterval passes.
    const std::string lenient = automatic + "accuracy percent = 50 ;\n";
    const std::vector<option_case> cases = {
        {.what = "-si", .typed = {"-si=2"}, .more = {" +++>  Beginning subinterval number 2."}},
        {.what = "-meth", .typed = {"-meth=midpoint"}, .more = {"(Method is midpt.)"},
         .fewer = {"(Method is gragg.)"}},
        {.what = "-steps", .typed = {"-steps=4,6,8"}, .more = {"(Extrapolating from 4, 6 and 8-step solutions.)"},
         .fewer = {"(Extrapolating from 2, 4 and 6-step solutions.)"}},
        // A count below 1 is refused with the line of "steps = 0 ;", whether or not it is
        // extrapolated.
        {.what = "-steps refused", .typed = {"-steps=0"}, .status = 1,
         .more = {" %% Number of steps must be at least 1.", "(E-number of steps at least 1)"}, .not_made = {".sl4"}},
        {.what = "-steps refused among others", .typed = {"-steps=0,2,4"}, .status = 1,
         .more = {" %% Number of steps must be at least 1.", "(E-number of steps at least 1)"}, .not_made = {".sl4"}},
        {.what = "-nrp", .typed = {"-nrp"}, .fewer = {"ReUse of pivots successful"}},
        {.what = "-aa", .typed = {"-aa"}, .more = {"(Using default accuracy percent value of 80.00000.)"},
         .made = {".aal"}},
        {.what = "-ap", .typed = {"-ap=50"}, .extra = automatic, .more = {"(Accuracy percent set at 50.00000.)"},
         .fewer = {" Reducing subinterval length from 0.5000000"}},
        // Five figures take shorter subintervals than four.
        {.what = "-af", .typed = {"-af=5"}, .extra = automatic,
         .more = {"(Accuracy figures set at 5.)", " Reducing subinterval length from"},
         .fewer = {"(Using default accuracy figures value of 4.)"}},
        {.what = "-ac", .typed = {"-ac=solution"}, .extra = automatic,
         .more = {"(Accuracy criterion is the SOLUTION.)"}, .fewer = {"(Using default accuracy criterion DATA.)"}},
        {.what = "-ac refused", .typed = {"-ac=neither"}, .extra = automatic, .status = 1,
         .more = {"(E-Unexpected accuracy criterion)"}, .not_made = {".sl4"}},
        {.what = "-aaflsia", .typed = {"-aaflsia=2"}, .extra = lenient,
         .more = {"[This subinterval deemed not sufficiently accurate (command line).]",
                  " +++>  Redoing subinterval number 2."}},
        {.what = "-csifludexsi", .typed = {"-csifludexsi=1"}, .extra = lenient,
         .more = {"[CONTSI,RTSIOK set false after MGUDEX (command line).]", " +++>  Redoing subinterval number 1."}},
        {.what = "-m28 on the classic road", .typed = {"-m28"}, .extra = classic,
         .more = {"[CPU time for LU28A is"}, .fewer = {"[Calling LU48AG with LHSNZ="}},
        {.what = "-m28 on the default road", .typed = {"-m28"}, .more = {no_lu28}},
        {.what = "-udc", .typed = {"-udc"},
         .more = {"(Writing post-simulation values of all Coefficients to UDC file.)"},
         .made = {".udc"}},
        {.what = "-shm", .typed = {"-shm"},
         .more = {"%%W-\"-shm\" has no effect: memory is shared only by \"share_memory\" statements."}},
    };
    expect_differs(cases, false);
}

}  // namespace
