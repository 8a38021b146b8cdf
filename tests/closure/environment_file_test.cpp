// Closure records of Environment files: written in both styles and read back, the
// header-array form as the independent reader sees it and the "4b" records against records
// built here; files that do not fit their own variables are refused; the closure of a
// header-array Solution file written by the independent writer.
#include "closure/environment_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_fixture.h"
#include "har/write_style.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::int4;
using sequential_fixture::run_of;
using sequential_fixture::unit;


// Four variables: kelp (6 components: 2 and 5 exogenous), tide (3, all exogenous), reef
// (1, endogenous) and shoal (4: 1, 2 and 4 exogenous).
environment_file::closure mixed() {
    // The counts of each variable add up to its size: for kelp 2 exogenous and 4 endogenous make
    // 6. The tests below damage this closure one rule at a time.
    environment_file::closure c;
    c.model = fixed::make("KELPWRK", 8);
    c.versn = 7;
    c.modid = fixed::make("Kelp:invented-test-model", 60);
    c.nvar = 4;
    // Names are padded to 15 characters, the length the reader insists on, and the comparisons
    // after reading include the padding.
    c.vnam = {fixed::make("kelp", 15), fixed::make("tide", 15), fixed::make("reef", 15), fixed::make("shoal", 15)};
    c.ncomp = {6, 3, 1, 4};
    c.excmp = {2, 3, 0, 3};
    // The list holds entries only for variables that are partly exogenous: 2, 5 belong to kelp and
    // 1, 2, 4 to shoal. Tide has a count of 3 but no entries, since a count equal to the size
    // already names every component. So texlst is 5, not the sum of the counts, 8.
    c.exlst = {2, 5, 1, 2, 4};
    c.texlst = 5;
    c.endcmp = {4, 0, 1, 1};
    // Built by the same rule: 1, 3, 4, 6 for kelp and 3 for shoal. Reef is wholly endogenous and
    // adds nothing, so tndlst is 5 although the counts add up to 6.
    c.endlst = {1, 3, 4, 6, 3};
    c.tndlst = 5;
    return c;
}

// Every variable wholly exogenous or wholly endogenous: both lists empty.
environment_file::closure whole() {
    environment_file::closure c = mixed();
    // Each count is now either 0 or the full size, which is why no list entries are left and both
    // totals are 0.
    c.excmp = {6, 0, 1, 4};
    c.endcmp = {0, 3, 0, 0};
    c.exlst.clear(), c.endlst.clear();
    c.texlst = c.tndlst = 0;
    return c;
}

// The list totals are compared as well as the lists, since texlst and tndlst are stored apart from
// the vectors and could disagree with them.
void expect_same(const environment_file::closure& got, const environment_file::closure& c) {
    EXPECT_EQ(got.model, c.model);
    EXPECT_EQ(got.versn, c.versn);
    EXPECT_EQ(got.modid, c.modid);
    EXPECT_EQ(got.nvar, c.nvar);
    EXPECT_EQ(got.vnam, c.vnam);
    EXPECT_EQ(got.ncomp, c.ncomp);
    EXPECT_EQ(got.excmp, c.excmp);
    EXPECT_EQ(got.texlst, c.texlst);
    EXPECT_EQ(got.exlst, c.exlst);
    EXPECT_EQ(got.endcmp, c.endcmp);
    EXPECT_EQ(got.tndlst, c.tndlst);
    EXPECT_EQ(got.endlst, c.endlst);
}

class EnvironmentFile : public sequential_fixture::test {
protected:
    // The closure saved as a saved file holds it: the style header, then the records.
    void save(std::string_view style, const environment_file::closure& c) {
        // The style is set in the shared variables as well as passed to kvflwt, and has to match
        // the way the file is opened below.
        kvbas1_variables::vars().programenvfilewritetype = std::string(style);
        // The unit may still hold an earlier file; it is released before the same unit and file
        // name are used again.
        units::close(unit, units::close_mode::keep);
        if (style == "ha") {
            har_test::open_har(unit, "e.har", true);
        } else {
            create("e.har");
        }
        std::string s(style);
        // The style header has to go first: the order of headers checked further down begins with
        // XXWT, ahead of the closure's own records.
        kvflwt("wr", unit, s, errmes);
        wren4(unit, c, errmes);
        har_test::close_har(unit);
    }
    // Opens the file the way save created it, so the style given here must be the one it was saved
    // with.
    void open_again(std::string_view style) {
        if (style == "ha") {
            har_test::open_har(unit, "e.har", false);
        } else {
            reopen(false, "e.har");
        }
    }
    // Room for 10 variables and 20 list entries is ample for the 4 and 5 used here, so no test
    // stops on capacity. The largest variable is kelp with 6 components, in the mixed and the
    // whole closure alike, hence the one value expected for maxncomp.
    environment_file::closure read_back(bool echmod = false) {
        environment_file::closure got;
        int32_t maxncomp = 0;
        // Cleared first, so that whatever text a test finds in errmes comes from this read.
        errmes = fixed::blanks(70);
        rden4(unit, 10, "MMNVAR", 20, "MMLIST", echmod, got, maxncomp, errmes);
        EXPECT_EQ(maxncomp, 6);
        return got;
    }
};

TEST_F(EnvironmentFile, ReadsBackWhatWasWrittenInBothStyles) {
    for (const char* style : {"ha", "4b"}) {
        for (const auto& [what, c] : {std::pair{"mixed", mixed()}, std::pair{"whole variables", whole()}}) {
            SCOPED_TRACE(std::string(style) + ", " + what);
            save(style, c);
            open_again(style);
            expect_same(read_back(), c);
            // A clean read leaves no warning behind either, which the comparison of the closures
            // would not show.
            EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
            har_test::close_har(unit);
        }
    }
}

TEST_F(EnvironmentFile, HeaderArrayFormAsTheIndependentReaderSeesIt) {
    save("ha", mixed());
    std::vector<std::string> order;
    // Lines that start with "header " open a new header array; the seven characters of that word
    // and its blank come before the four-character name. Other lines are skipped.
    for (const auto& line : har_test::oracle_dump_lines(scratch.str(), "e.har")) {
        if (line.rfind("header ", 0) == 0) order.push_back(line.substr(7, 4));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"XXWT", "MODL", "VARS", "VNCP", "OREX", "OREL", "ORND", "ORNL"}));
    auto h = har_test::headers_of(scratch.str(), "e.har");
    // The version is an integer in the closure but text in this header, next to the names; the
    // reader has to turn it back into a number.
    EXPECT_EQ(h["MODL"].texts(), (std::vector<std::string>{"KELPWRK", "7", "Kelp:invented-test-model"}));
    EXPECT_TRUE(h["MODL"].has("longname Model name, version number and model identifier"));
    EXPECT_EQ(h["VARS"].texts(), (std::vector<std::string>{"kelp", "tide", "reef", "shoal"}));
    EXPECT_EQ(h["VARS"].head, "header VARS layout=1C type=c storage=FULL dims=4");
    EXPECT_TRUE(h["VARS"].has("longname Names of the variables")) << h["VARS"].details[0];
    EXPECT_EQ(h["VNCP"].values, (std::vector<std::string>{"6", "3", "1", "4"}));
    EXPECT_TRUE(h["VNCP"].has("longname Number of components of variables at header VARS"));
    EXPECT_EQ(h["OREX"].values, (std::vector<std::string>{"2", "3", "0", "3"}));
    // Five values although the counts of OREX add up to 8: the three components of tide are left
    // out because it is wholly exogenous.
    EXPECT_EQ(h["OREL"].values, (std::vector<std::string>{"2", "5", "1", "2", "4"}));
    EXPECT_TRUE(h["ORND"].has("longname Endogenous components"));
    EXPECT_TRUE(h["ORNL"].has("longname LIST for Endogenous components"));
    EXPECT_EQ(h["ORNL"].values, (std::vector<std::string>{"1", "3", "4", "6", "3"}));
}

TEST_F(EnvironmentFile, FourByteRecordsAreTaggedRecordsAndBlocks) {
    const environment_file::closure c = mixed();
    save("4b", c);
    reopen(false, "e.har");
    std::string names;
    // The names are joined with their padding, 4 times 15 characters, because the block holds them
    // without separators.
    for (const auto& n : c.vnam) names += n;
    // Here the tags MODL, VARS, OREX and ORND each cover the records that follow them, so the
    // component counts and the two lists have no tag of their own as they have in header-array
    // form. The model record is 4 blanks, 8 characters of model name, a 4-byte version and 60
    // characters of identifier.
    const std::vector<std::string> expected{
        "MODL", "    KELPWRK " + int4(7) + c.modid, "VARS", block(1, 4, 4, names), run_of(c.ncomp),
        "OREX", run_of(c.excmp), run_of(c.exlst), "ORND", run_of(c.endcmp), run_of(c.endlst)};
    EXPECT_EQ(remaining_records(), expected);
}

TEST_F(EnvironmentFile, ShowsTheModelWhenAsked) {
    save("4b", mixed());
    reopen(false, "e.har");
    // The whole output is compared, blanks included, so a change to the wording or the spacing of
    // the echo shows up here.
    const auto o = run_state::run([&] { read_back(true); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out,
              "  INFORMATION FROM THE OLD FILE IS AS FOLLOWS:\n \n  THE UNDERLYING MODEL IS 'KELPWRK'.\n"
              "   VERSION NUMBER IS 7\n    IDENTIFIER IS \n 'Kelp:invented-test-model'\n");
}

// Environment files of the independent writer whose closure does not fit its variables.
class DamagedEnvironmentFile : public EnvironmentFile {
protected:
    // Writes the headers without wren4, so counts and lists can contradict each other in ways the
    // closure routines would not produce. The sizes in VNCP stay those of mixed(); the version is
    // passed as text so that it can be something other than a number.
    void write(const std::vector<int32_t>& excmp, const std::vector<int32_t>& exlst,
               const std::vector<int32_t>& endcmp, const std::vector<int32_t>& endlst, const char* version = "7",
               int name_length = 15) {
        const std::string json = har_test::json_list({
            R"({"name":"XXWT","layout":"1C","dims":[1],"strlen":2,"values":["ha"]})",
            std::string(R"({"name":"MODL","layout":"1C","dims":[3],"strlen":60,"values":["KELPWRK",")") + version +
                R"(","Kelp"]})",
            R"({"name":"VARS","layout":"1C","dims":[4],"strlen":)" + std::to_string(name_length) +
                R"(,"values":["kelp","tide","reef","shoal"]})",
            har_test::json_int_column("VNCP", {6, 3, 1, 4}),
            har_test::json_int_column("OREX", excmp),
            har_test::json_int_column("OREL", exlst),
            har_test::json_int_column("ORND", endcmp),
            har_test::json_int_column("ORNL", endlst),
        });
        har_test::oracle_write(scratch.str(), "e.har", json);
        units::close(unit, units::close_mode::keep);
        har_test::open_har(unit, "e.har", false);
    }
};

TEST_F(DamagedEnvironmentFile, IsRefusedBeforeItsClosureIsUsed) {
    const environment_file::closure c = mixed();
    // Each case departs from mixed() in one respect. The expected text is looked for in two
    // places: text in errmes, shown in the terminal output. Status 1 marks an error of the user's,
    // and then the message has to name the file.
    struct bad {
        const char* what;
        std::vector<int32_t> excmp, exlst, endcmp, endlst;
        const char* version;
        int name_length;
        int status;
        const char* text;
        const char* shown;
    };
    // The first case drops component 6 of kelp from both count and list, so 2 + 3 falls short of
    // 6. The second keeps the counts right and puts 5 in place of 6, which only a comparison of
    // the two lists can find, as 5 is already exogenous.
    const std::vector<bad> cases{
        {"counts that leave a component out", c.excmp, c.exlst, {3, 0, 1, 1}, {1, 3, 4, 3}, "7", 15, 1,
         "E-Closure on file does not cover its variables", "do not add up to the size of variable 'kelp'"},
        {"a component on both lists", c.excmp, c.exlst, c.endcmp, {1, 3, 4, 5, 3}, "7", 15, 1,
         "E-Closure on file does not cover its variables", "both exogenous and endogenous of variable 'kelp'"},
        {"a component twice", c.excmp, {2, 2, 1, 2, 4}, c.endcmp, c.endlst, "7", 15, 1, "E-Component listed twice",
         "Component 2 of variable number 1 is listed more than once."},
        {"counts for fewer variables", {2, 3, 0}, c.exlst, c.endcmp, c.endlst, "7", 15, 1, "NVAR1 is not NVAR",
         "The counts of header 'OREX' are for 3 variables, not 4."},
        {"a count above the size", {2, 4, 0, 3}, c.exlst, c.endcmp, c.endlst, "7", 15, 1, "VECTLE(I) < NUMCOM(I)",
         "The count 4 of header 'OREX' of variable number 2 is more than its"},
        {"a version that is no number", c.excmp, c.exlst, c.endcmp, c.endlst, "seven", 15, 1,
         "E-Problem getting model version number", "Header 'MODL' of file 'e.har' gives the model version \"seven\""},
        {"names not of 15 characters", c.excmp, c.exlst, c.endcmp, c.endlst, "7", 12, 1, "E-NCRead/LLVC problem",
         "Header 'VARS' of file 'e.har' holds names of 12 characters where 15 are expected."},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        write(b.excmp, b.exlst, b.endcmp, b.endlst, b.version, b.name_length);
        // read_back is expected to stop inside rden4, so its own check of maxncomp is not reached
        // in these cases.
        const auto o = run_state::fresh_run([&] { read_back(); });
        EXPECT_EQ(o.status, b.status);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes;
        EXPECT_TRUE(contains(o.out, b.shown)) << o.out;
        if (b.status == 1) {
            EXPECT_TRUE(contains(o.out, "e.har")) << o.out;
        }
        har_test::close_har(unit);
    }
}

// Solution files of the independent writer: variables flow (condensed), gust (backsolved),
// calm (neither), wave and swell (condensed); VARS holds the condensed and backsolved ones.
class SolutionFileClosure : public EnvironmentFile {
protected:
    // VARS is VCNM without the variables marked "o", in the same order, and VNCP and OREX run
    // parallel to VARS. The entries of OREL are 3 for flow and 1, 3 for swell; wave has its single
    // component exogenous and so no entry.
    struct solution {
        std::vector<std::string> vars{"flow", "gust", "wave", "swell"};
        std::vector<int32_t> vncp{4, 2, 1, 3};
        std::vector<std::string> vcnm{"flow", "gust", "calm", "wave", "swell"};
        std::vector<std::string> vcs0{"c", "b", "o", "c", "c"};
        std::vector<int32_t> orex{1, 0, 1, 2};
        std::vector<int32_t> orel{3, 1, 3};
    };
    void write(const solution& s) {
        har_test::oracle_write(
            scratch.str(), "s.sl4",
            har_test::json_list({R"({"name":"XXWT","layout":"1C","dims":[1],"strlen":2,"values":["ha"]})",
                                 har_test::json_text_header("MODL", 60, {"KELPWRK", "7", "Kelp"}),
                                 har_test::json_text_header("VARS", 15, s.vars),
                                 har_test::json_int_column("VNCP", s.vncp),
                                 har_test::json_text_header("VCNM", 15, s.vcnm),
                                 har_test::json_text_header("VCS0", 1, s.vcs0),
                                 har_test::json_int_column("OREX", s.orex),
                                 har_test::json_int_column("OREL", s.orel)}));
        units::close(unit, units::close_mode::keep);
        har_test::open_har(unit, "s.sl4", false);
    }
    // The component capacity is 8, which the largest variable in the default file, flow with 4,
    // stays under. One of the refused files below goes just above it. With just set, the variables
    // are counted and the closure is left empty.
    environment_file::closure read(bool just = false) {
        environment_file::closure c;
        // Starts at a value no count can have, so the tests can tell that rdensl really set it.
        numcvcfile = -1;
        errmes = fixed::blanks(70);
        rdensl(unit, just, numcvcfile, 8, 20, "MMLIST", false, c, errmes);
        return c;
    }
    // Kept in the fixture because read returns only the closure.
    int32_t numcvcfile = -1;
};

TEST_F(SolutionFileClosure, CondensedVariablesWithTheComplement) {
    write({});
    const environment_file::closure c = read();
    // Five variables are named, three of them marked "c". Gust is in VARS but is backsolved, so it
    // is left out of the closure together with its size and its count of 0.
    EXPECT_EQ(numcvcfile, 3);
    EXPECT_EQ(c.nvar, 3);
    EXPECT_EQ(c.model, "KELPWRK ");
    EXPECT_EQ(c.vnam,
              (std::vector<std::string>{fixed::make("flow", 15), fixed::make("wave", 15), fixed::make("swell", 15)}));
    EXPECT_EQ(c.ncomp, (std::vector<int32_t>{4, 1, 3}));
    EXPECT_EQ(c.excmp, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(c.exlst, (std::vector<int32_t>{3, 1, 3}));
    // The file holds no endogenous headers, so these are worked out as size less exogenous count:
    // 4 - 1, 1 - 1 and 3 - 2.
    EXPECT_EQ(c.endcmp, (std::vector<int32_t>{3, 0, 1}));
    // The components not listed as exogenous: 1, 2, 4 for flow, whose 3 is exogenous, and 2 for
    // swell. Wave has none left, so four entries in all.
    EXPECT_EQ(c.endlst, (std::vector<int32_t>{1, 2, 4, 2}));
    EXPECT_EQ(c.tndlst, 4);
    har_test::close_har(unit);

    write({});
    // The count of condensed variables still comes back as 3 while nvar stays 0.
    const environment_file::closure none = read(true);
    EXPECT_EQ(numcvcfile, 3);
    EXPECT_EQ(none.nvar, 0);
    har_test::close_har(unit);
}

TEST_F(SolutionFileClosure, FilesThatDoNotFitAreRefused) {
    struct bad {
        const char* what;
        solution s;
        const char* text;
    };
    solution backsolved_exogenous;
    backsolved_exogenous.orex = {1, 1, 1, 2};
    backsolved_exogenous.orel = {3, 2, 3};
    // In the order of VARS: 3 for flow, 1 for gust, then 1 and 3 for swell. The list agrees with
    // the counts, so the exogenous component of a backsolved variable is what the file is refused
    // for.
    backsolved_exogenous.orel = {3, 1, 1, 3};
    // VARS loses swell, and its sizes, counts and list are shortened to match, so the headers
    // parallel to it still agree. VCS0 still marks four variables as condensed or backsolved,
    // against three names.
    solution short_vars;
    short_vars.vars = {"flow", "gust", "wave"};
    short_vars.vncp = {4, 2, 1};
    short_vars.orex = {1, 0, 1};
    short_vars.orel = {3};
    solution other_names;
    // The same four names with the last two exchanged: the two headers must agree in order, not
    // just in content.
    other_names.vars = {"flow", "gust", "swell", "wave"};
    solution too_large;
    // Flow gets 9 components where read allows 8.
    too_large.vncp = {9, 2, 1, 3};
    const std::vector<bad> cases{
        {"backsolved variable with exogenous components", backsolved_exogenous, "E-Expect EXCMPFile=0"},
        {"fewer variables in VARS than marked", short_vars, "E-KCONDPLUSBS,NUMBVCFILE problem"},
        {"VARS and VCNM name different variables", other_names, "E-VCNM and VARS do not agree"},
        {"a variable above the component capacity", too_large, "E-MMCOMP too small"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.what);
        write(b.s);
        const auto o = run_state::fresh_run([&] { read(); });
        // Only the fact that the run stopped is checked here; the text in errmes tells which check
        // stopped it.
        EXPECT_NE(o.status, -1);
        EXPECT_TRUE(contains(errmes, b.text)) << errmes << o.out;
        har_test::close_har(unit);
    }
}

TEST_F(SolutionFileClosure, FourByteFileCannotGiveAClosure) {
    // A file of plain tagged records in place of header arrays. What the tags are followed by does
    // not matter, as the style of the file is itself the reason to refuse it.
    file_of({"MODL", "VARS"});
    const auto o = run_state::fresh_run([&] { read(); });
    // A file the user names: the user's error.
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(errmes, "E-Can only read HA Solution file")) << errmes;
}

}  // namespace
