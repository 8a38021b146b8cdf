/*
 * Checks which names kvchname and kvchname2 accept for each kind of object and the exact message
 * given for a refused one. kvchname applies a length limit that belongs to the kind, while
 * kvchname2 takes the limit from its caller. A refused name is an ordinary result, given through
 * isok and message, whereas an unknown kind ends the run and so is called inside fresh_run. Most
 * cases are table rows whose message is empty when the name should be accepted.
 */
#include "base/name_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::fresh_run;

class NameChecks : public run_state::dir_test {
protected:
    // Receives errors about the call itself, not about the name, so it must still be blank after
    // names have been refused.
    std::string errmes = fixed::blanks(60);
};

// These tails follow the kind in a message, which begins with a capital even when the kind was
// given in small letters: "set" gives "Set names ...".
const std::string begin_letter = " names must begin with a letter.";
const std::string model_chars = " names can contain only letters, digits, \"_\" or \"@\".";
const std::string element_chars =
    " names must contain only printable characters and must not contain quote \" or exclamation mark !"
    " or square brackets [ or ].";

TEST_F(NameChecks, NamesOfEachKind) {
    struct row {
        std::string kind;
        std::string name;
        bool checkall;
        std::string message;  // empty: accepted
    };
    // Kinds match in any case, except that "Set element" and "set element" are two different
    // rules. The first limits names to 12 characters and checks them for forbidden ones even when
    // checkall is false; the second accepts 30 letters. For the other kinds checkall switches the
    // character test: "a-b" passes as a variable without it and fails with it. The first letter is
    // tested before the length.
    const std::vector<row> rows = {
        {"coefficient", "abcdefghijkl", true, ""},
        {"coefficient", "abcdefghijklm", true, "Coefficient names are restricted to 12 characters."},
        {"COEFFICIENT", "x1_@", true, ""},
        {"variable", "abcdefghijklmno", true, ""},
        {"Variable", "abcdefghijklmnop", true, "Variable names are restricted to 15 characters."},
        {"linear variable", "a23456789012345", true, ""},
        {"levels variable", "a234567890123", true, "Levels variable names are restricted to 12 characters."},
        {"equation", "e2345678901234567890", true, ""},
        {"equation", "e23456789012345678901", true, "Equation names are restricted to 20 characters."},
        {"complementarity", "c2345678901", true, "Complementarity names are restricted to 10 characters."},
        {"set", "REG", true, ""},
        {"logical file", "f2345678901234567890x", true,
         "Logical file names are restricted to 20 characters."},
        {"variable", "a-b", false, ""},
        {"variable", "a-b", true, "Variable" + model_chars},
        {"set", "a b", true, "Set" + model_chars},
        {"coefficient", "1abc", true, "Coefficient" + begin_letter},
        {"coefficient", "1bcdefghijklmnop", true, "Coefficient" + begin_letter},  // the first test decides
        {"coefficient", "", true, "Coefficient" + begin_letter},
        {"coefficient", "    ", true, "Coefficient" + begin_letter},
        {"coefficient", "_a", true, "Coefficient" + begin_letter},
        {"coefficient", "x", true, ""},
        {"Set element", "a[1]", false, "Set element" + element_chars},
        {"Set element", "a b", false, ""},
        {"Set element", "a\"b", false, "Set element" + element_chars},
        {"Set element", "a!b", false, "Set element" + element_chars},
        {"Set element", "a\tb", false, "Set element" + element_chars},
        {"Set element", "a\xE9", false, "Set element" + element_chars},
        {"Set element", "a-b+c.d", true, ""},
        {"Set element", "abcdefghijklm", false, "Set element names are restricted to 12 characters."},
        {"set element", std::string(30, 'a'), false, ""},
        {"set element", "9a", false, "Set element" + begin_letter},
        {"coefficient", "\xE9t\xE9", true, "Coefficient" + begin_letter},
    };
    for (const row& r : rows) {
        bool isok = r.message.empty();
        // The "?" fill shows whether the call wrote here: an accepted name must leave all 200 in
        // place, and a refused one must replace them with the message and blanks.
        std::string message(200, '?');
        kvchname(r.kind, r.name, r.checkall, isok, message, errmes);
        EXPECT_EQ(isok, r.message.empty()) << r.kind << ": " << r.name;
        if (r.message.empty()) {
            EXPECT_EQ(message, std::string(200, '?')) << "message untouched on success";
        } else {
            EXPECT_EQ(fixed::trim(message), r.message) << r.kind << ": " << r.name;
        }
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NameChecks, CallerGivesTheLimit) {
    struct row {
        std::string kind;
        std::string name;
        int32_t limit;
        std::string message;
    };
    // The limit given replaces the one of the kind: 6 letters fail a limit of 5, and 40 letters
    // pass a limit of exactly 40. A limit of 0 or below switches the length test off, so 40
    // letters pass there as well.
    const std::vector<row> rows = {
        {"coefficient", "abcdef", 5, "Coefficient names are restricted to 5 characters."},
        {"coefficient", std::string(40, 'a'), 0, ""},
        {"coefficient", std::string(40, 'a'), -3, ""},
        {"set element", std::string(40, 'a'), 5, ""},  // never limited
        {"Set element", std::string(40, 'a'), 40, ""},
    };
    for (const row& r : rows) {
        bool isok = false;
        std::string message(80, ' ');
        kvchname2(r.kind, r.name, true, r.limit, isok, message, errmes);
        EXPECT_EQ(isok, r.message.empty()) << r.name;
        EXPECT_EQ(fixed::trim(message), r.message);
    }
    // A message of length 0 receives nothing.
    bool isok = true;
    std::string none;
    kvchname("set", "1", true, isok, none, errmes);
    // The refusal still arrives through isok, so a caller who gives no room for the message can
    // tell that the name failed.
    EXPECT_FALSE(isok);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NameChecks, UnknownKindsEndTheRun) {
    struct row {
        std::string kind;
        std::string message;
    };
    // The all-capital form matches neither spelling of set element. Trailing blanks are dropped
    // before a kind is quoted. The last kind has 21 characters and is refused for its length
    // before it is compared with the known kinds.
    const std::vector<row> rows = {
        {"SET ELEMENT", "E-Unexpected TypeString: SET ELEMENT"},
        {"parameter  ", "E-Unexpected TypeString: parameter"},
        {"a kind of twenty-one!", "E-MaxLenTypeString is too small"},
    };
    for (const row& r : rows) {
        // Both routines refuse the same kinds with the same message, but each reports its own
        // name.
        for (const bool two : {false, true}) {
            std::string err = fixed::blanks(60);
            // Starts as true, so the check after the run shows that isok was cleared before the
            // run ended.
            bool isok = true;
            std::string message(80, ' ');
            const auto o = fresh_run([&] {
                if (two) {
                    kvchname2(r.kind, "abc", true, 12, isok, message, err);
                } else {
                    kvchname(r.kind, "abc", true, isok, message, err);
                }
            });
            EXPECT_EQ(o.status, 4) << r.kind;
            EXPECT_TRUE(contains(o.out, two ? "(ERROR RETURN FROM ROUTINE:KVCHNAME2)"
                                            : "(ERROR RETURN FROM ROUTINE:KVCHNAME)"));
            EXPECT_TRUE(contains(o.out, "(" + r.message + ")")) << o.out;
            EXPECT_FALSE(isok);
        }
    }
}

}  // namespace
