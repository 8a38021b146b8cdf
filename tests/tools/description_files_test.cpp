// The description files as written: the program on the small test model (files that the
// independent header-array reader parses, a statement file whose records hold the head
// block and the statement markers), its refusal of a bad source, and the files read back
// by the library's own readers of description files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/kv_list_int.h"
#include "description_files.h"
#include "model/axs_splitting.h"
#include "read_back_fixture.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "tables/condensation_tables.h"

namespace {

namespace fs = std::filesystem;

const std::string model_json = std::string(MODELS_DIR) + "/test_small/test_small.json";

// Binary mode keeps the bytes as they are, which the length frames below depend on. A file that
// cannot be opened gives an empty text rather than an error, so the callers' own checks have to
// notice it.
std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bodies of the length-framed records of a file, read here without the library.
std::vector<std::string> records_of(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // A record is a four-byte length, the body and the same length again, in the byte order of the
    // machine: a body of 4 bytes fills 12, so `at` grows by 8 + n.
    while (at + 4 <= bytes.size()) {
        int32_t n = 0, m = 0;
        std::memcpy(&n, bytes.data() + at, 4);
        // The sign is tested first because the cast would turn a negative length into a huge one.
        // A frame that runs past the end stops the walk, which leaves `at` short of the size and
        // fails the check after the loop.
        if (n < 0 || at + 8 + static_cast<std::size_t>(n) > bytes.size()) break;
        std::memcpy(&m, bytes.data() + at + 4 + n, 4);
        EXPECT_EQ(n, m) << "at " << at;
        out.push_back(bytes.substr(at + 4, static_cast<std::size_t>(n)));
        at += 8 + static_cast<std::size_t>(n);
    }
    EXPECT_EQ(at, bytes.size());
    return out;
}

// Drops the four bytes that lead a body and reads the rest as int32 values: 16 bytes give 3
// numbers, 4 bytes give none. A body under four bytes must not be passed, as the unsigned
// subtraction would wrap.
std::vector<int32_t> ints_of(const std::string& body) {
    std::vector<int32_t> out((body.size() - 4) / 4);
    std::memcpy(out.data(), body.data() + 4, out.size() * 4);
    return out;
}

// Joins the first line that begins with `start` to its "values" lines, so that one string
// comparison covers both. Other lines of the block are passed over, the next "header " line ends
// it, and no match gives an empty string.
std::string dump_line(const std::vector<std::string>& dump, const std::string& start) {
    for (std::size_t i = 0; i < dump.size(); ++i) {
        if (dump[i].rfind(start, 0) != 0) continue;
        std::string out = dump[i];
        for (std::size_t k = i + 1; k < dump.size() && dump[k].rfind("header ", 0) != 0; ++k) {
            if (dump[k].rfind("values", 0) == 0) out += " | " + dump[k];
        }
        return out;
    }
    return "";
}

TEST(describe_program, writes_the_small_model) {
    test_support::scratch_dir dir;
    const auto run = test_support::run_child(DESCRIBE_PROGRAM, {model_json, "test_small"}, dir.str());
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");

    // Statement file: tags, head values and one marker per statement.
    const auto records = records_of(text_of(dir.file("test_small.axs")));
    std::vector<std::string> tags;
    for (const auto& r : records) {
        // A tag is recognised by its size alone, so the comparison below also shows that no other
        // record is four bytes long.
        if (r.size() == 4) tags.push_back(r);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"XSVN", "BENF", "PVEN", "BPNF", "BCBC", "BEQS", "BBSL", "BUPD"}));
    ASSERT_GE(records.size(), 23u);
    EXPECT_EQ(ints_of(records[1]), (std::vector<int32_t>{62}));
    EXPECT_EQ(ints_of(records[4]), (std::vector<int32_t>{6, 7, 0}));  // NUMIG TCSRIG TCSMVC
    EXPECT_EQ(ints_of(records[12]), (std::vector<int32_t>{3, 0, 0, 2, 2, 0, 1, 1, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(records[15].size(), 4u + 40u);
    // After the four lead bytes comes a text 40 wide, of which the creation text fills the first
    // 26.
    EXPECT_EQ(records[15].substr(4, 26), "at 09:05:48 on 18-AUG-2025");
    const std::string marker = records[19];  // the READ, third statement after BCBC
    // The marker is four blanks, two letters for the kind of statement, the statement number at
    // offset 6 and one more byte. That offset is not aligned for an int32_t, hence the memcpy.
    ASSERT_EQ(marker.size(), 11u);
    int32_t number = 0;
    std::memcpy(&number, marker.data() + 6, 4);
    EXPECT_EQ(marker.substr(0, 6), "    rd");
    EXPECT_EQ(number, 3);

    // Table file, through the independent reader of the format.
    const auto dump = test_support::run_child("/usr/bin/python3", {HAR_ORACLE, "dump", "test_small.axt"}, dir.str());
    ASSERT_EQ(dump.exit_status, 0) << dump.out;
    const auto lines = test_support::lines_of(dump.out);
    const std::vector<std::string> expected = {
        R"(header XXPR layout=2I type=i storage=FULL dims=2,1 | values 1 122001)",
        R"(header DTXT layout=1C type=c storage=FULL dims=1 | values "at 09:05:48 on 18-AUG-2025")",
        R"(header IGTP layout=1C type=c storage=FULL dims=6 | values "st" "st" "rd" "fm" "fm" "wr")",
        R"(header CSRI layout=2I type=i storage=FULL dims=7,1 | values 1 3 1 2 1 3 2)",
        R"(header STNM layout=1C type=c storage=FULL dims=2 | values "WARE" "ZONE")",
        R"(header STEL layout=1C type=c storage=FULL dims=3 | values "bread" "nails" "songs")",
        R"(header SSLS layout=2I type=i storage=FULL dims=0,1 | values)",
        R"(header RDAG layout=2I type=i storage=FULL dims=7,1 | values 1 2 0 0 0 0 0)",
        R"(header FLUS layout=1C type=c storage=FULL dims=3 | values "n" "n" "n")",
        R"(header CPIN layout=2I type=i storage=FULL dims=11,0 | values)",
    };
    for (const std::string& e : expected) {
        // The search for a blank starts at 7, just past "header ", so the key of the first entry
        // is "header XXPR"; the whole entry, sizes and values included, is then compared.
        EXPECT_EQ(dump_line(lines, e.substr(0, e.find(' ', 7))), e);
    }
}

TEST(describe_program, refuses_an_inconsistent_source) {
    test_support::scratch_dir dir;
    std::ofstream(dir.file("bad.json")) << R"({"model": "m", "coefficients": [{"name": "C", "args": ["NOSET"]}]})";
    const auto run = test_support::run_child(DESCRIBE_PROGRAM, {"bad.json", "bad"}, dir.str());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find("coefficient 'C': unknown set 'NOSET'"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.file("bad.axs")));
    EXPECT_FALSE(fs::exists(dir.file("bad.axt")));
    // One argument too few gives status 2, even though the source it names would itself be refused
    // with 1.
    EXPECT_EQ(test_support::run_child(DESCRIBE_PROGRAM, {"bad.json"}, dir.str()).exit_status, 2);
}

using describe_test::read_back;

TEST_F(read_back, the_small_model) {
    read(text_of(model_json));
    EXPECT_EQ(head.numig, 6);
    EXPECT_EQ(head.numcs, 3);
    EXPECT_TRUE(head.pgdowr);
    EXPECT_EQ(fixed::trim(datext), fixed::trim(head.datexs));
    EXPECT_EQ(trimmed(v.igtp, 6), (std::vector<std::string>{"st", "st", "rd", "fm", "fm", "wr"}));
    EXPECT_EQ(trimmed(v.csnam, 3), (std::vector<std::string>{"MADE", "PART", "ZONEMADE"}));
    EXPECT_EQ(first(v.csstnp, 3), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(trimmed(v.stnam, 2), (std::vector<std::string>{"WARE", "ZONE"}));
    // Positions count from 1: WARE starts at the first stored element name, while ZONE gets 0,
    // which is no position in that list.
    EXPECT_EQ(first(v.stadd, 2), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(first(v.rdcsn, 1), (std::vector<int32_t>{1}));  // the first coefficient of the READ
    EXPECT_EQ(trimmed(v.wrhd, 1), (std::vector<std::string>{"PRT"}));
    EXPECT_EQ(trimmed(v.fllnam, 2), (std::vector<std::string>{"INPUT", "OUTPUT"}));
    EXPECT_EQ(v.tpcsvr, 6);
    EXPECT_EQ(numucs, 3);  // the model's own coefficients, all three
}

// Loops, variables and equations: the loop records get the split files of the statement
// file, and the condensed system is what the source says.
TEST_F(read_back, loops_variables_and_equations) {
    read(R"({"model": "m", "created": "at 10:00:00 on 01-JAN-2026",
      "files": [{"name": "IN"}],
      "coefficients": [{"name": "A", "args": ["S"]}],
      "variables": [{"name": "x", "args": ["S"]}, {"name": "y", "status": "b", "type": "change"}],
      "statements": [
        {"set": {"name": "S", "elements": ["s1", "s2"]}},
        {"loop": {"index": "i", "over": "S"}, "body": [
          {"read": "A", "file": "IN", "header": "HA"},
          {"loop": {"index": "j", "over": "S"}, "body": [{"formula": "A", "uses": ["A"]}]}]},
        {"loop": {"index": "k", "over": "S"}, "body": []},
        {"equation": {"name": "E_x", "args": ["S"]}},
        {"equation": {"name": "E_y", "status": "b"}}]})");
    // Three loops give six records, one where each begins and one where it ends. The fixed indices
    // below need all six.
    ASSERT_EQ(v.numloopig, 6);
    std::vector<int32_t> units;
    auto& list = axs_splitting::vars().unit_list;
    for (int32_t i = 1; i <= kv_list_int::list_int_size(list); ++i) units.push_back(kv_list_int::list_int_get(list, i));
    ASSERT_EQ(units.size(), 4u);  // the statement file, then one file per loop
    std::vector<int32_t> switches;
    for (int32_t i = 0; i < 6; ++i) switches.push_back(v.loopigarray[static_cast<std::size_t>(i)].switch_axsun);
    // In source order: i begins (its file, 1), j begins inside it (2), j ends (back to 1), i ends
    // (back to the statement file, 0), k begins (3), k ends (0). The end of a loop thus returns to
    // the file of what encloses it, and the empty loop k still has its own file.
    EXPECT_EQ(switches, (std::vector<int32_t>{units[1], units[2], units[1], units[0], units[3], units[0]}));
    EXPECT_EQ(trimmed(v.vcnam, 2), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(trimmed(v.eqnam, 2), (std::vector<std::string>{"E_x", "E_y"}));
    EXPECT_EQ(v.numceq, 1);
    EXPECT_EQ(trimmed(v.ceqnam, 1), (std::vector<std::string>{"E_x"}));
    // x gives no type and comes back as "p", y is a change and comes back as "c". With status b, y
    // is left out of the condensed list but kept in the list of both variables.
    EXPECT_EQ(trimmed(pvinc1::vars().cvctp, 1), (std::vector<std::string>{"p"}));
    EXPECT_EQ(trimmed(pvinc1::vars().bvctp, 2), (std::vector<std::string>{"p", "c"}));
    EXPECT_TRUE(head.pgdoeq && head.pgdsim);
    EXPECT_EQ(head.numcvc, 1);
    EXPECT_EQ(head.numbvc, 2);
}

}  // namespace
