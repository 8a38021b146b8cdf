// The put routines: what reaches the file (read back by the independent reader and by the
// library's own reader after the file is closed and reopened), the echo lines, and the
// calls that end the run.
#include "har/put_routines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "har/create_header_methods.h"
#include "har/har_files.h"
#include "har/read_header_methods.h"
#include "put_fixture.h"

namespace {

using namespace put_test;

// Eight digits with leading zeros, as the independent reader prints a real: 1.0f gives 3f800000.
// Comparing the bit patterns leaves no room for rounding in a decimal text.
std::string hex(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(v));
    return buf;
}

// "values" followed by the texts of the given values as the reader dumps them.
std::string values_line(const std::vector<float>& v) {
    // An empty list gives the bare word "values", which is also the reader's line for a header
    // without elements.
    std::string s = "values";
    for (const float x : v) s.append(" ").append(hex(x));
    return s;
}
// Integers appear in decimal, so -33 and 967 give "values -33 967".
std::string values_line(const std::vector<int32_t>& v) {
    std::string s = "values";
    for (const int32_t x : v) s.append(" ").append(std::to_string(x));
    return s;
}
// Strings are quoted, so that an all-blank string still shows, as "". The expected texts are given
// without trailing blanks because the reader drops them.
std::string values_line(const std::vector<std::string>& v) {
    std::string s = "values";
    for (const std::string& x : v) s.append(" \"").append(x).append("\"");
    return s;
}

// The tests below use 'y' and 'l' for settings that print and 'n' for one that stays silent.
void set_echo(char setting) { run_control::flags().position(13) = setting; }

// The block (r0, c0), nrow x ncol of an rdim-row matrix stored column by column.
template <class T>
std::vector<T> block(const std::vector<T>& m, int32_t rdim, int32_t r0, int32_t c0, int32_t nrow, int32_t ncol) {
    // r0 and c0 count from 1. For a 10-row matrix the block at (4, 6) begins at (6 - 1) * 10 + 3 =
    // 53 and takes 53, 54, 55, then 63 to 65 from the next column.
    std::vector<T> out;
    for (int32_t j = 0; j < ncol; ++j) {
        for (int32_t i = 0; i < nrow; ++i) out.push_back(m[static_cast<std::size_t>((c0 - 1 + j) * rdim + r0 - 1 + i)]);
    }
    return out;
}

// Adds to the shared fixture a way to read a header through the library itself, as a second
// opinion beside the independent dump.
class PutRoutines : public put_test::put_test {
protected:
    // Reads the header back through the library after reopening the file.
    template <class T>
    std::vector<T> read_back(const std::string& header, const std::vector<int32_t>& dims) {
        // dims must have two entries; a vector is given as n x 1.
        std::vector<T> v(static_cast<std::size_t>(dims[0] * dims[1]));
        data_container_types::data_arrays a;
        // The library gets a view of v and not a copy, so the read further down fills v in place.
        // Only the span that matches T is set, which limits T to float and int32_t.
        if constexpr (std::is_same_v<T, float>) a.rdat = std::span<float>(v);
        if constexpr (std::is_same_v<T, int32_t>) a.idat = std::span<int32_t>(v);
        // Registration only says where the data of this header is to go. It has to come before the
        // read, which finds its target by unit and header name.
        create_header_methods::register_header_data_obj(unit, header, std::nullopt, a, nullptr,
                                                        std::span<const int32_t>(dims), std::nullopt);
        read_header_methods::read_header_data(unit, header);
        return v;
    }
};

TEST_F(PutRoutines, MatrixBlocksReachTheFileAndReadBack) {
    std::vector<float> reals(100);
    std::vector<int32_t> ints(100);
    for (int k = 0; k < 100; ++k) {
        // All these values are multiples of a quarter and small, so they are exact as reals and
        // their bit patterns can be predicted.
        reals[static_cast<std::size_t>(k)] = 0.5f * static_cast<float>(k) - 7.25f;
        ints[static_cast<std::size_t>(k)] = 1000 * k - 33;
    }
    open_new("m.har");
    // The order of the arguments is matrix size, first row and column, then block size: 3 x 4 from
    // row 4, column 6.
    putrs(unit, "ABCD", reals, 10, 10, 4, 6, 3, 4, "section of a matrix", errmes);
    // Without a start position the block begins at (1, 1).
    putrm(unit, "RM", reals, 10, 10, 2, 3, "leading block", errmes);
    // Elements 98 to 100 of the 100 values taken as a vector, offsets 97 to 99 in the expected
    // list.
    putrv(unit, "RV", reals, 100, 98, 3, 1, "tail of a vector", errmes);
    // Rows 9 and 10 are the last two of each column, so a wrong column step would run into the
    // next column. The block holds the offsets 8, 9, 18 and 19.
    putis(unit, "IS", ints, 10, 10, 9, 1, 2, 2, "integer section", errmes);
    // The same storage is declared with other sizes. One column of 20 then covers the first two
    // columns of the 10 x 10 view.
    putim(unit, "IM", ints, 20, 5, 20, 1, "whole matrix seen 20 x 5", errmes);
    putiv(unit, "IV", ints, 10, 3, 5, 1, "values 3 to 7", errmes);
    // More than four characters do not fit the old header form, so this one header goes out with
    // layout V3 while its neighbours stay 2R or 2I.
    putrs(unit, "LONGER", reals, 10, 10, 1, 1, 2, 2, "a six-character name", errmes);
    close_new();
    EXPECT_TRUE(fixed::is_blank(errmes));

    // The dump gives three lines per header in the order of writing. Vectors are stored as
    // matrices of one column, hence dims=3,1 and dims=5,1.
    const std::vector<std::string> expected{
        "header ABCD layout=2R type=r storage=FULL dims=3,4",
        "longname section of a matrix",
        values_line(block(reals, 10, 4, 6, 3, 4)),
        "header RM layout=2R type=r storage=FULL dims=2,3",
        "longname leading block",
        values_line(block(reals, 10, 1, 1, 2, 3)),
        "header RV layout=2R type=r storage=FULL dims=3,1",
        "longname tail of a vector",
        values_line(std::vector<float>(reals.begin() + 97, reals.end())),
        "header IS layout=2I type=i storage=FULL dims=2,2",
        "longname integer section",
        values_line(block(ints, 10, 9, 1, 2, 2)),
        "header IM layout=2I type=i storage=FULL dims=20,1",
        "longname whole matrix seen 20 x 5",
        values_line(block(ints, 20, 1, 1, 20, 1)),
        "header IV layout=2I type=i storage=FULL dims=5,1",
        "longname values 3 to 7",
        values_line(std::vector<int32_t>(ints.begin() + 2, ints.begin() + 7)),
        "header LONGER layout=V3 type=r storage=FULL dims=2,2",
        "longname a six-character name",
        values_line(block(reals, 10, 1, 1, 2, 2)),
    };
    EXPECT_EQ(dump("m.har"), expected);

    // The unit number freed by close_new() is used again for the reading.
    open_old("m.har");
    EXPECT_EQ(read_back<float>("ABCD", {3, 4}), block(reals, 10, 4, 6, 3, 4));
    // The header was written as LONGER: the lookup does not depend on the case of the name.
    EXPECT_EQ(read_back<float>("longer", {2, 2}), block(reals, 10, 1, 1, 2, 2));
    EXPECT_EQ(read_back<int32_t>("IV", {5, 1}), std::vector<int32_t>(ints.begin() + 2, ints.begin() + 7));
}

TEST_F(PutRoutines, MatrixEchoSkipsBookkeepingHeaders) {
    const std::vector<float> r(12, 1.0f);
    const std::vector<int32_t> i(12, 1);
    struct echo_case {
        char setting;
        std::string header;
        bool integer;
        std::string line;  // empty: nothing printed
    };
    // Names beginning with XX in either case are bookkeeping and print nothing. XaXb shows that
    // both of the first two characters must be X.
    const std::vector<echo_case> cases{
        {'y', "ABCD", false, "   Real matrix with 3 rows and 4 columns written. Header 'ABCD'\n"},
        {'l', "IVEC", true, "   Integer matrix with 3 rows and 4 columns written. Header \"IVEC\"\n"},
        {'n', "OFF", false, ""},
        {'y', "XXAB", false, ""},
        {'y', "xxcd", true, ""},
        {'y', "XaXb", false, "   Real matrix with 3 rows and 4 columns written. Header 'XaXb'\n"},
    };
    open_new("e.har");
    for (const echo_case& c : cases) {
        SCOPED_TRACE(c.header);
        set_echo(c.setting);
        const auto o = run([&] {
            if (c.integer) {
                putim(unit, c.header, i, 3, 4, 3, 4, "", errmes);
            } else {
                putrm(unit, c.header, r, 3, 4, 3, 4, "", errmes);
            }
        });
        // A status of -1 is expected of a call that returns instead of ending the run.
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.out, c.line);
    }
    close_new();
}

TEST_F(PutRoutines, StringListsAreCutToTheirWrittenLength) {
    const std::vector<std::string> names{"alpha     ", "beta      ", "gamma delt", "          ", "epsilon   "};
    open_new("c.har");
    // Three strings from the second on, each cut to seven characters: "gamma delt" becomes "gamma
    // d", and the blank entry is kept as an empty string, so the count stays 3.
    putcv(unit, "NAMS", names, 5, 2, 3, 7, "three names", errmes);
    // A length of 20 exceeds the ten characters of the strings, which would end the run if there
    // were anything to write. With a count of 0 the header is still written.
    putcv(unit, "NONE", names, 5, 1, 0, 20, "no strings: the length is not tested", errmes);
    close_new();
    EXPECT_EQ(dump("c.har"), (std::vector<std::string>{
                                 "header NAMS layout=1C type=c storage=FULL dims=3",
                                 "longname three names",
                                 values_line(std::vector<std::string>{"beta", "gamma d", ""}),
                                 "header NONE layout=1C type=c storage=FULL dims=0",
                                 "longname no strings: the length is not tested",
                                 "values",
                             }));
}

TEST_F(PutRoutines, StringEchoNeedsTheReportFlag) {
    const std::vector<std::string> names{"ab", "cd"};
    // The echo setting alone is not enough for string lists: the first call stays silent, and the
    // second prints once the report flag is set as well.
    set_echo('y');
    open_new("c.har");
    auto o = run([&] { putcv(unit, "NOFL", names, 2, 1, 2, 2, "", errmes); });
    EXPECT_EQ(o.out, "");
    kvbas1_variables::vars().putcv_write_log_report = true;
    o = run([&] { putcv(unit, "FLAG", names, 2, 1, 2, 1, "", errmes); });
    EXPECT_EQ(o.out, " 2 character strings, each of length 1 written. Header \"FLAG\".\n");
    close_new();
}

TEST_F(PutRoutines, LongTextsAreSplitIntoPieces) {
    std::string text(2500, ' ');
    // 256 is not a multiple of 26, so the ten pieces begin with ten different letters (a, w, s,
    // ...). A lost, repeated or swapped piece therefore changes the dump.
    for (std::size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>('a' + k % 26);
    open_new("t.har");
    putcsha(text, unit, "TEXT", "a long text", 256, errmes);
    // A text of blanks alone still gives one string, not an empty header.
    putcsha("   ", unit, "BLNK", "blank", 5, errmes);
    putcsha("x", unit, "ONE", "one character", 3, errmes);
    close_new();
    std::vector<std::string> pieces;
    // 2500 characters need ten pieces: nine of 256 and a last one of 196, where substr stops at
    // the end of the text.
    for (std::size_t k = 0; k < 10; ++k) pieces.push_back(text.substr(k * 256, 256));
    EXPECT_EQ(dump("t.har"), (std::vector<std::string>{
                                 "header TEXT layout=1C type=c storage=FULL dims=10",
                                 "longname a long text",
                                 values_line(pieces),
                                 "header BLNK layout=1C type=c storage=FULL dims=1",
                                 "longname blank",
                                 values_line(std::vector<std::string>{""}),
                                 "header ONE layout=1C type=c storage=FULL dims=1",
                                 "longname one character",
                                 values_line(std::vector<std::string>{"x"}),
                             }));
}

TEST_F(PutRoutines, BookkeepingHeaders) {
    // History lines must be exactly 60 characters wide, so the shorter text is filled up with
    // blanks. The third line is there to show that the count, not the list size, decides what is
    // written.
    const std::vector<std::string> hist{std::string(60, 'h'), "second line" + std::string(49, ' '),
                                        std::string(60, ' ')};
    // Element 15 goes out before element 14, so the values line reads 7 and then 122001.
    run_control::flags().element(15) = 7;
    run_control::flags().element(14) = 122001;
    // Flag and echo setting are both on, which would print a line for an ordinary string header.
    // The silence below thus comes from the routines themselves.
    kvbas1_variables::vars().putcv_write_log_report = true;
    set_echo('y');
    open_new("b.har");
    const auto o = run([&] {
        wrhist(unit, 3, hist, 2, errmes);
        kvwpri(unit, errmes);
    });
    EXPECT_EQ(o.out, "") << "bookkeeping headers are not echoed";
    // The caller's flag must survive the calls, even if they turn it off while they write.
    EXPECT_TRUE(kvbas1_variables::vars().putcv_write_log_report);
    close_new();
    open_new("empty.har");
    // A history of no lines still leaves its header in the file, with size 0.
    wrhist(unit, 3, hist, 0, errmes);
    close_new();
    EXPECT_EQ(dump("b.har"), (std::vector<std::string>{
                                 "header XXHS layout=1C type=c storage=FULL dims=2",
                                 "longname HISTORY OF THIS HEADER ARRAY FILE",
                                 values_line(std::vector<std::string>{std::string(60, 'h'), "second line"}),
                                 "header XXPR layout=2I type=i storage=FULL dims=2,1",
                                 "longname Program and KORVINE Release version integers",
                                 "values 7 122001",
                             }));
    EXPECT_EQ(dump("empty.har")[0], "header XXHS layout=1C type=c storage=FULL dims=0");
}

TEST_F(PutRoutines, DoubleBlocksGoOutAsSingleUnlessNewStyle) {
    std::vector<double> d(24);
    // The values run from 0.25 to 23.25 and are exact as 4-byte reals, so narrowing them loses
    // nothing.
    std::iota(d.begin(), d.end(), 0.25);
    sizes15 dims;
    dims.fill(1);
    dims[0] = 2;
    dims[1] = 3;
    dims[2] = 4;
    sizes15 start;
    start.fill(1);
    // The block skips the first index of the second dimension and, through count[2], the last
    // index of the third: 2 x 2 x 3 of the 2 x 3 x 4 array.
    start[1] = 2;
    sizes15 count;
    count.fill(1);
    count[0] = 2;
    count[1] = 2;
    count[2] = 3;
    set_echo('y');
    open_new("d.har");
    const auto o = run([&] { putv3dv(unit, "DBL", 3, dims, 24, d, start, count, "doubles", true, errmes); });
    // The line names the type of the source array and the size of the block, although the file
    // holds 4-byte reals.
    EXPECT_EQ(o.out, " (Written real (double) array, size 2x2x3, header \"DBL\".)\n");
    close_new();
    std::vector<float> expected;
    // One step in the third dimension is 2 * 3 = 6 elements. The first value expected is at 0 * 6
    // + 1 * 2 + 0 = 2, which is 2.25.
    for (int k = 0; k < 3; ++k) {
        for (int j = 1; j < 3; ++j) {
            for (int i = 0; i < 2; ++i) expected.push_back(static_cast<float>(d[static_cast<std::size_t>(k * 6 + j * 2 + i)]));
        }
    }
    // The old-style layout for more than two dimensions has seven sizes, the unused ones set to 1.
    EXPECT_EQ(dump("d.har"), (std::vector<std::string>{
                                 "header DBL layout=RL type=r storage=FULL dims=2,2,3,1,1,1,1",
                                 "longname doubles",
                                 values_line(expected),
                             }));
}

TEST_F(PutRoutines, LabelledWriterCarriesTheSets) {
    std::vector<float> v{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    kvbas1_procedures::tphasetandeltinfo info;
    info.coeffdimknown = true;
    info.setinfoknown = true;
    info.coeffdim = 2;
    fixed::assign(info.csname, "VA");
    fixed::assign(info.setnames[0], "COM");
    fixed::assign(info.setnames[1], "REG");
    info.argstatus[0] = 'k';
    info.argstatus[1] = 'k';
    // First element of each set, counted from 1 in the joint list: COM takes the strings 1 to 3
    // and REG starts at 4.
    info.argelad[0] = 1;
    info.argelad[1] = 4;
    // Five names of twelve characters each, 60 in all. The widths matter, because names are found
    // by position and not by a separator.
    const std::string elements = "food        mfg         songs       usa         eu          ";
    info.stel.emplace(elements.begin(), elements.end());
    info.lenstringsinstel = 12;
    info.numstringsinstel = 5;
    info.totalsizestel = 60;
    const sizes15 dims{3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const sizes15 start{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    putheaders::putv3haess_args a;
    a.unitnr = unit;
    a.header = "VA";
    a.numdims = 2;
    a.dimarray = dims;
    a.writefromsingle = true;
    a.singlearr = v;
    a.copytooutarray = true;  // switched off by the routine
    a.stposarray = start;
    a.hmtowritearray = dims;
    a.writse = true;
    // Only the address is handed over, so info has to live until the call is done.
    a.hsei = &info;
    a.lname = "value added";
    open_new("l.har");
    putv3haenossnc(a, errmes);
    close_new();
    // The set lines show that the joint list was divided at the right place: three names for COM,
    // two for REG.
    EXPECT_EQ(dump("l.har"), (std::vector<std::string>{
                                 "header VA layout=RE type=r storage=FULL dims=3,2",
                                 "longname value added",
                                 "coefficient VA",
                                 "set COM k food,mfg,songs",
                                 "set REG k usa,eu",
                                 values_line(v),
                             }));
}

TEST_F(PutRoutines, IntegerArraysOfThreeDimensionsKeepALongName) {
    std::vector<int32_t> v(24);
    // The values -5 to 18 are exact as reals, so only the stored type can differ between the two
    // headers.
    std::iota(v.begin(), v.end(), -5);
    const sizes15 dims{2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const sizes15 start{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    putheaders::putv3haess_args a;
    a.unitnr = unit;
    a.numdims = 3;
    a.dimarray = dims;
    a.writefromint = true;
    a.intarr = v;
    a.stposarray = start;
    a.hmtowritearray = dims;
    open_new("i.har");
    for (const std::string name : {"INT3", "LONGINTS"}) {
        a.header = name;
        a.lname = name;
        putv3haenossnc(a, errmes);
    }
    close_new();
    // INT3 has a short name and goes out as reals with seven sizes; the longer name gets a V3
    // header that keeps integers and the three true sizes.
    std::vector<float> as_reals(v.begin(), v.end());
    EXPECT_EQ(dump("i.har"), (std::vector<std::string>{
                                 "header INT3 layout=RL type=r storage=FULL dims=2,3,4,1,1,1,1",
                                 "longname INT3",
                                 values_line(as_reals),
                                 "header LONGINTS layout=V3 type=i storage=FULL dims=2,3,4",
                                 "longname LONGINTS",
                                 values_line(v),
                             }));
    open_old("i.har");
    // The long name must also be found once the file has been closed and opened again.
    EXPECT_TRUE(har_files::file_has_header(unit, "LONGINTS"));
}

TEST_F(PutRoutines, HeadersAreCopiedBetweenOpenFiles) {
    const std::vector<int32_t> i{1, 2, 3, 4};
    open_new("in.har");
    putiv(unit, "AAAA", i, 4, 1, 4, 1, "first", errmes);
    // Elements 2 and 3 only, so that the two headers differ in their values as well as in their
    // names.
    putiv(unit, "BBBB", i, 4, 2, 2, 1, "second", errmes);
    int32_t out = 0;
    kvunit("new", out, errmes);
    bool ok = false;
    opflpn(out, "out.har", "new", "header", ok, errmes);
    ASSERT_TRUE(ok);
    // The source is itself a new file that has not been closed yet: the copy has to work on
    // headers just written.
    kvtrhd("BBBB", unit, out, errmes);
    // The target knows the copied header at once, before it is closed.
    EXPECT_TRUE(har_files::file_has_header(out, "BBBB"));
    clnwhf(out, "keep", errmes);
    close_new();
    const std::vector<std::string> all = dump("in.har");
    // Each header takes three lines in the dump, so begin() + 3 skips AAAA. The copy must match
    // the rest line for line, long name included.
    EXPECT_EQ(dump("out.har"), std::vector<std::string>(all.begin() + 3, all.end()));
}

TEST_F(PutRoutines, EchoLineOfAnArray) {
    struct echo_case {
        std::string act, type;
        std::vector<int64_t> sizes;
        int32_t stringlength;
        bool rphead;
        std::string line;
    };
    // Trailing sizes of 1 are dropped, but one size is kept: {5, 1, 1} prints as 5 and {1, 1} as
    // 1. A leading 1 stays, as in 1x5, and a 0 is not dropped either.
    const std::vector<echo_case> cases{
        {"w", "r", {3, 4}, 1, true, " (Written real array, size 3x4, header \"ABCD\".)\n"},
        {"r", "i", {5, 1, 1}, 1, false, " (Read integer array, size 5.)\n"},
        {"r", "d", {1, 1}, 1, false, " (Read real (double) array, size 1.)\n"},
        {"w", "s", {1, 5}, 1, false, " (Written real (single) array, size 1x5.)\n"},
        {"w", "c", {4, 0}, 12, true, " (Written array of strings, each of length 12, size 4x0, header \"ABCD\".)\n"},
    };
    for (const char setting : {'y', 'l'}) {
        set_echo(setting);
        for (const echo_case& c : cases) {
            const auto o = run([&] {
                // The name is passed with trailing blanks, which must not appear between the
                // quotes.
                rprwhsv3(c.act, c.type, static_cast<int32_t>(c.sizes.size()), c.sizes, c.stringlength, c.rphead,
                         "ABCD    ", 78, errmes);
            });
            EXPECT_EQ(o.out, c.line);
        }
    }
    set_echo('n');
    // With the echo off the arguments are not looked at: this act, type and line width would each
    // end the run otherwise.
    EXPECT_EQ(run([&] { rprwhsv3("x", "zz", 1, std::vector<int64_t>{1}, 1, true, "A", 1, errmes); }).out, "");

    set_echo('y');
    // This variant takes 4-byte sizes; without the header flag the name part is left out of the
    // line.
    const std::vector<int32_t> four{2, 3};
    EXPECT_EQ(run([&] { rprwhs("r", "i", 2, four, false, "", 78, errmes); }).out,
              " (Read integer array, size 2x3.)\n");
}

TEST_F(PutRoutines, RefusedCalls) {
    set_echo('y');
    const std::vector<std::string> names{"abc", "def"};
    const std::vector<int64_t> one{1};
    // An empty text means that only the exit status is compared.
    struct stop_case {
        std::string what;
        std::function<void(int32_t, std::string&)> call;
        int status;
        std::string text;
    };
    // The limits are approached from just outside. 2600 characters need eleven pieces of 256, one
    // more than the ten that pass in the test of long texts. A piece length of 2000 is refused by
    // putcsha itself for 1500 characters, but for 1000 characters only by the putcv call behind
    // it.
    const std::vector<stop_case> cases{
        {"chl above the length", [&](int32_t u, std::string& e) { putcv(u, "CV", names, 2, 1, 2, 4, "", e); }, 1, ""},
        {"chl below 1", [&](int32_t u, std::string& e) { putcv(u, "CV", names, 2, 1, 1, 0, "", e); }, 1, ""},
        {"too many pieces",
         [&](int32_t u, std::string& e) { putcsha(std::string(2600, 'a'), u, "CS", "", 256, e); }, 4,
         "E-LocalMaxNumStrings is too small"},
        {"long pieces of a long text",
         [&](int32_t u, std::string& e) { putcsha(std::string(1500, 'a'), u, "CS", "", 2000, e); }, 4,
         "E-LocalMaxLen is too small"},
        {"long pieces stopped by putcv",
         [&](int32_t u, std::string& e) { putcsha(std::string(1000, 'a'), u, "CS", "", 2000, e); }, 1, ""},
        {"no piece length", [&](int32_t u, std::string& e) { putcsha("abc", u, "CS", "", 0, e); }, 1, ""},
        {"history lines of 80",
         [&](int32_t u, std::string& e) { wrhist(u, 1, std::vector<std::string>{std::string(80, 'h')}, 1, e); }, 1,
         "E-UNEXPECTED LENGTH OF HISTORY RECORDS"},
        {"act of two characters",
         [&](int32_t, std::string& e) { rprwhsv3("wr", "r", 1, one, 1, false, "A", 78, e); }, 4, "E-length error"},
        {"unknown act",
         [&](int32_t, std::string& e) { rprwhsv3("x", "r", 1, one, 1, false, "A", 78, e); }, 4,
         "E-ACT or TYPE incorrect"},
        {"unknown type",
         [&](int32_t, std::string& e) { rprwhsv3("w", "q", 1, one, 1, false, "A", 78, e); }, 4,
         "E-ACT or TYPE incorrect"},
        {"narrow line", [&](int32_t, std::string& e) { rprwhsv3("w", "r", 1, one, 1, true, "ABCD", 30, e); }, 1,
         "E-LINWID too small"},
        {"rprwhs type", [&](int32_t, std::string& e) { rprwhs("w", "d", 1, std::vector<int32_t>{1}, false, "", 78, e); },
         4, "E-Unexpected TYPE: d"},
        {"second column of a vector",
         [&](int32_t u, std::string& e) { putrv(u, "RV", std::vector<float>(4), 4, 1, 2, 2, "", e); }, 4, ""},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A call that ends the run can leave a file open and state half changed, so each case
        // starts anew.
        fresh();
        // Must come after fresh(), which resets the setting. With the echo off the rprwhsv3 cases
        // would return without a stop.
        set_echo('y');
        open_new("s.har");
        // Each case has its own message text, apart from the one the fixture opens files with.
        std::string e = fixed::blanks(70);
        const auto o = must_stop([&] { c.call(unit, e); });
        EXPECT_EQ(o.status, c.status) << o.out;
        if (!c.text.empty()) {
            EXPECT_TRUE(contains(o.out, c.text)) << o.out;
        }
    }
}

}  // namespace
