// The set structure in the Solution and Equations files: headers read back by the
// independent header-array reader, "4b" records compared byte by byte, the readers of this
// library on both styles, the post-simulation sets left out, and the stops.
#include "simfiles/set_headers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "har/har_test_files.h"
#include "har/model_headers.h"
#include "har/oracle_files.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_fixture.h"
#include "har/write_style.h"
#include "simfiles/model_info_headers.h"
#include "simfiles/set_elements_read.h"
#include "support/framed_records.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::ints;
using sequential_fixture::unit;
using texts = std::vector<std::string>;
using numbers = std::vector<int32_t>;

// A small model's set structure. Set 3 belongs to the post-simulation part, set 4 has a size
// but no element names, set 6 is empty; subset 1 is set 2 in set 1, subset 2 (post-simulation)
// set 3 in set 7, subset 3 set 5 in set 7.
struct model_sets {
    int32_t numst = 7;
    texts stnam{"orchard", "pickings", "afterglow", "weeks", "lonepear", "nothing", "market"};
    // Set 4 has size 3 although STEL holds no names for it, so the sizes add up to 14 while there
    // are only 11 names.
    numbers ssz{3, 2, 2, 3, 1, 0, 3};
    texts stlb{"all the orchard's fruit", "fruit picked early", "sets after the run", "weeks of the season",
               "the single pear", "an empty set", "fruit at the market"};
    texts stelst{"k", "k", "k", "u", "k", "k", "k"};
    texts sttp{"n", "n", "n", "i", "n", "n", "n"};
    texts stpostsim{"n", "n", "y", "n", "n", "n", "n"};
    // Position in STEL, counted from 1, of each set's first name. Set 2 starts at 1 + 3 = 4, set 3
    // at 4 + 2 = 6 and set 5 at 6 + 2 = 8. Set 4 has no names and gets 0; set 6 is empty and takes
    // no room, so sets 6 and 7 both start at 9.
    numbers elad{1, 4, 6, 0, 8, 9, 9};
    texts stel{"apple", "pear", "plum", "apple", "plum", "dusk", "dawn", "pear", "fig", "pear", "kiwi"};
    int32_t numss = 3;
    numbers ssltsn{2, 3, 5};
    numbers ssbgsn{1, 7, 7};
    std::vector<int64_t> ssios{0, 0, 0};
    // Start in SSMP of each subset's run, counted from 1. A run is as long as the small set, so
    // sizes 2, 2 and 1 give starts 1, 3 and 5.
    std::vector<int64_t> ssmpst{1, 3, 5};
    texts sspostsim{"n", "y", "n"};
    // For each element of the small set, its position in the big set. "apple" and "plum" are
    // elements 1 and 3 of "orchard", which gives the first two values, and "pear" is element 2 of
    // "market", which gives the last.
    std::vector<int64_t> ssmp{1, 3, 1, 3, 2};

    // Names and labels are padded to fixed widths because the width of a text matters to the
    // writers: wrstel stops on names 16 long, and the "4b" blocks hold the texts end to end at 12
    // and 80 characters.
    model_sets() {
        for (auto& s : stnam) s = fixed::make(s, 12);
        for (auto& s : stlb) s = fixed::make(s, 80);
        for (auto& s : stel) s = fixed::make(s, 12);
    }
    int32_t mmel() const { return static_cast<int32_t>(stel.size()); }
    // The limits equal the counts here, so these tables have no spare entries. The test that fills
    // the run's own tables covers the case with room left over.
    subset_tables<int64_t> subsets() const {
        subset_tables<int64_t> t;
        t.mmnss = numss;
        t.numss = numss;
        t.ssltsn = ssltsn;
        t.ssbgsn = ssbgsn;
        t.ssios = ssios;
        t.ssmpst = ssmpst;
        t.dssmp = static_cast<int64_t>(ssmp.size());
        t.nssmp = static_cast<int64_t>(ssmp.size());
        t.ssmp = ssmp;
        return t;
    }
    // Every header of the set structure, the post-simulation sets left out (leave) or kept.
    void write(int32_t u, std::string_view style, bool leave, std::string& errmes) const {
        // The length of the flag list goes along as its own argument, and wrsts stops when it
        // disagrees with the number of sets.
        const auto dim = static_cast<int32_t>(stpostsim.size());
        // The order of the three calls fixes the order of the records in a "4b" file, which the
        // byte comparison and the readers that go through the file record by record depend on.
        wrsts(u, style, numst, numst, stnam, ssz, stlb, true, leave, dim, stpostsim, errmes);
        wrstel(u, style, numst, numst, ssz, stelst, mmel(), stel, true, leave, dim, stpostsim, true, elad, errmes);
        wrssmpi8(u, style, subsets(), numst, numst, sttp, ssz, true, leave, dim, stpostsim, numss, sspostsim, errmes);
    }
};

// Nothing is stripped here: the literals are already without padding, as the header-array reader
// returns its texts, so the two can be compared directly.
texts trimmed(std::initializer_list<const char*> v) { return {v.begin(), v.end()}; }
// The independent reader gives integer values as text, so expected numbers are turned into text
// before the comparison.
texts numbers_as_text(const numbers& v) {
    texts out;
    for (const int32_t x : v) out.push_back(std::to_string(x));
    return out;
}
// Pads each text to the same length and puts them end to end with no separator, as one character
// block holds them. Two names at length 12 make 24 bytes.
std::string joined(const texts& v, std::size_t length) {
    std::string s;
    for (const auto& x : v) s += fixed::make(x, length);
    return s;
}

// Adds a fresh model to the sequential-file fixture for each test. Files are made through
// written() and read either by the independent reader or, after open_to_read(), by the readers
// under test; all of this uses the one shared unit, so a file has to be closed before the next is
// opened.
class SetHeaders : public sequential_fixture::test {
protected:
    void SetUp() override {
        sequential_fixture::test::SetUp();
        // The setting is passed as text of 5 characters, padded with blanks, the same width
        // VariableTypes uses to read it back.
        std::string off(5, ' ');
        kvseha("off", off);
    }
    void TearDown() override {
        // A test whose write stops part way can leave the unit open. It is closed before the base
        // class does its own clearing up, so that the next test can open the unit again.
        if (units::is_open(unit)) har_test::close_har(unit);
        sequential_fixture::test::TearDown();
    }
    // Writes through `write` into a new file (either style goes onto a unit opened as the
    // run opens its header files).
    template <class F>
    void written(const std::string& file, F&& write) {
        har_test::open_har(unit, file, true);
        write();
        har_test::close_har(unit);
    }
    // An existing file for reading: header-array files through their index, the other style
    // record by record.
    void open_to_read(const std::string& file, std::string_view style) {
        if (style == "ha") return har_test::open_har(unit, file, false);
        reopen(true, file);
    }
    texts strings(const std::string& file, const std::string& header) {
        return har_test::quoted_strings(scratch.str(), file, header);
    }
    std::map<std::string, har_test::dumped> headers(const std::string& file) {
        return har_test::headers_of(scratch.str(), file);
    }
    model_sets m;
};

// The names of every kept set of known elements, read from STEL at its ELAD.
std::map<std::string, texts> elements_by_set(std::map<std::string, har_test::dumped>& h) {
    std::map<std::string, texts> out;
    const texts names = h["STNM"].texts();
    const texts status = h["ELST"].texts();
    const texts stel = h["STEL"].texts();
    for (std::size_t s = 0; s < names.size(); ++s) {
        // Sets without known names are passed over because their ELAD is 0, which would give the
        // index -1 below.
        if (status[s] != "k") continue;
        const int start = std::stoi(h["ELAD"].values[s]);
        const int size = std::stoi(h["SSZ"].values[s]);
        // ELAD counts from 1, hence the -1: "lonepear", with start 6 and size 1, reads index 5. An
        // entry past the end makes at() throw, so a wrong start fails the test. A set of size 0
        // never enters this loop and so gets no key in the map.
        for (int k = 0; k < size; ++k) out[names[s]].push_back(stel.at(static_cast<std::size_t>(start - 1 + k)));
    }
    return out;
}

TEST_F(SetHeaders, PostSimulationSetsLeftOutAndRenumbered) {
    written("eq.har", [&] { m.write(unit, "ha", true, errmes); });
    auto h = headers("eq.har");
    // Six headers for the sets and their elements, the set types, and five for the subsets.
    EXPECT_EQ(h.size(), 12u);
    EXPECT_EQ(h["STNM"].head, "header STNM layout=1C type=c storage=FULL dims=6");
    EXPECT_EQ(h["STNM"].texts(), trimmed({"orchard", "pickings", "weeks", "lonepear", "nothing", "market"}));
    EXPECT_TRUE(h["STNM"].has("longname STNAM(NUMST) - names of the sets"));
    EXPECT_EQ(h["SSZ"].head, "header SSZ layout=2I type=i storage=FULL dims=6,1");
    EXPECT_EQ(h["SSZ"].values, numbers_as_text({3, 2, 3, 1, 0, 3}));
    EXPECT_TRUE(h["SSZ"].has("longname SSZ(NUMST) - sizes of the sets"));
    EXPECT_EQ(strings("eq.har", "STLB"), trimmed({"all the orchard's fruit", "fruit picked early", "weeks of the season",
                                                  "the single pear", "an empty set", "fruit at the market"}));
    EXPECT_TRUE(h["STLB"].has("longname STLB(NUMST) - labelling information for the sets"));
    EXPECT_EQ(h["ELST"].texts(), trimmed({"k", "k", "u", "k", "k", "k"}));
    EXPECT_TRUE(h["ELST"].has("longname STELST(NUMST) - whether sets have known elements (k means known)"));
    // "dusk" and "dawn" go with the post-simulation set, so 9 of the 11 names remain and those
    // after them move up by two places.
    EXPECT_EQ(h["STEL"].texts(), trimmed({"apple", "pear", "plum", "apple", "plum", "pear", "fig", "pear", "kiwi"}));
    EXPECT_TRUE(h["STEL"].has("longname STEL array"));
    // "weeks" has a size but no names: it starts nowhere, and the sets after it start where
    // their names are in the compacted STEL.
    EXPECT_EQ(h["ELAD"].values, numbers_as_text({1, 4, 0, 6, 7, 7}));
    EXPECT_TRUE(h["ELAD"].has("longname ELAD array"));
    const std::map<std::string, texts> expected{{"orchard", trimmed({"apple", "pear", "plum"})},
                                                {"pickings", trimmed({"apple", "plum"})},
                                                {"lonepear", trimmed({"pear"})},
                                                {"nothing", {}},
                                                {"market", trimmed({"fig", "pear", "kiwi"})}};
    auto by_set = elements_by_set(h);
    // The helper makes no entry for an empty set, so one is added here to let the whole maps be
    // compared.
    by_set.emplace("nothing", texts{});
    EXPECT_EQ(by_set, expected);
    EXPECT_EQ(h["STTP"].texts(), trimmed({"n", "n", "i", "n", "n", "n"}));
    EXPECT_TRUE(h["STTP"].has("longname STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)"));
    // Subset 3 was set 5 in set 7; with set 3 gone they are sets 4 and 6.
    EXPECT_EQ(h["SSLS"].values, numbers_as_text({2, 4}));
    EXPECT_TRUE(h["SSLS"].has("longname SSLTSN(NUMSS) - Subsets. Small set numbers"));
    EXPECT_EQ(h["SSBS"].values, numbers_as_text({1, 6}));
    EXPECT_TRUE(h["SSBS"].has("longname SSBGSN(NUMSS) - Subsets. Big set numbers"));
    EXPECT_EQ(h["SSIO"].values, numbers_as_text({0, 0}));
    EXPECT_TRUE(h["SSIO"].has("longname SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal"));
    // Leaving out subset 2 also takes its two values out of SSMP, so the run of the last subset
    // moves from position 5 to 3. SSMS and SSMP have to shrink together, or the starts would point
    // at the wrong values.
    EXPECT_EQ(h["SSMS"].values, numbers_as_text({1, 3}));
    EXPECT_TRUE(h["SSMS"].has("longname SSMPST(NUMSS) - Start position in SSMP of subset mappings"));
    EXPECT_EQ(h["SSMP"].head, "header SSMP layout=2I type=i storage=FULL dims=3,1");
    EXPECT_EQ(h["SSMP"].values, numbers_as_text({1, 3, 2}));
    EXPECT_TRUE(h["SSMP"].has("longname SSMP(NSSMP) - Values of subset mappings - starts at header SSMS"));
}

// With leave false nothing is dropped, so set numbers, element starts and map starts must come out
// exactly as the model has them, without renumbering.
TEST_F(SetHeaders, SolutionFileKeepsEverySet) {
    written("sl.har", [&] { m.write(unit, "ha", false, errmes); });
    auto h = headers("sl.har");
    EXPECT_EQ(h["STNM"].texts().size(), 7u);
    EXPECT_EQ(h["SSZ"].values, numbers_as_text(m.ssz));
    EXPECT_EQ(h["ELST"].texts(), trimmed({"k", "k", "k", "u", "k", "k", "k"}));
    EXPECT_EQ(h["STEL"].texts().size(), 11u);
    EXPECT_EQ(h["ELAD"].values, numbers_as_text(m.elad));
    EXPECT_EQ(h["STTP"].texts().size(), 7u);
    EXPECT_EQ(h["SSLS"].values, numbers_as_text({2, 3, 5}));
    EXPECT_EQ(h["SSBS"].values, numbers_as_text({1, 7, 7}));
    EXPECT_EQ(h["SSMS"].values, numbers_as_text({1, 3, 5}));
    EXPECT_EQ(h["SSMP"].values, numbers_as_text({1, 3, 1, 3, 2}));
}

// Without post-simulation sets the flags change nothing; flags not known are not read at all.
TEST_F(SetHeaders, NoPostSimulationSetsWritesTheSameHeaders) {
    // With every flag "n", a write that leaves sets out has none to leave out, so both files must
    // agree in full.
    m.stpostsim.assign(7, "n");
    m.sspostsim.assign(3, "n");
    written("leave.har", [&] { m.write(unit, "ha", true, errmes); });
    written("keep.har", [&] { m.write(unit, "ha", false, errmes); });
    m.stpostsim.assign(7, "?");
    written("unknown.har", [&] {
        // These calls say that the flags are not known and pass an empty list of length 0, yet
        // still ask for sets to be left out. The writers must then keep every set and not look
        // into the empty list.
        wrsts(unit, "ha", 7, 7, m.stnam, m.ssz, m.stlb, false, true, 0, {}, errmes);
        wrstel(unit, "ha", 7, 7, m.ssz, m.stelst, m.mmel(), m.stel, false, true, 0, {}, true, m.elad, errmes);
        wrssmpi8(unit, "ha", m.subsets(), 7, 7, m.sttp, m.ssz, false, true, 0, {}, 0, {}, errmes);
    });
    const std::string kept = har_test::oracle_dump(scratch.str(), "keep.har");
    EXPECT_EQ(har_test::oracle_dump(scratch.str(), "leave.har"), kept);
    EXPECT_EQ(har_test::oracle_dump(scratch.str(), "unknown.har"), kept);
}

// A set whose size is not known yet has room for its largest size in the Solution file's STEL;
// the Equations file cannot hold a set of known names without its size.
TEST_F(SetHeaders, UnknownSizeKeepsRoomForItsBound) {
    m.ssz[5] = -1;  // "nothing", known names, its start 9
    auto& t = mrmgcom1::vars();
    // The bound is not an argument of the writers: for set 6 they take it, 2, from the run's
    // shared tables.
    t.stszub = {0, 0, 0, 0, 0, 2, 0};
    // Two blank places for set 6 are added to the 11 names. STEL then has 3 + 2 + 2 + 1 + 2 + 3 =
    // 13 entries, counting the bound in place of the unknown size.
    m.stel.resize(13, std::string(12, ' '));
    written("sl.har", [&] { m.write(unit, "ha", false, errmes); });
    EXPECT_EQ(headers("sl.har")["STEL"].texts().size(), 13u);
    // Opened by hand and not through written(), since the write is expected to stop; TearDown
    // closes the unit.
    har_test::open_har(unit, "eq.har", true);
    const auto o = run_state::fresh_run([&] { m.write(unit, "ha", true, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-STSZ should not be negative here")) << o.out;
}

// The same structure as tag records followed by block records; STEL and ELAD are the
// header-array headers of the "ha" file, record for record.
TEST_F(SetHeaders, BinaryRecordsOfTheOtherStyle) {
    written("eq.har", [&] { m.write(unit, "ha", true, errmes); });
    written("eq.eq4", [&] { m.write(unit, "4b", true, errmes); });
    const std::vector<std::string> ha = test_support::framed_records("eq.har");
    // Takes the tag record and everything behind it up to the next record of four bytes, which is
    // the next tag. The do loop takes the first record before testing, because the tag itself is
    // four bytes long and would otherwise end the search at once.
    const auto header_records = [&](const std::string& name) {
        std::vector<std::string> out;
        auto at = std::find(ha.begin(), ha.end(), name);
        EXPECT_NE(at, ha.end()) << name;
        do out.push_back(*at++);
        while (at != ha.end() && at->size() != 4);
        return out;
    };
    // Each tag is a record of its own, followed by its data. Sizes go under STSZ here, not SSZ as
    // in the "ha" style. There is no E004, because the names of set 4 are not known, while set 6
    // is known but empty and still gets its tag and a block with no data.
    std::vector<std::string> expected{
        "STNM", block(1, 6, 6, joined({"orchard", "pickings", "weeks", "lonepear", "nothing", "market"}, 12)),
        "STSZ", block(1, 6, 6, ints({3, 2, 3, 1, 0, 3})),
        "STLB", block(1, 6, 6, joined({m.stlb[0], m.stlb[1], m.stlb[3], m.stlb[4], m.stlb[5], m.stlb[6]}, 80)),
        "ELST", block(1, 6, 6, "kkukkk"),
        // Every set of known elements under its own number, the post-simulation set too.
        "E001", block(1, 3, 3, joined({"apple", "pear", "plum"}, 12)),
        "E002", block(1, 2, 2, joined({"apple", "plum"}, 12)),
        "E003", block(1, 2, 2, joined({"dusk", "dawn"}, 12)),
        "E005", block(1, 1, 1, joined({"pear"}, 12)),
        "E006", block(1, 0, 0),
        "E007", block(1, 3, 3, joined({"fig", "pear", "kiwi"}, 12))};
    for (const char* name : {"STEL", "ELAD"}) {
        for (const auto& r : header_records(name)) expected.push_back(r);
    }
    // One SSI1 tag covers four blocks in a fixed order: small set numbers, big set numbers,
    // offsets and map starts. In the "ha" style these are four separate headers.
    const std::vector<std::string> rest{"STTP", block(1, 6, 6, "nninnn"),
                                        "SSI1", block(1, 2, 2, ints({2, 4})),
                                        block(1, 2, 2, ints({1, 6})), block(1, 2, 2, ints({0, 0})),
                                        block(1, 2, 2, ints({1, 3})),
                                        "SSMP", block(1, 3, 3, ints({1, 3, 2}))};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(test_support::framed_records("eq.eq4"), expected);
}

// A model without sets or subsets must still produce each header with a dimension of 0, or each
// tag with an empty block, so that a reader finds the same structure as in any other file.
TEST_F(SetHeaders, EmptyTablesInBothStyles) {
    const subset_tables<int64_t> none;
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        written("empty.bin", [&] {
            wrsts(unit, style, 0, 0, {}, {}, {}, true, true, 0, {}, errmes);
            wrstel(unit, style, 0, 0, {}, {}, 0, {}, true, true, 0, {}, true, {}, errmes);
            wrssmpi8(unit, style, none, 0, 0, {}, {}, true, true, 0, {}, 0, {}, errmes);
        });
        if (std::string_view(style) == "ha") {
            auto h = headers("empty.bin");
            EXPECT_EQ(h.size(), 12u);
            EXPECT_EQ(h["STNM"].head, "header STNM layout=1C type=c storage=FULL dims=0");
            EXPECT_EQ(h["SSMP"].head, "header SSMP layout=2I type=i storage=FULL dims=0,1");
        } else {
            const auto r = test_support::framed_records("empty.bin");
            EXPECT_EQ(r[0], "STNM");
            EXPECT_EQ(r[1], block(1, 0, 0));
            EXPECT_EQ(r.back(), block(1, 0, 0));
        }
    }
}

// rdsts gives back what wrsts wrote, in either style and whatever the file's style says.
TEST_F(SetHeaders, SetsReadBack) {
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        written("sets.bin", [&] {
            std::string s = style;
            // Only the "ha" file has its style recorded in it, while the "4b" file begins straight
            // away with the set records. rdsts below is told no style and must cope with both.
            if (s == "ha") kvflwt("wr", unit, s, errmes);
            m.write(unit, style, false, errmes);
        });
        open_to_read("sets.bin", style);
        bool avail = false;
        int32_t numst = 0;
        // One place more than the 7 sets need, so the limit of 8 differs from the count and a
        // reader that returned the limit as NUMST would be caught. Only the first 7 entries are
        // compared.
        texts names(8), labels(8);
        numbers sizes(8, -5);
        rdsts(unit, false, "", 8, "MMNST", avail, numst, names, sizes, labels, errmes);
        har_test::close_har(unit);
        EXPECT_TRUE(avail);
        EXPECT_EQ(numst, 7);
        EXPECT_EQ(texts(names.begin(), names.begin() + 7), m.stnam);
        EXPECT_EQ(numbers(sizes.begin(), sizes.begin() + 7), m.ssz);
        EXPECT_EQ(texts(labels.begin(), labels.begin() + 7), m.stlb);
    }
}

// The element part read back from a file of the other style: from STEL and ELAD, and from the
// per-set runs alone when a file has no STEL (ELAD then counted over the known sets).
TEST_F(SetHeaders, ElementsReadBackInTheOtherStyle) {
    written("sl.eq4", [&] { m.write(unit, "4b", false, errmes); });
    std::vector<std::string> bodies = test_support::framed_records("sl.eq4");
    // Copies the file without the named parts. A body of four bytes is a tag and decides whether
    // it and the records behind it are kept, until the next tag decides anew.
    const auto without = [&](const std::vector<std::string>& names) {
        std::vector<std::string> out;
        bool skipping = false;
        for (const auto& b : bodies) {
            if (b.size() == 4) skipping = std::find(names.begin(), names.end(), b) != names.end();
            if (!skipping) out.push_back(b);
        }
        std::string bytes;
        for (const auto& b : out) {
            // Each body is put back between two copies of its length, the framing of an
            // unformatted sequential file, so the result can be opened like a file the writers
            // made.
            const std::string n = sequential_fixture::int4(static_cast<int32_t>(b.size()));
            bytes += n + b + n;
        }
        return bytes;
    };
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before it is opened for reading below.
    std::ofstream("runs.eq4", std::ios::binary) << without({"STEL", "ELAD"});
    std::ofstream("short.eq4", std::ios::binary) << without({"STEL", "ELAD", "E005"});
    struct read_case {
        const char* file;
        bool eladfound, avail;
        int32_t sizestel;
    };
    // The 11 names come from STEL in the first file and from the runs, 3 + 2 + 2 + 1 + 0 + 3, in
    // the second. Without E005 the count ends at 3 + 2 + 2 = 7, the names of the sets before the
    // missing one, and the names are reported as not available.
    for (const read_case& c : {read_case{"sl.eq4", true, true, 11}, read_case{"runs.eq4", false, true, 11},
                               read_case{"short.eq4", false, false, 7}}) {
        SCOPED_TRACE(c.file);
        reopen(true, c.file);
        numbers elad(7, -1);
        texts stelst(7), stel(12);
        // The table members refer to the vectors above: the checks read stelst, elad and stel
        // directly after the call. These vectors must therefore outlive t and keep their size
        // while it is in use.
        set_element_tables t;
        t.numst = 7;
        t.stsz = m.ssz;
        t.elad = elad;
        t.stelst = stelst;
        t.stel = stel;
        bool eladfound = false, avail = false;
        int32_t sizestel = -1;
        errmes = fixed::blanks(70);
        rdste2(unit, "4b", t, eladfound, avail, sizestel, errmes);
        EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
        EXPECT_EQ(eladfound, c.eladfound);
        EXPECT_EQ(avail, c.avail);
        EXPECT_EQ(sizestel, c.sizestel);
        EXPECT_EQ(stelst, m.stelst);
        // Holds for the shortened file as well, since the starts can be counted from the sizes of
        // the known sets even when some names are missing. Set 4 gets 0, not the filler -1.
        EXPECT_EQ(elad, m.elad);
        // Without all the runs the contents of STEL are only partly filled, so they are compared
        // only when reported available.
        if (c.avail) {
            EXPECT_EQ(texts(stel.begin(), stel.begin() + 11), m.stel);
        }
    }
}

TEST_F(SetHeaders, SetsWithoutLabelsAreNotAvailableInTheOtherStyle) {
    written("nolabels.eq4", [&] {
        const texts names(m.stnam.begin(), m.stnam.begin() + 2);
        // The records are put together by hand, because wrsts would add the labels that this file
        // has to lack.
        for (const std::string tag : {"STNM", "STSZ"}) {
            sequential_blocks::write_next_record(unit, {std::as_bytes(std::span(tag))});
            if (tag == "STNM") wr1c1b(unit, names, 12, 1, 2, 30000, "    ", errmes);
            if (tag == "STSZ") wr1i1b(unit, m.ssz, 1, 2, 8000, "    ", errmes);
        }
    });
    open_to_read("nolabels.eq4", "4b");
    bool avail = true;
    int32_t numst = 0;
    texts names(4), labels(4);
    numbers sizes(4);
    const auto o = run_state::run([&] { rdsts(unit, true, "4b", 4, "MMNST", avail, numst, names, sizes, labels, errmes); });
    // A status of -1 means that the call ran to its end without stopping. Missing labels make the
    // sets unavailable but are no error, and the number of sets is still given.
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(avail);
    EXPECT_EQ(numst, 2);
}

// The sizes an Equations file's reader needs, from a file of each style.
TEST_F(SetHeaders, SizesOfAnEquationsFile) {
    const texts var{fixed::make("yield", 15), fixed::make("price", 15)};
    const numbers ncp{21, 3};
    const numbers vcnind{3, 1};
    const numbers vcstn{1, 3, 4, 6};
    const texts vclb{fixed::make("yield of the pickings", 80), fixed::make("price at market", 80)};
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        written("sizes.eq4", [&] {
            std::string s = style;
            if (s == "ha") kvflwt("wr", unit, s, errmes);
            // Variables, then sets, then variable arguments: the order in which the "4b" file is
            // laid out for a reader that goes through it from front to back.
            wrvars(unit, style, 'c', 2, var, ncp, errmes);
            m.write(unit, style, true, errmes);
            wrvcal(unit, style, "c", 2, vcnind, 4, vcstn, vclb, errmes);
        });
        open_to_read("sizes.eq4", style);
        equations_file_sizes z;
        const auto o = run_state::run([&] { rdneqsl(unit, false, "", z, errmes); });
        har_test::close_har(unit);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(z.nvar, 2);
        // The larger of the two component counts, 21 and 3, not their sum.
        EXPECT_EQ(z.maxncp, 21);
        EXPECT_TRUE(z.stav);
        // The file was written with the post-simulation part left out, so the reader must report
        // the reduced structure: 6 of 7 sets, 9 of 11 names, 2 of 3 subsets and 3 of 5 map values.
        EXPECT_EQ(z.numst, 6);
        EXPECT_TRUE(z.stelav);
        EXPECT_EQ(z.numstel, 9);
        // One entry for each argument of each variable, 3 + 1.
        EXPECT_EQ(z.nvarstn, 4);
        EXPECT_TRUE(z.vcalav);
        EXPECT_TRUE(z.ssinav);
        EXPECT_EQ(z.numss, 2);
        EXPECT_EQ(z.nssmp, 3);
    }
}

// VCAR is required in a header-array file, not in the other style.
TEST_F(SetHeaders, SizesWithoutVariableArguments) {
    const texts var{fixed::make("yield", 15)};
    const numbers ncp{4};
    for (const char* style : {"4b", "ha"}) {
        SCOPED_TRACE(style);
        written("novcar.bin", [&] {
            wrvars(unit, style, 'c', 1, var, ncp, errmes);
            m.write(unit, style, true, errmes);
        });
        open_to_read("novcar.bin", style);
        equations_file_sizes z;
        const auto o = run_state::fresh_run([&] { rdneqsl(unit, true, style, z, errmes); });
        har_test::close_har(unit);
        if (std::string_view(style) == "4b") {
            EXPECT_EQ(o.status, -1) << o.out;
            EXPECT_FALSE(z.vcalav);
            // -1 marks a number that could not be found, as distinct from a model whose variables
            // have no arguments. The sizes of the set part are still filled in.
            EXPECT_EQ(z.nvarstn, -1);
            EXPECT_EQ(z.numstel, 9);
        } else {
            EXPECT_NE(o.status, -1);
            EXPECT_TRUE(contains(o.out, "Header \"VCAR\" not found.")) << o.out;
        }
    }
}

TEST_F(SetHeaders, Stops) {
    struct stop {
        const char* report;
        const char* shown;
        // A plain function pointer, so the lambdas can capture nothing. The model and the message
        // text are handed in, and each case changes only the model it is given.
        void (*call)(model_sets&, std::string&);
    };
    for (const stop& s : {
             stop{"E-Unexpected WriteType:xy", "",
                  [](model_sets& m, std::string& e) {
                      wrsts(unit, "xy", 7, 7, m.stnam, m.ssz, m.stlb, true, true, 7, m.stpostsim, e);
                  }},
             stop{"E-DimSTPostsim error", "",
                  [](model_sets& m, std::string& e) {
                      // Says 6 flags for 7 sets; the list itself does have 7 entries, so it is the
                      // stated length that is checked.
                      wrsts(unit, "ha", 7, 7, m.stnam, m.ssz, m.stlb, true, true, 6, m.stpostsim, e);
                  }},
             stop{"E-Unexpected STPostsim value:q", "",
                  [](model_sets& m, std::string& e) {
                      m.stpostsim[4] = "q";
                      wrstel(unit, "ha", 7, 7, m.ssz, m.stelst, m.mmel(), m.stel, true, true, 7, m.stpostsim, true,
                             m.elad, e);
                  }},
             stop{"E-Unexpected SSPostsim value:x", "",
                  [](model_sets& m, std::string& e) {
                      m.sspostsim[2] = "x";
                      m.write(unit, "ha", true, e);
                  }},
             stop{"E-STSZ should not be negative here", "",
                  [](model_sets& m, std::string& e) {
                      // Set 5 has status "k", and its names cannot be placed in STEL without a
                      // size.
                      m.ssz[4] = -1;
                      m.write(unit, "ha", true, e);
                  }},
             stop{"E-Unexpected size of STEL(1)", "",
                  [](model_sets& m, std::string& e) {
                      for (auto& n : m.stel) n = fixed::make(n, 16);
                      m.write(unit, "ha", true, e);
                  }},
             stop{"E-Unexpected WhichVar:x", "",
                  [](model_sets& m, std::string& e) { wrvctp(unit, "ha", "x", 2, m.sttp, e); }},
             stop{"E-Unexpected WriteType:hb", "",
                  [](model_sets& m, std::string& e) { wrvctp(unit, "hb", "c", 2, m.sttp, e); }},
         }) {
        SCOPED_TRACE(s.report);
        // A new model for each case, since several of the calls change it and a change carried
        // over could bring on the wrong stop.
        model_sets fresh;
        errmes = fixed::blanks(70);
        har_test::open_har(unit, "stop.har", true);
        const auto o = run_state::fresh_run([&] { s.call(fresh, errmes); });
        har_test::close_har(unit);
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, s.report)) << o.out;
    }
}

// Set numbers above 999 have no "Eddd" record name; the header-array style has no such limit.
TEST_F(SetHeaders, ThousandthSetOfKnownElements) {
    // Known sets of size 0 need no names, so the limit on set numbers can be reached with an empty
    // STEL.
    const numbers sizes(1000, 0);
    const texts status(1000, "k");
    const numbers elad(1000, 1);
    written("many.har", [&] { wrstel(unit, "ha", 1000, 1000, sizes, status, 0, {}, false, false, 0, {}, false, elad, errmes); });
    EXPECT_EQ(headers("many.har")["ELST"].texts().size(), 1000u);
    har_test::open_har(unit, "many.eq4", true);
    // The run stops only on reaching set 1000, after the earlier sets have been written. The last
    // two records are therefore the tag E999 and its empty block.
    const auto o = run_state::fresh_run(
        [&] { wrstel(unit, "4b", 1000, 1000, sizes, status, 0, {}, false, false, 0, {}, false, elad, errmes); });
    har_test::close_har(unit);
    EXPECT_EQ(o.status, 1) << "the user's error: the sets come from the model and the Command file";
    EXPECT_TRUE(contains(o.out, "Unable to write header Eddd for set 1000")) << o.out;
    EXPECT_TRUE(contains(o.out, "holds the elements of at most 999 sets")) << o.out;
    EXPECT_TRUE(contains(o.out, "E - too many sets")) << o.out;
    const auto r = test_support::framed_records("many.eq4");
    EXPECT_EQ(r[r.size() - 2], "E999") << "sets up to 999 were written";
}

// The 64-bit subset tables go to 32-bit headers only when every value fits.
TEST_F(SetHeaders, SubsetValuesBeyondThirtyTwoBitsAreRefused) {
    struct wide {
        const char* what;
        const char* report;
        int status;  // too large: the user's error (a count past the limit), too small: internal
        void (*change)(model_sets&);
    };
    for (const wide& w : {
             // Cut to 32 bits, 2^32 + 2 would be 2, the value this entry has anyway, so only the
             // check can tell the difference.
             wide{"map value", "E-IntI8 is too large", 1, [](model_sets& m) { m.ssmp[4] = (int64_t{1} << 32) + 2; }},
             wide{"map start", "E-IntI8 is too large", 1, [](model_sets& m) { m.ssmpst[0] = int64_t{1} << 31; }},
             wide{"offset", "E-IntI8 is too small", 4, [](model_sets& m) { m.ssios[1] = -(int64_t{1} << 33); }},
         }) {
        SCOPED_TRACE(w.what);
        model_sets changed;
        w.change(changed);
        errmes = fixed::blanks(70);
        har_test::open_har(unit, "wide.har", true);
        const auto o = run_state::fresh_run([&] {
            wrssmpi8(unit, "ha", changed.subsets(), 7, 7, changed.sttp, changed.ssz, true, false, 7, changed.stpostsim,
                     3, changed.sspostsim, errmes);
        });
        // Asked while the unit is still open. STTP is the first header wrssmpi8 writes, so its
        // absence shows that the values are checked before any output.
        const bool written_any = har_files::file_has_header(unit, "STTP");
        har_test::close_har(unit);
        EXPECT_EQ(o.status, w.status);
        EXPECT_TRUE(contains(o.out, w.report)) << o.out;
        EXPECT_FALSE(written_any) << "nothing is written before the check";
    }
    // The largest 32-bit values themselves pass.
    errmes = fixed::blanks(70);
    model_sets edge;
    edge.ssios[0] = 2147483647;
    edge.ssios[2] = -2147483647;
    written("edge.har", [&] {
        wrssmpi8(unit, "ha", edge.subsets(), 7, 7, edge.sttp, edge.ssz, true, false, 7, edge.stpostsim, 3,
                 edge.sspostsim, errmes);
    });
    EXPECT_EQ(headers("edge.har")["SSIO"].values, numbers_as_text({2147483647, 0, -2147483647}));
}

// VCTP is written with the echo off, whatever the setting, and the setting is kept.
TEST_F(SetHeaders, VariableTypes) {
    const texts types{"p", "c", "p"};
    struct name_case {
        const char* whichvar;
        const char* lname;
    };
    // The letter changes only the long name of the header; the name VCTP and the values are the
    // same in all three cases.
    for (const name_case& c : {name_case{"c", "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]"},
                               name_case{"b", "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]"},
                               name_case{"?", "VCTP(NUMVC) p=%-change, c=change"}}) {
        SCOPED_TRACE(c.whichvar);
        // Switched on so that any echo from the writer would appear in the captured output, which
        // has to be empty. Reading the setting back afterwards shows that the writer restored it.
        kvseha("on", errmes);
        har_test::open_har(unit, "vctp.har", true);
        const auto o = run_state::run([&] { wrvctp(unit, "ha", c.whichvar, 3, types, errmes); });
        har_test::close_har(unit);
        EXPECT_EQ(o.out, "");
        std::string echo(5, ' ');
        kveha(echo, errmes);
        EXPECT_EQ(fixed::trim(echo), "on");
        auto h = headers("vctp.har");
        EXPECT_EQ(h["VCTP"].texts(), types);
        EXPECT_TRUE(h["VCTP"].has(std::string("longname ") + c.lname));
    }
    written("vctp.eq4", [&] { wrvctp(unit, "4b", "c", 3, types, errmes); });
    // This style has no long name: just the tag and one character for each variable.
    EXPECT_EQ(test_support::framed_records("vctp.eq4"), (std::vector<std::string>{"VCTP", block(1, 3, 3, "pcp")}));
}

// The Equations file's share, from the run's tables.
TEST_F(SetHeaders, EquationsFileFromTheRunTables) {
    auto& t = mrmgcom1::vars();
    t.numst = t.mmnst = 7;
    t.stnam = {m.stnam[0], m.stnam[1], m.stnam[2], m.stnam[3], m.stnam[4], m.stnam[5], m.stnam[6]};
    t.ssz = {3, 2, 2, 3, 1, 0, 3};
    t.stlb = {m.stlb[0], m.stlb[1], m.stlb[2], m.stlb[3], m.stlb[4], m.stlb[5], m.stlb[6]};
    t.stelst = {"k", "k", "k", "u", "k", "k", "k"};
    t.sttp = {"n", "n", "n", "i", "n", "n", "n"};
    t.stpostsim = {"n", "n", "y", "n", "n", "n", "n"};
    t.stadd = {1, 4, 6, 0, 8, 9, 9};
    t.numss = t.mmnss = 3;
    t.ssltsn = {2, 3, 5};
    t.ssbgsn = {1, 7, 7};
    t.ssios = {0, 0, 0, 0};
    // The subset tables have a fourth entry beyond NUMSS = 3, marked as not set. It must have no
    // effect on the file.
    t.ssmpst = {1, 3, 5, mrmgcom1::start_not_set};
    t.sspostsim = {"n", "y", "n"};
    auto& e = pvinc3::vars();
    // Room for 12 names where 11 are used, the last one blank. SSMP likewise has 6 places for 5
    // values, so the comparison below also shows that spare room is not written.
    e.mmel = 12;
    e.stel.assign(12, std::string(12, ' '));
    for (std::size_t k = 0; k < m.stel.size(); ++k) e.stel.store()[k] = m.stel[k];
    auto& maps = pvinc6::vars();
    maps.ssmp = {1, 3, 1, 3, 2, 0};
    maps.nssmp = 5;
    maps.dssmp = 6;
    auto& c = pvinc1::vars();
    c.numcvc = 2;
    c.cvctp = {"c", "p"};

    // The three functions together must give the same file as the direct calls with the
    // post-simulation sets left out, here called in the order sets, subsets, variable types.
    written("from.har", [&] {
        write_equations_sets(unit, "ha", errmes);
        write_equations_subsets(unit, "ha", errmes);
        write_equations_variable_types(unit, "ha", errmes);
    });
    written("direct.har", [&] {
        m.write(unit, "ha", true, errmes);
        wrvctp(unit, "ha", "c", 2, c.cvctp.store(), errmes);
    });
    // Compares the full dumps, so a difference in header order, long names, dimensions or values
    // would show.
    EXPECT_EQ(har_test::oracle_dump(scratch.str(), "from.har"), har_test::oracle_dump(scratch.str(), "direct.har"));
    auto h = headers("from.har");
    EXPECT_EQ(h["SSBS"].values, numbers_as_text({1, 6}));
    EXPECT_EQ(h["VCTP"].texts(), trimmed({"c", "p"}));
    EXPECT_TRUE(h["VCTP"].has("longname CVCTP(NUMCVC) p=%-change, c=change [condensed var only]"));

    written("from.eq4", [&] {
        write_equations_sets(unit, "4b", errmes);
        write_equations_subsets(unit, "4b", errmes);
        write_equations_variable_types(unit, "4b", errmes);
    });
    const auto r = test_support::framed_records("from.eq4");
    EXPECT_EQ(r.front(), "STNM");
    // The variable types come last, as a tag and one block, after the sets and subsets.
    EXPECT_EQ(r[r.size() - 2], "VCTP");
    EXPECT_EQ(r.back(), block(1, 2, 2, "cp"));
}

}  // namespace
