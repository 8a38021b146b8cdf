// A closure saved to an Environment file and an LU file, in either file style (and the closure
// of a header-array Solution file), gives the closure of later runs: taken as it is (the same
// results bit for bit) or modified by the Command file's statements; a damaged one is refused.
// A closure statement also chooses components by the values a file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "support/framed_records.h"
#include "trade_fixture.h"

namespace {

using namespace trade_test;

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";

TEST_F(trade_run, a_saved_closure_is_taken_back_from_either_file_in_either_style) {
    for (const std::string style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        const std::vector<std::string> words = style == "4b" ? std::vector<std::string>{"-deb=184"}
                                                             : std::vector<std::string>{};
        const std::string saved = "saved" + style;
        const auto base = run(saved, command_file(saved, "euler", "1", shocks,
                                                  "save Environment file " + saved + " ;\nsave LU file " + saved +
                                                      " ;\n"),
                              words);
        ASSERT_EQ(base.exit_status, 0) << base.out;
        ASSERT_TRUE(fs::exists(dir.file(saved + ".en4")) && fs::exists(dir.file(saved + ".lu4")));
        for (const std::string kind : {"environment", "lu"}) {
            SCOPED_TRACE(kind);
            const std::string name = "take" + kind + style;
            const auto r = run(name,
                               command_file(name, "euler", "1", shocks, "",
                                            "take closure from " + kind + " file " + saved + " ;\n"),
                               words);
            ASSERT_EQ(r.exit_status, 0) << r.out;
            EXPECT_TRUE(contains(r.out, "  [ Current closure is valid, namely,\n    there are 5 exogenous and 47 "
                                        "endogenous.]\n"))
                << r.out;
            // The header-array reader of the tests reads the Solution files of that style.
            if (style == "ha") {
                EXPECT_EQ(headers(name + ".sl4").at("CUMS").reals(), headers(saved + ".sl4").at("CUMS").reals());
            }
        }
        // A header-array Solution file gives its closure too.
        if (style == "ha") {
            const auto r = run("takesolution", command_file("takesolution", "euler", "1", shocks, "",
                                                            "take closure from solution file " + saved + " ;\n"));
            ASSERT_EQ(r.exit_status, 0) << r.out;
            EXPECT_TRUE(contains(r.out, "SOLUTION FILE TO BE USED")) << r.out;
            EXPECT_EQ(headers("takesolution.sl4").at("CUMS").reals(), headers(saved + ".sl4").at("CUMS").reals());
        }
        const std::string name = "modify" + style;
        const auto r = run(name,
                           command_file(name, "euler", "1", shocks, "",
                                        "modify closure from lu file " + saved +
                                            " ;\nswap pnum = wfac(\"toil\",\"dale\") ;\n"),
                           words);
        ASSERT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, " (Swapped 1 component(s) of 'pnum' and 'wfac'.)\n")) << r.out;
    }
}

// Closure files a run cannot use: one not there, a second statement that names one, an LU
// file to use in a run that makes its own Equations, closure statements beside a closure to
// use, a new Environment file that would replace the one being modified. Exit status 1, no
// Solution file.
TEST_F(trade_run, closure_files_that_cannot_be_used_end_the_run) {
    const auto base = run("kept", command_file("kept", "euler", "1", shocks, "save Environment file kept ;\n"));
    ASSERT_EQ(base.exit_status, 0) << base.out;
    struct refusal {
        const char* what;
        std::string closure, extra;
        std::vector<std::string> messages;
    };
    const std::vector<refusal> cases = {
        {"no such file", "take closure from environment file gone ;\n", "",
         {"%% UNABLE TO OPEN FILE 'gone.en4'.", "(E-Unexpected input in non-recovery mode)"}},
        {"two sources", "take closure from environment file kept ;\ntake closure from lu file kept ;\n", "",
         {"%% Found more than one command beginning with \n  'take closure from'",
          "(E-Repeated command not allowed here)"}},
        {"two modify statements",
         "modify closure from environment file kept ;\nmodify closure from environment file kept ;\n", "",
         {"%% Found more than one command beginning with \n  'modify closure from'\n  This should not happen.",
          "(E-Repeated command not allowed here)"}},
        // Its factors fit only a run from the old Equations and SLC files.
        {"an LU file to use without the old Equations file", "use lu file kept ;\n", "",
         {"\n  Cannot use LU file here. Can only take closure from it.\n", "(E-Cannot use LU file)"}},
        {"an environment file to use with closure statements", "use environment file kept ;\nexogenous supf ;\n", "",
         {"  %% Error in command file syntax\n  'use environment file' cannot be used with statements: \n"
          "   'exogenous...' 'endogenous...' 'swap...'\n  To modify a existing closure, the statement is :\n"
          "   'modify closure from .....'\n",
          "(E-Error in command file input)"}},
        {"saved over the file modified", "modify closure from environment file kept ;\n",
         "save Environment file kept ;\n",
         {"  %% The same file has been given for the Environment file (\"save Environment file kept ;\")\n"
          "   'kept.en4' and the Environment file (\"modify closure from environment file kept ;\")\n",
          "(E-File name conflict)"}},
        // Another spelling of the same name: the refusal quotes the statement as written.
        {"saved over the file modified, spelt otherwise", "modify closure from environment file kept ;\n",
         "save Environment file KEPT.EN4 ;\n",
         {" %% The statements \"modify closure from environment file kept ;\" and \"save Environment file "
          "KEPT.EN4 ;\"\n",
          "(E-Modify/Save Environment file must not have same name)"}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run("bad", command_file("bad", "euler", "1", shocks, c.extra, c.closure));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("bad.sl4")));
    }
}

// A run that saves its closure and then fails (a closure that leaves the LHS structurally
// singular) keeps neither saved file and names each as not kept; an earlier file of a name
// stays as it was.
TEST_F(trade_run, the_saved_closure_files_of_a_run_that_fails_are_named_as_not_kept) {
    const std::string swapped = "exogenous supf pnum ;\nrest endogenous ;\nswap supf(\"toil\",\"dale\") = "
                                "wfac(\"toil\",\"dale\") ;\n";
    const std::string shocked = "shock supf(\"plant\",\"fen\") = 10 ;\nshock wfac(\"toil\",\"dale\") = 3 ;\n";
    const std::vector<std::string> saved = {"swenv.en4", "swlu.lu4"};
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier files of the names" : "new names");
        for (const std::string& f : saved) {
            if (earlier) std::ofstream(dir.file(f)) << "earlier " << f;
            else fs::remove(dir.file(f));
        }
        const auto r = run("sw", command_file("sw", "euler", "1", shocked,
                                              "save Environment file swenv ;\nsave LU file swlu ;\n", swapped));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "( Saved Environment file 'swenv.en4'.)")) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-One row or column of LHS Matrix has no entries)")) << r.out;
        const std::string stays = earlier ? ";\n  the earlier file of that name stays as it was.)" : ".)";
        for (const std::string& f : saved) {
            SCOPED_TRACE(f);
            EXPECT_TRUE(contains(r.out, "(Ran with error so new file " + f + " is not kept" + stays)) << r.out;
            if (earlier) {
                EXPECT_EQ(test_support::read_file(dir.file(f)), "earlier " + f);
            } else {
                EXPECT_FALSE(fs::exists(dir.file(f)));
            }
        }
        EXPECT_FALSE(fs::exists(dir.file("sw.sl4")));
    }
}

// A damaged closure file ends the run naming the variable and the file (an Environment file
// whose counts do not cover a variable, a Solution file whose two name lists disagree, one that
// makes an exogenous variable backsolved): status 1, no Solution file.
TEST_F(trade_run, a_damaged_closure_file_ends_the_run) {
    const auto base = run("kept", command_file("kept", "euler", "1", shocks, "save Environment file kept ;\n"));
    ASSERT_EQ(base.exit_status, 0) << base.out;
    const std::map<std::string, std::string> kept = {{"kept.en4", test_support::read_file(dir.file("kept.en4"))},
                                                     {"kept.sl4", test_support::read_file(dir.file("kept.sl4"))}};
    const auto h = headers("kept.en4");
    const std::vector<std::string> names = h.at("VARS").texts();
    const std::vector<std::string>& endogenous = h.at("ORND").values;
    // A wholly exogenous variable, made wholly endogenous as well (its list stays empty).
    std::size_t exogenous = 0;
    while (exogenous < endogenous.size() && endogenous[exogenous] != "0") ++exogenous;
    ASSERT_LT(exogenous, endogenous.size());
    const std::string size = h.at("OREX").values.at(exogenous);
    // The values of an integer vector start 32 bytes into its data record; the strings of a
    // record of strings 16 bytes into it.
    const auto count_at = [](const std::string& b, std::size_t k) {
        return test_support::body_after_record(b, "ORND", 2) + 32 + 4 * k;
    };
    struct damage {
        const char* what;
        std::string file;
        std::function<void(std::string&)> apply;
        std::string closure;
        std::vector<std::string> messages;
        int status;
    };
    const std::vector<damage> cases = {
        {"an endogenous count moved to a wholly exogenous variable", "kept.en4",
         [&](std::string& b) { test_support::set_word(b, count_at(b, exogenous), std::stoi(size)); },
         "take closure from environment file kept ;\n",
         {"%% Exogenous and endogenous counts do not add up to the size of variable '" + names[exogenous] + "'.",
          "The file is", "kept.en4", "(E-Closure on file does not cover its variables)"},
         1},
        {"a name of the list of condensed variables changed", "kept.sl4",
         [&](std::string& b) { b[test_support::body_after_record(b, "VCNM", 2) + 16] = 'Q'; },
         "take closure from solution file kept ;\n",
         {"%% Headers VCNM and VARS disagree on the name of variable 'Q" + names[0].substr(1) + "'.",
          "kept.sl4", "(E-VCNM and VARS do not agree)"},
         1},
        {"the statuses of an exogenous and a backsolved variable swapped", "kept.sl4",
         [&](std::string& b) {
             const std::size_t at = test_support::body_after_record(b, "VCS0", 2) + 16;
             const std::size_t backsolved = b.find('b', at);
             // The variable before the first backsolved one is wholly exogenous.
             ASSERT_EQ(b.compare(backsolved - 1, 2, "cb"), 0);
             b[backsolved - 1] = 'b';
             b[backsolved] = 'c';
         },
         "take closure from solution file kept ;\n",
         {"%% Exogenous components on header OREX for the backsolved form of variable '", "kept.sl4",
          "(E-Expect EXCMPFile=0)"},
         1},
    };
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, bytes] : kept) {
            std::string written = bytes;
            if (name == c.file) c.apply(written);
            std::ofstream(dir.file(name), std::ios::binary | std::ios::trunc) << written;
        }
        const auto r = run("bad", command_file("bad", "euler", "1", shocks, "", c.closure));
        EXPECT_EQ(r.exit_status, c.status) << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("bad.sl4")));
    }
}

// A damaged component list of an Environment file - a count below zero or beyond its variable,
// a component out of its variable's range, a list shorter or longer than its counts need, a
// component listed twice - is refused naming the file: status 1 (it ended as an internal
// error), no Solution file.
TEST_F(trade_run, a_damaged_component_list_ends_the_run_naming_the_file) {
    // supf wholly and wfac("toil","dale") alone exogenous: both lists have entries.
    const auto base = run("part", command_file("part", "euler", "1", shocks, "save Environment file part ;\n",
                                               "exogenous supf wfac 1 ;\nrest endogenous ;\n"));
    ASSERT_EQ(base.exit_status, 0) << base.out;
    const std::string kept = test_support::read_file(dir.file("part.en4"));
    const auto h = headers("part.en4");
    const std::vector<std::string> names = h.at("VARS").texts();
    const auto number = [&](const std::string& name) {
        const auto at = std::find(names.begin(), names.end(), name);
        EXPECT_NE(at, names.end()) << name;
        return static_cast<std::size_t>(at - names.begin());
    };
    const std::size_t supf = number("supf"), wfac = number("wfac");
    ASSERT_EQ(h.at("OREX").values.at(wfac), "1");
    ASSERT_EQ(h.at("OREL").values, std::vector<std::string>{"1"});
    ASSERT_EQ(h.at("ORND").values.at(wfac), "3");
    ASSERT_EQ(h.at("ORNL").values, (std::vector<std::string>{"2", "3", "4"}));
    // The values of an integer vector start 32 bytes into its data record.
    const auto value_at = [](const std::string& b, const std::string& header, std::size_t k) {
        return test_support::body_after_record(b, header, 2) + 32 + 4 * k;
    };
    const std::string var = [](std::size_t k) { return " of variable number " + std::to_string(k + 1); }(supf);
    struct damage {
        const char* what;
        std::string header;
        std::size_t at;
        int32_t value;
        std::string message, errmes;
    };
    const std::vector<damage> cases = {
        {"a negative count", "OREX", supf, -1, "The count -1 of header 'OREX'" + var + " is negative.",
         "(E-NUMCOM(I) < 0)"},
        {"a count beyond the variable", "OREX", supf, 5,
         "The count 5 of header 'OREX'" + var + " is more than its 4 components.", "(E-VECTLE(I) < NUMCOM(I))"},
        {"a component 0", "OREL", 0, 0,
         "Component 0 of variable number " + std::to_string(wfac + 1) + " of header 'OREX' is not between 1 and 4.",
         "(E-N3 < 1)"},
        {"a component beyond the variable", "OREL", 0, 9,
         "Component 9 of variable number " + std::to_string(wfac + 1) + " of header 'OREX' is not between 1 and 4.",
         "(E-N1 < N3)"},
        {"a list shorter than its counts", "OREX", wfac, 2,
         "The list of header 'OREX' holds 1 components, fewer than its counts need.", "(E-TOTLIS /= NLISTU)"},
        {"a list longer than its counts", "ORND", wfac, 2,
         "The list of header 'ORND' holds 3 components, but its counts use 2.", "(E-TOTLIS /= NLISTU)"},
        // Counted three times and named twice, component 3 of wfac would be neither exogenous
        // nor endogenous, though the counts add up.
        {"a component listed twice", "ORNL", 1, 2,
         "Component 2 of variable number " + std::to_string(wfac + 1) + " is listed more than once.",
         "(E-Component listed twice in pointer list)"},
    };
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = kept;
        test_support::set_word(bytes, value_at(bytes, c.header, c.at), c.value);
        std::ofstream(dir.file("bad.en4"), std::ios::binary | std::ios::trunc) << bytes;
        const auto r = run("bad", command_file("bad", "euler", "1", shocks, "", "take closure from environment file bad ;\n"));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& m : {"%% " + c.message, std::string(" The list was read from"), std::string("bad.en4"),
                                     c.errmes}) {
            EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        }
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("bad.sl4")));
    }
}

// The components a closure statement chooses by the values of a header-array file: supf's
// values 0, 1.5, -2 and NaN (a NaN is nonzero and neither zero, positive nor negative), the
// condition word in any case; a header of zeros chooses none and leaves supf alone.
TEST_F(trade_run, closure_by_values_chooses_by_each_condition) {
    const std::vector<float> values{0.0f, 1.5f, -2.0f, std::nanf("")};
    har_test::oracle_write(dir.str(), "v.har",
                           R"([{"name":"SVAL","layout":"RE","type":"r","dims":[2,2],"values":)" +
                               har_test::json_reals(values) +
                               R"(},{"name":"ALLZ","layout":"RE","type":"r","dims":[4],"values":)" +
                               har_test::json_reals(std::vector<float>(4, 0.0f)) + "}]");
    struct condition {
        std::string closure, chosen, counts;
    };
    const std::vector<condition> cases = {
        {"exogenous pnum supf = ZERO value on file v.har header \"SVAL\" ;\nrest endogenous ;\n",
         "(The following components of 'supf' have been chosen to be exogenous :\n  1\n", "2 exog, 50 endog"},
        {"exogenous pnum supf = nonzero value on file v.har header \"SVAL\" ;\nrest endogenous ;\n",
         "(The following components of 'supf' have been chosen to be exogenous :\n  2-4\n", "4 exog, 48 endog"},
        {"exogenous pnum supf = Positive value on file v.har header \"SVAL\" ;\nrest endogenous ;\n",
         "(The following components of 'supf' have been chosen to be exogenous :\n  2\n", "2 exog, 50 endog"},
        {"endogenous supf = negative value on file v.har header \"SVAL\" ;\nrest exogenous ;\n",
         "(The following components of 'supf' have been chosen to be endogenous :\n  3\n", "51 exog, 1 endog"},
        {"exogenous pnum supf = nonzero value on file v.har header \"ALLZ\" ;\nrest endogenous ;\n",
         "\n  (No components of 'supf' set exogenous.)\n", "1 exog, 51 endog"},
    };
    for (const condition& c : cases) {
        SCOPED_TRACE(c.closure);
        const auto r = run("byvalues", command_file("byvalues", "euler", "1", shocks, "", c.closure));
        EXPECT_TRUE(contains(r.out, c.chosen)) << r.out;
        EXPECT_TRUE(contains(r.out, "    Current closure : " + c.counts + ".\n")) << r.out;
    }
}

// A NaN among the values is neither positive nor negative, and choosing by them leaves the
// run's arithmetic clean: the run completes with the results of the same closure given by
// component numbers.
TEST_F(trade_run, closure_by_values_with_a_nan_completes_as_by_component_numbers) {
    har_test::oracle_write(dir.str(), "cv.har",
                           R"([{"name":"SVAL","layout":"RE","type":"r","dims":[2,2],"values":)" +
                               har_test::json_reals({0.0f, 1.5f, std::nanf(""), -2.0f}) + "}]");
    const std::string numbers = "exogenous pnum supf 1 3 4 ;\nexogenous supf 2 ;\nrest endogenous ;\n";
    const results expected = solved("numbers", command_file("numbers", "euler", "1", shocks, "", numbers));
    ASSERT_FALSE(expected.empty());
    struct condition {
        std::string word, by_numbers, chosen;
    };
    for (const condition& c : {condition{"positive", "1 3 4", "2"}, condition{"negative", "1 2 3", "4"}}) {
        SCOPED_TRACE(c.word);
        const std::string closure = "exogenous pnum supf " + c.by_numbers + " ;\nexogenous supf = " + c.word +
                                    " value on file cv.har header \"SVAL\" ;\nrest endogenous ;\n";
        const auto r = run("nan", command_file("nan", "euler", "1", shocks, "", closure));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "Arithmetic problem")) << r.out;
        EXPECT_TRUE(contains(r.out, "(The following components of 'supf' have been chosen to be exogenous :\n  " +
                                        c.chosen + "\n"))
            << r.out;
        EXPECT_EQ(results_of(headers("nan.sl4")), expected);
    }
}

// A run that starts from the Equations file, the SLC file and the LU file of an earlier run
// repeats its results bit for bit, in either style: the SLC file is a header-array file in
// both, and its XXWT says so, so that the later run reads it as its BCV file.
TEST_F(trade_run, a_run_from_the_saved_equations_slc_and_lu_files_repeats_the_results_in_either_style) {
    for (const std::string style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        const std::vector<std::string> words = style == "4b" ? std::vector<std::string>{"-deb=184"}
                                                             : std::vector<std::string>{};
        const std::string saved = "first" + style;
        const auto base = run(saved,
                              command_file(saved, "euler", "1", shocks,
                                           "equations file = " + saved + " ;\nsave LU file " + saved + " ;\n"),
                              words);
        ASSERT_EQ(base.exit_status, 0) << base.out;
        const auto slc = headers(saved + ".slc");
        EXPECT_TRUE(slc.contains("XXWT") && slc.at("XXWT").values == std::vector<std::string>{"\"ha\""});

        const std::string name = "again" + style;
        const auto r = run(name,
                           command_file(name, "euler", "1", shocks,
                                        "use equations file " + saved + " ;\nuse slc file " + saved +
                                            " ;\nuse lu file " + saved + " ;\n",
                                        ""),
                           words);
        ASSERT_EQ(r.exit_status, 0) << r.out;
        for (const char* line : {" (Using existing SLC file '", "(Reading pre-sim values from the old SLC file.)",
                                 "   (Old LU decomposition read.)\n"}) {
            EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        }
        if (style == "ha") {
            EXPECT_EQ(headers(name + ".sl4").at("CUMS").reals(), headers(saved + ".sl4").at("CUMS").reals());
        } else {
            const auto cums = [this](const std::string& run_name) {
                return test_support::reals_after(test_support::framed_records(dir.file(run_name + ".sl4")), "CUMS", 49);
            };
            EXPECT_EQ(cums(saved).size(), 49u);
            EXPECT_EQ(cums(name), cums(saved));
        }
    }
}

// The files of a run whose Command file added a set and a subset hold more of both than the
// model: a later run from them takes the file's sets and subsets (it ended as an internal
// error, the subset count left at the model's) and repeats the results.
TEST_F(trade_run, a_run_from_the_files_of_a_run_with_extra_sets_takes_their_subsets) {
    const std::string extras = "xset SOME # some wares # (grain, cloth) ;\nxsubset SOME is subset of WARE ;\n";
    const auto base = run("extras", command_file("extras", "euler", "1", shocks, extras + "equations file = extras ;\n"));
    ASSERT_EQ(base.exit_status, 0) << base.out;
    const auto r = run("again", command_file("again", "euler", "1", shocks,
                                             "use equations file extras ;\nuse slc file extras ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "(Reading pre-sim values from the old SLC file.)")) << r.out;
    EXPECT_EQ(headers("again.sl4").at("CUMS").reals(), headers("extras.sl4").at("CUMS").reals());
}

// A run from the Equations, SLC and LU files that an earlier run saved reads the old
// factorisation instead of making one, in either file style, and repeats the earlier run's
// updated data bit for bit. The pivot threshold of the factors comes with them: the later
// run takes it from the file, whatever its own Command file says.
TEST_F(trade_run, a_run_from_saved_equations_and_lu_files_repeats_it_in_either_style) {
    for (const std::string style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        const std::vector<std::string> words = style == "4b" ? std::vector<std::string>{"-deb=184"}
                                                             : std::vector<std::string>{};
        const std::string saved = "factors" + style, again = "again" + style;
        const std::string scaled = "scale equations = yes ;\n";
        const auto base = run(saved,
                              command_file(saved, "euler", "1", shocks,
                                           scaled + "equations file = " + saved + " ;\nsave LU file " + saved +
                                               " ;\nPivot parameter = 0.5 ;\n"),
                              words);
        ASSERT_EQ(base.exit_status, 0) << base.out;
        EXPECT_TRUE(contains(base.out, "(Value of Pivot parameter U to be used is  0.5000000.)")) << base.out;
        const auto r = run(again,
                           command_file(again, "euler", "1", shocks,
                                        scaled + "use equations file " + saved + " ;\nuse slc file " + saved + " ;\n",
                                        "use LU file " + saved + " ;\nPivot parameter = 0.2 ;\n"),
                           words);
        ASSERT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, "\n  Value of U from old LU file is 0.5000000\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "(Value of Pivot parameter U to be used is  0.5000000.)")) << r.out;
        EXPECT_TRUE(contains(r.out, "\n   (Old LU decomposition read.)\n   (Equations are scaled.)\n")) << r.out;
        const auto ub = headers(saved + "-upd.har"), ua = headers(again + "-upd.har");
        for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV"}) {
            EXPECT_EQ(ua.at(header).reals(), ub.at(header).reals()) << header;
        }
    }
}

// A Solution file in block records (debug option 184) holds the backsolved variables beside
// the condensed ones, so it cannot give the condensed model its closure: the refusal names
// the option, not files of an old release.
TEST_F(trade_run, a_block_record_solution_file_is_refused_as_a_closure_naming_the_option) {
    const std::vector<std::string> words{"-deb=184"};
    const auto base = run("blocks", command_file("blocks", "euler", "1", shocks), words);
    ASSERT_EQ(base.exit_status, 0) << base.out;
    const auto r = run("fromblocks", command_file("fromblocks", "euler", "1", shocks, "",
                                                  "take closure from solution file blocks ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    for (const std::string& line : std::vector<std::string>{
             "  [Note that a Solution file written with debug option 184 containing solutions for\n   variables which "
             "are backsolved for cannot be used\n    to specify a closure for the associated condensed model:\n    "
             "take the closure from a Solution file written without that option.]\n",
             "(E-Inappropriate closure)"}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out, "pre-Release")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("fromblocks.sl4")));
}

// An LU file whose count of factor values was damaged (none, or more than a matrix of the
// model's order can need) is refused when a run would use it, before anything is allocated
// for it: exit status 1 and no Solution file.
TEST_F(trade_run, a_damaged_lu_file_is_refused_by_the_run_that_uses_it) {
    const std::vector<std::string> words{"-deb=184"};
    const auto base = run("good", command_file("good", "euler", "1", shocks,
                                               "equations file = good ;\nsave LU file good ;\n"),
                          words);
    ASSERT_EQ(base.exit_status, 0) << base.out;
    const std::string saved = test_support::read_file(dir.file("good.lu4"));
    for (const int32_t count : {0, 2000000000}) {
        SCOPED_TRACE(count);
        std::string bytes = saved;
        // The record after the marker: four blanks, then the count.
        test_support::set_word(bytes, test_support::body_after_record(bytes, "LU48") + 4, count);
        std::ofstream(dir.file("bad.lu4"), std::ios::binary | std::ios::trunc) << bytes;
        fs::remove(dir.file("again.sl4"));
        const auto r = run("again",
                           command_file("again", "euler", "1", shocks,
                                        "use equations file good ;\nuse slc file good ;\n", "use LU file bad ;\n"),
                           words);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& line : std::vector<std::string>{"%% Cannot use the LU decomposition on the LU file",
                                       "(It holds " + std::to_string(count) + " factor values for ",
                                       "(E-Damaged LU file)"}) {
            EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        }
        EXPECT_FALSE(fs::exists(dir.file("again.sl4")));
    }
}

}  // namespace
