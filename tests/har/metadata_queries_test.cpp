// Questions about headers answered from the index: the metadata record and the basic and
// labelling records made from it, the type, size and count queries, the list of header
// names, and the comparison of required with found sizes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "har/ha_info_records.h"
#include "har/kv_header_interface.h"
#include "har/metadata_queries.h"
#include "har_test_files.h"
#include "oracle_files.h"

namespace {

using namespace har_test;
using run_state::contains;

// The fixture keeps this unit open through each Metadata test, so tests that open further files
// use 52 or 53.
constexpr int32_t unit = 51;

// Prints the bits of the value as 16 hex digits, highest first, so the JSON carries the exact
// double and no decimal rounding comes in. 1.5 gives 3ff8000000000000.
std::string hex_of_double(double v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
    return buf;
}

// Three headers use old layouts (1C, 2R, RE) and two use V3, so one file serves the tests of both
// styles. The order counts: the name list test expects STR8 first and VCHR fifth, and a count of
// five. A header added here changes those answers.
std::string fixture_json() {
    return "["
           R"({"name":"STR8","layout":"1C","dims":[12],"strlen":8,"longname":"twelve names","values":)" +
           json_texts(std::vector<std::string>(12, "abcdefgh")) + "}," +
           R"({"name":"R2M","layout":"2R","dims":[3,4],"type":"r","values":)" +
           json_reals(std::vector<float>(12, 1.0f)) + "}," +
           R"({"name":"RE23","layout":"RE","dims":[2,3],"type":"r","coefficient":"VA","sets":[)"
           R"({"name":"COM","status":"k","elements":["c1","c2"]},)"
           R"({"name":"REG","status":"k","elements":["r1","r2","r3"]}],"values":)" +
           json_reals(std::vector<float>(6, 2.0f)) + "}," +
           R"({"name":"DBL","layout":"V3","type":"d","dims":[2,2],"values":[")" + hex_of_double(1.5) + "\",\"" +
           hex_of_double(0.0) + "\",\"" + hex_of_double(-2.0) + "\",\"" + hex_of_double(4.0) + "\"]}," +
           R"({"name":"VCHR","layout":"V3","type":"c","dims":[2],"values":["abc","de"]})"
           "]";
}

// Writes the five headers to data.har and opens it for reading before each test. The file must
// exist before open_har, and the unit is closed before the base class tears down.
class Metadata : public har_test::har_test {
protected:
    void SetUp() override {
        har_test::har_test::SetUp();
        oracle_write(scratch.str(), "data.har", fixture_json());
        open_har(unit, "data.har", false);
    }
    void TearDown() override {
        close_har(unit);
        har_test::har_test::TearDown();
    }
    std::string errmes = std::string(80, ' ');
};

// Numbers start at -1 and the letter at a blank, values that no right answer has, so a field the
// query leaves alone fails its check.
struct v3_answer {
    char letter = ' ';
    int32_t numdim = -1;
    size_array8 dimsz{};
    int64_t total = -1;
    kvbas1_procedures::tphabasicinfo basic;
    int32_t lenstrings = -1;
};

// Asks with '?' as the wanted type, which lets character, real and double headers through alike. A
// definite letter is checked against the file, as the four-byte tests show.
v3_answer ask_v3(std::string_view header) {
    v3_answer a;
    std::string errmes(80, ' ');
    hahmdv3(unit, header, true, true, false, '?', a.letter, a.numdim, a.dimsz, a.total, a.basic, a.lenstrings,
            errmes);
    return a;
}

// Entries past the given ones are 1, so comparing whole arrays also checks the unused dimensions:
// {12} becomes 12, 1, 1 and so on. The list must not be longer than the array, since std::copy
// does not check.
size_array8 sizes8(std::initializer_list<int64_t> first) {
    size_array8 s;
    s.fill(1);
    std::copy(first.begin(), first.end(), s.begin());
    return s;
}

TEST_F(Metadata, FullQueryOfOldAndNewStyleHeaders) {
    const v3_answer c = ask_v3("STR8");
    EXPECT_EQ(c.letter, 'c');
    EXPECT_EQ(c.numdim, 1);
    EXPECT_EQ(c.dimsz, sizes8({12}));
    // The total counts strings, not characters: 12 strings of length 8 give 12, not 96.
    EXPECT_EQ(c.total, 12);
    EXPECT_EQ(c.lenstrings, 8);
    EXPECT_EQ(c.basic.header, fixed::make("STR8", 40));
    EXPECT_EQ(c.basic.datatype, "1C");
    EXPECT_EQ(c.basic.stmeth, "FULL");
    EXPECT_EQ(c.basic.totalarraysizei8, 12);
    EXPECT_EQ(c.basic.longname, fixed::make("twelve names", 1024));
    EXPECT_EQ(c.basic.haversioninteger, 1);
    EXPECT_FALSE(c.basic.knownumsetandelt);

    const v3_answer m = ask_v3("R2M");
    EXPECT_EQ(m.basic.datatype, "2R");
    EXPECT_EQ(m.basic.numdims, 2);
    EXPECT_EQ(m.basic.totalarraysizei8, 12);
    // R2M has no sets, so its count of set elements is 0 rather than unset.
    EXPECT_EQ(m.basic.numseteltherei8, 0);

    const v3_answer d = ask_v3("DBL");
    EXPECT_EQ(d.letter, 'd');
    // The basic record has its own code for new-style types: "dl" here, while get_header_info
    // reports "03" for the same header.
    EXPECT_EQ(d.basic.datatype, "dl");
    EXPECT_EQ(d.basic.stmeth, "    ");  // new style: no old storage code
    EXPECT_EQ(d.basic.haversioninteger, 3);

    const v3_answer s = ask_v3("VCHR");
    EXPECT_EQ(s.basic.datatype, "cl");
    // The longer of "abc" and "de" sets the string length; the total below still counts the two
    // strings.
    EXPECT_EQ(s.basic.stringlength, 3);
    EXPECT_EQ(s.total, 2);
}

TEST_F(Metadata, FourByteQueriesAndCounts) {
    char letter = ' ';
    int32_t numdim = 0;
    size_array4 dimsz{};
    int32_t total = 0;
    // Asking for 'r' accepts the double header and answers 'r', where the query with '?' answers
    // 'd'. The total is 2 x 2 = 4.
    hahmd7(unit, "DBL", false, false, true, 'r', letter, numdim, dimsz, total, errmes);
    EXPECT_EQ(letter, 'r');  // reported as real
    EXPECT_EQ(numdim, 2);
    EXPECT_EQ(total, 4);
    int32_t n = 0;
    hahmd1(unit, "STR8", n, errmes);
    EXPECT_EQ(n, 12);
    // The count covers all dimensions of the matrix: 2 x 3 = 6.
    hahmd0(unit, "RE23", n, errmes);
    EXPECT_EQ(n, 6);
}

TEST_F(Metadata, StopsOnWrongTypeMissingHeaderAndSizesBeyondFourBytes) {
    char letter = ' ';
    int32_t numdim = 0;
    size_array4 dimsz{};
    int32_t total = 0;
    // The query ends the run on a type mismatch, so it goes through fresh_run, which hands back
    // the status and the printed text for checking.
    auto o = run_state::fresh_run([&] { hahmd7(unit, "R2M", false, false, true, 'i', letter, numdim, dimsz, total, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Expected integer data but found real data on the file.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Unexpected data type")) << o.out;

    o = run_state::fresh_run([&] { hahmd1(unit, "NOPE", total, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Header NOPE not on file")) << o.out;

    // Sizes come from the index alone: a header of 70000 x 70000 values.
    header_info_types::header_info_ref data;
    // The reference leads to the record the index itself holds. Writing new sizes through it
    // changes what later queries on this unit answer, with no such file needed on disk.
    har_files::get_subheader_info(unit, "R2M", std::nullopt, data);
    data->onfile_dim = std::vector<int32_t>{70000, 70000};
    const v3_answer big = ask_v3("R2M");
    // 70000 x 70000 is 4,900,000,000, above the 32-bit limit of 2,147,483,647. The cast on the
    // first factor makes the product 64-bit; without it the multiplication would overflow an int.
    EXPECT_EQ(big.total, int64_t{70000} * 70000);
    // The same header that the eight-byte query has just answered must stop the four-byte count,
    // rather than give a wrapped number.
    o = run_state::fresh_run([&] { hahmd1(unit, "R2M", total, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Header size too large for 4-byte integers")) << o.out;
}

TEST_F(Metadata, HeaderInfoItems) {
    std::vector<int32_t> dims;
    int32_t c_len = 0;
    // The length of this string limits the answer: "twelve names" is cut to its first five
    // characters, "twelv", and the string does not grow.
    std::string lname(5, '?');
    std::string dtype = "??";
    char type = '?';
    int32_t version = 0;
    // Each item is asked for by passing a pointer to where it should go.
    kv_header_interface::get_header_info(unit, "STR8", std::nullopt,
                                         {&lname, &dims, &c_len, &type, &dtype, &version});
    EXPECT_EQ(dims, std::vector<int32_t>{12});
    EXPECT_EQ(c_len, 8);
    EXPECT_EQ(lname, "twelv");
    EXPECT_EQ(dtype, "1C");
    EXPECT_EQ(type, 'c');
    EXPECT_EQ(version, 1);
    // Pointers not named here stay unset, so just the type code and version are filled in. The
    // data part is named outright, where the call above passes nullopt.
    kv_header_interface::get_header_info(unit, "DBL", "DATA", {.dtype = &dtype, .version = &version});
    EXPECT_EQ(dtype, "03");
    EXPECT_EQ(version, 3);
}

TEST_F(Metadata, LabellingOfAnOldStyleHeader) {
    kvbas1_procedures::tphabasicinfo b;
    kvbas1_procedures::tphasetandeltinfo s;
    kv_header_interface::translate_header_info(unit, "RE23", std::nullopt, &b, &s);
    EXPECT_EQ(b.datatype, "RE");
    EXPECT_EQ(b.numdims, 2);
    EXPECT_TRUE(b.knownumsetandelt);
    // Elements are counted over both sets: 2 of COM and 3 of REG make 5.
    EXPECT_EQ(b.numseteltherei8, 5);
    EXPECT_EQ(b.maxlenseteltname, 2);
    EXPECT_EQ(s.csname, fixed::make("VA", 40));
    EXPECT_TRUE(s.coeffdimknown && s.setinfoknown);
    EXPECT_EQ(s.coeffdim, 2);
    EXPECT_EQ(s.setnames[1], fixed::make("REG", 40));
    EXPECT_EQ(s.argstatus[0], 'k');
    // Start positions in the element store count from 1. COM begins at 1 and its two names fill
    // places 1 and 2, so REG begins at 3.
    EXPECT_EQ(s.argelad[0], 1);
    EXPECT_EQ(s.argelad[1], 3);
    EXPECT_EQ(s.numstringsinstel, 5);
    EXPECT_EQ(s.lenstringsinstel, 2);
    // The store is one run of characters: 5 names of 2 characters each take 10.
    EXPECT_EQ(s.totalsizestel, 10);
    // This must be an ASSERT, because the next line reads through the pointer.
    ASSERT_TRUE(s.stel);
    EXPECT_EQ(std::string(s.stel->begin(), s.stel->end()), "c1c2r1r2r3");
    EXPECT_EQ(fixed::trim(s.coeffplusargsasstring), "VA(COM,REG)");

    // Without labels: no set information and an empty store.
    kvbas1_procedures::tphasetandeltinfo plain;
    // Either record may be left out by passing null; here the labelling alone is made.
    kv_header_interface::translate_header_info(unit, "R2M", std::nullopt, nullptr, &plain);
    EXPECT_FALSE(plain.coeffdimknown || plain.setinfoknown);
    EXPECT_TRUE(fixed::is_blank(plain.coeffplusargsasstring));
}

// Sets COM (k), an element of REG, TIME (u) and COM again, written by the engine in both
// layouts: the repeated COM takes over the first decoding, so stel holds its names once.
TEST_F(Metadata, ElementsAndRepeatedSetsInBothLayouts) {
    create_header_methods::setel_info sets;
    sets.setnames = {"COM", "REG", "TIME", "COM"};
    sets.argstatus = "keuk";
    // Each name takes 12 characters, padded with blanks, so the positions in elemaddr fall on
    // whole names: food, mfg, songs, then eu.
    sets.elements = "food        mfg         songs       eu          ";
    // One start per dimension, counted from 1. COM has names 1 to 3 and REG's single element is
    // name 4; 0 means no names are given, as for TIME. The last COM points back to 1 instead of
    // bringing its own copy.
    sets.elemaddr = {1, 4, 0, 1};
    sets.arraydims = {3, 1, 4, 3};
    // Nonzero just where the argument is a single element: "eu" is element 2 of REG. It comes back
    // as argpos.
    sets.elementnums = {0, 2, 0, 0};
    for (const std::string option : {"y", "a"}) {
        SCOPED_TRACE(option);
        // The setting must be in place before put, which picks the layout by it: "y" gives type RE
        // and "a" gives re. The option is also part of the file name, so the two passes write
        // separate files.
        kvbas1_variables::vars().writehav3char = option;
        const std::string file = "labels" + option + ".har";
        // 36 values fill the 3 x 1 x 4 x 3 array.
        std::vector<float> values(36, 1.0f);
        open_har(52, file, true);
        put(52, "LABS", 'r', arrays_of(values), {3, 1, 4, 3}, labels{"labelled", std::string("vcoef"), sets});
        close_har(52);
        open_har(52, file, false);
        kv_header_interface::har_meta_type meta;
        kv_header_interface::compile_har_meta_data(52, "LABS", "DATA", meta);
        ASSERT_TRUE(meta.setnames);
        EXPECT_EQ(meta.setnames->size(), 4u);
        EXPECT_EQ(std::string(meta.argstatus.begin(), meta.argstatus.end()), "keuk");
        EXPECT_EQ(meta.argpos, (std::vector<int32_t>{0, 2, 0, 0}));
        EXPECT_EQ(meta.startinstel, (std::vector<int32_t>{1, 4, 0, 1}));
        // Three names of COM and one of REG make 4. The second COM adds none, as its start is 1
        // again.
        EXPECT_EQ(kv_list_str::list_str_size(meta.stel), 4);
        EXPECT_EQ(meta.maxellen, 5);
        EXPECT_EQ(meta.symname.chars(), "vcoef");
        kvbas1_procedures::tphabasicinfo b;
        kv_header_interface::meta_to_basic(52, meta, b);
        EXPECT_EQ(b.datatype, option == "a" ? "re" : "RE");
        EXPECT_EQ(b.numdims, 4);
        EXPECT_EQ(b.totalarraysizei8, 36);
        // Comes after meta_to_basic, which still reads the record.
        kv_header_interface::destroy_meta(meta);
        kvbas1_procedures::tphasetandeltinfo s;
        kv_header_interface::translate_header_info(52, "LABS", std::nullopt, nullptr, &s);
        EXPECT_EQ(fixed::trim(s.argeltnames[0]), "eu");
        EXPECT_EQ(fixed::trim(s.coeffplusargsasstring), "vcoef(COM,\"eu\":REG,TIME,COM)");
        // Names are now padded to the longest, "songs" with 5 characters, instead of the 12 they
        // were given with: 4 x 5 = 20 characters.
        EXPECT_EQ(std::string(s.stel->begin(), s.stel->end()), "food mfg  songseu   ");
        close_har(52);
    }
}

TEST_F(Metadata, ListOfHeaderNames) {
    int32_t nhead = 0;
    std::vector<std::string> four(5, std::string(4, ' '));
    // With the first flag true the headers are just counted. A limit of 0 is then no error, and
    // the names stay as they were.
    lsthd2(unit, true, true, 0, "MMHEAD", four, nhead, errmes);
    EXPECT_EQ(nhead, 5);
    EXPECT_EQ(four, std::vector<std::string>(5, std::string(4, ' ')));

    // One slot more than there are headers, filled with '#', shows that the list writes five names
    // and leaves the sixth slot alone.
    std::vector<std::string> names(6, std::string(40, '#'));
    lsthd2(unit, false, true, 6, "MMHEAD", names, nhead, errmes);
    EXPECT_EQ(names[0], fixed::make("STR8", 40));
    EXPECT_EQ(names[4], fixed::make("VCHR", 40));
    EXPECT_EQ(names[5], std::string(40, '#'));

    // The width of the strings is what is refused, not the names: no header here is longer than
    // four characters, yet strings of four stop the run.
    auto o = run_state::fresh_run([&] { lsthd2(unit, false, true, 5, "MMHEAD", four, nhead, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Strings in HEAD() array may be too short")) << o.out;
    // Five headers do not fit a limit of 4, so the run stops instead of returning a shortened
    // list. The message carries the parameter name passed in.
    o = run_state::fresh_run([&] { lsthd2(unit, false, true, 4, "MMHEAD", names, nhead, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "Parameter problem with 'MMHEAD'")) << o.out;
}

TEST_F(Metadata, ListOfHeaderNamesOfASequentialFile) {
    units::open_options o;
    o.status = units::file_status::replace;
    o.form = units::file_form::unformatted;
    o.access = units::file_access::sequential;
    ASSERT_EQ(units::open(53, "seq.dat", o), 0) << units::message();
    // The first four characters of a record decide. Records that begin with four blanks are data
    // and are passed over, "EF" is padded, and "GHIJKL" is listed as GHIJ. Three names remain from
    // five records.
    for (const std::string r : {"ABCD", "    data", "EF", "        ", "GHIJKL"}) {
        units::write_record(53, std::as_bytes(std::span<const char>(r.data(), r.size())));
    }
    int32_t nhead = 0;
    std::vector<std::string> names(3, std::string(40, '#'));
    lsthd2(53, false, false, 3, "MMHEAD", names, nhead, errmes);
    EXPECT_EQ(nhead, 3);
    EXPECT_EQ(names[0], fixed::make("ABCD", 40));
    EXPECT_EQ(names[1], fixed::make("EF", 40));
    EXPECT_EQ(names[2], fixed::make("GHIJ", 40));
    std::vector<std::byte> first;
    ASSERT_EQ(units::read_record(53, first), 0);  // left rewound
    EXPECT_EQ(first.size(), 4u);
    units::close(53, units::close_mode::keep);
}

TEST(SizeComparison, RequiredAgainstFound) {
    struct size_case {
        std::vector<int32_t> required;
        int32_t fldim;
        std::vector<int32_t> found;
        bool szok, perfm;
        std::string lines;
    };
    // Dimensions of size 1 are left out of the comparison, so 5x1x3 agrees with 5x3, but not as a
    // perfect match. In the message the required size drops its ones (5x1x4 is shown as 5x4),
    // while the found size is shown in full. If nothing but ones is required, it reads 1.
    const std::vector<size_case> cases{
        {{5, 1, 3}, 2, {5, 3}, true, false, ""},
        {{5, 4}, 2, {5, 3}, false, false, " \n  Expecting data of size 5x4 but found\n      data of size 5x3 on the file.\n"},
        {{5, 1, 4}, 3, {5, 1, 3}, false, false, " \n  Expecting data of size 5x4 but found\n      data of size 5x1x3 on the file.\n"},
        {{}, 0, {}, true, true, ""},
        {{5, 3}, 2, {5, 3}, true, true, ""},
        {{1}, 1, {7}, false, false, " \n  Expecting data of size 1 but found\n      data of size 7 on the file.\n"},
    };
    for (const size_case& c : cases) {
        size_array4 rq;
        rq.fill(1);
        std::copy(c.required.begin(), c.required.end(), rq.begin());
        size_array4 fl;
        fl.fill(99);  // beyond fldim: not looked at
        std::copy(c.found.begin(), c.found.end(), fl.begin());
        // Both flags start as the opposite of the expected answer, so a call that fails to set
        // them is caught.
        bool szok = !c.szok;
        bool perfm = !c.perfm;
        std::string errmes(10, ' ');
        // A mismatch does not end the run: it shows in the flags and the printed lines, and errmes
        // stays blank.
        const auto o = run_state::run([&] { kvchmd(rq, c.fldim, fl, szok, perfm, errmes); });
        EXPECT_EQ(szok, c.szok);
        EXPECT_EQ(perfm, c.perfm);
        EXPECT_EQ(o.out, c.lines);
        EXPECT_TRUE(fixed::is_blank(errmes));

        size_array8 rq8;
        size_array8 fl8;
        std::copy(rq.begin(), rq.end(), rq8.begin());
        std::copy(fl.begin(), fl.end(), fl8.begin());
        bool szok8 = !c.szok;
        bool perfm8 = !c.perfm;
        // The eight-byte form must give the same flags and text. It also writes to the found
        // sizes, turning the 99s beyond fldim into 1.
        const auto o8 = run_state::run([&] { kvchmd2i8(rq8, c.fldim, fl8, "data", szok8, perfm8, errmes); });
        EXPECT_EQ(szok8, c.szok);
        EXPECT_EQ(perfm8, c.perfm);
        EXPECT_EQ(o8.out, c.lines);
        EXPECT_EQ(fl8[14], 1);  // set to 1 beyond fldim
    }
}

// A header whose description the records cannot hold (16 dimensions) or whose sizes multiply
// past 64 bits is refused as its description is asked for, naming the header and the file.
TEST_F(Metadata, HeadersBeyondTheRecordsNameTheirFile) {
    struct refused_case {
        const char* header;
        const char* json;
        const char* line;
        const char* stop;
    };
    // Each case breaks one limit. DIMS has 16 dimensions of size 1, so its single value is no
    // problem but the count is over 15. HUGE has four dimensions, but 65536 to the fourth power is
    // 2 to the 64th; sparse storage with no values keeps its file small.
    const std::vector<refused_case> cases = {
        {"DIMS",
         R"([{"name":"DIMS","layout":"V3","type":"r","dims":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],)"
         R"("values":["3f800000"]}])",
         "Header 'DIMS' of file 'wide.har' has 16 dimensions: more than 15.",
         "Header DIMS has 16 dimensions: more than 15"},
        {"HUGE",
         R"([{"name":"HUGE","layout":"V3","type":"r","storage":"SPSE","dims":[65536,65536,65536,65536],"values":[]}])",
         "Header 'HUGE' of file 'wide.har' has too many values: its sizes multiply past 64 bits.",
         "Header HUGE has too many values"},
    };
    constexpr int32_t wide = 52;
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.header);
        oracle_write(scratch.str(), "wide.har", c.json);
        // Opening succeeds even for these headers. The refusal comes with the translate call
        // below, so a bad header does not keep the file from being opened.
        open_har(wide, "wide.har", false);
        kvbas1_procedures::tphabasicinfo basic;
        const auto o = run_state::fresh_run(
            [&] { kv_header_interface::translate_header_info(wide, c.header, std::nullopt, &basic, nullptr); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, c.line)) << o.out;
        EXPECT_TRUE(contains(o.out, c.stop)) << o.out;
        // The unit is still open after the refusal and must be closed, as the next case opens the
        // same unit and file name.
        close_har(wide);
    }
}

}  // namespace
