// Writing the "how much data" line and its comments, reading it back, preparing reads, and
// the opening comment block of a new text file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "startup/input_support.h"
#include "support/run_state.h"
#include "textdata/hmd_parser.h"
#include "textdata/hmd_writer.h"

namespace {

using run_state::contains;

// Checks both directions of the "how much data" line: the exact text txphmd2 writes for a
// transfer, and what it or the parser makes of such text when reading. The sized helper builds a
// transfer from a few sizes, and written runs it against a new file and returns the bytes. It also
// keeps the transfer as the call left it in last, which the read-back test needs because the
// writer may drop sizes of 1. Further cases look at the computed layout, size mismatches, wrong
// calls and the opening comment block.
class HmdWriter : public input_support::prompted_test {
protected:
    // The file text that t writes.
    std::string written(hmd_transfer t) {
        std::filesystem::remove("out.txt");
        t.acttp = 'w';
        t.actun = open_file("out.txt", units::file_status::new_file);
        const auto r = run_state::run([&] { txphmd2(t, errmes); });
        EXPECT_EQ(r.status, -1) << r.out;
        EXPECT_EQ(r.out, "");
        // The file has to be closed before the stream below opens it, so that the complete text is
        // on disk.
        units::close(t.actun, units::close_mode::keep);
        // t is a copy of the caller's transfer, so the rqdim and rqsz computed by the call would
        // be lost without this.
        last = t;
        // Binary mode keeps line ends as they were written, so the comparison covers them too.
        std::ifstream in("out.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static hmd_transfer sized(std::vector<int32_t> orsz, char rqdtp = 'r', std::string dftopt = "row") {
        hmd_transfer t;
        // Sizes that are not given must be 1, not 0: a 0 is a real size and would make the array
        // empty.
        t.orsz.fill(1);
        std::copy(orsz.begin(), orsz.end(), t.orsz.begin());
        t.rqdtp = rqdtp;
        t.dftopt = std::move(dftopt);
        return t;
    }
    hmd_transfer last;
};

struct layout_case {
    hmd_transfer t;
    std::string text;
};

TEST_F(HmdWriter, WrittenLines) {
    auto solutions = sized({2, 3}, 'r', "col");
    solutions.solnfl = true;
    solutions.usesei = true;
    // "sse" writes the comment but no "how much data" line. With labels and wras the comment gives
    // the full 4x2x3 shape; without them it speaks of 3 matrices of 4x2.
    auto labelled = sized({4, 2, 3}, 'r', "sse");
    labelled.usesei = true;
    labelled.wras = true;
    auto spread = sized({2, 3, 4, 5}, 'r', "sso");
    // The separator goes after each size, giving "2,3,4,5, real". The 20 matrices in the comment
    // are the product of the later sizes, 4*5.
    spread.datsep = ",";
    auto strings = sized({10}, 'c');
    strings.lengthstringsonfile = 12;
    // The middle size of 1 is dropped, so both the comment and the line speak of 2 and 3.
    auto named = sized({2, 1, 3}, 'i');
    named.wras = true;
    named.wrhdln = true;
    // Comment marks are doubled on the file, here to "AB!!", so that reading does not cut the line
    // at them. The padding of the long name to 70 is not written.
    named.wrhead = "AB!";
    named.wrlnm = fixed::make("Sales, by region; all!", 70);
    const std::vector<layout_case> cases{
        {sized({2, 3}), "\n ! (Entries are written one \"row\" at a time - maximum of 5 per line.)\n\n \n 2 3  real row_order;\n \n"},
        {sized({5}), "\n \n 5  real ;\n \n"},
        {strings, "\n \n 10  strings length 12 ;\n"},
        {solutions, "\n ! Solutions in rows, each column is a different component (max of 4/line),\n\n \n 2 3  real col_order;\n \n"},
        {spread, "\n! (The next array is shown as 20 matrices - each of size 2x3.)\n\n \n 2,3,4,5, real spreadsheet;\n \n"},
        {labelled, "\n ! Showing this as an array of size 4x2x3\n"},
        {sized({4, 2, 3}, 'i', "sse"), "\n! (The next array is shown as 3 matrices - each of size 4x2.)\n"},
        {named, "\n ! Showing this as an array of size 2x3\n\n ! (Entries are written one \"row\" at a time - maximum of "
                "5 per line.)\n\n 2 3  integer row_order header \"AB!!\" longname\n \"Sales, by region; all!!\" ;\n \n"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.t), c.text);
}

struct round_trip_case {
    std::vector<int32_t> orsz;
    char rqdtp;
    std::string order;
    std::string datsep;
    bool wrhdln;
};

TEST_F(HmdWriter, WrittenLinesReadBack) {
    // A one-dimensional array is written without an order word, so the {7} case gets "row" back
    // from the reader's default.
    const std::vector<round_trip_case> cases{
        {{2, 3}, 'r', "row", " ", false},
        {{2, 3, 4}, 'i', "col", " ", true},
        {{7}, 'c', "row", " ", true},
        {{0, 5}, 'r', "sso", ",", false},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 'r', "sso", " ", true},
        {{3, 1, 2}, 'i', "sso", ",", true},
    };
    for (const auto& c : cases) {
        auto t = sized(c.orsz, c.rqdtp, c.order);
        t.datsep = c.datsep;
        t.lengthstringsonfile = 9;
        t.wrhdln = c.wrhdln;
        // Four characters, the most a header may have. On the file the "!" is doubled, so the
        // limit must apply after the pair is turned back into one, and the ";" inside the quotes
        // must not end the statement.
        t.wrhead = "H!;,";
        t.wrlnm = fixed::make("long, name; with ! and ;", 70);
        // The returned text is not needed; the call is made for out.txt and for last.
        written(t);
        const int32_t unit = open_file("out.txt", units::file_status::old_file);
        hmd_found found(4, 70, 12);
        char dattp = ' ';
        std::string dftopt = "   ";
        const auto r = run_state::run([&] { txhmdf(unit, false, dattp, dftopt, found, false, errmes); });
        EXPECT_TRUE(found.isok) << r.out;
        // Compared with last and not with c.orsz: {3, 1, 2} is written as 3 and 2, so two sizes
        // come back.
        EXPECT_EQ(found.numdim, last.rqdim);
        EXPECT_EQ(found.dimsz, last.rqsz);
        EXPECT_EQ(dattp, c.rqdtp);
        EXPECT_EQ(dftopt, c.order);
        EXPECT_EQ(found.lengthstrings, c.rqdtp == 'c' ? 9 : 0);
        EXPECT_EQ(found.hdfnd, c.wrhdln);
        if (c.wrhdln) {
            EXPECT_EQ(found.header, "H!;,");
            EXPECT_EQ(fixed::trim(found.lname), "long, name; with ! and ;") << r.out;
        }
        units::close(unit, units::close_mode::keep);
    }
}

TEST_F(HmdWriter, LayoutOfTheCallersSizes) {
    auto t = sized({2, 1, 3, 0, 1});
    t.acttp = 'r';
    t.actun = 0;
    auto r = run_state::run([&] { txphmd2(t, errmes); });
    EXPECT_EQ(t.rqdim, 3);
    EXPECT_EQ(t.rqsz, (size_array4{2, 3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // rqmap gives, for each size kept, its place among the caller's sizes. From 2 1 3 0 1 the
    // sizes 2, 3 and 0 remain, at places 1, 3 and 4.
    EXPECT_EQ(t.rqmap, (size_array4{1, 3, 4}));
    EXPECT_TRUE(t.isrd && t.isterm && !t.iswr);
    EXPECT_EQ(r.out, " \n  Expecting input of an array of size 2x3x0\n");
    // With fixdim the inner 1 is kept and just the trailing one goes, which leaves four sizes and
    // places that map to themselves.
    t.fixdim = true;
    run_state::run([&] { txphmd2(t, errmes); });
    EXPECT_EQ(t.rqdim, 4);
    EXPECT_EQ(t.rqsz, (size_array4{2, 1, 3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(t.rqmap, (size_array4{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    t = sized({1, 1});
    t.actun = 0;
    run_state::run([&] { txphmd2(t, errmes); });
    // At least one dimension remains even when each size is 1.
    EXPECT_EQ(t.rqdim, 1);
}

struct read_case {
    std::string file;
    std::vector<int32_t> orsz;
    bool doneok;
    bool perfm;
    std::string message;
};

TEST_F(HmdWriter, ReadingChecksTheSizes) {
    // doneok accepts sizes that agree once the 1s are dropped, as 2 3 does for {2, 1, 3}; perfm is
    // true just for the case where they agree as given. The order of sizes matters, so 3 2 does
    // not fit {2, 3}.
    const std::vector<read_case> cases{
        {"2 3 ;\n", {2, 3}, true, true, ""},
        {"2 3 ;\n", {2, 1, 3}, true, false, ""},
        {"3 2 ;\n", {2, 3}, false, false, ""},
        {"\n! nothing\n", {2, 3}, false, false, "There is no \"how much data\" information on the file."},
        {"2 3 integer ;\n", {2, 3}, false, false, "Expected real data but found integer data"},
    };
    for (const auto& c : cases) {
        fresh();
        // Keeps the run going when a file is refused, so the flags can be examined afterwards.
        kvsrec(true, errmes);
        input_support::write_text("in.txt", c.file);
        auto t = sized(c.orsz);
        t.acttp = 'r';
        t.actun = open_file("in.txt", units::file_status::old_file);
        const auto r = run_state::run([&] { txphmd2(t, errmes); });
        EXPECT_EQ(t.doneok, c.doneok) << c.file << r.out;
        EXPECT_EQ(t.perfm, c.perfm) << c.file;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
    }
    fresh();
    input_support::write_text("in.txt", "4 strings length 7 ;\n");
    auto t = sized({4}, 'c');
    t.acttp = 'r';
    t.actun = open_file("in.txt", units::file_status::old_file);
    txphmd2(t, errmes);
    EXPECT_TRUE(t.doneok);
    EXPECT_EQ(t.lengthstringsonfile, 7);
    units::rewind(t.actun);
    // The file still says 7. txphmd2 passed that length back to the caller, while txphmd leaves
    // the caller's 3 in place.
    t.lengthstringsonfile = 3;
    txphmd(t, errmes);
    EXPECT_EQ(t.lengthstringsonfile, 3);
}

TEST_F(HmdWriter, WrongCallsAreInternalErrors) {
    std::vector<std::pair<hmd_transfer, std::string>> cases;
    auto t = sized({2});
    t.acttp = 'x';
    cases.emplace_back(t, "E-Unexpected ACTTP");
    t = sized({2}, 'd');
    cases.emplace_back(t, "E-Unexpected RQDTP");
    t = sized({2});
    t.acttp = 'w';
    // Writing needs the sizes beforehand, as there is no file line to take them from.
    t.knowsz = false;
    cases.emplace_back(t, "E-Unexpected KNOWSZ");
    t = sized({2}, 'r', "abc");
    t.acttp = 'w';
    cases.emplace_back(t, "E-Unexpected DFTOPT");
    for (auto& [call, message] : cases) {
        // Each case ends a run, so the exit settings are put back before the next one.
        run_state::reset_exit_settings();
        const auto r = run_state::must_stop([&] { txphmd2(call, errmes); });
        EXPECT_EQ(r.status, 4) << message;
        EXPECT_TRUE(contains(r.out, message)) << r.out;
    }
}

TEST_F(HmdWriter, OpeningCommentBlock) {
    const int32_t unit = open_file("top.txt", units::file_status::new_file);
    txtbgf("top", unit, errmes);
    units::close(unit, units::close_mode::keep);
    std::ifstream in("top.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The starred lines describe the "!" comments, and the $ lines that set the mark come after
    // that block.
    EXPECT_EQ(text.str(),
              "*\n* In what follows, any part of a line beginning with !\n* is treated as a comment.\n"
              "* [This is the KORVINE comment style.]\n*\n \n$offeolcom\n$eolcom !\n \n");
    const auto r = run_state::must_stop([&] { txtbgf("end", unit, errmes); });
    EXPECT_TRUE(contains(r.out, "E-Unexpected ACTION")) << r.out;
}

}  // namespace
