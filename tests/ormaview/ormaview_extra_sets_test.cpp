// Extra SET statements of the Command file in the view program: an intertemporal set runs
// through the preliminary pass, a set of neither size nor elements and a set expression
// that cannot be formed are refused where they stand in the Command file (status 1) and the
// directory is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/directory_listing.h"
#include "support/scratch_dir.h"
#include "view_database.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The Command file's statements before the extra one: it is statement number 4.
const std::string inputs = "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\n";

class ormaview_extra_sets : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override {
        const view_test::database d = view_test::small_database();
        view_test::write_files(d, dir.str());
    }

    test_support::child_result run(const std::string& cmf) {
        std::ofstream(dir.file("run.cmf")) << cmf;
        return test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
    }
};

TEST_F(ormaview_extra_sets, an_intertemporal_set_gets_its_names_in_the_preliminary_pass) {
    for (const char* debug : {"", "debug options = 258 ;\n"}) {
        SCOPED_TRACE(debug);
        fs::remove(dir.file("view.har"));
        const auto r = run(inputs + "xset (intertemporal) tt (p[0] - p[10]) ;\n" + debug);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "not consistent")) << r.out;
        EXPECT_TRUE(contains(r.out, "Set 'tt'")) << r.out;
        EXPECT_TRUE(contains(r.out, "[Set has size 11.]")) << r.out;
        EXPECT_TRUE(fs::exists(dir.file("view.har")));
    }
}

// The elements of a product of two sets whose names are too long to be joined: both factors
// are coded (the set's initial and the element's number, then as much of the name as fits),
// six characters for the first and five for the second.
TEST_F(ormaview_extra_sets, a_product_of_two_sets_of_long_names_codes_both_factors) {
    const auto r = run(inputs + "xset AA (abcdefghij1, abcdefghij2) ;\nxset BB (klmnopq1, klmnopq2) ;\n"
                                "xset PP = AA x BB ;\nxfile (new) PSET ;\nfile PSET = pset.har ;\n"
                                "xwrite (set) PP to file PSET header \"PPPP\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = har_test::headers_of(dir.str(), "pset.har");
    ASSERT_TRUE(h.contains("PPPP")) << r.out;
    EXPECT_EQ(h.at("PPPP").texts(), (std::vector<std::string>{"A1abcd_B1klm", "A2abcd_B1klm", "A1abcd_B2klm",
                                                               "A2abcd_B2klm"}));
}

// An extra SUBSET statement whose small set is intertemporal runs as an intertemporal subset
// when the extra statements are replayed.
TEST_F(ormaview_extra_sets, an_intertemporal_subset_of_an_extra_set_runs) {
    const auto r = run(inputs + "xset (intertemporal) tt (p[0] - p[10]) ;\nxset (intertemporal) t2 (p[2] - p[5]) ;\n"
                                "xsubset t2 is subset of tt ;\n");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Set 't2'")) << r.out;
    EXPECT_TRUE(contains(r.out, "'t2' as a subset of 'tt'")) << r.out;
    EXPECT_TRUE(fs::exists(dir.file("view.har")));
}

// The set is worked out while the Command file is checked; the run-time SET statement
// works it out again (under debug option 258 both by hashing and by linear search; under 211
// from working stacks of two entries, which grow as the expressions need). A copy of a set, a
// range of numbered names and an expression led by an element are sets too.
TEST_F(ormaview_extra_sets, an_expression_over_stored_sets_is_worked_out_at_once) {
    for (const char* debug : {"", "debug options = 258 ;\n", "debug options = 211 ;\n"}) {
        SCOPED_TRACE(debug);
        fs::remove(dir.file("view.har"));
        const auto r = run(inputs +
                           "xset ALLUSES = SALEUSES UNION FINALUSE ;\nxset BOTHUSES = SALEUSES INTERSECT FINALUSE ;\n"
                           "xset ONLYSALE = SALEUSES \\ FINALUSE ;\nxset NOTSALE = ALLUSES - SALEUSES ;\n"
                           "xset ALLTWO = ONLYSALE + FINALUSE ;\nxset SAMEUSES = SALEUSES ;\n"
                           "xset NUMBERED (n08 - n12) ;\nxset WITHSTATE = \"state\" UNION FINALUSE ;\n"
                           "xset NESTED = SALEUSES UNION (FINALUSE INTERSECT (SALEUSES UNION FINALUSE)) ;\n" + debug);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        for (const char* set_and_size : {"Set 'ALLUSES'\n   [Set has size 10.]", "Set 'BOTHUSES'\n   [Set has size 1.]",
                                         "Set 'ONLYSALE'\n   [Set has size 2.]", "Set 'NOTSALE'\n   [Set has size 7.]",
                                         "Set 'ALLTWO'\n   [Set has size 10.]",
                                         "Set 'SAMEUSES'\n   [Set has size 3.]",
                                         "Set 'NUMBERED'\n   [Set has size 5.]",
                                         "Set 'WITHSTATE'\n   [Set has size 8.]",
                                         "Set 'NESTED'\n   [Set has size 10.]"}) {
            EXPECT_TRUE(contains(r.out, set_and_size)) << set_and_size << "\n" << r.out;
        }
        EXPECT_TRUE(fs::exists(dir.file("view.har")));
    }
}

struct refused_case {
    const char* statement;
    std::vector<std::string> messages;
};

TEST_F(ormaview_extra_sets, refused_statements_are_reported_at_their_place) {
    const refused_case cases[] = {
        {"xset NEWNAME ;", {"  xset NEWNAME ;\n               ?", "character number 14.",
                            "Looking for information, 'MAXIMUM', 'SIZE' or '('."}},
        {"xset NEWNAME #Some uses# ;", {"character number 26.", "Expecting 'MAXIMUM', 'SIZE' or '('."}},
        {"xset BADU = SALEUSES + FINALUSE ;",
         {"character number 33.", " Problem forming disjoint union of sets \"SALEUSES\" and \"FINALUSE\"",
          "  since element \"state\" is in both sets.", " Maybe use operator \"UNION\" here instead of \"+\"?"}},
        {"xset BADC = GDPPARTS - FINALUSE ;",
         {" Problem forming complement of set \"FINALUSE\" in \"GDPPARTS\"",
          "  since element \"state\" is in first set above but not in second."}},
        {"xset BADE = (SALEUSES UNION COLSTATE) + FINALUSE ;",
         {" Problem forming disjoint union of expressions", "<(SALEUSESuCOLSTATE)> and", "<FINALUSE>"}},
        {"xset BACKWARDS (c7 - c3) ;",
         {"  xset BACKWARDS (c7 - c3) ;\n                     ?",
          " After the common stem, expected first integer to be less than the second."}},
        {"xset STEMLESS (c1 - d5) ;", {" Element names before and after this have no common stem."}},
        // The statement is shown with its "<=" whole, as it was written.
        {"xset LOWS = (all,u,LANDS: SAVING(u)<=0) ;",
         {"  xset LOWS = (all,u,LANDS: SAVING(u)<=0) ;\n            ?", "character number 11.",
          "At present, sets defined by a condition are not"}},
        // A ranked set adds its implied subsets when the ranking's name is read; a token other
        // than ";" after it leaves the statement without them.
        {"xset RK = LANDS ranked up by SAVING(LANDS) ;",
         {"  xset RK = LANDS ranked up by SAVING(LANDS) ;\n                                     ?",
          "character number 36.", "Expecting \";\" to end a SET statement."}},
        {"xset RK = LANDS ranked down by SAVING next ;", {"character number 39.", "Expecting \";\" to end a SET statement."}},
    };
    for (const char* debug : {"", "debug options = 258 ;\n"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.statement) + " " + debug);
            std::ofstream(dir.file("run.cmf")) << inputs + c.statement + "\n" + debug;
            const auto before = test_support::listing(dir.path());
            const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
            EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
            EXPECT_TRUE(contains(r.out, "error in Command file statement number 4 near")) << r.out;
            for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
            EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
            EXPECT_FALSE(contains(r.out, "E-Sets not disjoint")) << r.out;
            EXPECT_FALSE(contains(r.out, "E-Unexpected TYPE")) << r.out;
            EXPECT_FALSE(contains(r.out, "E-Must not increase NUMST/SS/IG if KVOK is false")) << r.out;
            EXPECT_EQ(test_support::listing(dir.path()), before);
        }
    }
}

// SUBSET statements, and a set expression over an intertemporal set, refused at their place
// after the sets they use; the directory is left as it was.
TEST_F(ormaview_extra_sets, refused_statements_over_earlier_sets_are_reported_at_their_place) {
    const struct {
        const char* sets;  // statements before, each one more statement number
        const char* statement;
        int number;
        std::vector<std::string> messages;
    } cases[] = {
        {"", "xsubset LANDS is subset of ;", 4, {" Expecting name of the big set."}},
        {"xset (intertemporal) tt (p[0] - p[10]) ;\n", "xsubset tt is subset of LANDS ;", 5,
         {" Set tt has intertemporal elements and set LANDS does not have intertemporal elements."}},
        {"xset (intertemporal) t1 (p[0] - p[10]) ;\nxset (intertemporal) t2 (p[2] - p[10]) ;\n",
         "xsubset t1 is subset of t2 ;", 6, {" The first element of 't1' is not in 't2'."}},
        {"xset (intertemporal) tt (p[0] - p[10]) ;\n", "xset MIXED = tt UNION LANDS ;", 5,
         {" Intertemporal sets are not allowed in SET statements"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::ofstream(dir.file("run.cmf")) << inputs + c.sets + c.statement + "\n";
        const auto before = test_support::listing(dir.path());
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "error in Command file statement number " + std::to_string(c.number) + " near"))
            << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
        EXPECT_EQ(test_support::listing(dir.path()), before);
    }
}

// An expression may have 500 terms. Operands and operators alternate and brackets come in
// pairs, so the longest one has 499 and forms its set; one of 501 is the user's error at the
// place of its 501st term, after the line of the count and the line naming the statement and
// the limit, and leaves the directory as it was.
TEST_F(ormaview_extra_sets, the_501st_term_of_an_expression_is_the_users_error_at_its_place) {
    std::string unions;  // 249 more operands, ten to a line: 499 terms
    for (int k = 1; k <= 249; ++k) unions += (k % 10 == 0 ? "\n UNION SALEUSES" : " UNION SALEUSES");
    const auto at_limit = run(inputs + "xset MANYUSES = SALEUSES" + unions + " ;\n");
    EXPECT_EQ(at_limit.exit_status, 0) << at_limit.out << at_limit.err;
    EXPECT_TRUE(contains(at_limit.out, "Set 'MANYUSES'")) << at_limit.out;
    EXPECT_FALSE(contains(at_limit.out, "MaxTermsExpression")) << at_limit.out;
    fs::remove(dir.file("view.har"));
    const struct {
        std::string expression;
        const char* stop;
    } cases[] = {
        {"SALEUSES" + unions + " UNION SALEUSES", "E-MaxTermsExpression is too small [4]"},
        {"SALEUSES" + unions + " UNION \"state\"", "E-MaxTermsExpression is too small [3]"},
        {"SALEUSES" + unions + " UNION (SALEUSES)", "E-MaxTermsExpression is too small [2]"},
        {"(SALEUSES" + unions + " UNION SALEUSES)", "E-MaxTermsExpression is too small [5]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        std::ofstream(dir.file("run.cmf")) << inputs + "xset MANYUSES = " + c.expression + " ;\n";
        const auto before = test_support::listing(dir.path());
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "NTermsExpression=501, MaxTermsExpression=500")) << r.out;
        EXPECT_TRUE(contains(r.out, "%% Command file statement number 4: a set expression may have at most 500 "
                                    "terms (sets, elements, operators and brackets)."))
            << r.out;
        EXPECT_TRUE(contains(r.out, c.stop)) << r.out;
        EXPECT_FALSE(contains(r.out, "INTERNAL")) << r.out;
        EXPECT_EQ(test_support::listing(dir.path()), before);
    }
}

// The test of "S1 - S3" follows chains of SUBSET statements as deep as they go: from the
// bottom of a chain of 202 sets, 201 statements deep, the search that finds no way to LANDS
// ends at the statement as the user's semantic error (status 1), where it stopped as an
// internal error past 200 levels; the difference over the whole chain is formed.
TEST_F(ormaview_extra_sets, a_difference_follows_a_chain_of_subsets_past_200_statements) {
    std::string chain;
    for (int k = 1; k <= 202; ++k) chain += "xset CH" + std::to_string(k) + " (a) ;\n";
    for (int k = 1; k < 202; ++k) {
        chain += "xsubset CH" + std::to_string(k) + " is subset of CH" + std::to_string(k + 1) + " ;\n";
    }
    const auto r = run(inputs + chain + "xset DIFF = CH202 - CH1 ;\nxset NOTDIFF = LANDS - CH1 ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Set 'CH1' is not a subset of set 'LANDS'.")) << r.out;
    EXPECT_FALSE(contains(r.out, "is not a subset of set 'CH202'")) << r.out;
    EXPECT_FALSE(contains(r.out, "MSSDEC")) << r.out;
    EXPECT_FALSE(contains(r.out, "INTERNAL")) << r.out;
}

// A subset implied along a chain of SUBSET statements is composed from the chain's maps when
// debug option 243 asks for it: a chain of 202 sets, 201 statements deep, is composed whole,
// where the composition's fixed 200 levels stopped the run as an internal error.
TEST_F(ormaview_extra_sets, a_subset_is_composed_along_a_chain_past_200_statements) {
    std::string chain;
    for (int k = 1; k <= 202; ++k) chain += "xset CH" + std::to_string(k) + " (a) ;\n";
    for (int k = 1; k < 202; ++k) {
        chain += "xsubset CH" + std::to_string(k) + " is subset of CH" + std::to_string(k + 1) + " ;\n";
    }
    const auto r = run(inputs + chain + "debug options = 243 ;\n");
    EXPECT_EQ(r.exit_status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
    EXPECT_TRUE(contains(r.out, "'CH1' as a subset of 'CH202'")) << r.out.substr(0, 3000);
    EXPECT_FALSE(contains(r.out, "Parameter value problem")) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_TRUE(fs::exists(dir.file("view.har")));
}

// Two pairs of a product whose names join alike are refused at the statement, and the
// statements after it are still checked.
TEST_F(ormaview_extra_sets, a_product_whose_pairs_join_to_one_name_is_refused_at_its_statement) {
    const auto r = run(inputs + "xset SIDEA (a_b, a) ;\nxset SIDEB (c, b_c) ;\nxset SIDES = SIDEA x SIDEB ;\n"
                                "xset NEWNAME ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const char* m : {"error in Command file statement number 6 near",
                          " Cannot give distinct names to the elements of product set 'SIDES'.",
                          "  Pairs (a_b, c) and (a, b_c) would both be named 'a_b_c'.",
                          "error in Command file statement number 7 near",
                          "(E-Errors found in \"extra\" statements on Command file)"}) {
        EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out, "E-Product element names not distinct")) << r.out;
}

// Names that extra statements introduce obey the rules of the model's own names: a set or a
// logical file begins with a letter and has at most 12 or 20 characters, an element begins
// with a letter, has at most 12 characters and holds no quote, "!" or brackets.
TEST_F(ormaview_extra_sets, names_that_break_the_naming_rules_are_refused_at_their_statement) {
    const refused_case cases[] = {
        {"xset 1NEW (a1, a2) ;", {"Set names must begin with a letter."}},
        {"xset ABCDEFGHIJKLM (a1, a2) ;", {"Set names are restricted to 12 characters."}},
        {"xset NEWSET (a1, 2a) ;", {"Set element names must begin with a letter."}},
        {"xset NEWSET (a1, abcdefghijklm) ;", {"Set element names are restricted to 12 characters."}},
        {"xfile (new) 9OUT = other.har ;", {"Logical file names must begin with a letter."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::ofstream(dir.file("run.cmf")) << inputs + c.statement + "\n";
        const auto before = test_support::listing(dir.path());
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "error in Command file statement number 4 near")) << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
        EXPECT_EQ(test_support::listing(dir.path()), before);
    }
}

// An operand too long for the 2048 characters its text was once held in: the failed disjoint
// union is reported at its statement with the whole operand, where the run ended as an
// internal error ("E-ThisExpression not long enough") while the report was written.
TEST_F(ormaview_extra_sets, a_failed_operation_on_a_long_operand_is_reported_in_full) {
    std::string left = "(LONGSETNAME1";
    for (int k = 1; k < 170; ++k) left += " union\nLONGSETNAME1";
    left += ")";
    const auto r = run(inputs + "xset LONGSETNAME1 (e1, e2) ;\nxset BIGONE = " + left + " + LONGSETNAME1 ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    std::string text = "(LONGSETNAME1";
    for (int k = 1; k < 170; ++k) text += "uLONGSETNAME1";
    EXPECT_TRUE(contains(r.out, " Problem forming disjoint union of expressions")) << r.out;
    EXPECT_TRUE(contains(r.out, text + ")>")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// An intertemporal set equal to LANDS (east, west, north), whose names are known only when
// the run reads them, declared a subset of one of listed names that lacks one of them: the
// run ends as the user's error naming the name, where it ended as an internal error.
TEST_F(ormaview_extra_sets, an_intertemporal_subset_of_names_read_at_run_time_that_fails_is_refused) {
    struct row {
        std::string big, missing, text;
    };
    const std::vector<row> rows = {
        {"(a1, a2, a3)", "east", "(E-Element not found)"},
        {"(east, zz)", "west", "(E-Expected element not found)"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.text);
        const auto r = run(inputs + "xset (intertemporal) BB " + c.big +
                           " ;\nxset (intertemporal) PP = LANDS ;\nxsubset PP is subset of BB ;\n");
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " Intertemporal set 'PP' is not a subset of intertemporal set 'BB': its element '" +
                                        c.missing + "' is not in it."))
            << r.out;
        EXPECT_TRUE(contains(r.out, c.text)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

}  // namespace
