#include "base/m_str.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/child.h"

namespace {

using m_str::str;

TEST(MStr, UnsetAndEmptyAreDifferentStatesOfEqualTexts) {
    const str unset;
    const str empty("");
    EXPECT_FALSE(unset.has_storage());
    EXPECT_TRUE(empty.has_storage());
    EXPECT_TRUE(unset == empty);
    EXPECT_EQ(m_str::ilen(unset), 0);

    const str copy = unset;  // copying an unset value gives the empty text
    EXPECT_TRUE(copy.has_storage());
    str assigned("old");
    assigned = unset;
    EXPECT_TRUE(assigned.has_storage());
    EXPECT_EQ(assigned.length(), 0);

    str from_string;
    from_string = std::string("x y ");
    EXPECT_EQ(from_string.chars(), "x y ");  // trailing blanks are kept

    str moved_from;
    const str moved(std::move(moved_from));  // moving relocates the state unchanged
    EXPECT_FALSE(moved.has_storage());

    str target("abc");
    target.ref_count = 5;
    target = copy;
    EXPECT_EQ(target.ref_count, 1);  // assignment resets the holder count
}

TEST(MStr, EqualityIgnoresCaseButNotLengthOrNationalLetters) {
    struct equality_case {
        str a;
        str b;
        bool equal;
    };
    const std::vector<equality_case> cases = {
        {"abc", "ABC", true},         {"abc", "abc ", false},   {"abc", str("abc  "), false},
        {"", "", true},               {"a1_Z", "A1_z", true},   {"\xC4", "\xE4", false},
        {"[", "{", false},            {"ab", "abd", false},
    };
    for (const equality_case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.chars() << " / " << c.b.chars();
        EXPECT_EQ(c.a != c.b, !c.equal) << c.a.chars() << " / " << c.b.chars();
    }
    EXPECT_TRUE(str("abc") == "ABC");  // character forms
    EXPECT_TRUE("ABC" == str("abc"));
}

TEST(MStr, OrderingByUnsignedCodeWithPrefixFirst) {
    struct order_case {
        const char* a;
        const char* b;
        bool lesser;
        bool lesser_eq;
    };
    const std::vector<order_case> cases = {
        {"B", "a", true, true},    {"a", "B", false, false}, {"ab", "abc", true, true},
        {"abc", "ab", false, false}, {"abc", "abc", false, true}, {"a", "\xE4", true, true},
        {"", "", false, true},     {"", "a", true, true},
    };
    for (const order_case& c : cases) {
        const str a(c.a);
        const str b(c.b);
        EXPECT_EQ(a < b, c.lesser) << c.a << " < " << c.b;
        EXPECT_EQ(a <= b, c.lesser_eq) << c.a << " <= " << c.b;
        EXPECT_EQ(a > b, !c.lesser_eq) << c.a << " > " << c.b;
        EXPECT_EQ(a >= b, !c.lesser) << c.a << " >= " << c.b;
    }
}

TEST(MStr, OneAtATimeHashFoldsCase) {
    EXPECT_EQ(m_str::joaat_hash_str(str("")), 0);
    EXPECT_EQ(m_str::joaat_hash_str(str()), 0);
    EXPECT_EQ(m_str::joaat_hash_str(str("abc")), 3977453403);
    EXPECT_EQ(m_str::joaat_hash_str(str("ABC")), 3977453403);
    EXPECT_EQ(m_str::joaat_hash_str(str("a")), 3392050242);
    EXPECT_NE(m_str::joaat_hash_str(str("abc ")), 3977453403);
    const int64_t long_key = m_str::joaat_hash_str(str(std::string(1000, '\xFF')));
    EXPECT_GE(long_key, 0);
    EXPECT_LE(long_key, 4294967295);
}

TEST(MStr, CaseMapsFoldOnlyAsciiLetters) {
    EXPECT_EQ(m_str::lower_map['A'], 'a');
    EXPECT_EQ(m_str::lower_map['Z'], 'z');
    EXPECT_EQ(m_str::lower_map['a'], 'a');
    EXPECT_EQ(m_str::upper_map['z'], 'Z');
    EXPECT_EQ(m_str::lower_map[0xC4], 0xC4);
    EXPECT_EQ(m_str::lower(str("AbC@[\xC4")).chars(), "abc@[\xC4");
    EXPECT_EQ(m_str::upper(str("aBc`{\xE4")).chars(), "ABC`{\xE4");
}

TEST(MStr, IntegersByTheModuleFormatter) {
    struct int_case {
        int32_t value;
        std::optional<std::string_view> form;
        const char* expected;
    };
    const std::vector<int_case> cases = {
        {0, std::nullopt, "0"},
        {-12, std::nullopt, "-12"},
        {std::numeric_limits<int32_t>::min(), std::nullopt, "-2147483648"},
        {std::numeric_limits<int32_t>::max(), std::nullopt, "2147483647"},
        {5, "I10", "         5"},
        {7, "I4.4", "0007"},
        {-5, "I3.2", "-05"},
        {-5, "I1", "-5"},   // the sign does not count against w
        {-5, "I2.2", "-05"},
        {5, "I5x", "    5"},
        {5, "I5.3x", "  005"},
        {5, "I5.", "    5"},
        {5, "I", "5"},
        {3, "I.3", "003"},
        {7, "I0.3", "007"},
        {0, "i4.0", "   0"},
        {42, "I30", "                            42"},
        {-1, "I30.30", "-000000000000000000000000000001"},
    };
    for (const int_case& c : cases) {
        EXPECT_EQ(m_str::str_from_int(c.value, c.form).chars(), c.expected) << c.value << " " << c.form.value_or("-");
    }
    EXPECT_EQ(m_str::str_from_int(12, "I3", "ignored").chars(), " 12");
}

TEST(MStr, NumbersByEditDescriptorLoseTheirBlanks) {
    const float inf = std::numeric_limits<float>::infinity();
    struct real_case {
        float value;
        std::optional<std::string_view> form;
        const char* expected;
    };
    const std::vector<real_case> reals = {
        {1.0f, std::nullopt, "1.000000"},
        {0.0f, std::nullopt, "0.000000"},
        {0.5f, std::nullopt, "0.5000000"},
        {0.0625f, std::nullopt, "6.2500000E-02"},
        {12345678.0f, std::nullopt, "1.2345678E+07"},
        {12345.67f, std::nullopt, "12345.67"},
        {1234567.0f, std::nullopt, "1234567."},
        {-1.5f, std::nullopt, "-1.500000"},
        {0.99999994f, std::nullopt, "1.000000"},  // the bound in single precision
        {std::nanf(""), std::nullopt, "NaN"},
        {inf, std::nullopt, "Infinity"},
        {-inf, std::nullopt, "-Infinity"},
        {3.14159f, "F12.2", "3.14"},
        {3.14159f, "F6.2", "3.14"},
        {0.5f, "F7.5", "0.50000"},
        {-2.25f, "F13.3", "-2.250"},
        {0.0625f, "(1PG15.8E2)", "6.25000000E-02"},
    };
    for (const real_case& c : reals) {
        EXPECT_EQ(m_str::str_from_re(c.value, c.form).chars(), c.expected) << c.value << " " << c.form.value_or("-");
    }
    EXPECT_EQ(m_str::str_from_re8(1.0e200).chars(), "***************");  // three exponent digits
    EXPECT_EQ(m_str::str_from_re8(0.1).chars(), "0.1000000");
    EXPECT_EQ(m_str::str_from_re8(2.5, "F5.1", "F6.2").chars(), "2.50");  // ucs_form wins
    EXPECT_EQ(m_str::str_from_re8(1.0, "(F8.3)              beyond twenty characters").chars(), "1.000");

    EXPECT_EQ(m_str::str_from_int8(5).chars(), "5");
    EXPECT_EQ(m_str::str_from_int8(5, "I10").chars(), "5");
    EXPECT_EQ(m_str::str_from_int8(7, "I4.4").chars(), "0007");
    EXPECT_EQ(m_str::str_from_int8(std::numeric_limits<int64_t>::min(), "(I20.19)").chars(), "-9223372036854775808");
    EXPECT_EQ(m_str::str_from_int8(0, "I5.0").chars(), "");
    EXPECT_EQ(m_str::str_from_int8(123456, "I3").chars(), "***");

    EXPECT_EQ(m_str::str_from_bool(true).chars(), "True");
    EXPECT_EQ(m_str::str_from_bool(false).chars(), "False");
}

TEST(MStr, ForwardAndBackwardSearches) {
    struct search_case {
        const char* text;
        const char* pat;
        std::optional<int32_t> start;
        bool ic;
        int32_t forward;
        int32_t backward;
    };
    const std::vector<search_case> cases = {
        {"abcabc", "bc", std::nullopt, false, 2, 5},
        {"abcabc", "bc", 3, false, 5, 2},
        {"abcabc", "bc", 4, false, 5, 2},
        {"abcabc", "bc", 1, false, 2, -1},
        {"abcabc", "abcabc", std::nullopt, false, 1, 1},
        {"ab", "abc", std::nullopt, false, -1, -1},
        {"abc", "", std::nullopt, false, 1, 3},
        {"abc", "", 3, false, 3, 3},
        {"abc", "a", 0, false, 1, -1},
        {"abc", "c", 4, false, -1, 3},
        {"abcabc", "BC", std::nullopt, false, -1, -1},
        {"abcabc", "BC", std::nullopt, true, 2, 5},
        {"xabxxab", "xab", 2, false, 5, 1},  // an occurrence may reach past start_pos
        {"aaaa", "aa", 2, false, 2, 2},
        {"abc  ", "c ", std::nullopt, false, 3, 3},
    };
    for (const search_case& c : cases) {
        const str text(c.text);
        const str pat(c.pat);
        EXPECT_EQ(m_str::lindex_str(text, pat, c.start.value_or(1), c.ic), c.forward) << c.text << " / " << c.pat;
        EXPECT_EQ(m_str::rindex_str(text, pat, c.start, c.ic), c.backward) << c.text << " / " << c.pat;
    }
    EXPECT_EQ(m_str::lindex_str(str("abcabc"), "ca"), 3);  // character form
}

// The shift tables must never skip an occurrence: compare with a plain search.
TEST(MStr, SearchesAgreeWithPlainSearch) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter(0, 2);
    std::uniform_int_distribution<int> length(0, 12);
    const auto word = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "abA"[letter(random)];
        return s;
    };
    for (int trial = 0; trial < 3000; ++trial) {
        const std::string text = word(length(random));
        const std::string pat = word(1 + length(random) % 4);
        const int32_t n = static_cast<int32_t>(text.size());
        const int32_t start = 1 + static_cast<int32_t>(random() % static_cast<unsigned>(n + 1));
        const std::size_t f = text.find(pat, static_cast<std::size_t>(start - 1));
        const std::size_t b = text.rfind(pat, static_cast<std::size_t>(start - 1));
        ASSERT_EQ(m_str::lindex_str(str(text), str(pat), start), f == std::string::npos ? -1 : static_cast<int32_t>(f) + 1)
            << text << " / " << pat << " from " << start;
        ASSERT_EQ(m_str::rindex_str(str(text), str(pat), start), b == std::string::npos ? -1 : static_cast<int32_t>(b) + 1)
            << text << " / " << pat << " from " << start;
    }
}

TEST(MStr, SlicesPadWithBlanks) {
    struct slice_case {
        const char* text;
        int32_t istart;
        std::optional<int32_t> iend;
        int32_t stride;
        const char* expected;
    };
    const std::vector<slice_case> cases = {
        {"abcdef", 2, 4, 1, "bcd"}, {"abc", 2, 6, 1, "bc   "}, {"abc", 4, std::nullopt, 1, ""},
        {"abc", 1, std::nullopt, 1, "abc"}, {"abc", 0, 2, 1, " ab"}, {"abc", 3, 2, 1, ""},
        {"abc", 5, 6, 1, "  "}, {"abcdef", 1, 6, 2, "ace"}, {"abc", 3, 1, -1, "cba"},
        {"abc", 1, 3, 0, ""},
    };
    for (const slice_case& c : cases) {
        const str s = m_str::slice(str(c.text), c.istart, c.iend, c.stride);
        EXPECT_EQ(s.chars(), c.expected) << c.text << " " << c.istart;
        EXPECT_TRUE(s.has_storage());
    }
}

TEST(MStr, UnquoteRemovesOneMatchingPair) {
    struct unquote_case {
        const char* in;
        std::optional<std::string> out;  // nothing: the target is left unset
    };
    const std::vector<unquote_case> cases = {
        {"'abc'", "abc"}, {"\"abc\"", "abc"}, {"'abc", std::nullopt}, {"'abc\"", std::nullopt},
        {"abc", "abc"},   {"'", ""},          {"", ""},               {"''", ""},
        {" 'a'", " 'a'"}, {"'a b' ", std::nullopt},
    };
    for (const unquote_case& c : cases) {
        str out("previous");
        m_str::unquote_string(str(c.in), out);
        EXPECT_EQ(out.has_storage(), c.out.has_value()) << c.in;
        EXPECT_EQ(out.chars(), c.out.value_or("")) << c.in;
    }
    str same("'both'");
    m_str::unquote_string(same, same);
    EXPECT_EQ(same.chars(), "both");
}

TEST(MStr, SoftBreaksReplaceRunsOfBlanks) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"  a  b ", "a \\\\bb \\\\b"},
        {"abc", "abc"},
        {"", ""},
        {"   ", ""},
        {"a b", "a \\\\bb"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(m_str::addoptionallinebreaks(str(in)).chars(), out) << in;
}

TEST(MStr, ConcatenationAndRepetition) {
    EXPECT_EQ((str("ab") + str("cd")).chars(), "abcd");
    EXPECT_EQ((str("ab") + str("")).chars(), "ab");
    EXPECT_EQ((str("") + str("ab")).chars(), "ab");
    EXPECT_EQ(("x " + str("y") + " z").chars(), "x y z");
    EXPECT_EQ((str("ab") * 3).chars(), "ababab");
    EXPECT_EQ((2 * str("xy")).chars(), "xyxy");
    EXPECT_EQ((str("ab") * 0).chars(), "");
    EXPECT_TRUE((str("ab") * -2).has_storage());
    EXPECT_EQ((str() * 2).chars(), "");
}

TEST(MStr, FixedLengthTargetsAndArrays) {
    std::string three(3, '#');
    m_str::str_to_char(three, str("abcdef"));
    EXPECT_EQ(three, "abc");
    std::string four(4, '#');
    m_str::str_to_char(four, str("ab"));
    EXPECT_EQ(four, "ab  ");

    std::vector<std::string> ones(5, "#");
    m_str::str_to_char_vec(ones, str("xyz"));
    EXPECT_EQ(ones, (std::vector<std::string>{"x", "y", "z", " ", " "}));
    std::vector<std::string> twos(2, "##");
    m_str::str_to_char_vec(twos, str("xyz"));
    EXPECT_EQ(twos, (std::vector<std::string>{"x ", "y "}));

    EXPECT_EQ(m_str::char_vec_to_str({"ab ", "", "c"}).chars(), "ab c");
    EXPECT_TRUE(m_str::char_vec_to_str({}).has_storage());
    EXPECT_EQ(m_str::str_vec_to_str({str("a"), str(), str("bc")}).chars(), "abc");

    std::vector<str> one(1);
    m_str::char_to_str_vec(one, "val");
    EXPECT_EQ(one[0].chars(), "val");
    m_str::str_to_str_vec(one, one[0]);
    EXPECT_EQ(one[0].chars(), "val");
    std::vector<str> two = {str("p"), str("q")};
    m_str::str_to_str_vec(two, str("val"));
    EXPECT_FALSE(two[0].has_storage());
    EXPECT_FALSE(two[1].has_storage());

    EXPECT_EQ(m_str::ilen_trim(str("ab  ")), 2);
    EXPECT_EQ(m_str::ilen_trim(str("   ")), 0);
    EXPECT_EQ(m_str::ilen(str("ab  ")), 4);
    EXPECT_EQ(m_str::ilen_str_vec({str("ab"), str(), str("cde")}), 5);
    EXPECT_EQ(m_str::str_trim(str("a b  ")).chars(), "a b");
    EXPECT_EQ(m_str::s2c(str("x ")), "x ");
}

TEST(MStr, ReplaceAndLeftAdjust) {
    struct replace_case {
        const char* text;
        const char* pat;
        const char* subs;
        int32_t max_rep;
        bool reverse;
        std::optional<int32_t> start;
        bool ic;
        const char* expected;
    };
    const std::vector<replace_case> cases = {
        {"aXbXc", "X", "--", 1, false, std::nullopt, false, "a--bXc"},
        {"aXbXc", "X", "--", 5, false, std::nullopt, false, "a--b--c"},
        {"aXbXc", "X", "--", 1, true, std::nullopt, false, "aXb--c"},
        {"aXbXc", "X", "", 1, false, 3, false, "aXbc"},
        {"aXbxc", "x", "-", 5, false, std::nullopt, true, "a-b-c"},
        {"aaa", "aa", "b", 5, false, std::nullopt, false, "ba"},
        {"aaa", "aa", "b", 5, true, std::nullopt, false, "ab"},
        {"abc", "z", "y", 5, false, std::nullopt, false, "abc"},
        {"abc", "", "y", 5, false, std::nullopt, false, "abc"},
        {"abc", "b", "y", 0, false, std::nullopt, false, "abc"},
    };
    for (const replace_case& c : cases) {
        const str text(c.text);
        EXPECT_EQ(m_str::replace_str_str(text, str(c.pat), str(c.subs), c.max_rep, c.reverse, c.start, c.ic).chars(),
                  c.expected)
            << c.text << " " << c.pat;
        EXPECT_EQ(text.chars(), c.text);
    }
    EXPECT_EQ(m_str::adj_l(str("  ab")).chars(), "ab  ");
    EXPECT_EQ(m_str::adj_l(str("ab")).chars(), "ab");
    EXPECT_EQ(m_str::adj_l(str("   ")).chars(), "   ");
}

TEST(MStr, HandlesCountTheirHolders) {
    str* first = new str("abc");
    str* second = nullptr;
    m_str::str_retain(second, first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->ref_count, 2);

    m_str::str_retain(first, first);  // onto the handle that already holds it: stays alive
    EXPECT_EQ(first->ref_count, 2);
    EXPECT_EQ(first->chars(), "abc");

    str* other = new str("x");
    m_str::str_retain(other, first);  // the old value of `other` had one holder: freed
    EXPECT_EQ(first->ref_count, 3);

    m_str::str_release(other);
    EXPECT_EQ(other, first);  // holders remain: the handle is left as it was
    m_str::str_release(second);
    EXPECT_EQ(first->ref_count, 1);
    m_str::str_release(first);
    EXPECT_EQ(first, nullptr);
    m_str::str_release(first);  // a handle to nothing is left alone

    str value("abc");
    m_str::str_destroy(value);
    EXPECT_FALSE(value.has_storage());
    EXPECT_EQ(value.length(), 0);
}

TEST(MStr, FaultsEndTheRun) {
    struct fault_case {
        const char* name;
        int status;
        const char* message;  // a line of standard output, or a piece of standard error
    };
    const std::vector<fault_case> cases = {
        {"concat_first", 1, "first entry on string concatination not initialized"},
        {"concat_second", 1, "second entry on string concatination not initialized"},
        {"concat_chars", 1, "second entry on string concatination not initialized"},
        {"int_not_integer", 1, "format needs integer str_from_int"},
        {"int_empty", 1, "Bad format"},
        {"int_trailing", 1, "Bad format"},
        {"int_too_wide", 1, "Bad format"},
        {"int_m_above_w", 1, "BAD format"},
        {"int_ucs_only", 1, "NYI"},
        {"int_too_short", 1, "too short for int"},
        {"real_bad_descriptor", 2, "Formatted output error"},
        {"real_too_long", 2, "Formatted output error"},
        {"int8_wrong_type", 2, "Formatted output error"},
    };
    for (const fault_case& c : cases) {
        const auto r = test_support::run_test_program("strings_fault", {c.name});
        EXPECT_EQ(r.exit_status, c.status) << c.name;
        if (c.status == 1) {
            EXPECT_EQ(r.out.rfind(" \n %%INTERNAL ERROR FROM m_str%%\n " + std::string(c.message) + "\n \n Backtrace for this error\n", 0), 0u)
                << c.name << ":\n" << r.out;
            EXPECT_NE(r.out.find("\n \n Please report this error to support at support@korvine.example\n"), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        }
        EXPECT_EQ(r.out.find("survived"), std::string::npos) << c.name;
    }
}

}  // namespace
