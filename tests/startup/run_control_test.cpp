/*
 * Checks the settings that steer a run, kept as single letters and unit numbers in the shared
 * table behind flags(). Tests either store through a setter and compare the raw letter with what
 * the getter reports, or plant a bad letter directly and watch the getter. The getters react in
 * three ways: some end the run and leave the letter, some replace it by 'n' and then end the run,
 * and the recovery getter replaces it, reports and returns. A status of -1 from run means that the
 * call returned. The table outlives each call, so tests that plant letters repeatedly reset it in
 * between.
 */
#include "base/run_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fatal_capture.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"

namespace {

using fatal_capture::contains;
using fatal_capture::run;
using run_control::flags;

class RunControl : public fatal_capture::fatal_test {
protected:
    // Blank means that no error is pending. Several routines behave differently when it is not
    // blank on entry, so tests that provoke an error set it again before the next call.
    std::string errmes = fixed::blanks(40);
};

// A flag with its setter, its getter and the letters the setter stores.
struct flag_row {
    std::string what;
    int32_t position;
    char on, off;
    // Function objects let plain setters and lambdas share one table. The lambdas adapt routines
    // that take no errmes or that need a unit as well.
    std::function<void(bool, std::string&)> set;
    std::function<void(bool&, std::string&)> get;
};

std::vector<flag_row> flag_rows() {
    // The off letter is not 'n' throughout: position 5 holds 'f' or 'b'. Units 70 and 71 only fill
    // the argument, and the units read back are dropped.
    return {
        {"recovery", 1, 'r', 'n', kvsrec, kvrec},
        {"full names", 5, 'f', 'b', kvsfpr, kvfprt},
        {"command file", 7, 'y', 'n', kvscmf, kvcmdf},
        {"silent", 8, 's', 'n', kvssil, kvsil},
        {"record test", 10, 'y', 'n', kvstlf, kvtlf},
        {"echo opening", 15, 'y', 'n', kvsefo, kvefo},
        {"echo creation", 17, 'y', 'n', kvseci, kveci},
        {"stop", 21, 'y', 'n', [](bool f, std::string&) { kvsstp(f); },
         [](bool& f, std::string&) { kvistp(f); }},
        {"report", 23, 'y', 'n', [](bool f, std::string& e) { kvsrpt(f, 70, e); },
         [](bool& f, std::string& e) {
             int32_t unit = 0;
             kvrpt(f, unit, e);
         }},
        {"store inputs", 11, 'y', 'n', [](bool f, std::string& e) { kvssif(f, 71, e); },
         [](bool& f, std::string& e) {
             int32_t unit = 0;
             kvsif(f, unit, e);
         }},
    };
}

TEST_F(RunControl, FlagsRoundTripThroughTheirLetters) {
    for (const auto& r : flag_rows()) {
        SCOPED_TRACE(r.what);
        // Going on, off and on again shows that each letter replaces the other, whatever the start
        // value was.
        for (bool value : {true, false, true}) {
            r.set(value, errmes);
            EXPECT_EQ(flags().position(r.position), value ? r.on : r.off);
            // Starts as the opposite value, so a getter that writes nothing is noticed.
            bool got = !value;
            r.get(got, errmes);
            EXPECT_EQ(got, value);
        }
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
    kvswer(true, errmes);
    EXPECT_EQ(flags().position(25), 'y');
}

TEST_F(RunControl, StartValues) {
    bool b = false;
    kvrec(b, errmes);
    EXPECT_TRUE(b);
    kvfprt(b, errmes);
    EXPECT_TRUE(b);
    kvefo(b, errmes);
    EXPECT_TRUE(b);
    kvcmdf(b, errmes);
    EXPECT_FALSE(b);
    kvistp(b);
    EXPECT_FALSE(b);
    std::string eha = fixed::blanks(5);
    kveha(eha, errmes);
    EXPECT_EQ(eha, "on   ");
    char letter = ' ';
    int32_t unit = 33;
    kvlog(letter, unit, errmes);
    EXPECT_EQ(letter, 'n');
    kvsti(letter, unit, errmes);
    EXPECT_EQ(letter, 'n');
    EXPECT_EQ(unit, 33);  // left as it was with "n"
    int32_t version = 0;
    kvpvi(version, errmes);
    EXPECT_EQ(version, 1);  // never set
    kvspvi(7);
    kvpvi(version, errmes);
    EXPECT_EQ(version, 7);
    // 'Y' is the letter kvsclf stores when both of its arguments are true, so conversion with echo
    // is the start value.
    EXPECT_EQ(flags().position(12), 'Y');
    EXPECT_EQ(flags().position(16), 'd');
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(RunControl, UnitsGoWithTheirSettings) {
    char letter = ' ';
    int32_t unit = 0;
    kvssti("u", 61, errmes);
    kvsti(letter, unit, errmes);
    EXPECT_EQ(letter, 'u');
    EXPECT_EQ(unit, 61);
    // kvsti hands out no unit with "n", so the 61 that remains is visible only through flags().
    kvssti("n", 62, errmes);  // the unit is left
    EXPECT_EQ(flags().element(1), 61);

    kvslog(true, 60, "l", errmes);
    kvlog(letter, unit, errmes);
    EXPECT_EQ(letter, 'l');
    EXPECT_EQ(unit, 60);
    // With false both the unit and the letter are ignored: 99 is not stored, "b" is not kept, and
    // the getter reports 'n' without touching unit.
    kvslog(false, 99, "b", errmes);
    unit = 5;
    kvlog(letter, unit, errmes);
    EXPECT_EQ(letter, 'n');
    EXPECT_EQ(unit, 5);
    EXPECT_EQ(flags().element(3), 60);

    bool on = true;
    kvsrpt(false, 80, errmes);
    unit = 5;
    kvrpt(on, unit, errmes);
    EXPECT_FALSE(on);
    EXPECT_EQ(unit, 5);
    // The 80 was not stored either; -1 is the value before any unit is set.
    EXPECT_EQ(flags().element(5), -1);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(RunControl, StrictGettersEndTheRunOnUnsetPositions) {
    struct row {
        std::string caller;
        int32_t position;
        std::function<void(bool&, std::string&)> get;
        std::string message;
        int status;
    };
    // The status is a column because KVFPRT ends the run with 1 and the other three with 4.
    const std::vector<row> rows = {
        {"KVFPRT", 5, kvfprt, "E-UNEXPECTED VALUE OF KVRCON(5:5)", 1},
        {"KVCMDF", 7, kvcmdf, "E-UNEXPECTED VALUE OF KVRCON(7:7)", 4},
        {"KVEFO", 15, kvefo, "E-UNEXPECTED VALUE OF KVRCON(15:15)", 4},
        {"KVECI", 17, kveci, "E-UNEXPECTED VALUE OF KVRCON(17:17)", 4},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.caller);
        flags().reset();
        flags().position(r.position) = '?';
        errmes = fixed::make("E-pending", 40);  // strict getters stop whatever errmes holds
        bool result = true;
        const auto o = run([&] { r.get(result, errmes); });
        EXPECT_EQ(o.status, r.status);
        EXPECT_EQ(fixed::trim(errmes), r.message);
        EXPECT_TRUE(result);  // not written
        EXPECT_EQ(flags().position(r.position), '?');
        EXPECT_TRUE(contains(o.out, r.caller)) << o.out;
    }
}

TEST_F(RunControl, ResettingGettersPutNoInPlaceOfABadValue) {
    struct row {
        std::string caller;
        int32_t position;
        std::function<void(std::string&)> get;  // returns false or "n" after the reset
        std::string message;
    };
    // Each get is called twice, with an error pending and without. Its inner checks count only in
    // the first pass, as in the second the getter does not return.
    const std::vector<row> rows = {
        {"KVSIL", 8,
         [](std::string& e) {
             bool b = true;
             kvsil(b, e);
             EXPECT_FALSE(b);
         },
         "E-UNEXPECTED VALUE OF KVRCON(8:8)"},
        {"KVTLF", 10,
         [](std::string& e) {
             bool b = true;
             kvtlf(b, e);
             EXPECT_FALSE(b);
         },
         "E-UNEXPECTED VALUE OF KVRCON(10:10)"},
        {"KVSTI", 9,
         [](std::string& e) {
             char c = ' ';
             int32_t u = 3;
             kvsti(c, u, e);
             EXPECT_EQ(c, 'n');
             EXPECT_EQ(u, 3);
         },
         "E-Unexpected STI info in KVRCON(9:9)"},
        {"KVSIF", 11,
         [](std::string& e) {
             bool b = true;
             int32_t u = 3;
             kvsif(b, u, e);
             EXPECT_FALSE(b);
             EXPECT_EQ(u, 3);
         },
         "E-Unexpected SIF info in KVRCON(11:11)"},
        {"KVLOG", 19,
         [](std::string& e) {
             char c = ' ';
             int32_t u = 3;
             kvlog(c, u, e);
             EXPECT_EQ(c, 'n');
             EXPECT_EQ(u, 3);
         },
         "E-Unexpected LOG info in KVRCON(19:19)"},
        {"KVRPT", 23,
         [](std::string& e) {
             bool b = true;
             int32_t u = 3;
             kvrpt(b, u, e);
             EXPECT_FALSE(b);
             EXPECT_EQ(u, 3);
         },
         "E-Unexpected Report info in KVRCON(23:23)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.caller);
        // With an error pending the getter resets quietly: it may run inside the fatal exit.
        flags().reset();
        // Any letter the getter does not know has the same effect, hence 'x' here and '?' in the
        // second pass.
        flags().position(r.position) = 'x';
        errmes = fixed::make("E-pending", 40);
        auto o = run([&] { r.get(errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(flags().position(r.position), 'n');
        EXPECT_EQ(fixed::trim(errmes), "E-pending");

        flags().reset();
        flags().position(r.position) = '?';
        // 60 and not 40, because the message for KVRPT has 41 characters and would lose its last
        // one.
        errmes = fixed::blanks(60);
        o = run([&] { r.get(errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_EQ(fixed::trim(errmes), r.message);
        EXPECT_EQ(flags().position(r.position), 'n');
        EXPECT_TRUE(contains(o.out, r.caller)) << o.out;
    }
}

TEST_F(RunControl, RecoveryGetterReportsWithoutEndingTheRun) {
    // kvrec is the exception among the getters: even with no error pending it returns after a bad
    // letter. The caller gets false, the message in errmes and a printed notice, and the letter
    // becomes 'n', so a second call would find nothing wrong.
    flags().position(1) = '?';
    bool isrec = true;
    const auto o = run([&] { kvrec(isrec, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_FALSE(isrec);
    EXPECT_EQ(flags().position(1), 'n');
    EXPECT_EQ(fixed::trim(errmes), "E-UNEXPECTED VALUE OF KVRCON(1:1)");
    EXPECT_EQ(o.out, " \n   (ERROR RETURN FROM ROUTINE: KVREC )\n   (E-UNEXPECTED VALUE OF KVRCON(1:1))\n");
}

TEST_F(RunControl, HeaderArrayEchoSetting) {
    std::string eha = fixed::blanks(5);
    // "on" comes last because the check after the loop expects its letter, 'y'. Short words are
    // padded, so "on" and "off  " both come back with 5 characters.
    for (const std::string word : {"local", "off  ", "on"}) {
        kvseha(word, errmes);
        kveha(eha, errmes);
        EXPECT_EQ(eha, fixed::make(word, 5));
    }
    EXPECT_EQ(flags().position(13), 'y');

    struct refusal {
        std::string what;
        std::function<void()> call;
        std::string message;
    };
    // The result must have exactly 5 characters, so 4 and 6 are both refused. For the setter the
    // length counts even when the excess is blank: "off   " has 6 characters. These calls use an
    // errmes of their own, so the message is looked for in the printed text, in parentheses.
    const std::vector<refusal> refusals = {
        {"result of 4",
         [] {
             std::string r(4, ' '), e(40, ' ');
             kveha(r, e);
         },
         "(E-LLEHA problem)"},
        {"result of 6",
         [] {
             std::string r(6, ' '), e(40, ' ');
             kveha(r, e);
         },
         "(E-LLEHA problem)"},
        {"upper case",
         [] {
             std::string e(40, ' ');
             kvseha("ON", e);
         },
         "(E-Unexpected EHA)"},
        {"too long",
         [] {
             std::string e(40, ' ');
             kvseha("off   ", e);
         },
         "(E-LEN(EHA) problem)"},
        {"unset",
         [] {
             std::string r(5, ' '), e(40, ' ');
             run_control::flags().position(13) = '?';
             kveha(r, e);
         },
         "(E-UNEXPECTED VALUE OF KVRCON(13:13))"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        flags().reset();
        const auto o = run(r.call);
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
    }
}

TEST_F(RunControl, SettersRefuseUnknownLetters) {
    // Letters are case-sensitive, so "B" is refused although "b" is a known one. kvslog stores the
    // unit before it checks the letter, which leaves element 3 changed and position 19 not.
    auto o = run([&] { kvslog(true, 60, "B", errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected OUTCH");
    EXPECT_EQ(flags().element(3), 60);  // stored before the check
    EXPECT_EQ(flags().position(19), 'n');

    flags().reset();
    errmes = fixed::blanks(40);
    // kvssti works the other way round from kvslog: a refused letter leaves the unit at -1.
    o = run([&] { kvssti("x", 61, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected ISSTI");
    EXPECT_EQ(flags().element(1), -1);
}

TEST_F(RunControl, ConversionSetting) {
    struct row {
        bool convlf, echcon;
        char letter;
    };
    // Echo has a meaning only together with conversion. Without conversion the letter is 'n'
    // whether echcon is true or false.
    for (const row& r :
         std::vector<row>{{true, false, 'y'}, {true, true, 'Y'}, {false, true, 'n'}, {false, false, 'n'}}) {
        kvsclf(r.convlf, r.echcon, errmes);
        EXPECT_EQ(flags().position(12), r.letter);
    }
}

TEST_F(RunControl, ProgramKindAndAbbreviation) {
    // The name is turned into upper case and filled or cut to 8 characters.
    kvsprn("reveri", errmes);
    EXPECT_EQ(kvprn(), "REVERI  ");
    EXPECT_EQ(fixed::make(kvprn(), 6), "REVERI");
    kvsprn("abcdefghij", errmes);
    EXPECT_EQ(kvprn(), "ABCDEFGH");
    // Storing a name of ten letters must not spill into the positions around it, so two of them
    // are probed for the mark of an unset position.
    EXPECT_EQ(flags().position(30), '?');
    EXPECT_EQ(flags().position(39), '?');

    // Only the first character is kept, and an empty text stores a blank.
    kvsapn("xyz");
    EXPECT_EQ(flags().position(2), 'x');
    kvsapn("");
    EXPECT_EQ(flags().position(2), ' ');
}

TEST_F(RunControl, DeleteFileSettings) {
    bool dfro = true;
    int32_t unit = 0;
    std::string name = fixed::make("old", 20);
    // The first character of the action is '?' to ask or 's' to set, the second picks the kind,
    // 'o' or 'e'. A kind that is off answers with unit -1000 and a blank name, overwriting "old".
    kvdfro("?o", dfro, unit, name, errmes);
    EXPECT_FALSE(dfro);
    EXPECT_EQ(unit, -1000);
    EXPECT_EQ(name, fixed::blanks(20));

    // The name is cut twice: 600 characters are stored as 512, and the query returns as many as
    // its text holds, here "first" and 15 times 'n'.
    std::string long_name(600, 'n');
    long_name.replace(0, 5, "first");
    bool on = true;
    // A variable is needed because kvdfro also returns values through these arguments, so a
    // literal cannot be passed.
    int32_t unit61 = 61;
    kvdfro("so", on, unit61, long_name, errmes);
    EXPECT_EQ(flags().position(20), 'y');
    EXPECT_EQ(flags().dro_name, long_name.substr(0, 512));
    kvdfro("?o", dfro, unit, name, errmes);
    EXPECT_TRUE(dfro);
    EXPECT_EQ(unit, 61);
    EXPECT_EQ(name, long_name.substr(0, 20));

    // The two kinds are independent.
    std::string dre = fixed::make("errors.txt", 30);
    int32_t unit62 = 62;
    kvdfro("se", on, unit62, dre, errmes);
    bool off = false;
    // Switching off hides the unit and name even though both are passed again. The 'o' kind must
    // still answer with its own values afterwards.
    kvdfro("se", off, unit62, dre, errmes);
    kvdfro("?e", dfro, unit, dre, errmes);
    EXPECT_FALSE(dfro);
    EXPECT_EQ(unit, -1000);
    EXPECT_EQ(dre, fixed::blanks(30));
    EXPECT_EQ(flags().position(22), 'n');
    kvdfro("?o", dfro, unit, name, errmes);
    EXPECT_TRUE(dfro);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(RunControl, DeleteFileUnknownAction) {
    bool dfro = false;
    int32_t unit = 0;
    std::string name = fixed::blanks(10);
    errmes = fixed::make("E-pending", 40);
    // With an error already pending an unknown action is passed over, and the first message is
    // kept.
    EXPECT_EQ(run([&] { kvdfro("xx", dfro, unit, name, errmes); }).status, -1);
    EXPECT_EQ(fixed::trim(errmes), "E-pending");

    errmes = fixed::blanks(40);
    // The second character is case-sensitive too: "so" is known, "sO" is not.
    EXPECT_EQ(run([&] { kvdfro("sO", dfro, unit, name, errmes); }).status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected ACTION sO");
}

TEST_F(RunControl, CommandFileRoot) {
    struct row {
        std::string name;
        bool ok;
        std::string root;
    };
    // The ending counts in any case, but only at the very end, trailing blanks aside, and with
    // something in front of it. A dot in the directory does no harm: "dir.x/Sim.CMF" gives
    // "dir.x/Sim", length 9.
    const std::vector<row> rows = {
        {"run.cmf", true, "run"},
        {".cmf", false, ""},
        {"run.cmf.old", false, ""},
        {"RUN.Cmf   ", true, "RUN"},
        {"dir.x/Sim.CMF", true, "dir.x/Sim"},
        {"", false, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        bool ok = !r.ok;
        // Filled with junk because a refused name must blank the root and set the length to 0, not
        // leave old values behind.
        std::string root = fixed::make("junk", 12);
        int32_t length = -1;
        mgcmrt2(r.name, ok, root, length, errmes);
        EXPECT_EQ(ok, r.ok);
        EXPECT_EQ(root, fixed::make(r.root, 12));
        EXPECT_EQ(length, static_cast<int32_t>(r.root.size()));
    }

    // mgcmrt takes no name: it works on the shared cmdfil, which has to be set first.
    fixed::assign(kvbas1_variables::vars().cmdfil, "Sim.CMF");
    bool ok = false;
    std::string root = fixed::blanks(512);
    int32_t length = 0;
    mgcmrt(ok, root, length, errmes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(fixed::trim(root), "Sim");
    EXPECT_EQ(length, 3);

    // "run" needs 3 characters. A root that does not fit ends the run and is not cut to "ru".
    std::string small = fixed::blanks(2);
    EXPECT_EQ(run([&] { mgcmrt2("run.cmf", ok, small, length, errmes); }).status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-CMROOT not long enough");
}

}  // namespace
