// The Condensation Information file: the status tables and the matching of variables to
// equations, read back line by line.
#include "simfiles/condensation_information.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/axt_reader_stores.h"
#include "support/child.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using texts = std::vector<std::string>;
using namespace condensation_information;

// The letter decides both the text and the place in the table, and its case matters: "c" is in the
// condensed system, "b" is backsolved, "B" and "s" are substituted out, "o" is omitted.
struct var {
    std::string name;
    int32_t size;
    std::string status;
    std::string label = "";
};
// Equations have letters of their own: "c" stays in the condensed system, "e" is eliminated, "b"
// is used for backsolving. The default suits the tests that are about matching.
struct eq {
    std::string name;
    int32_t rows;
    std::string status = "c";
};

// Each variable has one argument set of its own, whose size is the variable's size.
class CondensationInformation : public run_state::dir_test {
protected:
    void model(const std::vector<var>& vs, const std::vector<eq>& es) {
        auto& m = mrmgcom1::vars();
        const auto n = static_cast<int32_t>(vs.size());
        m.numvc = m.mmnvc = n;
        m.numst = m.mmnst = n;
        // Everything is emptied first, because the rows are appended below and a test may call
        // model() more than once.
        m.vcnam.assign(0, {}), m.vclb.assign(0, {}), m.vcstat.assign(0, {}), m.ncp.assign(0, {}), m.ssz.assign(0, {}), m.stnam.assign(0, {});
        m.vcnind.assign(0, {}), m.vcstnp.assign(0, {}), m.vcstn.assign(0, {});
        for (int32_t i = 1; i <= n; ++i) {
            const var& v = vs[i - 1];
            m.vcnam.store().push_back(fixed::make(v.name, 15));
            m.vclb.store().push_back(fixed::make(v.label, 80));
            m.vcstat.store().push_back(v.status);
            m.ncp.store().push_back(v.size);
            m.ssz.store().push_back(v.size);
            m.stnam.store().push_back(fixed::make("S" + std::to_string(i), 12));
            // One argument for each variable, pointing through vcstnp and vcstn to the set with
            // the variable's own number. As ssz and ncp get the same v.size, the size from the set
            // agrees with the number of components.
            m.vcnind.store().push_back(1);
            m.vcstnp.store().push_back(i);
            m.vcstn.store().push_back(i);
        }
        // One entry more than there are variables, with no arguments. It must come after the loop,
        // so that the entries of the variables keep their numbers.
        m.vcnind.store().push_back(0);
        m.nvcstn = m.dvcstn = n;
        m.numeq = m.mmneq = static_cast<int32_t>(es.size());
        m.eqnam.assign(0, {}), m.neq.assign(0, {}), m.eqstat.assign(0, {});
        for (const eq& e : es) {
            m.eqnam.store().push_back(fixed::make(e.name, 20));
            m.neq.store().push_back(e.rows);
            m.eqstat.store().push_back(e.status);
        }
    }
    run_state::outcome write(const std::string& file = "run.cdi") {
        // The arguments are taken from the tables at the time of the call, so a test can still
        // change the tables between model() and write().
        const auto& m = mrmgcom1::vars();
        return run_state::run([&] {
            mgcnsi(file, m.mmnvc, m.numvc, m.vcnam.store(), m.ncp.store(), m.vcstat.store(), m.mmneq, m.numeq,
                   m.eqnam.store(), m.neq.store(), m.eqstat.store(), errmes);
        });
    }
    texts lines(const std::string& file = "run.cdi") { return test_support::lines_of(test_support::read_file(file)); }
    // The lines after the one that begins with `from` up to (not including) the next one
    // that begins with `to`.
    texts between(const std::string& from, const std::string& to) {
        texts out;
        bool in = false;
        for (const auto& l : lines()) {
            // The end is tested before a line is kept and the start after it, so neither of the
            // two marking lines is returned. An empty `to` runs on to the end of the file, and a
            // start that never comes gives an empty list.
            if (in && !to.empty() && l.rfind(to, 0) == 0) break;
            if (in) out.push_back(l);
            if (l.rfind(from, 0) == 0) in = true;
        }
        return out;
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(CondensationInformation, StatusTablesAndCountsOfComponents) {
    // The sums leave out whatever is not "c": equations 10 + 20 + 5 = 35, variables 10 + 4 = 14,
    // and wb alone makes the 6 from backsolving. Sizes fall only within each group, so E_wb with
    // 30 rows stands below E_ws with 5, in brackets, as it is outside the condensed system.
    model({{"pr", 10, "c"}, {"qx", 4, "c"}, {"wb", 6, "b"}, {"zs", 8, "B"}, {"om", 3, "o"}, {"ys", 2, "s"}},
          {{"E_pr", 10}, {"E_qx", 20}, {"E_ws", 5}, {"E_zz", 7, "e"}, {"E_wb", 30, "b"}});
    const auto o = write();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "Number of equations in condensed system is 35")) << o.out;
    EXPECT_TRUE(contains(o.out, "Number of variables in condensed system is 14")) << o.out;
    EXPECT_TRUE(contains(o.out, "Number of extra variables from backsolving is 6")) << o.out;
    EXPECT_TRUE(contains(o.out, "Condensation Information file is")) << o.out;
    const texts all = lines();
    const texts expected_top{
        std::string(52, '='),
        "Final status of Equations (in decreasing size order)",
        std::string(52, '='),
        "      Equation name   |   Size     | Status of equation",
        "----------------------|------------|--------------------",
        " E_qx                 |         20 |In condensed system",
        " E_pr                 |         10 |In condensed system",
        " E_ws                 |          5 |In condensed system",
        " E_wb                 |[        30]|Used for BACKSOLVING",
        " E_zz                 |[         7]|ELIMINATED from system",
        "",
        " Number of equations in condensed system is 35",
        std::string(46, '='),
        "Status of Variables (in decreasing size order)",
        std::string(46, '='),
        "    Variable     |  Size      | Status of variable",
        "-----------------|------------|--------------------",
        " pr              |         10 | In condensed system",
        " qx              |          4 | In condensed system",
        " zs              |[         8]| SUBSTITUTED out",
        " wb              |[         6]| BACKSOLVED for",
        " om              |[         3]| OMITTED",
        " ys              |[         2]| SUBSTITUTED out",
        "",
        "",
        " Number of variables in condensed system is 14",
        " Number of extra variables from backsolving is 6",
        " ",
    };
    // The check on the length comes first because the next line builds an iterator that far into
    // the list.
    ASSERT_GE(all.size(), expected_top.size());
    EXPECT_EQ(texts(all.begin(), all.begin() + std::ssize(expected_top)), expected_top);
}

TEST_F(CondensationInformation, NoBacksolvingLineWithoutBacksolvedVariables) {
    // zs has the capital "B", which means substituted out. It must not be taken for a backsolved
    // variable, or the extra line would appear.
    model({{"pr", 10, "c"}, {"zs", 8, "B"}}, {{"E_pr", 10}});
    ASSERT_EQ(write().status, -1);
    for (const auto& l : lines()) EXPECT_FALSE(contains(l, "backsolving")) << l;
}

TEST_F(CondensationInformation, InvalidStatusLettersEndTheRun) {
    struct row {
        std::string vstat, estat, message;
    };
    for (const row& r : std::vector<row>{{"c", "x", "E-Invalid equation status value: x"},
                                         {"q", "c", "E-Invalid variable status value: q"}}) {
        SCOPED_TRACE(r.message);
        // The fixture is set up again for each row, since the row before ended the run and left
        // its settings behind.
        SetUp();
        errmes = fixed::blanks(70);
        model({{"pr", 10, r.vstat}}, {{"E_pr", 10, r.estat}});
        const auto o = write();
        EXPECT_NE(o.status, -1);
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
    }
}

TEST_F(CondensationInformation, AFileThatCannotBeCreatedEndsTheRun) {
    model({{"pr", 10, "c"}}, {{"E_pr", 10}});
    const auto o = write("no/such/dir/run.cdi");
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "E-Unable to open Condensation Info file")) << o.out;
}

TEST_F(CondensationInformation, LooseGroupsOfNineAndTenEquations) {
    // The total goes from one digit to two between these sizes, and E_pfa10 has a longer name than
    // the rest, so the columns are checked on both sides of the change. Each equation has one row,
    // and n of them add up to the size of pfa.
    for (const int n : {9, 10}) {
        SCOPED_TRACE(n);
        SetUp();
        std::vector<eq> es;
        for (int i = 1; i <= n; ++i) es.push_back({"E_pfa" + std::to_string(i), 1});
        model({{"pfa", n, "c"}}, es);
        ASSERT_EQ(write().status, -1);
        // The blank before the "=" signs is part of this heading. Other headings, such as that of
        // the direct matches, begin at the margin, and between() compares from the first
        // character.
        texts loose = between(" ======== Loosely", " Found ");
        // blank, head, rule, then the group.
        ASSERT_GE(loose.size(), 3u + n);
        const std::string size = n == 9 ? "    9" : "   10";
        EXPECT_EQ(loose[3], " " + fixed::make("pfa", 15) + size + "  " + fixed::make("E_pfa1", 15) + "    1");
        for (int i = 2; i <= n; ++i) {
            EXPECT_EQ(loose[2 + i], fixed::trim(std::string(23, ' ') + fixed::make("E_pfa" + std::to_string(i), 15) +
                                                "    1"));
        }
        EXPECT_EQ(loose[3 + n], " Var size:      " + size + "  Equ total size:" + size);
        EXPECT_EQ(loose[4 + n], "");
        EXPECT_TRUE(contains(lines().back(), "Rest endogenous; ! end of automatic closure"));
    }
}

TEST_F(CondensationInformation, GroupsOfOneAndLongestNamesFirst) {
    // qfa takes E_qfa1 before qf can; qf's E_qf1 of another size is a group of one that differs.
    model({{"qf", 2, "c"}, {"qfa", 3, "c"}}, {{"E_qf1", 4}, {"E_qfa1", 3}});
    ASSERT_EQ(write().status, -1);
    const texts loose = between(" ======== Loosely", " Found ");
    EXPECT_EQ(loose, (texts{"", " Linear Variable Size  Equation        Size",
                            " --------------- ----  --------        ----", " qfa                3  E_qfa1             3",
                            " qf                 2  E_qf1              4",
                            " Var size:          2  Equ total size:    4 DIFFERENT!", "", ""}));
    EXPECT_TRUE(contains(lines().back(), "a valid closure of the model."));
}

TEST_F(CondensationInformation, LevelsNameMatchesInTheSecondDirectSweep) {
    model({{"p", 4, "c"}, {"x", 1, "c", "  output level"}}, {{"E_P", 4}});
    auto& m = mrmgcom1::vars();
    m.numcs = m.mmncs = 2;
    m.csnam = {fixed::make("Q", 12), fixed::make("P", 12)};
    // The entries go by coefficient: Q has 0 and so no variable, P has 1 and so belongs to
    // variable 1, which is p. P is placed second, so that its number is not that of the variable.
    m.csdif = {0, 1};
    ASSERT_EQ(write().status, -1);
    const texts direct = between("======== Direct", " So far");
    EXPECT_EQ(direct, (texts{"", " Linear Variable Size  Equation        Size",
                             " --------------- ----  --------        ----", " p                  4  E_P                4",
                             ""}));
    const texts all = lines();
    ASSERT_GE(all.size(), 15u);
    // Fifteen lines reach back to the blank before the count of unmatched equations, so the whole
    // closing part is compared at once. The label of x loses its leading blanks on the way.
    const texts tail(all.end() - 15, all.end());
    EXPECT_EQ(tail, (texts{"", " Found 0 unmatched equations.", "", "======== Unmatched Variables: maybe exogenous", "",
                           "ALL equations were matched by name and size to variables.",
                           "Hence, the list below of unmatched variables may serve as",
                           "a valid closure of the model. It is formatted so that you",
                           "can paste it straight into your CMF file.", "",
                           "  Exogenous    ! Automatic closure generated at runtime",
                           "! Variable       Size      Description", " x             !     1 output level", " ;",
                           "Rest endogenous; ! end of automatic closure"}));
}

TEST(CondensationWritingRoutines, FormatTextsAndPrefixes) {
    struct fmt_row {
        std::string pattern;
        int32_t w;
        bool ok;
        std::string out;
    };
    for (const fmt_row& r : std::vector<fmt_row>{{"AAIA", 6, true, "(1x,A,A,I6,A)"},
                                                 {"AIAAIAAAAI", 5, true, "(1x,A,I5,A,A,I5,A,A,A,A,I5)"},
                                                 {"AAAAI", 12, true, "(1x,A,A,A,A,I12)"},
                                                 {"AI", 0, false, "E--MkFmt negative width ERROR"},
                                                 {"AI", -3, false, "E--MkFmt negative width ERROR"},
                                                 {"AXI", 5, false, "E--MkFmt ERROR AXI"}}) {
        SCOPED_TRACE(r.pattern);
        std::string out, errmes = fixed::blanks(70);
        EXPECT_EQ(mkfmt(r.pattern, out, r.w, errmes), r.ok);
        EXPECT_EQ(r.ok ? out : errmes, r.out);
    }
    struct eq_row {
        std::string in, out;
    };
    // E_ goes only from the start of a name, together with a "$" right after it, and only while
    // something is left: "E_$" keeps its "$" and "E_" stays whole. The name remains 20 characters
    // long with blanks at the end.
    for (const eq_row& r : std::vector<eq_row>{{"E_$dz", "dz"}, {"E_$", "$"}, {"E_pfa", "pfa"}, {"E_x", "x"},
                                               {"E_", "E_"}, {"F_x", "F_x"}, {"xE_y", "xE_y"}}) {
        SCOPED_TRACE(r.in);
        std::string n = fixed::make(r.in, 20);
        trunceq(n);
        EXPECT_EQ(n, fixed::make(r.out, 20));
    }
    std::string up, errmes = fixed::blanks(70);
    EXPECT_TRUE(mkupper("e_Qfa1", up, errmes));
    EXPECT_EQ(up, "E_QFA1");
}

TEST_F(CondensationInformation, ComplementaritiesAndUnmatchedEquationsSpoilTheClosure) {
    model({{"pr", 3, "c"}, {"$del_Comp", 2, "c"}, {"cv", 4, "c"}, {"dz", 2, "c"}},
          {{"E_pr", 3}, {"E_zz", 5}, {"E_ceq@L", 2}, {"E_cv", 4}, {"E_$del_Comp", 2}});
    auto& cp = pvcomp::vars();
    cp.numcp = cp.mmncp = 1;
    std::array<int32_t, pvcomp::descriptors> ints{};
    // The fourth number holds the number of the complementarity's variable, here 3, which is cv in
    // the model above. The order of the variables in model() and this number must be changed
    // together.
    ints[3] = 3;  // cv
    cp.cpint = {ints};
    // The letters ceq also occur in the equation name E_ceq@L, and the loop below demands that no
    // line of the matching part contains them.
    cp.cpchar = {fixed::make("xyzceq", pvcomp::text_length)};
    ASSERT_EQ(write().status, -1);
    const texts all = lines();
    // A rule of 54 signs opens the matching part. The status tables above have rules of 52 and 46,
    // which are too short to fit this start, so their lines, where cv is listed, are not searched.
    const texts matching = between(std::string(54, '='), "");
    for (const auto& l : matching) {
        EXPECT_FALSE(contains(l, "ceq") || l.starts_with(" cv ") || l.starts_with(" $del_Comp")) << l;
    }
    EXPECT_TRUE(contains(test_support::read_file("run.cdi"), "Some variables and equations generated automatically as\n"
                                                             "part of complementarities are also not listed below.\n"));
    // E_cv and E_$del_Comp take part; their variables do not.
    EXPECT_EQ(between(" ======== Unmatched Equations", " Found "),
              (texts{"", " Equation        Size", " --------------- ----", " E_zz               5",
                     " E_cv               4", " E_$del_Comp        2", ""}));
    // dz is unmatched and listed, without a closure around it.
    const texts tail(all.end() - 8, all.end());
    // With equations left over, the list has neither the "Exogenous" line before it nor the "Rest
    // endogenous" line after it, so it cannot be pasted as a closure.
    EXPECT_EQ(tail, (texts{" Found 3 unmatched equations.", "", "======== Unmatched Variables: maybe exogenous", "",
                           " 3 equations were NOT matched to variables.",
                           "Hence, the list below of unmatched variables will NOT be", "a valid closure of the model.",
                           " dz            !     2"}));
}

TEST_F(CondensationInformation, UnmatchedVariablesInOrderOfTheirFirstLettersAndWideSizes) {
    // The capital in Beta does not send it ahead of alf, as plain character order would. gone is
    // omitted from the condensed system and so is missing from the list. The model has no
    // equations at all, which leaves every remaining variable unmatched.
    model({{"zeta", 123456, "c", "last"}, {"Beta", 1, "c", "  second"}, {"alf", 2, "c", "first"}, {"gone", 9, "o"}},
          {});
    ASSERT_EQ(write().status, -1);
    const texts all = lines();
    // The six digits of 123456 do not fit the usual column of five, so the size columns grow by
    // two places, in this rule and in the list of the closure alike.
    EXPECT_EQ(between(" Linear Variable", "").front(), " ---------------   ----  --------          ----");
    const texts tail(all.end() - 7, all.end());
    EXPECT_EQ(tail, (texts{"  Exogenous    ! Automatic closure generated at runtime",
                           "! Variable         Size      Description", " alf           !       2 first",
                           " Beta          !       1 second", " zeta          !  123456 last", " ;",
                           "Rest endogenous; ! end of automatic closure"}));
}

}  // namespace
