// Growable lists: positions, growth, the shared-record behaviour and the misuse that ends
// the run (through a child program).
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "base/kv_list_ch32.h"
#include "base/kv_list_int.h"
#include "base/kv_list_str.h"
#include "base/container_faults.h"

namespace {

// The three lists seen through one interface holding integers, so that one reference
// model checks them all. A text list holds the number written out; a reference list holds
// pointers into a pool of texts that outlives the list.
struct str_lists {
    using list = kv_list_str::list_str;
    static list create(int32_t volume) { return kv_list_str::create_list_str(volume); }
    static list create_default() { return kv_list_str::create_list_str(); }
    static void append(list& l, int v) { kv_list_str::list_str_append(l, std::to_string(v)); }
    static void insert(list& l, int v, int32_t pos) {
        kv_list_str::list_str_insert(l, std::to_string(v), pos);
    }
    static void set(list& l, int v, int32_t pos) { kv_list_str::list_str_set(l, std::to_string(v), pos); }
    static void del(list& l, int32_t pos) { kv_list_str::list_str_delete(l, pos); }
    // std::stoi throws on a text without a number, so get, top and pop of this adapter need an
    // item to be there. An empty text list would hand back an empty text.
    static int get(list& l, int32_t pos) { return std::stoi(kv_list_str::list_str_get(l, pos).chars()); }
    static int top(list& l) { return std::stoi(kv_list_str::list_str_top(l).chars()); }
    static int pop(list& l) { return std::stoi(kv_list_str::list_str_pop(l).chars()); }
    static int32_t size(const list& l) { return kv_list_str::list_str_size(l); }
    static void clear(list& l) { kv_list_str::list_str_clear(l); }
    static void destroy(list& l) { kv_list_str::list_str_destroy(l); }
    // Counts the slots and not the items, and reads through the storage pointer, so the list must
    // not have been destroyed.
    static std::size_t capacity(const list& l) { return l.list_p->size(); }
    static std::string name(const list& l) { return l.list_name.chars(); }
};

// Integers go through unchanged, so this adapter converts nothing.
struct int_lists {
    using list = kv_list_int::list_int;
    static list create(int32_t volume) { return kv_list_int::create_list_int(volume); }
    static list create_default() { return kv_list_int::create_list_int(); }
    static void append(list& l, int v) { kv_list_int::list_int_append(l, v); }
    static void insert(list& l, int v, int32_t pos) { kv_list_int::list_int_insert(l, v, pos); }
    static void set(list& l, int v, int32_t pos) { kv_list_int::list_int_set(l, v, pos); }
    static void del(list& l, int32_t pos) { kv_list_int::list_int_delete(l, pos); }
    static int get(list& l, int32_t pos) { return kv_list_int::list_int_get(l, pos); }
    static int top(list& l) { return kv_list_int::list_int_top(l); }
    static int pop(list& l) { return kv_list_int::list_int_pop(l); }
    static int32_t size(const list& l) { return kv_list_int::list_int_size(l); }
    static void clear(list& l) { kv_list_int::list_int_clear(l); }
    static void destroy(list& l) { kv_list_int::list_int_destroy(l); }
    static std::size_t capacity(const list& l) { return l.list_p->size(); }
    static std::string name(const list& l) { return l.list_name.chars(); }
};

struct ch32_lists {
    using list = kv_list_ch32::list_ch32;
    // Each call adds a new text, even for a number used before, so two items never share one. The
    // pool is static and nothing is removed from it, so the pointers outlive the lists that hold
    // them.
    static std::string* text(int v) {
        static std::deque<std::string> pool;  // deque: the texts never move
        pool.push_back(std::to_string(v));
        // Filled up to 32 characters: 57 becomes its two digits and 30 blanks. Reading it back
        // still gives 57, because std::stoi stops at the first blank.
        pool.back().resize(32, ' ');
        return &pool.back();
    }
    static int value(const std::string* s) { return std::stoi(*s); }
    static list create(int32_t volume) { return kv_list_ch32::create_list_ch32(volume); }
    static list create_default() { return kv_list_ch32::create_list_ch32(); }
    static void append(list& l, int v) { kv_list_ch32::list_ch32_append(l, text(v)); }
    static void insert(list& l, int v, int32_t pos) { kv_list_ch32::list_ch32_insert(l, text(v), pos); }
    static void set(list& l, int v, int32_t pos) { kv_list_ch32::list_ch32_set(l, text(v), pos); }
    static void del(list& l, int32_t pos) { kv_list_ch32::list_ch32_delete(l, pos); }
    static int get(list& l, int32_t pos) { return value(kv_list_ch32::list_ch32_get(l, pos)); }
    static int top(list& l) { return value(kv_list_ch32::list_ch32_top(l)); }
    static int pop(list& l) { return value(kv_list_ch32::list_ch32_pop(l)); }
    static int32_t size(const list& l) { return kv_list_ch32::list_ch32_size(l); }
    static void clear(list& l) { kv_list_ch32::list_ch32_clear(l); }
    static void destroy(list& l) { kv_list_ch32::list_ch32_destroy(l); }
    static std::size_t capacity(const list& l) { return l.list_p->size(); }
    static std::string name(const list& l) { return l.list_name.chars(); }
};

// The fixture has no state; it only carries the adapter type, so each TYPED_TEST below runs once
// for each of the three kinds of list.
template <class L>
class every_list : public ::testing::Test {};
using list_kinds = ::testing::Types<str_lists, int_lists, ch32_lists>;
TYPED_TEST_SUITE(every_list, list_kinds);

template <class L>
void expect_same(typename L::list& l, const std::vector<int>& model) {
    // The adapter must be named in the call, as in expect_same<L>, because it cannot be deduced
    // from L::list. A failed assertion leaves only this function, not the test that called it.
    ASSERT_EQ(L::size(l), static_cast<int32_t>(model.size()));
    for (std::size_t k = 0; k < model.size(); ++k) {
        // List positions start at 1 and vector indexes at 0.
        ASSERT_EQ(L::get(l, static_cast<int32_t>(k + 1)), model[k]) << "position " << k + 1;
    }
}

TYPED_TEST(every_list, defaults_and_doubling_growth) {
    using L = TypeParam;
    auto l = L::create_default();
    EXPECT_EQ(L::name(l), "UKNOWN");
    EXPECT_EQ(L::size(l), 0);
    EXPECT_EQ(L::capacity(l), 20u);
    for (int v = 1; v <= 81; ++v) {
        L::append(l, v);
        // The storage doubles on the append that finds it full, not on the one that fills it:
        // append 20 stays at 20 slots, 21 goes to 40, 41 to 80 and 81 to 160.
        const std::size_t want = v <= 20 ? 20 : v <= 40 ? 40 : v <= 80 ? 80 : 160;
        ASSERT_EQ(L::capacity(l), want) << "after append " << v;
    }
    // Clear keeps the storage: 160 appends fit before it grows again.
    L::clear(l);
    EXPECT_EQ(L::size(l), 0);
    for (int v = 1; v <= 160; ++v) L::append(l, v);
    EXPECT_EQ(L::capacity(l), 160u);
    // Item 161 finds all 160 slots in use.
    L::append(l, 161);
    EXPECT_EQ(L::capacity(l), 320u);
    L::destroy(l);
}

// Random appends, inserts (growth included), deletes, sets and pops against a vector.
TYPED_TEST(every_list, random_operations_match_a_vector) {
    using L = TypeParam;
    std::mt19937 rng(11);
    // One and three slots bring growth within the first few operations, on inserts as well as
    // appends.
    for (const int32_t volume : {1, 3, 20}) {
        auto l = L::create(volume);
        std::vector<int> model;
        for (int step = 0; step < 600; ++step) {
            const int v = static_cast<int>(rng() % 100000);
            const auto n = static_cast<int32_t>(model.size());
            // Gives a position from 1 to last. With last = 0 it would divide by zero, so the cases
            // that need an existing item leave early on an empty list.
            const auto any_pos = [&](int32_t last) { return static_cast<int32_t>(rng() % last) + 1; };
            switch (rng() % 6) {
                case 0:
                case 1:
                    L::append(l, v);
                    model.push_back(v);
                    break;
                case 2: {
                    // n + 1 is a valid place for an insert and means behind the last item, which
                    // also covers an insert into an empty list.
                    const int32_t pos = any_pos(n + 1);
                    L::insert(l, v, pos);
                    model.insert(model.begin() + (pos - 1), v);
                    break;
                }
                case 3:
                    // Deleting from an empty list is misuse that would end the whole test program,
                    // so the step is skipped.
                    if (n == 0) break;
                    {
                        const int32_t pos = any_pos(n);
                        L::del(l, pos);
                        model.erase(model.begin() + (pos - 1));
                    }
                    break;
                case 4:
                    if (n == 0) break;
                    {
                        const int32_t pos = any_pos(n);
                        L::set(l, v, pos);
                        model[static_cast<std::size_t>(pos - 1)] = v;
                    }
                    break;
                default:
                    if (n == 0) break;
                    // top has to come before pop: it must show the last item without removing it.
                    EXPECT_EQ(L::top(l), model.back());
                    ASSERT_EQ(L::pop(l), model.back());
                    model.pop_back();
            }
            ASSERT_GE(L::capacity(l), model.size());
        }
        // The complete content is compared once per starting volume, after all 600 steps; within
        // the loop only the capacity and the popped values are checked.
        expect_same<L>(l, model);
        L::destroy(l);
    }
}

// A copy of the record shares the slots; its count is its own.
TYPED_TEST(every_list, copies_share_the_storage) {
    using L = TypeParam;
    auto a = L::create(2);
    L::append(a, 1);
    L::append(a, 2);
    // Copies the record, which holds the count and a pointer to the slots, but not the slots
    // themselves.
    auto b = a;
    L::set(b, 7, 1);
    EXPECT_EQ(L::get(a, 1), 7);
    L::append(a, 3);  // grows the storage that b shares
    EXPECT_EQ(L::size(b), 2);
    // The growth from 2 to 4 slots is visible through b, because both records refer to the same
    // storage; b's count stays at 2.
    EXPECT_EQ(L::capacity(b), 4u);
    // The append goes to the position after b's own count and so overwrites the 3 that a put
    // there. Two copies must therefore not both be used for appending.
    L::append(b, 9);  // b's count says position 3 is free
    EXPECT_EQ(L::get(a, 3), 9);
    L::destroy(a);
}

TYPED_TEST(every_list, destroy_leaves_the_list_uninitialised) {
    using L = TypeParam;
    auto l = L::create(4);
    L::append(l, 1);
    L::destroy(l);
    // A size of -1 tells a destroyed list from an empty one, whose size is 0.
    EXPECT_EQ(L::size(l), -1);
    // Clearing must not turn the list into an empty one that looks usable.
    L::clear(l);  // nothing to clear
    EXPECT_EQ(L::size(l), -1);
}

TEST(list_str, top_and_pop_of_an_empty_list_give_an_empty_text) {
    auto l = kv_list_str::create_list_str(5, "names   ");
    // Trailing blanks of the name are kept.
    EXPECT_EQ(l.list_name.chars(), "names   ");
    // For text lists an empty list is no misuse: both calls return and the run goes on, unlike for
    // the other two kinds, where the same calls end it.
    for (auto op : {kv_list_str::list_str_top, kv_list_str::list_str_pop}) {
        const m_str::str s = op(l);
        // The result is a real text of length 0, not one that was never given storage.
        EXPECT_TRUE(s.has_storage());
        EXPECT_EQ(s.length(), 0);
        // pop must not lower the count below 0, as -1 stands for a destroyed list.
        EXPECT_EQ(kv_list_str::list_str_size(l), 0);
    }
    kv_list_str::list_str_destroy(l);
}

TEST(list_str, join) {
    struct row {
        std::vector<std::string> items;
        char separator;
        std::string joined;
    };
    // The separator stands only between items, so no item or a single one gives none. Blanks and
    // empty items are kept: "x ", "" and " y" join to "x || y".
    const row rows[] = {
        {{"a", "b", "c"}, ',', "a,b,c"},
        {{}, ',', ""},
        {{"only"}, ';', "only"},
        {{"x ", "", " y"}, '|', "x || y"},
    };
    for (const row& r : rows) {
        // Two slots are fewer than some rows need, so joining is also tried on a list that has
        // grown.
        auto l = kv_list_str::create_list_str(2);
        for (const auto& s : r.items) kv_list_str::list_str_append(l, s);
        EXPECT_EQ(kv_list_str::join_list_str(l, r.separator).chars(), r.joined);
        kv_list_str::list_str_destroy(l);
    }
}

TEST(list_str, items_are_private_copies) {
    auto l = kv_list_str::create_list_str();
    m_str::str s("before");
    kv_list_str::list_str_append(l, s);
    // Changes the caller's text after the append; the stored item must not follow.
    s = "after";
    m_str::str got = kv_list_str::list_str_get(l, 1);
    // Changes the text that get returned; this must not reach the list either.
    got = "changed";
    EXPECT_EQ(kv_list_str::list_str_get(l, 1).chars(), "before");
    kv_list_str::list_str_destroy(l);
}

TEST(list_destroy, a_second_destroy_warns_only_for_int_and_ch32) {
    auto s = kv_list_str::create_list_str();
    auto i = kv_list_int::create_list_int();
    auto c = kv_list_ch32::create_list_ch32();
    kv_list_str::list_str_destroy(s);
    kv_list_int::list_int_destroy(i);
    kv_list_ch32::list_ch32_destroy(c);
    const std::string warning = " WARNING: list is not in use check code for destructor \n";
    // Each second destroy has its own capture, so a warning is credited to the call that printed
    // it.
    testing::internal::CaptureStdout();
    kv_list_str::list_str_destroy(s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    kv_list_int::list_int_destroy(i);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), warning);
    testing::internal::CaptureStdout();
    kv_list_ch32::list_ch32_destroy(c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), warning);
}

TEST(list_ch32, holds_references_and_reuses_the_entry_left_by_pop) {
    std::string a = "A", b = "B", c = "C";
    auto l = kv_list_ch32::create_list_ch32(4);
    kv_list_ch32::list_ch32_append(l, &a);
    kv_list_ch32::list_ch32_append(l, &b);
    // Remembers the address of the entry object in slot 2, which holds the pointer to b, so that
    // it can be recognised after the pop.
    const kv_list_ch32::list_ch32_p* entry_of_b = (*l.list_p)[1].get();
    // The result is the caller's own pointer, not the address of a copy.
    EXPECT_EQ(kv_list_ch32::list_ch32_pop(l), &b);
    kv_list_ch32::list_ch32_append(l, &c);
    // pop only lowers the count and leaves the entry in its slot; the next append fills that same
    // object with the new pointer.
    EXPECT_EQ((*l.list_p)[1].get(), entry_of_b);
    EXPECT_EQ(kv_list_ch32::list_ch32_get(l, 2), &c);
    EXPECT_EQ(kv_list_ch32::list_ch32_get(l, 1), &a);
    // The caller's text is seen, not a copy of it.
    a = "A changed";
    EXPECT_EQ(*kv_list_ch32::list_ch32_get(l, 1), "A changed");
    kv_list_ch32::list_ch32_destroy(l);
}

TEST(list_ch32, list_vol_follows_the_capacity) {
    std::string t = "T";
    auto l = kv_list_ch32::create_list_ch32(3);
    EXPECT_EQ(l.list_vol, 3);
    for (int k = 0; k < 4; ++k) kv_list_ch32::list_ch32_append(l, &t);
    // The fourth append finds three slots full and doubles them.
    EXPECT_EQ(l.list_vol, 6);
    // These two inserts bring the count from 4 to 6, which fills the slots exactly without growth.
    kv_list_ch32::list_ch32_insert(l, &t, 1);
    kv_list_ch32::list_ch32_insert(l, &t, 1);
    EXPECT_EQ(l.list_vol, 6);
    // Position 7 is one past the last item and so still valid; the full storage doubles to 12.
    kv_list_ch32::list_ch32_insert(l, &t, 7);
    EXPECT_EQ(l.list_vol, 12);
    kv_list_ch32::list_ch32_destroy(l);
    EXPECT_EQ(l.list_vol, 0);
}

TEST(list_ch32, delete_then_append_gives_distinct_entries) {
    // The list keeps addresses of these strings, so the array must live until the list is
    // destroyed, and the loop below has to take its elements by reference.
    std::string t[4] = {"0", "1", "2", "3"};
    auto l = kv_list_ch32::create_list_ch32(4);
    for (auto& s : t) kv_list_ch32::list_ch32_append(l, &s);
    kv_list_ch32::list_ch32_delete(l, 2);
    kv_list_ch32::list_ch32_append(l, &t[1]);
    // The delete moves the later items one slot down. If the last entry then stayed in two slots,
    // the append would reuse an object that position 3 still refers to, and both positions would
    // show the same text.
    EXPECT_NE((*l.list_p)[2].get(), (*l.list_p)[3].get());
    // The same check seen from outside: setting position 3 must leave position 4 alone.
    kv_list_ch32::list_ch32_set(l, &t[0], 3);
    EXPECT_EQ(kv_list_ch32::list_ch32_get(l, 3), &t[0]);
    EXPECT_EQ(kv_list_ch32::list_ch32_get(l, 4), &t[1]);
    kv_list_ch32::list_ch32_destroy(l);
}

// Misuse ends the run with a non-zero status; the direct line, where there is one, comes first.
TEST(list_faults, end_the_run) {
    // The limits depend on the operation. With three items, an insert is allowed up to position 4
    // and fails at 5, while set and delete already fail at 4; position 0 is outside because
    // counting starts at 1.
    const container_faults::fault rows[] = {
        {"str_get", " Get List 'names' out of bounds at pos            5  size=           3\n", ""},
        {"str_get_zero", " Get List 'names' out of bounds at pos            0  size=           3\n", ""},
        {"str_set", " Set List 'names' out of bounds at pos            4  size=           3\n",
         "STOP entry out of bounds"},
        {"str_insert", " Insert List 'names' out of bounds at pos            5  size=           3\n", ""},
        {"str_delete", " Delete List 'names' out of bounds at pos            4  size=           3\n", ""},
        {"str_join_destroyed", "", "STOP list is not initialized"},
        {"int_get", "", "STOP list_get out of bounds"},
        {"int_delete", "", "STOP entry out of bounds"},
        {"int_insert", "", "STOP entry out of bounds"},
        {"int_pop_empty", "", "STOP list out of bounds"},
        {"int_destroyed", "", "STOP list is not initialized"},
        {"ch32_top_empty", "", "STOP list out of bounds"},
        {"ch32_never_created", "", "STOP list is not initialized"},
    };
    container_faults::expect_faults(rows);
}

}  // namespace
