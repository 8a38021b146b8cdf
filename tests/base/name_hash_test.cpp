// The duplicate-name table: the reversed ELF hash, probing an array against a case-folded
// set, the table and buffer allocators, and the faults that end the run.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/fixed_text.h"
#include "base/name_hash.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

class name_hash : public run_state::test {
protected:
    std::string errmes = std::string(80, ' ');
};

int32_t elf_slot(std::string_view value, int32_t slots) {
    std::string errmes(80, ' ');
    int32_t hash = 0;
    kvdup1::kvelfhsh(value, slots, hash, errmes);
    return hash;
}

// The texts are taken from the last character back, so a reversed symbol name gives the
// usual ELF hash of the name.
TEST_F(name_hash, reversed_elf_hash) {
    struct row {
        const char* value;
        int32_t slots;
        int32_t hash;
    };
    const int32_t big = 2147483647;
    const row rows[] = {
        {"A", 10, 6},
        {"AB", 10, 2},
        {"AB   ", 10, 2},
        {"", 10, 1},
        {"    ", 10, 1},
        {"ftnirp", big, 0x077905a6 + 1},  // ELF hash of "printf"
        {"tixe", big, 0x0006cf04 + 1},    // of "exit"
        {"abcdefghijklmnop", big, 167563313 + 1},
        {"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", 10, 7},
        {"Commodity_12", 10, 8},
        {"\xe9t\xe9", big, 0xe9 * 256 + 0x74 * 16 + 0xe9 + 1},  // codes above 127 count as 0..255
    };
    for (const row& r : rows) EXPECT_EQ(elf_slot(r.value, r.slots), r.hash) << r.value;
}

// The duplicate search over an array: each text is probed against the array itself and
// recorded when new; a repeat names the first position of its text.
TEST_F(name_hash, duplicate_search_matches_a_folded_map) {
    std::mt19937 rng(3);
    for (const bool ignorecase : {true, false}) {
        std::vector<std::string> names;
        for (int k = 0; k < 400; ++k) {
            std::string s = "Elem" + std::to_string(rng() % 150);
            for (char& c : s) {
                if (rng() % 3 == 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            names.push_back(fixed::make(s, 12));
        }
        const auto n = static_cast<int32_t>(names.size());
        kvdup1::allhst("p", 3 * n, errmes);
        auto& st = kvdup1::vars();
        std::unordered_map<std::string, int32_t> first_seen;
        int32_t skips = 0;
        for (int32_t i = 1; i <= n; ++i) {
            const std::string& s = names[static_cast<std::size_t>(i - 1)];
            std::string key = s;
            if (ignorecase) {
                for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            int32_t pos = 0, stat = -1;
            kvdup1::kvhashpr(s, names, n, 12, 12, ignorecase, st.hashtable, st.lenhashtable, pos, stat,
                             skips, errmes);
            const auto [it, fresh] = first_seen.emplace(key, i);
            ASSERT_EQ(stat, fresh ? 0 : 1) << s;
            if (fresh) {
                ASSERT_EQ(st.hashtable[static_cast<std::size_t>(pos - 1)], -1);
                st.hashtable[static_cast<std::size_t>(pos - 1)] = i;
            } else {
                ASSERT_EQ(pos, it->second) << s;
            }
        }
        EXPECT_GT(skips, 0);  // collisions happened and were counted
        kvdup1::dallhst();
        EXPECT_EQ(st.lenhashtable, 0);
    }
}

TEST_F(name_hash, probe_details) {
    const std::vector<std::string> set{"ABCDEFGH", "xyz     "};
    kvdup1::allhst("p", 10, errmes);
    auto& st = kvdup1::vars();
    int32_t pos = 0, stat = -1, skips = 5;

    // An empty table answers with the hash slot and passes over nothing.
    kvdup1::kvhashpr("A", set, 2, 8, 8, false, st.hashtable, 10, pos, stat, skips, errmes);
    EXPECT_EQ(stat, 0);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(skips, 5);

    // The table is built with the same compared length and case rule as the probes.
    struct row {
        const char* s;
        int32_t checked;
        bool ignorecase;
        int32_t stat;
    };
    const row rows[] = {
        {"XYZ", 8, true, 1},
        {"XYZ", 8, false, 0},
        {"xyz", 8, false, 1},        // the array's trailing blanks match the blank fill
        {"ABCDxxxx", 4, false, 1},   // only the first four characters count
        {"ABCDxxxx", 5, false, 0},
        {"abcdefgh", 10, true, 1},   // 8-character array texts are blank-filled to 10
        {"abcdefghij", 10, true, 0},
    };
    for (const row& r : rows) {
        kvdup1::allhst("d", 10, errmes);
        for (int32_t i = 1; i <= 2; ++i) {
            kvdup1::kvhashpr(set[static_cast<std::size_t>(i - 1)], set, 2, 8, r.checked, r.ignorecase,
                             st.hashtable, 10, pos, stat, skips, errmes);
            ASSERT_EQ(stat, 0);
            st.hashtable[static_cast<std::size_t>(pos - 1)] = i;
        }
        kvdup1::kvhashpr(r.s, set, 2, 8, r.checked, r.ignorecase, st.hashtable, 10, pos, stat, skips,
                         errmes);
        EXPECT_EQ(stat, r.stat) << r.s << " " << r.checked;
        if (r.stat == 1) {
            EXPECT_EQ(pos, r.s[0] == 'A' || r.s[0] == 'a' ? 1 : 2) << r.s;
        }
    }

    // An empty array answers at once.
    kvdup1::kvhashpr("XYZ", set, 0, 8, 8, false, st.hashtable, 10, pos, stat, skips, errmes);
    EXPECT_EQ(stat, 0);
    EXPECT_EQ(pos, 1);
}

TEST_F(name_hash, allocators) {
    auto& st = kvdup1::vars();
    kvdup1::allhst("p  ", 0, errmes);  // at least one slot; trailing blanks of the action ignored
    EXPECT_EQ(st.lenhashtable, 1);
    st.hashtable[0] = 4;
    kvdup1::allhst("d", 7, errmes);
    EXPECT_EQ(st.lenhashtable, 7);
    EXPECT_EQ(st.hashtable, std::vector<int32_t>(7, -1));

    kvdup1::alldup1("p", 3, errmes);
    ASSERT_TRUE(st.dupteststrings);
    (*st.dupteststrings)[0] = "first       ";
    (*st.dupteststrings)[2] = "third       ";
    kvdup1::alldup1("d", 5, errmes);
    EXPECT_EQ(st.dimdupteststrings, 5);
    EXPECT_EQ((*st.dupteststrings)[2], "third       ");
    EXPECT_EQ((*st.dupteststrings)[4], std::string(12, ' '));
    kvdup1::alldup1("d", 1, errmes);
    EXPECT_EQ(*st.dupteststrings, std::vector<std::string>{"first       "});

    kvdup1::kvedp1(errmes);
    EXPECT_EQ(st.lenhashtable, 0);
    EXPECT_FALSE(st.dupteststrings);
    EXPECT_EQ(st.dimdupteststrings, 0);
}

TEST(name_hash_faults, end_the_run) {
    for (const auto& [scenario, text] : {std::pair{"hash_table_full", "E-Hash table full"},
                                         std::pair{"hash_bad_action", "E-Unexpected ACTION"}}) {
        const auto res = test_support::run_test_program("containers_fault", {scenario});
        EXPECT_EQ(res.exit_status, 4) << scenario << "\n" << res.out << res.err;
        EXPECT_NE((res.out + res.err).find(text), std::string::npos) << res.out << res.err;
    }
}

}  // namespace
