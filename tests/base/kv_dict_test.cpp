// Hash dictionaries against standard maps, the growth rule with its single-precision
// threshold and its bucket cap, the order of items, and misuse that ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/kv_dict_ivec_ivec.h"
#include "base/kv_dict_str_int.h"
#include "base/container_faults.h"

namespace {

using kv_dict_ivec_ivec::dict_ivec_ivec;
using kv_dict_str_int::dict_str_int;
using ivec = std::vector<int32_t>;

std::string folded(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which a
    // plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One-at-a-time hash of the key in small letters.
uint32_t folded_joaat(const std::string& key) {
    // A second implementation of the hash, used to predict the bucket of a key. It relies on
    // unsigned 32-bit arithmetic wrapping around, so a wider type would give other results.
    uint32_t h = 0;
    for (const char c : folded(key)) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and
        // change the hash.
        h += static_cast<unsigned char>(c);
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

// Reads through the table pointer, so it must not be called after destroy, which sets that pointer
// to null.
std::size_t buckets(const dict_str_int& d) { return d.hash_entries->size(); }
std::size_t buckets(const dict_ivec_ivec& d) { return d.hash_entries->size(); }

// The bucket count the growth rule gives before a new key joins n others.
std::size_t after_growth(std::size_t b, std::size_t n) {
    // The load is judged before the new key is counted, and the single-precision limit is widened
    // to double, not rounded again. With 25 buckets, 16 keys give 0.64 and stay, while 17 give
    // 0.68 and double to 50.
    const bool loaded = static_cast<double>(n) / static_cast<double>(b) > static_cast<double>(0.666f);
    // At most one doubling per new key, and none at all if it would pass the cap.
    return loaded && 2 * b <= 1000000 ? 2 * b : b;
}

std::map<std::string, int32_t> items_by_folded_key(dict_str_int& d) {
    std::vector<kv_dict_str_int::str_int_key_val> pairs;
    kv_dict_str_int::dict_str_int_items(d, pairs);
    std::map<std::string, int32_t> seen;
    for (const auto& p : pairs) {
        // emplace refuses a key already present, so an item listed twice, even in different letter
        // case, fails here instead of vanishing in the map.
        EXPECT_TRUE(seen.emplace(folded(p.key.chars()), p.val).second) << "twice: " << p.key.chars();
    }
    return seen;
}

// Keys of a few names in random letter case; a trailing blank makes another key.
std::string random_key(std::mt19937& rng) {
    // Sixty names, each with or without the blank, make at most 120 different keys. Over 3000
    // steps, replacements, deletions and lookups therefore often hit an existing key.
    std::string key = "Name" + std::to_string(rng() % 60);
    for (char& c : key) {
        if (rng() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (rng() % 8 == 0) key += ' ';
    return key;
}

TEST(dict_str_int, random_operations_match_a_case_folded_map) {
    // A fixed seed repeats the same operations in each run, so a failing step can be reproduced.
    std::mt19937 rng(5);
    // Starting from a single bucket takes the table through many doublings, while 50 buckets need
    // few.
    for (const int32_t volume : {1, 3, 25, 50}) {
        dict_str_int d = kv_dict_str_int::create_dict(volume, "random");
        std::unordered_map<std::string, int32_t> model;
        std::size_t want_buckets = static_cast<std::size_t>(volume);
        for (int step = 0; step < 3000; ++step) {
            const std::string key = random_key(rng);
            const std::string fkey = folded(key);
            const auto val = static_cast<int32_t>(rng() % 1000) - 500;
            switch (rng() % 4) {
                case 0:
                case 1:
                    // Has to run before the key enters the model, since the rule uses the number
                    // of keys already there. A replacement skips it, because overwriting a value
                    // never grows the table.
                    if (!model.contains(fkey)) want_buckets = after_growth(want_buckets, model.size());
                    kv_dict_str_int::dict_str_int_set(d, key, val);
                    model[fkey] = val;
                    break;
                case 2:
                    kv_dict_str_int::dict_str_int_del(d, key);
                    // The expected bucket count stays as it is: deleting items does not shrink the
                    // table.
                    model.erase(fkey);
                    break;
                default: {
                    const auto it = model.find(fkey);
                    ASSERT_EQ(kv_dict_str_int::dict_str_int_haskey(d, key), it != model.end()) << key;
                    // Stored values lie between -500 and 499, so -9999 can only be the default for
                    // a missing key.
                    ASSERT_EQ(kv_dict_str_int::dict_str_int_get(d, key, -9999),
                              it == model.end() ? -9999 : it->second)
                        << key;
                }
            }
            ASSERT_EQ(kv_dict_str_int::dict_str_int_size(d), static_cast<int64_t>(model.size()));
            // Checked after every operation, so a doubling that comes one key early or late is
            // caught at that step.
            ASSERT_EQ(buckets(d), want_buckets);
        }
        const auto seen = items_by_folded_key(d);
        EXPECT_EQ(seen, (std::map<std::string, int32_t>(model.begin(), model.end())));
        kv_dict_str_int::dict_str_int_destroy(d);
    }
}

TEST(dict_str_int, letter_case_does_not_make_another_key) {
    dict_str_int d = kv_dict_str_int::create_dict();
    kv_dict_str_int::dict_str_int_set(d, "Alpha", 1);
    kv_dict_str_int::dict_str_int_set(d, "ALPHA", 2);
    EXPECT_EQ(kv_dict_str_int::dict_str_int_size(d), 1);
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(d, "alpha"), 2);
    // Only letter case is ignored; the trailing blank makes this a different key.
    EXPECT_FALSE(kv_dict_str_int::dict_str_int_haskey(d, "Alpha "));
    kv_dict_str_int::dict_str_int_del(d, "aLPHA");
    EXPECT_EQ(kv_dict_str_int::dict_str_int_size(d), 0);
    kv_dict_str_int::dict_str_int_del(d, "aLPHA");  // missing: nothing happens
    EXPECT_EQ(kv_dict_str_int::dict_str_int_size(d), 0);
    kv_dict_str_int::dict_str_int_destroy(d);
}

TEST(dict_str_int, grows_with_the_new_key_that_finds_the_load_above_two_thirds) {
    struct row {
        int32_t volume;
        int32_t keys_without_growth;
        std::size_t grown;
    };
    // In each row the last key that fits still finds a load below the limit, and the next one
    // finds it above: 16/25 = 0.64 then 17/25 = 0.68, 13/20 = 0.65 then 14/20 = 0.70, and 0 then 1
    // for the single bucket.
    for (const row r : {row{25, 17, 50}, row{20, 14, 40}, row{1, 1, 2}}) {
        dict_str_int d = kv_dict_str_int::create_dict(r.volume);
        for (int32_t k = 1; k <= r.keys_without_growth; ++k) {
            kv_dict_str_int::dict_str_int_set(d, "key" + std::to_string(k), k);
        }
        // The load is already above the limit here, so this shows that the decision depends on the
        // key being new and not on the call to set.
        kv_dict_str_int::dict_str_int_set(d, "KEY1", 100);  // a replacement never grows
        ASSERT_EQ(buckets(d), static_cast<std::size_t>(r.volume));
        kv_dict_str_int::dict_str_int_set(d, "new key", 0);
        EXPECT_EQ(buckets(d), r.grown);
        // Doubling moves the items to other buckets, so each key is looked up again. Key 1 is
        // checked apart because its value was replaced by 100.
        for (int32_t k = 2; k <= r.keys_without_growth; ++k) {
            EXPECT_EQ(kv_dict_str_int::dict_str_int_get(d, "key" + std::to_string(k)), k);
        }
        EXPECT_EQ(kv_dict_str_int::dict_str_int_get(d, "key1"), 100);
        kv_dict_str_int::dict_str_int_destroy(d);
    }
}

// Items walk the buckets in order and each chain from its newest item.
TEST(dict_str_int, items_follow_buckets_then_newest_first) {
    const std::vector<std::string> keys{"Sugar", "wheat", "CORN", "rice", "Oats", "beans", "Malt"};
    for (const int32_t volume : {10, 13, 50}) {  // room for seven keys without growth
        dict_str_int d = kv_dict_str_int::create_dict(volume);
        // Sorting the pairs in ascending order gives the expected walk: lower buckets first, and
        // within one bucket the later insertion first, because index 5 is stored as -5 and sorts
        // before -2.
        std::vector<std::pair<uint32_t, int32_t>> want;  // (bucket, minus the insertion index)
        for (int32_t k = 0; k < static_cast<int32_t>(keys.size()); ++k) {
            kv_dict_str_int::dict_str_int_set(d, keys[static_cast<std::size_t>(k)], k);
            want.emplace_back(folded_joaat(keys[static_cast<std::size_t>(k)]) % volume, -k);
        }
        // The predicted buckets hold only for the starting count. Even with 10 buckets the seventh
        // key finds a load of 0.6, so no growth occurs.
        ASSERT_EQ(buckets(d), static_cast<std::size_t>(volume));
        std::sort(want.begin(), want.end());
        std::vector<kv_dict_str_int::str_int_key_val> pairs;
        kv_dict_str_int::dict_str_int_items(d, pairs);
        ASSERT_EQ(pairs.size(), keys.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].val, -want[i].second) << "volume " << volume << " item " << i;
            // The value is the index of the key, so this also shows that items return the key in
            // the letter case in which it was stored, although lookups ignore case.
            EXPECT_EQ(pairs[i].key.chars(), keys[static_cast<std::size_t>(pairs[i].val)]);
        }
        kv_dict_str_int::dict_str_int_destroy(d);
    }
}

TEST(dict_str_int, copies_share_the_items) {
    dict_str_int a = kv_dict_str_int::create_dict(4, "shared");
    // Copies the record but not the table behind its pointer.
    dict_str_int b = a;
    kv_dict_str_int::dict_str_int_set(a, "x", 1);
    EXPECT_TRUE(kv_dict_str_int::dict_str_int_haskey(b, "X"));
    EXPECT_EQ(kv_dict_str_int::dict_str_int_size(b), 0);  // the count is the record's own
    kv_dict_str_int::dict_str_int_destroy(a);
}

TEST(dict_str_int, destroy_twice_reports_and_goes_on) {
    dict_str_int d = kv_dict_str_int::create_dict(25, "Map Checks");
    kv_dict_str_int::dict_str_int_set(d, "1", 1);
    kv_dict_str_int::dict_str_int_destroy(d);
    // The null pointer marks the dictionary as destroyed, and the second call is recognised by it.
    EXPECT_EQ(d.hash_entries, nullptr);
    testing::internal::CaptureStdout();
    kv_dict_str_int::dict_str_int_destroy(d);
    const std::string out = testing::internal::GetCapturedStdout();
    // The two fragments leave open what is printed between them.
    EXPECT_NE(out.find("Check the code. Tried to destroy "), std::string::npos) << out;
    EXPECT_NE(out.find(" but it did not exist"), std::string::npos) << out;
}

TEST(dict_ivec_ivec, random_operations_match_a_map) {
    std::mt19937 rng(8);
    // Keys of two integers, values of three, and two buckets, so growth starts with the first few
    // keys.
    dict_ivec_ivec d = kv_dict_ivec_ivec::create_dict(2, 3, 2);
    std::map<ivec, ivec> model;
    for (int step = 0; step < 4000; ++step) {
        // There are 900 possible keys, some with a negative first part, so the hash also has to
        // give a valid bucket for negative numbers.
        const ivec key{static_cast<int32_t>(rng() % 30) - 15, static_cast<int32_t>(rng() % 30)};
        const ivec val{static_cast<int32_t>(rng()), step, -step};
        switch (rng() % 3) {
            case 0:
                kv_dict_ivec_ivec::dict_ivec_ivec_set(d, key, val);
                model[key] = val;
                break;
            case 1:
                kv_dict_ivec_ivec::dict_ivec_ivec_del(d, key);
                model.erase(key);
                break;
            default: {
                const auto it = model.find(key);
                // The default is a single integer that fills a whole value: a missing key gives
                // three sevens.
                ASSERT_EQ(kv_dict_ivec_ivec::dict_ivec_ivec_get(d, key, 7),
                          it == model.end() ? ivec(3, 7) : it->second);
            }
        }
        ASSERT_EQ(kv_dict_ivec_ivec::dict_ivec_ivec_size(d), static_cast<int64_t>(model.size()));
    }
    std::vector<kv_dict_ivec_ivec::ivec_ivec_key_val> pairs;
    // dict_ivec_ivec_items also prints the number of items, so the output is captured both to
    // check it and to keep it out of the test log.
    testing::internal::CaptureStdout();
    kv_dict_ivec_ivec::dict_ivec_ivec_items(d, pairs);
    const std::string line = testing::internal::GetCapturedStdout();
    // Room for the blank, a number of 20 digits, the newline and the terminating zero, 23
    // characters in all.
    char want_line[40];
    std::snprintf(want_line, sizeof want_line, " %20zu\n", model.size());
    EXPECT_EQ(line, want_line);
    std::map<ivec, ivec> seen;
    for (const auto& p : pairs) EXPECT_TRUE(seen.emplace(p.key, p.val).second);
    EXPECT_EQ(seen, model);
    kv_dict_ivec_ivec::dict_ivec_ivec_destroy(d);
}

TEST(dict_ivec_ivec, empty_key_missing_key_and_empty_items) {
    dict_ivec_ivec d = kv_dict_ivec_ivec::create_dict(0, 4, 25, "empty keys");
    EXPECT_EQ(kv_dict_ivec_ivec::ivec_hash({}), 0);
    EXPECT_EQ(kv_dict_ivec_ivec::dict_ivec_ivec_get(d, ivec{}, 0), ivec(4, 0));
    // Asking for a missing key with a default must not add it.
    EXPECT_EQ(kv_dict_ivec_ivec::dict_ivec_ivec_size(d), 0);

    // Starts with a stale pair to show that items empties the vector even when the dictionary has
    // nothing to put in.
    std::vector<kv_dict_ivec_ivec::ivec_ivec_key_val> pairs{{{1}, {2}}};
    testing::internal::CaptureStdout();
    kv_dict_ivec_ivec::dict_ivec_ivec_items(d, pairs);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(1 + 19, ' ') + "0\n");
    EXPECT_TRUE(pairs.empty());

    kv_dict_ivec_ivec::dict_ivec_ivec_set(d, ivec{}, ivec{1, 2, 3, 4});
    // An empty key hashes to 0 and so belongs to the first bucket, which has index 0.
    ASSERT_NE((*d.hash_entries)[0].item_entry, nullptr);  // bucket 1
    EXPECT_EQ((*d.hash_entries)[0].item_entry->val, (ivec{1, 2, 3, 4}));
    kv_dict_ivec_ivec::dict_ivec_ivec_destroy(d);
}

// Filling a dictionary of the given buckets with distinct keys 1..n.
dict_ivec_ivec filled(int32_t volume, int32_t n) {
    // Both lengths are 1. The caller has to pick n so that no growth occurs on the way if it
    // relies on the given bucket count.
    dict_ivec_ivec d = kv_dict_ivec_ivec::create_dict(1, 1, volume);
    for (int32_t k = 1; k <= n; ++k) kv_dict_ivec_ivec::dict_ivec_ivec_set(d, ivec{k}, ivec{k});
    return d;
}

// 155513 / 233503 lies above 0.666 but not above 0.666 in single precision.
TEST(dict_ivec_ivec, the_load_threshold_is_single_precision) {
    dict_ivec_ivec d = filled(233503, 155513);
    // This key finds 155513 others. Their load of about 0.666000008565 is just below the
    // single-precision limit of about 0.666000008583, so nothing grows; a limit in double
    // precision would already have doubled the table.
    kv_dict_ivec_ivec::dict_ivec_ivec_set(d, ivec{0}, ivec{0});
    EXPECT_EQ(buckets(d), 233503u);
    // Now 155514 keys are present, which passes the limit, and 233503 doubles to 467006.
    kv_dict_ivec_ivec::dict_ivec_ivec_set(d, ivec{-1}, ivec{-1});
    EXPECT_EQ(buckets(d), 467006u);
    EXPECT_EQ(kv_dict_ivec_ivec::dict_ivec_ivec_get(d, ivec{155513}), ivec{155513});
    kv_dict_ivec_ivec::dict_ivec_ivec_destroy(d);
}

// Doubling stops once it would pass 1,000,000 buckets; reaching exactly that is allowed.
TEST(dict_ivec_ivec, the_bucket_count_is_capped) {
    struct row {
        int32_t volume;
        std::size_t last;
    };
    // With 500000 buckets, 333000 keys are a load of exactly 0.666 and 333001 pass the limit, so
    // the table doubles to 1000000. With 500001, doubling would give 1000002, so the count stays.
    for (const row r : {row{500000, 1000000}, row{500001, 500001}}) {
        dict_ivec_ivec d = filled(r.volume, 333000);
        EXPECT_EQ(buckets(d), static_cast<std::size_t>(r.volume));
        for (int32_t k = 333001; k <= 340000; ++k) {
            kv_dict_ivec_ivec::dict_ivec_ivec_set(d, ivec{k}, ivec{k});
        }
        EXPECT_EQ(buckets(d), r.last);
        // The capped dictionary goes on taking keys at a load of about 0.68; its chains just get
        // longer.
        EXPECT_EQ(kv_dict_ivec_ivec::dict_ivec_ivec_size(d), 340000);
        EXPECT_TRUE(kv_dict_ivec_ivec::dict_ivec_ivec_haskey(d, ivec{1}));
        kv_dict_ivec_ivec::dict_ivec_ivec_destroy(d);
    }
}

TEST(dict_faults, end_the_run) {
    const char* key_error =
        "STOP ERROR: key not in dict, check before use with the haskey function or provide default";
    // Both lookups of a missing key are made without a default; with one, as in the tests above,
    // get returns it and the run goes on.
    const container_faults::fault rows[] = {
        {"dict_get_missing", " KEY ERROR: Missing\n", key_error},
        {"ivec_get_missing", " KEY ERROR:            1          -2\n", key_error},
        {"dict_items_destroyed", "", "STOP ERROR: dict is not initialized"},
    };
    container_faults::expect_faults(rows);
}

}  // namespace
