/*
 * Checks the parser of subset statements: which relations it enters in the subset table, what it
 * reports for those it refuses, and when it stops the run. Each test passes the text after the
 * statement's word to subset(), which runs mrsss and collects its result, the messages and the
 * exit status. The sets, their element names and the subset table are shared state, so tests with
 * several statements either set numss back to 0 or build on the entries already made.
 */
#include "extra/subset_statement_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/units.h"
#include "extra/token_records.h"
#include "subsets_fixture.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using subsets_fixture::set_row;

// The numbers are positions in the table of sets, counted from 1, so the order must be that of
// make_sets in SetUp. A set added there in the middle has to be added here at the same place.
enum : int32_t { REG = 1, WORLD, PART, UNK, T1, T2, TF, TB, DUPS, ALLW };

class subset_test : public subsets_fixture::parser_test {
protected:
    void SetUp() override {
        subsets_fixture::parser_test::SetUp();
        make_sets({
            {"REG", "n", "f", {"A", "B", "C"}},
            {"WORLD", "n", "f", {"a", "b", "c", "d"}},
            {"PART", "n", "f", {"A", "X", "Y"}},
            {"UNK", "n", "u", {}},
            {"T1", "i", "i", {}},
            {"T2", "i", "i", {}},
            {"TF", "i", "f", {"T3", "T4", "T6"}},
            {"TB", "i", "f", {"T1", "T2", "T3", "T4", "T5", "T6"}},
            {"DUPS", "n", "f", {"a", "A"}},
            {"ALLW", "n", "f", {"A", "B", "C", "D", "E"}},
        });
        auto& m = mrmgcom1::vars();
        // The two texts differ only in case, and T1 must still be accepted as a subset of T2. The
        // bounds below give T1 the range 1 to 5 and T2 the range 0 to 10, so the relation holds in
        // one direction only.
        fixed::assign(m.stistm(T1), "t");
        fixed::assign(m.stistm(T2), "T");
        m.stisin(T1) = 1;
        m.stiein(T1) = 5;
        m.stisin(T2) = 0;
        m.stiein(T2) = 10;
        // Must come before the writes to entry 1 of the file arrays. The one file is named IN,
        // which the BY_NUMBERS statements below refer to in either case.
        mrmgcom1::allfl(1, errmes);
        m.numfl = 1;
        fixed::assign(m.fllnam(1), "IN");
        fixed::assign(m.fltyp(1), "old");
        fixed::assign(m.flfm(1), "h");
    }

    struct parsed {
        subset_statement::result out;
        std::string messages;  // what the Information file gained
        std::string terminal;
        // The value -1 stands for a run that was not stopped; the duplicate-element test expects
        // 4.
        int32_t status = -1;
    };

    parsed subset(const std::string& text_after_word) {
        const auto text = statement(text_after_word);
        // The Information file keeps growing through a test, so its earlier length is needed to
        // cut out what this one statement added.
        const std::string before = inf_text();
        parsed p;
        const auto o = run_state::run([&] { mrsss(p.out, static_cast<int32_t>(setelt.size()), setelt, text, errmes); });
        p.status = o.status;
        p.terminal = o.out;
        p.messages = inf_text().substr(before.size());
        // The caller marks the new subset, as the driver does.
        if (p.out.newssno > 0) fixed::assign(mrmgcom1::vars().sspostsim(p.out.newssno), "n");
        return p;
    }
};

struct subset_case {
    const char* text;
    bool entered;
    // The kind of relation, "n" after (BY_NUMBERS) and "e" otherwise. It is given for refused
    // statements too.
    const char* stp;
    std::vector<const char*> messages;  // each expected in the Information file
};

// Refused statements here are well-formed, so kvsyok stays true and no end of file is reported;
// the relation itself is at fault. One statement can gather several messages, as PART does with
// its elements X and Y.
TEST_F(subset_test, ChecksTheRelationAndEntersAGoodStatement) {
    const subset_case cases[] = {
        {"REG is subset of WORLD ;", true, "e", {}},
        {"(by_elements) reg IS SUBSET OF world ;", true, "e", {}},
        {"(BY_NUMBERS) UNK is subset of WORLD read element numbers from file in header \"ABCD\" ;", true, "n", {}},
        {"T1 is subset of T2 ;", true, "e", {}},
        {"PART is subset of WORLD ;", false, "e",
         {" Element \"X\" of the first set \"PART\" is not in this set \"WORLD\".",
          " Element \"Y\" of the first set \"PART\" is not in this set \"WORLD\"."}},
        {"UNK is subset of WORLD ;", false, "e",
         {" Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified."}},
        {"(by_numbers) T1 is subset of T2 read element numbers from file in header \"AB\" ;", false, "n",
         {" Intertemporal sets are not allowed in SUBSET (BY_NUMBERS)."}},
        {"(by_numbers) PART is subset of WORLD read element numbers from file in header \"AB\" ;", false, "n",
         {" Cannot be 'BY_NUMBERS' as both sets have elements specified.",
          " Element \"X\" of the first set \"PART\" is not in this set \"WORLD\"."}},
        {"TF is subset of TB ;", false, "e", {" This intertemporal set \"TF\" has a gap in its elements."}},
        {"REG is subset of T1 ;", false, "e",
         {" Sets 'REG' and 'T1' are of different types; one is\n  intertemporal, the other is not.",
          " Set REG does not have intertemporal elements and set T1 has intertemporal elements. This is not allowed "
          "in a subset statement."}},
        {"T1 is subset of REG ;", false, "e",
         {" Set T1 has intertemporal elements and set REG does not have intertemporal elements. This is not allowed "
          "in a subset statement."}},
        {"NOSUCH is subset of WORLD ;", false, "e", {" Unknown set."}},
    };
    for (const subset_case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptying the table makes the next entry number 1 and keeps an earlier relation from
        // counting as the source of a later one.
        mrmgcom1::vars().numss = 0;
        const parsed p = subset(c.text);
        EXPECT_EQ(p.status, -1);
        EXPECT_FALSE(p.out.eof);
        EXPECT_TRUE(parser_state::vars().kvsyok);
        EXPECT_EQ(p.out.stp, c.stp);
        EXPECT_EQ(p.out.newssno, c.entered ? 1 : 0);
        EXPECT_EQ(mrmgcom1::vars().numss, c.entered ? 1 : 0);
        for (const char* message : c.messages) {
            EXPECT_TRUE(run_state::contains(p.messages, message)) << p.messages;
        }
        if (c.entered) {
            // A good statement is silent, so any text at all in the Information file is a failure.
            EXPECT_EQ(p.messages, "");
        }
    }
}

TEST_F(subset_test, GivesTheSetsAndTheSourceOfElementNumbers) {
    const parsed p = subset("(by_numbers) UNK is subset of WORLD read element numbers from file IN header \"ABCD\" ;");
    ASSERT_EQ(p.out.newssno, 1) << p.terminal;
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(m.ssltsn(1), UNK);
    EXPECT_EQ(m.ssbgsn(1), WORLD);
    // The number of the file, not its name: IN is entry 1 of the files declared in SetUp.
    EXPECT_EQ(p.out.enfn, 1);
    EXPECT_EQ(p.out.enhd, "ABCD");
    const parsed q = subset("REG is subset of ALLW ;");
    EXPECT_EQ(q.out.newssno, 2) << q.terminal;
    // Without a read clause the file number is 0 and the header four blanks. The first subset is
    // still in the table, hence number 2 for this one.
    EXPECT_EQ(q.out.enfn, 0);
    EXPECT_EQ(q.out.enhd, "    ");
}

TEST_F(subset_test, IntertemporalRangesOutsideTheBigSetAreReported) {
    const parsed p = subset("T2 is subset of T1 ;");
    EXPECT_EQ(p.out.newssno, 0);
    EXPECT_TRUE(run_state::contains(p.terminal, " The first element of 'T2' is not in 'T1'.")) << p.terminal;
    EXPECT_TRUE(run_state::contains(p.terminal, " The last element of 'T2' is not in 'T1'.")) << p.terminal;
    // One error for each end: 0 lies before T1's first element 1, and 10 lies after its last
    // element 5.
    EXPECT_EQ(parser_state::vars().nsmer, 2);
}

TEST_F(subset_test, ARelationThatEarlierSubsetsImplyIsToldAndEntered) {
    declare_subset(REG, WORLD);
    declare_subset(WORLD, ALLW);
    const parsed p = subset("REG is subset of ALLW ;");
    // The two declared relations take numbers 1 and 2. The third follows from them, but it is
    // entered all the same and adds to the messages, not to the error count.
    EXPECT_EQ(p.out.newssno, 3);
    EXPECT_TRUE(run_state::contains(p.messages, "Declaration of 'REG' as a SUBSET of 'ALLW'.\n")) << p.messages;
    EXPECT_TRUE(run_state::contains(
        p.messages, "\n    This subset relation is a consequence of earlier subset declarations."))
        << p.messages;
    EXPECT_EQ(parser_state::vars().nsmer, 0);
}

TEST_F(subset_test, SyntaxErrorsEndTheStatement) {
    struct syntax_case {
        const char* text;
        // Left empty where the wording is not fixed by the test. An empty text is found in any
        // string, so for those rows the check that some message was written is the one that
        // counts.
        const char* message;
        // True for the rows whose text runs out before a ";". The other rows do have one, and
        // there the error must not be taken for the end of the file.
        bool eof;
    };
    const syntax_case cases[] = {
        {"(by_elements) (by_numbers) REG is subset of WORLD ;", " Expecting name of the small set.", false},
        {"(by_rows) REG is subset of WORLD ;",
         " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).", false},
        {"(by_numbers REG is subset of WORLD ;", " Expecting ')'.", false},
        {"REG is subset WORLD ;", "", false},
        {"REG is subset of 3 ;", " Expecting name of the big set.", false},
        {"REG is subset of WORLD WORLD ;", " Expecting ';'.", false},
        {"REG is subset of WORLD", " Expecting ';'.", true},
        {"REG is", "", true},
        {"(by_numbers) UNK is subset of WORLD read element numbers from file IN header \"AB\"", " Expecting ';'.",
         true},
        {"(by_numbers) UNK is subset of WORLD read numbers from file IN header \"AB\" ;", "", false},
    };
    for (const syntax_case& c : cases) {
        SCOPED_TRACE(c.text);
        mrmgcom1::vars().numss = 0;
        const parsed p = subset(c.text);
        EXPECT_EQ(p.status, -1);
        EXPECT_EQ(p.out.eof, c.eof);
        EXPECT_EQ(p.out.newssno, 0);
        EXPECT_EQ(mrmgcom1::vars().numss, 0);
        // This is what separates a syntax error from a refused relation, which leaves kvsyok true
        // and likewise enters nothing.
        EXPECT_FALSE(parser_state::vars().kvsyok);
        EXPECT_FALSE(p.messages.empty());
        EXPECT_TRUE(run_state::contains(p.messages, c.message)) << p.messages;
    }
}

// The elements "a" and "A" count as the same name, because case is ignored. This ends the run with
// status 4 and is not reported as an error in the statement.
TEST_F(subset_test, DuplicateElementsInTheBigSetStopTheRun) {
    const parsed p = subset("REG is subset of DUPS ;");
    EXPECT_EQ(p.status, 4);
    EXPECT_TRUE(run_state::contains(p.terminal, "E-Big set has duplicate elements")) << p.terminal;
}

TEST_F(subset_test, NamesComeFromTheElementFileWhenItIsOpen) {
    // The element file holds WORLD's names in place of those in memory, which no longer match.
    constexpr int32_t eltun = 72;
    units::open_options o;
    o.status = units::file_status::new_file;
    o.access = units::file_access::direct;
    o.form = units::file_form::unformatted;
    o.recl = 52;
    ASSERT_EQ(units::open(eltun, "elements.tmp", o), 0);
    for (int32_t k = 1; k <= static_cast<int32_t>(setelt.size()); ++k) {
        // Each name is padded to the record length of 52. Record k holds the k-th name of setelt,
        // so the addresses in stadd serve for the file as well as for memory.
        std::string record = fixed::make(setelt[static_cast<std::size_t>(k - 1)], 52);
        mrptrc(eltun, k, record, errmes);
    }
    // The record of PART's second element, X; Y follows in the next one.
    const int32_t x = mrmgcom1::vars().stadd(PART) + 1;
    // stadd counts from 1 and setelt from 0. With WORLD's four names spoilt in memory, REG can be
    // found in WORLD only through the file.
    for (int32_t k = 0; k < 4; ++k) setelt[static_cast<std::size_t>(mrmgcom1::vars().stadd(WORLD) - 1 + k)] = "ZZ";
    parser_state::vars().eltun = eltun;
    EXPECT_EQ(subset("REG is subset of WORLD ;").out.newssno, 1);
    // The file now gives PART the elements A, B and c, which are all in WORLD, while memory still
    // holds X and Y. Acceptance shows that the names of the small set are read from the file too.
    mrptrc(eltun, x, fixed::make("B", 52), errmes);
    mrptrc(eltun, x + 1, fixed::make("c", 52), errmes);
    EXPECT_EQ(subset("PART is subset of WORLD ;").out.newssno, 2);
}

}  // namespace
