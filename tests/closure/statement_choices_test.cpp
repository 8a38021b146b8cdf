// Variables with component numbers and argument lists read from stored Command-file
// statements, as the closure, shock and subtotal statements read them.
#include "closure/statement_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_model.h"
#include "cmdfile/cmdfile_fixture.h"
#include "cmdfile/statement_lookup.h"

namespace {

using closure_model::name12;
using run_state::contains;

// Each case puts Command-file text in the store with given(), runs one of the readers on statement
// 1, and then uses next_word() on the position the reader returned to see how far it got.
// Throughout, status -1 is expected of a reader that returns and 1 of one that refuses its input.
class StatementChoices : public cmdfile_test::fixture {
protected:
    void SetUp() override {
        cmdfile_test::fixture::SetUp();
        // given() fills the model again, so a case that calls fresh() between two statements goes
        // straight on to given().
        closure_model::fill();
    }
    void given(const std::string& text) {
        const auto o = read(text);
        // ASSERT_EQ returns from this helper only, not from the test that called it.
        ASSERT_EQ(o.status, -1) << o.out;
        closure_model::fill();
    }
    // The word that the caller reads next.
    std::string next_word(int32_t cmdnum, int32_t position) {
        // The word starts as 20 blanks and is trimmed on return, so it compares equal to a plain
        // literal. The position behind it is not needed and is dropped.
        std::string word = fixed::blanks(20);
        int32_t after = 0;
        cmgnwc(word, cmdnum, position, after, 0, kvcm::vars().store, errmes);
        return std::string(fixed::trim(word));
    }
    struct variable_read {
        std::string vnam = fixed::blanks(25);
        char which = '?';
        std::vector<int32_t> comps;
        bool isinc = false;
        int32_t nextp = 0;
        run_state::outcome o;
    };
    // Reads the variable whose word is the second of statement 1.
    variable_read variable(bool levok = false, int32_t capacity = 10) {
        // The capacity is the length of the list handed to cmgvcl, which lets a case make the list
        // overflow.
        variable_read r;
        std::vector<int32_t> comps(static_cast<std::size_t>(capacity), 0);
        int32_t ncmp = -1;
        // The table is built from the model as it stands now, so given() has to come first. With
        // levok the levels names are in it as well.
        const auto table = closure_tables::condensed_variables(levok, true);
        int32_t second = 0;
        std::string first = fixed::blanks(20);
        // The first word is read only to learn where it ends: for "exogenous xflow 3 ;" cmgvcl
        // then starts behind "exogenous".
        cmgnwc(first, 1, 1, second, 0, kvcm::vars().store, errmes);
        r.o = run_state::run([&] {
            cmgvcl(1, second, r.nextp, r.vnam, r.which, table, "MMCOMP", comps, ncmp, r.isinc, kvcm::vars().store,
                   errmes);
        });
        // Only the first ncmp entries count. The starting value -1 and a count of 0 both leave
        // r.comps empty, so a variable named without numbers gives an empty list.
        if (ncmp > 0) r.comps.assign(comps.begin(), comps.begin() + ncmp);
        return r;
    }
};

TEST_F(StatementChoices, AVariableAndItsComponents) {
    // The range 5-7 is expanded in place, giving 3, 5, 6, 7, 9. The numbers 7 and 9 exceed xflow's
    // six components but pass, because five entries fit the capacity of 10. The list ends at the
    // first word that is no number, and pzone is left for the caller.
    given("exogenous xflow 3, 5-7, 9 pzone ;");
    variable_read r = variable();
    EXPECT_EQ(r.o.status, -1) << r.o.out;
    EXPECT_EQ(fixed::trim(r.vnam), "xflow");
    EXPECT_EQ(r.which, 's');
    EXPECT_EQ(r.comps, (std::vector<int32_t>{3, 5, 6, 7, 9}));
    EXPECT_TRUE(r.isinc);
    EXPECT_EQ(next_word(1, r.nextp), "pzone");

    fresh();
    // Without numbers the whole variable is meant: which is 'a' instead of 's'.
    given("exogenous pzone ;");
    r = variable();
    EXPECT_EQ(r.which, 'a');
    EXPECT_TRUE(r.comps.empty());
    EXPECT_EQ(next_word(1, r.nextp), ";");

    fresh();
    // The typed order is kept, so 7 3 4 is not increasing and isinc is false. The line break
    // between 3 and 4 only separates numbers.
    given("exogenous xflow 7 3\n 4 ;");
    r = variable();
    EXPECT_EQ(r.comps, (std::vector<int32_t>{7, 3, 4}));
    EXPECT_FALSE(r.isinc);
    EXPECT_EQ(next_word(1, r.nextp), ";");

    // A levels name is a variable only when levels names are allowed.
    fresh();
    given("exogenous GDPL ;");
    r = variable(true);
    EXPECT_EQ(r.o.status, -1) << r.o.out;
    r = variable(false);
    EXPECT_EQ(r.o.status, 1);
    EXPECT_TRUE(contains(r.o.out, "  'GDPL' is not one of the variables.\n")) << r.o.out;
    r = variable(true);
}

TEST_F(StatementChoices, RefusedLists) {
    struct row {
        std::string statement;
        std::string message;
        std::string errmes;
        // Six entries are enough for the rows about syntax and duplicates. The pzone row lowers
        // this to 2, so that the third number of 1-3 no longer fits.
        int32_t capacity = 6;
    };
    const std::vector<row> rows = {
        {"exogenous flux 1 ;", "  'flux' is not one of the variables (linear or levels).\n", "E-Unknown variable"},
        {"exogenous xflow 3 2-4 ;", "  Number 3 is duplicated.\n", "E- can not find components."},
        {"exogenous xflow 9-5 ;", "  Input of the form M - N", "E- can not find components."},
        {"exogenous xflow 2- ;", "  Expecting an integer.\n", "E- can not find components."},
        // Numbers beyond the variable's size matter only when the list overflows.
        {"exogenous pzone 1-3 ;",
         "  You have specified at least 3 components of\n  variable 'pzone' but this only has 2",
         "E-Too many components specified", 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.statement);
        fresh();
        given(r.statement);
        const variable_read v = variable(true, r.capacity);
        EXPECT_EQ(v.o.status, 1);
        EXPECT_TRUE(contains(v.o.out, r.message)) << v.o.out;
        // The text left in errmes also appears in the output, in parentheses.
        EXPECT_TRUE(contains(v.o.out, "(" + r.errmes + ")")) << v.o.out;
    }
}

TEST_F(StatementChoices, ArgumentLists) {
    struct row {
        std::string statement;
        bool argeok;
        std::vector<int32_t> arg;
        std::vector<std::string> arge;
        std::string next;
    };
    // A set argument gives its set number (WARE 1, ZONE 2, PICK 3) and a blank name, a quoted
    // element gives 0 and its name. In the second row the x right behind the parenthesis is passed
    // over, so the next word is the semicolon.
    const std::vector<row> rows = {
        {"exogenous xflow(WARE,ZONE) pzone ;", true, {1, 2}, {name12(""), name12("")}, "pzone"},
        {"exogenous xflow(PICK, \"west\")x ;", true, {3, 0}, {name12(""), name12("west")}, ";"},
        {"exogenous xflow(\"gear\" ,ZONE) ;", true, {0, 2}, {name12("gear"), name12("")}, ";"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.statement);
        fresh();
        given(r.statement);
        int32_t narg = 0, nextp = 0;
        std::vector<int32_t> arg(7, -1);
        // The "#" and the -1 above are not values a row expects, so an entry that cmgas counts but
        // does not set shows up in the comparison.
        std::vector<std::string> arge(7, name12("#"));
        const auto o = run_state::run([&] {
            // All statements here begin with the nine letters of "exogenous", so one fixed start
            // position serves every row.
            cmgas(1, 10, nextp, mrmgcom1::vars().numst, mrmgcom1::vars().stnam.store(), r.argeok, 7, narg, arg, arge,
                  kvcm::vars().store, errmes);
        });
        // This has to end the test, since narg is used below as the length of both lists.
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(std::vector<int32_t>(arg.begin(), arg.begin() + narg), r.arg);
        EXPECT_EQ(std::vector<std::string>(arge.begin(), arge.begin() + narg), r.arge);
        EXPECT_EQ(next_word(1, nextp), r.next);
    }
    // Refusals end the run.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"exogenous xflow(\"gear\",ZONE) ;", "Element names not allowed here"},
        {"exogenous xflow(\"thirteen_char\",ZONE) ;", "Element names are restricted to 12 characters."},
        {"exogenous xflow(CRATE,ZONE) ;", "Unknown set name 'CRATE'."},
    };
    for (const auto& [statement, reason] : refused) {
        SCOPED_TRACE(statement);
        fresh();
        given(statement);
        int32_t narg = 0, nextp = 0;
        std::vector<int32_t> arg(7, -1);
        std::vector<std::string> arge(7, name12("#"));
        const auto o = run_state::run([&] {
            // Element names are allowed unless the statement contains "gear". So the first row is
            // refused for using one at all, while the 13 letters of "thirteen_char" get as far as
            // the length limit.
            cmgas(1, 10, nextp, mrmgcom1::vars().numst, mrmgcom1::vars().stnam.store(),
                  statement.find("gear") == std::string::npos, 7, narg, arg, arge, kvcm::vars().store, errmes);
        });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, reason)) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Error reading set arguments")) << o.out;
    }
}

}  // namespace
