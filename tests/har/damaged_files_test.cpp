// Damaged files are refused with an error that names the file and the header, never read
// past their records or into memory they do not describe.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "har_test_files.h"
#include "oracle_files.h"

namespace {

using namespace har_test;

std::string word(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }
std::string record(const std::string& body) {
    return word(static_cast<int32_t>(body.size())) + body + word(static_cast<int32_t>(body.size()));
}

class DamagedFiles : public har_test::har_test {
protected:
    // A good file: VEC (2R, one data record), SPARSE (new style, sparse), RLSP (RL, sparse).
    std::string good() {
        std::vector<float> vec(10, 1.5f);
        std::vector<float> sparse(100, 0.0f);
        for (std::size_t k = 0; k < 100; k += 5) sparse[k] = static_cast<float>(k + 1);
        open_har(51, "good.har", true);
        put(51, "VEC", 'r', arrays_of(vec), {10});
        put(51, "SPARSE", 'r', arrays_of(sparse), {100});
        put(51, "RLSP", 'r', arrays_of(sparse), {10, 10, 1});
        close_har(51);
        return bytes_of("good.har");
    }
    // The record of `bytes` that follows the first record with body `body`, `after` records on.
    static std::size_t record_after(const std::string& bytes, const std::string& body, std::size_t after) {
        const std::vector<std::size_t> at = record_offsets(bytes);
        for (std::size_t k = 0; k < at.size(); ++k) {
            if (bytes.compare(at[k] + 4, body.size(), body) == 0 && field<int32_t>(bytes, at[k]) ==
                                                                        static_cast<int32_t>(body.size())) {
                return at[k + after];
            }
        }
        ADD_FAILURE() << "no record " << body;
        return 0;
    }
};

TEST_F(DamagedFiles, AreRefusedNamingFileAndHeader) {
    const std::string base = good();
    const std::size_t vec_data = record_after(base, "VEC ", 2);
    const std::size_t sparse_block = record_after(base, "    DATA", 3);
    const std::size_t rl_entries = record_after(base, "RLSP", 3);
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::string header;  // read after indexing ("" only indexes)
        std::string text;
    };
    const std::vector<damage> cases = {
        {"cut inside the last record", [&](std::string& b) { b.resize(b.size() - 10); }, "",
         "E-End of file during read"},
        {"negative length word", [&](std::string& b) { set_field<int32_t>(b, vec_data, -5); }, "",
         "negative length word -5"},
        {"huge length word", [&](std::string& b) { set_field<int32_t>(b, vec_data, 0x7ffffff0); }, "",
         "E-End of file during read"},
        {"length words differ",
         [&](std::string& b) { set_field<int32_t>(b, vec_data + 4 + 72, 71); }, "", "E-Record length mismatch"},
        {"blank field not blank", [&](std::string& b) { b[vec_data + 4] = 'x'; }, "VEC",
         "E-Nonblank at start of record"},
        {"count beyond the buffer", [&](std::string& b) { set_field<int64_t>(b, sparse_block + 4 + 16, 20000); },
         "SPARSE", "more than a record can hold"},
        {"count not matching the length", [&](std::string& b) { set_field<int64_t>(b, sparse_block + 4 + 16, 5); },
         "SPARSE", "E-Record length mismatch"},
        {"positions out of order",
         [&](std::string& b) { set_field<int64_t>(b, sparse_block + 4 + 32 + 8, 1); }, "SPARSE", "out of order"},
        {"old-style positions out of order",
         [&](std::string& b) { set_field<int32_t>(b, rl_entries + 4 + 16 + 4, 1); }, "RLSP", "out of order"},
        // Position 0 at a record's start is no end of the entries.
        {"first position 0", [&](std::string& b) { set_field<int64_t>(b, sparse_block + 4 + 32, 0); }, "SPARSE",
         "sparse position 0 out of order"},
        {"old-style first position 0", [&](std::string& b) { set_field<int32_t>(b, rl_entries + 4 + 16, 0); },
         "RLSP", "sparse position 0 out of order"},
        // The first entry moved past the second (positions 1, 6 ... become 11, 6 ...).
        {"positions descending",
         [&](std::string& b) { set_field<int64_t>(b, sparse_block + 4 + 32, 11); }, "SPARSE", "out of order"},
        {"old-style positions descending",
         [&](std::string& b) { set_field<int32_t>(b, rl_entries + 4 + 16, 11); }, "RLSP", "out of order"},
        {"counters out of step", [&](std::string& b) { set_field<int64_t>(b, sparse_block + 4 + 8, 3); }, "",
         "This happened in routine skip_data_block_v3"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::string bytes = base;
        d.apply(bytes);
        std::ofstream("dmg.har", std::ios::binary) << bytes;
        const auto o = run_state::fresh_run([&] {
            open_har(52, "dmg.har", false);
            if (d.header.empty()) return;
            std::vector<float> target(100, 0.0f);
            get(52, d.header, arrays_of(target), d.header == "VEC" ? std::vector<int32_t>{10}
                                                 : d.header == "RLSP" ? std::vector<int32_t>{10, 10}
                                                                      : std::vector<int32_t>{100});
        });
        // A damaged file is the user's: an ordinary error, not the internal-error banner.
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, "file \"dmg.har\"")) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, d.text)) << o.out;
        if (!d.header.empty()) {
            EXPECT_TRUE(run_state::contains(o.out, "at header \"" + d.header + "\"")) << o.out;
        }
        units::reset();
        har_files::vars().reset();
    }
}

// Arrays of many records, whose records an index walks by their length words and a read takes
// many at a time: they read back exactly, also into memory of another type, and damage inside
// their middle records is refused, naming the header, when the file is opened or the array is
// read.
class LargeArrays : public har_test::har_test {
protected:
    static constexpr int32_t n = 50'000;
    struct layout {
        std::string header;  // more than 4 characters: the new-style layout
        std::vector<int32_t> dims;
        bool sparse;
    };
    const std::vector<layout> layouts = {
        {"FULL", {n, 1, 1}, false}, {"SPRS", {n, 1, 1}, true}, {"NEWFULL", {n}, false}, {"NEWSPARSE", {n}, true}};
    std::vector<float> values(bool sparse) const {
        std::vector<float> v(n);
        for (int32_t k = 0; k < n; ++k) v[k] = sparse && k % 3 != 0 ? 0.0f : 0.25f * static_cast<float>(k % 997) + 1.0f;
        return v;
    }
    std::string write_all() {
        open_har(51, "large.har", true);
        for (const layout& l : layouts) {
            std::vector<float> v = values(l.sparse);
            put(51, l.header, 'r', arrays_of(v), l.dims);
        }
        put(51, "LAST", 'r', arrays_of(last), {3});
        close_har(51);
        return bytes_of("large.har");
    }
    std::vector<float> last{1.0f, 2.0f, 3.0f};
};

TEST_F(LargeArrays, ReadBackExactly) {
    write_all();
    open_har(52, "large.har", false);
    for (const layout& l : layouts) {
        SCOPED_TRACE(l.header);
        std::vector<float> back(n, -1.0f);
        get(52, l.header, arrays_of(back), {n});
        EXPECT_EQ(back, values(l.sparse));
        std::vector<double> wide(n, -1.0);
        get(52, l.header, arrays_of(wide), {n});
        const std::vector<float> v = values(l.sparse);
        EXPECT_EQ(wide, std::vector<double>(v.begin(), v.end()));
    }
    std::vector<float> three(3);
    get(52, "LAST", arrays_of(three), {3});
    EXPECT_EQ(three, last) << "the index found the header after the large ones";
    close_har(52);
}

TEST_F(LargeArrays, DamageInsideIsRefusedWhenRead) {
    const std::string base = write_all();
    const std::vector<std::size_t> at = record_offsets(base);
    // The middle one of the large records of the data of header `which` (in file order; a
    // new-style header's name record is blank, its name is in a subheader).
    auto middle = [&](std::size_t which) {
        std::vector<std::size_t> large;
        std::size_t header = 0;
        for (const std::size_t r : at) {
            const int32_t length = field<int32_t>(base, r);
            if (length == 4) ++header;
            if (header == which + 1 && length > 1000) large.push_back(r);
        }
        EXPECT_GE(large.size(), 3u);
        return large;
    };
    // The middle record's records to come or count changed, or (sparse) its first position
    // made 0: refused, not read as the end of the entries with the rest of the array zero.
    enum class damage { records_to_come, count, first_position_0 };
    for (std::size_t which = 0; which < layouts.size(); ++which) {
        const layout& l = layouts[which];
        for (const damage d : {damage::records_to_come, damage::count, damage::first_position_0}) {
            if (d == damage::first_position_0 && !l.sparse) continue;
            SCOPED_TRACE(l.header + (d == damage::count             ? ": count changed"
                                     : d == damage::records_to_come ? ": records-to-come changed"
                                                                    : ": first position 0"));
            std::string bytes = base;
            const std::vector<std::size_t> data = middle(which);
            const std::size_t r = data[data.size() / 2];
            const bool v3 = l.header.size() > 4;
            // New style: 8 blanks, records to come, count, first (8 bytes each), then the
            // positions. Old style: 4 blanks, records to come and, in sparse records, the
            // total and the count (4 bytes each), then the positions.
            if (d == damage::first_position_0) {
                if (v3) {
                    set_field<int64_t>(bytes, r + 4 + 32, 0);
                } else {
                    set_field<int32_t>(bytes, r + 4 + 16, 0);
                }
            } else if (v3) {
                set_field<int64_t>(bytes, r + 4 + (d == damage::count ? 16 : 8), d == damage::count ? 5 : 99);
            } else {
                set_field<int32_t>(bytes, r + 4 + (d == damage::count && l.sparse ? 12 : 4),
                                   d == damage::count ? 5 : 99);  // full: no count
            }
            std::ofstream("dmg.har", std::ios::binary) << bytes;
            const auto o = run_state::fresh_run([&] {
                open_har(53, "dmg.har", false);
                std::vector<float> back(n);
                get(53, l.header, arrays_of(back), {n});
            });
            EXPECT_EQ(o.status, 1) << o.out;
            EXPECT_TRUE(run_state::contains(o.out, "file \"dmg.har\"")) << o.out;
            EXPECT_TRUE(run_state::contains(o.out, "at header \"" + l.header + "\"")) << o.out;
            if (d == damage::first_position_0) {
                EXPECT_TRUE(run_state::contains(o.out, "sparse position 0 out of order")) << o.out;
            }
            units::reset();
            har_files::vars().reset();
        }
    }
    // Counts that promise more records than the file could hold are refused by the index.
    std::string bytes = base;
    const std::vector<std::size_t> data = middle(2);
    set_field<int64_t>(bytes, data[0] + 4 + 8, int64_t{1} << 62);
    set_field<int64_t>(bytes, data[1] + 4 + 8, (int64_t{1} << 62) - 1);
    std::ofstream("dmg.har", std::ios::binary) << bytes;
    const auto o = run_state::fresh_run([&] { open_har(53, "dmg.har", false); });
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "nrec problem")) << o.out;
}

TEST_F(DamagedFiles, CountsInHeaderRecordsAreChecked) {
    const std::string name = record("HEAD");
    std::string re_type = "    REFULL" + std::string(70, ' ') + word(7);
    for (int k = 0; k < 7; ++k) re_type += word(2);
    std::string set_record = "    " + word(0) + word(1) + word(8) + std::string(12, ' ') + word(1);
    set_record += std::string(8 * 17, ' ') + word(0);
    // Two arguments over one set: the first without element names, the second one element of it.
    std::string re_pair = "    REFULL" + std::string(70, ' ') + word(7) + word(3);
    for (int k = 0; k < 6; ++k) re_pair += word(1);
    std::string element_of_unnamed = "    " + word(0) + word(1) + word(2) + std::string(12, ' ') + word(1);
    element_of_unnamed += "SETA        SETA        ue" + word(0) + word(1) + word(1) + "ELEMENT     ";
    std::string v3 = record("    V4Ver4" + std::string(70, ' ') + word(0));
    const std::string key = record("    0001");
    const std::string friends = record(std::string(8, ' ') + word(0));
    struct crafted {
        std::string what;
        std::string bytes;
        std::string text;
    };
    const std::vector<crafted> cases = {
        {"eight arguments", name + record(re_type) + record(set_record), "set/element record of 8 arguments"},
        {"an element of a set without names", name + record(re_pair) + record(element_of_unnamed),
         "an element of a set that has no element names"},
        {"negative dimension words",
         name + v3 + key + record(std::string(8, ' ') + "ctFULLLongName  " + word(-1)) + friends,
         "subheader with -1 dimension words"},
        {"values more than the file could hold",
         name + v3 + key + record(std::string(8, ' ') + "ctFULLLongName  " + word(2) + word(10) + word(1 << 30)) +
             friends + record(std::string(8, ' ') + std::string(24, '\0')),
         "subheader of 1073741824 values"},
        {"a data subheader of more strings than the file could hold",
         name + v3 + record("    DATA") +
             record(std::string(8, ' ') + "ctFULLDATA      " + word(2) + word(12) + word(2147483647)) + friends +
             record(std::string(8, ' ') + std::string(24, '\0')),
         "subheader of 2147483647 values of 4 bytes: more than the file holds"},
        {"strings longer than the file could hold",
         name + v3 + key + record(std::string(8, ' ') + "ctFULLLongName  " + word(2) + word(1 << 24) + word(17)) +
             friends + record(std::string(8, ' ') + std::string(24, '\0')),
         "subheader of 17 values of 16777216 bytes"},
        {"a text record of too many strings",
         name + record("    1C" + std::string("FULL") + std::string(70, ' ') + word(2) + word(3) + word(12)) +
             record("    " + word(1) + word(3) + word(40000) + std::string(36, 'x')),
         "1C record of 40000 strings"},
    };
    for (const crafted& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("crafted.har", std::ios::binary) << c.bytes;
        const auto o = run_state::fresh_run([&] {
            open_har(52, "crafted.har", false);
            std::vector<m_str::str> strings(3);
            get(52, "HEAD", arrays_of(strings), {3});
        });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(run_state::contains(o.out, "crafted.har")) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, c.text)) << o.out;
        units::reset();
        har_files::vars().reset();
    }
}

// A header of strings whose type record claims far more strings than the file holds (written
// by the independent writer) is refused when the file is indexed, before any size is taken
// from the claim.
TEST_F(DamagedFiles, ClaimOfMoreStringsThanTheFileHoldsIsRefused) {
    oracle_write(scratch.str(), "claim.har",
                 R"([{"name":"NAMS","layout":"1C","dims":[3],"strlen":12,"claim":2147483647,)"
                 R"("values":["one","two","three"]}])");
    const auto o = run_state::fresh_run([&] { open_har(52, "claim.har", false); });
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "file \"claim.har\"")) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "at header \"NAMS\"")) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "header of 2147483647 values of 12 bytes: more than the file holds")) << o.out;
}

}  // namespace
