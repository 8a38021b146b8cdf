/*
 * Drives the allocatable-memory probe, the capacity check, the duplicate-name finder, the name and
 * integer searches and the short text builders, and compares their results and printed output with
 * fixed expectations. Calls that are expected to end the run go through fresh_run, which hands
 * back the captured output and a status while the test carries on. The duplicate finder keeps its
 * table in kvdup1::vars() between calls, so a listing is opened with "all" and advanced with
 * "continue" until isdup turns false. Positions in arrays count from 1.
 */
#include "base/memory_checks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/name_hash.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::fresh_run;

class MemoryChecks : public run_state::dir_test {
protected:
    // gtest builds a new fixture object for each test, so this starts as 60 blanks every time. A
    // blank check at the end of a test therefore shows that no call given this text left an error
    // in it.
    std::string errmes = fixed::blanks(60);
};

TEST_F(MemoryChecks, AllocatableMemoryIsAnsweredQuickly) {
    const int64_t bytes = memory_checks::allocatable_bytes();
    EXPECT_GT(bytes, 0);
    EXPECT_LE(bytes, int64_t{2147483647} * 4);  // at most 8192 Mb of four-byte reals

    // The answer follows what the system reports available.
    std::ofstream("meminfo") << "MemTotal:       99999999 kB\nMemAvailable:       2048 kB\n";
    // The ofstream above is a temporary, closed at the end of its statement, so the file is
    // complete before it is read. MemAvailable of 2048 kB gives the 2.0 Mb expected below; the
    // much larger MemTotal would show at once if it were used instead.
    memory_checks::sources().meminfo = "meminfo";
    // With no limit file to read, the meminfo figure stands alone.
    memory_checks::sources().cgroup_limit = "no-such-file";
    float rmbyte = 0.0f;
    const auto o = fresh_run([&] { kvhmem("before the solution", rmbyte, errmes); });
    EXPECT_EQ(rmbyte, 2.0f);
    EXPECT_EQ(o.out, " \n  (Are approx 2.0 Mb of allocatable memory available\n  before the solution.)\n");

    // A control group's limit counts less what the group uses already.
    std::ofstream("limit") << "10485760\n";
    std::ofstream("usage") << "9437184\n";
    memory_checks::sources().cgroup_limit = "limit";
    memory_checks::sources().cgroup_usage = "usage";
    // 10485760 - 9437184 leaves 1048576 bytes in the group, less than the 2097152 from meminfo, so
    // the smaller figure is the answer.
    EXPECT_EQ(memory_checks::allocatable_bytes(), 1048576);
    std::ofstream("limit") << "max\n";
    // A limit of "max" means the group has none, so the usage no longer counts and the answer goes
    // back to the meminfo figure.
    EXPECT_EQ(memory_checks::allocatable_bytes(), 2048 * 1024);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(MemoryChecks, CapacityCheck) {
    // The needed size comes first and the available one second: 10 of 10 is enough, while 11 of 10
    // ends the run.
    EXPECT_EQ(fresh_run([&] { incpar(10, 10, "MMNST", errmes); }).out, "");
    // The name's trailing blanks are dropped in the report, which quotes 'MMNST'.
    const auto o = fresh_run([&] { incpar(11, 10, "MMNST   ", errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(
        o.out,
        " \n  (Parameter problem with 'MMNST'.)\n  (Current value is 10 but should be at least 11.)\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:INCPAR)\n (E-Parameter value problem)")) << o.out;
}

// Every duplicate of the list, as "all" and then "continue" report them.
std::vector<std::pair<int32_t, int32_t>> list_duplicates(const std::vector<std::string>& names,
                                                         int32_t checked, bool ignorecase,
                                                         std::string& errmes) {
    std::vector<std::pair<int32_t, int32_t>> found;
    bool isdup = false;
    int32_t first = 0;
    int32_t second = 0;
    // Opens the listing and reports its first duplicate, if there is one.
    kvcda("all", static_cast<int32_t>(names.size()), names, checked, ignorecase, isdup, first, second,
          errmes);
    while (isdup) {
        found.emplace_back(first, second);
        // Resumes from the state the previous call left in kvdup1, so names, checked and
        // ignorecase stay the same for the whole listing and no other listing may run in between.
        kvcda("continue", static_cast<int32_t>(names.size()), names, checked, ignorecase, isdup, first,
              second, errmes);
    }
    return found;
}

TEST_F(MemoryChecks, DuplicatesListedOneByOne) {
    const std::vector<std::string> names = {"A  ", "B  ", "A  ", "B  ", "A  "};
    // Each pair is the first position of a text and the position of a repeat. The "A" at 5 is
    // paired with 1, not with the nearer repeat at 3.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 3}, {2, 4}, {1, 5}};
    EXPECT_EQ(list_duplicates(names, 3, false, errmes), expected);
    // The table is released at the end, so another listing can follow.
    EXPECT_EQ(kvdup1::vars().lenhashtable, 0);
    EXPECT_EQ(list_duplicates(names, 3, false, errmes), expected);

    bool isdup = false;
    int32_t first = -1;
    int32_t second = -1;
    // "first" stops after one duplicate and releases the table itself, unlike "all", which keeps
    // it for "continue".
    kvcda("first", 5, names, 3, false, isdup, first, second, errmes);
    EXPECT_TRUE(isdup);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(1, 3));
    EXPECT_EQ(kvdup1::vars().lenhashtable, 0);
    // With no names to search, both positions are set to 0 instead of keeping the 1 and 3 of the
    // call before.
    kvcda("first", 0, names, 3, false, isdup, first, second, errmes);
    EXPECT_FALSE(isdup);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 0));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(MemoryChecks, DuplicatesAgreeWithACaseFoldedSet) {
    // The fixed seed gives the same lists in each run, so a failing trial number can be
    // reproduced.
    std::mt19937 random(99);
    const std::string letters = "aAbB";
    for (int trial = 0; trial < 100; ++trial) {
        // Even trials fold case and compare 1 or 3 characters; odd trials keep case and compare 2
        // or 4.
        const bool ignorecase = trial % 2 == 0;
        const int32_t checked = 1 + trial % 4;
        std::vector<std::string> names(1 + random() % 40);
        for (std::string& name : names) {
            name = std::string(4, ' ');
            // The bound is drawn again at each test of the loop. It is at least 1, so a name gets
            // at least one letter, and at most 4, so k stays inside the four-character name.
            for (std::size_t k = 0; k < 1 + random() % 4; ++k) name[k] = letters[random() % letters.size()];
        }
        // The first `checked` characters decide, letters folded when asked.
        std::unordered_map<std::string, int32_t> first_seen;
        std::vector<std::pair<int32_t, int32_t>> expected;
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string key = names[i].substr(0, static_cast<std::size_t>(checked));
            if (ignorecase) {
                for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            // emplace leaves an existing entry alone, so at->second stays the first position of
            // the key however often it repeats. The + 1 turns the index into a position counted
            // from 1.
            const auto [at, inserted] = first_seen.emplace(key, static_cast<int32_t>(i) + 1);
            if (!inserted) expected.emplace_back(at->second, static_cast<int32_t>(i) + 1);
        }
        EXPECT_EQ(list_duplicates(names, checked, ignorecase, errmes), expected) << "trial " << trial;
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(MemoryChecks, DuplicateSearchReportsAndRefuses) {
    const std::vector<std::string> names = {"x", "y", "x"};
    bool isdup = false;
    int32_t first = 0;
    int32_t second = 0;
    // This debug switch makes kvcda print its count of skipped slots. It is set back to 0
    // afterwards so that the later calls run without it.
    mgdebg::debg(185) = 1;
    const auto debug = fresh_run([&] { kvcda("first", 3, names, 1, false, isdup, first, second, errmes); });
    EXPECT_TRUE(contains(debug.out, " [KVCDA. SKIPS=")) << debug.out;
    mgdebg::debg(185) = 0;

    struct row {
        std::string action;
        std::string message;
    };
    // The preceding call was "first", which leaves no listing open, so "continue" has nothing to
    // resume and is refused. An action that is not known is quoted in the message.
    const std::vector<row> rows = {
        {"continue", "E-PreviousAction problem"},
        {"next", "E-Unexpected Action: next"},
    };
    for (const row& r : rows) {
        std::string err = fixed::blanks(60);
        const auto o = fresh_run([&] { kvcda(r.action, 3, names, 1, false, isdup, first, second, err); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:KVCDA)\n (" + r.message + ")")) << o.out;
    }
}

TEST_F(MemoryChecks, NameSearches) {
    const std::vector<std::string> array = {"ABC   ", "abc   ", "      ", "ab    ", "xyz   "};
    struct row {
        std::string name;
        int32_t stpos;
        int32_t number;
        bool found;
        int32_t pos;  // 99: left as it was
    };
    // stpos and number select the entries searched: {"ab", 1, 3} looks at 1 to 3 and misses the
    // "ab" at 4. Case and trailing blanks do not count, and pos refers to the whole array, so a
    // search from 2 that matches its first entry gives 2.
    const std::vector<row> rows = {
        {"abc", 1, 5, true, 1},       {"aBc", 2, 4, true, 2},   {"ab", 1, 3, false, 99},
        {"ab", 1, 5, true, 4},        {"   ", 1, 5, true, 3},   {"xyz", 1, 4, false, 99},
        {"abcdefg", 1, 5, false, 99}, {"abc", 1, 0, false, 99},
    };
    for (const row& r : rows) {
        // Starts as the opposite of the expected answer, so a call that failed to set it would be
        // noticed.
        bool found = !r.found;
        int32_t pos = 99;
        gicfd(r.name, array, r.stpos, r.number, found, pos, errmes);
        EXPECT_EQ(found, r.found) << r.name;
        EXPECT_EQ(pos, r.pos) << r.name;
        // Unlike gicfd, which leaves pos alone when nothing matches, gicfdi8 sets its position to
        // 0.
        int64_t pos8 = 99;
        gicfdi8(r.name, array, r.stpos, r.number, found, pos8, errmes);
        const bool blank = fixed::is_blank(r.name);
        EXPECT_EQ(found, r.found && !blank) << r.name;  // a blank name never matches here
        EXPECT_EQ(pos8, r.found && !blank ? r.pos : 0) << r.name;
    }
    const std::vector<int32_t> numbers = {4, 8, 15, 16, 23, 42};
    bool found = false;
    int32_t pos = -1;
    // A start of 2 and a count of 5 cover positions 2 to 6, so 16 is found at 4, while the 4 at
    // position 1 lies outside and gives 0.
    iarfd(16, numbers, 2, 5, found, pos, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 4);
    iarfd(4, numbers, 2, 5, found, pos, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(pos, 0);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(MemoryChecks, SearchBoundsEndTheRun) {
    struct row {
        std::function<void(std::string&)> call;
        int status;
        std::string caller;
        std::string message;
    };
    const std::vector<std::string> array(3, "abc");
    const std::vector<int32_t> numbers(3, 1);
    // The stored calls capture these by reference, so they are declared before the rows and
    // outlive them.
    bool found = false;
    int32_t pos = 0;
    int64_t pos8 = 0;
    // The last entry searched is start + count - 1. Start 2 with count 3, or start 3 with count 2,
    // would reach position 4 of an array of 3. gicfd ends the run with status 1, the other two
    // with 4.
    const std::vector<row> rows = {
        {[&](std::string& e) { gicfd("abc", array, 0, 1, found, pos, e); }, 1, "GICFD", "E-STPOS < 1"},
        {[&](std::string& e) { gicfd("abc", array, 2, 3, found, pos, e); }, 1, "GICFD",
         "E-ARRDIM < STPOS+NUMBER-1"},
        {[&](std::string& e) { gicfdi8("abc", array, 0, 1, found, pos8, e); }, 4, "GICFDI8",
         "E-Unexpected STPOS"},
        {[&](std::string& e) { gicfdi8("abc", array, 3, 2, found, pos8, e); }, 4, "GICFDI8",
         "E-Unexpected STPOS/ARRDIM"},
        {[&](std::string& e) { iarfd(1, numbers, 3, 2, found, pos, e); }, 4, "IARFD", "E-END too large"},
    };
    for (const row& r : rows) {
        std::string err = fixed::blanks(60);
        const auto o = fresh_run([&] { r.call(err); });
        EXPECT_EQ(o.status, r.status) << r.message;
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:" + r.caller + ")\n (" + r.message + ")"))
            << o.out;
    }
}

TEST_F(MemoryChecks, SmallTextBuilders) {
    const std::vector<std::string> stnam = {"REG         ", "COMM        ", "            "};
    std::string text(20, '?');
    int32_t length = -1;
    // Takes 2 list entries from the second on, so the 9, which has no name in stnam, is never
    // looked up. Entries 1 and 2 give REG and COMM, and the 10 characters are blank-filled to 20.
    kvagst(2, std::vector<int32_t>{9, 1, 2}, 2, stnam, ",", text, length, errmes);
    EXPECT_EQ(text, fixed::make("(REG,COMM)", 20));
    EXPECT_EQ(length, 10);
    kvagst(3, std::vector<int32_t>{2, 3, 1}, 1, stnam, "", text, length, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), "(COMM   REG)");  // blank separator and name
    std::string kept = "unchanged";
    // A count of 0 sets only the length; the text keeps what it held.
    kvagst(0, std::vector<int32_t>{}, 1, stnam, ",", kept, length, errmes);
    EXPECT_EQ(kept, "unchanged");
    EXPECT_EQ(length, 0);

    struct row {
        int32_t value;
        std::string text;
    };
    for (const row& r :
         std::vector<row>{{-45, "-45"}, {0, "0"}, {2147483647, "2147483647"}, {-2147483647, "-2147483647"}}) {
        std::string out(12, '?');
        kvaitc(r.value, out, length, errmes);
        EXPECT_EQ(out, fixed::make(r.text, 12));
        EXPECT_EQ(length, static_cast<int32_t>(r.text.size()));
    }

    std::vector<std::string> chars(6, "?");
    // Stores one character per element after the first 2, so indices 2 to 4 are written, the
    // trailing blank included, and the others keep their "?".
    kvcsca("ab ", "MMCH", chars, 2, errmes);
    EXPECT_EQ(chars, (std::vector<std::string>{"?", "?", "a", "b", " ", "?"}));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(MemoryChecks, TextBuildersRefuseWhatDoesNotFit) {
    struct row {
        std::function<void(std::string&)> call;
        std::string expected;
        int status = 4;
    };
    const std::vector<std::string> stnam = {"REG", "COMM"};
    int32_t length = 0;
    const std::vector<row> rows = {
        {[&](std::string& e) {
             // "(REG,COMM)" needs 10 characters, one more than there is room for.
             std::string t(9, ' ');
             kvagst(2, {1, 2}, 1, stnam, ",", t, length, e);
         },
         "(E--TYPE: 3  POSITION: 110)"},
        {[&](std::string& e) {
             // Written as a difference because the literal 2147483648 does not fit an int. This
             // value has no positive counterpart in 32 bits.
             std::string t(12, ' ');
             kvaitc(-2147483647 - 1, t, length, e);
         },
         "The integer -2147483648 cannot be written as text: change the value to one from -2147483647 to "
         "2147483647.\n \n (ERROR RETURN FROM ROUTINE:KVPITC)\n (E-At line __LINE__: Negative integer not allowed in kvpitc)",
         1},
        {[&](std::string& e) {
             // An offset of 2 plus 3 characters needs 5 elements, but there are 4.
             std::vector<std::string> a(4, " ");
             kvcsca("abc", "MMCH", a, 2, e);
         },
         "(Parameter problem with 'MMCH'.)\n  (Current value is 4 but should be at least 5.)"},
        {[&](std::string& e) {
             // The 3 characters would fit the 4 elements here; what differs from the accepted call
             // is that each element is two characters long.
             std::vector<std::string> a(4, "  ");
             kvcsca("abc", "MMCH", a, 0, e);
         },
         "(E--TYPE: 1  POSITION: 130)"},
    };
    for (const row& r : rows) {
        std::string err = fixed::blanks(60);
        const auto o = fresh_run([&] { r.call(err); });
        EXPECT_EQ(o.status, r.status);
        EXPECT_TRUE(contains(o.out, r.expected)) << o.out;
    }
}

}  // namespace
