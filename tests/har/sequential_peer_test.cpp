// The framing of block-record runs against a file written by a small Fortran program with the
// compiler's own unformatted sequential I/O: the library's writers make the same bytes, and
// its readers, search and skip routines read the program's file on sequential and stream units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "har/sequential_blocks.h"
#include "har/sequential_fixture.h"
#include "har/sequential_search.h"
#include "support/child.h"
#include "support/fortran_peer.h"
#include "support/scratch_dir.h"

namespace {

using namespace sequential_fixture;

const std::vector<std::string> peer_names{"alpha   ", "beta    ", "gamma   ", "delta   ", "epsilon "};

std::vector<int32_t> peer_ints() {
    std::vector<int32_t> v;
    for (int32_t i = 1; i <= 9; ++i) v.push_back(i * 11 - 50);
    return v;
}

std::vector<float> peer_reals() {
    std::vector<float> v;
    for (int32_t i = 1; i <= 7; ++i) v.push_back(static_cast<float>(i) * 0.25f - 1.0f);
    return v;
}

class FortranBlocks : public test {
protected:
    static void SetUpTestSuite() { peer_program.build(std::string(TEST_DATA_DIR) + "/seq_blocks_peer.f90", "peer"); }
    static void TearDownTestSuite() { peer_program.release(); }
    void SetUp() override {
        test::SetUp();
        if (!peer_program.available()) GTEST_SKIP() << "gfortran is not installed (scripts/setup installs it)";
        ASSERT_EQ(peer_program.error(), "");
        const auto r = test_support::run_child(peer_program.program(), {"peer.bin"}, scratch.str());
        ASSERT_EQ(r.exit_status, 0) << r.err;
    }

    static test_support::fortran_peer peer_program;
};

test_support::fortran_peer FortranBlocks::peer_program;

TEST_F(FortranBlocks, WritersMakeTheSameBytes) {
    const std::string fill8 = std::string(blanks4);
    create("ours.bin");
    record("NAME");
    wr1c1b(unit, peer_names, 8, 1, 5, 28, blanks4, errmes);
    record("INTS");
    wr1i1b(unit, peer_ints(), 1, 9, 8, blanks4, errmes);
    record("REAL");
    wr1r1b(unit, peer_reals(), 1, 7, 7, blanks4, errmes);
    record("NOFL");
    wr1r1(unit, peer_reals(), 1, 7, 8, errmes);
    record("EMPT");
    wr1i1b(unit, peer_ints(), 1, 0, 8, blanks4, errmes);
    record("BIG8");
    for (const std::string& body : {block(-1, 0, 0), fill8 + int8(3) + real4(1.0f), fill8 + int8(2) + real4(2.0f),
                                    fill8 + int8(1) + real4(3.0f), std::string("LAST")}) {
        record(body);
    }
    units::close(unit, units::close_mode::keep);
    EXPECT_TRUE(fixed::is_blank(errmes));
    EXPECT_EQ(test_support::read_file("ours.bin"), test_support::read_file("peer.bin"));
}

TEST_F(FortranBlocks, SequentialReadersReadTheProgramsFile) {
    reopen(false, "peer.bin");
    std::string tempch = fixed::blanks(4);
    int32_t total = 0;
    posfil(unit, "REAL", tempch, errmes);
    std::vector<float> reals(7);
    r1r1bd(unit, "MMR", reals, 1, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(reals, peer_reals());
    posfil(unit, "NAME", tempch, errmes);
    std::vector<std::string> names(5);
    r1c1bd(unit, "MMC", names, 8, 1, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(names, peer_names);
    posfil(unit, "INTS", tempch, errmes);
    std::vector<int32_t> ints(9);
    rd1i1b(unit, ints, 1, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(ints, peer_ints());
    posfil(unit, "EMPT", tempch, errmes);
    int32_t ndata = -1;
    rhmd1(unit, true, ndata, errmes);
    EXPECT_EQ(ndata, 0);
    EXPECT_EQ(next_record(), "BIG8");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(FortranBlocks, StreamRoutinesWalkTheProgramsFile) {
    reopen(true, "peer.bin");
    stream_to(13);  // after the first tag record
    std::vector<std::string> names(6, fixed::blanks(8));
    int32_t total = 0;
    xmrcbd(unit, "MMC", names, 8, 2, 8, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), peer_names);
    stream_to(stream_pos() + 12);  // INTS
    int32_t ndata = 0;
    rhmd1(unit, true, ndata, errmes);
    EXPECT_EQ(ndata, 9);
    stream_to(stream_pos() + 12);  // REAL
    skarb(unit, 1, blanks4, tfilpb, errmes);
    stream_to(stream_pos() + 12);  // NOFL
    rhmd1v2(unit, false, true, ndata, errmes);
    EXPECT_EQ(ndata, 7);
    stream_to(stream_pos() + 8 + 12 + 20 + 8 + 12 + 8 + 12);  // past NOFL's two records and EMPT
    skarb(unit, 1, blanks4, tfilpb, errmes);
    stream_to(stream_pos() + 12);  // BIG8
    skarb(unit, 1, blanks4, tfilpb, errmes);
    std::string last(8, ' ');
    std::size_t got = 0;
    units::read_stream(unit, std::as_writable_bytes(std::span(last)), got);
    EXPECT_EQ(last.substr(4), "LAST");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
