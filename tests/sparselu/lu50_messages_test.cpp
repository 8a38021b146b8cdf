// The error records of the LU50 routines on the unit LP, written only at print level 1 or
// more, and the analysis's warning on MP from print level 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_lu.h"
#include "listing_file.h"

namespace {

using sparse_fixture::sparse;

// Provokes errors and a warning through block_lu with the listing unit set as LP or MP, then
// compares all that was written with the expected text. Return codes are checked alongside, so a
// message and its code stay paired.
class Lu50Messages : public listing_file_test {};

TEST_F(Lu50Messages, ErrorsOnLpAtPrintLevelOne) {
    const sparse dup = sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {3, 2, 1.0f}, {3, 2, 2.0f}, {2, 3, 1.0f}});
    block_lu::controls c;
    c.icntl[0] = unit;
    c.icntl[2] = 0;
    block_lu::block quiet(dup, c);
    EXPECT_FALSE(quiet.analyse());  // print level 0: nothing written
    c.icntl[2] = 1;
    block_lu::block lu(dup, c);
    EXPECT_FALSE(lu.analyse());
    // The analysis failed, so the pivot order and split are set by hand to let the factorisation
    // reach its own checks.
    lu.ip = {1, 2, 3}, lu.iq = {1, 2, 3}, lu.np = 3, lu.analyse_info[3] = 20;
    EXPECT_EQ(lu.factorise(1), -4);
    // Four entries need max(4 + 2, 3) = 6. The length is tested before the duplicate is looked
    // for, hence -3 and not -4.
    EXPECT_EQ(lu.factorise(1, 5), -3);
    lu.np = 4;
    EXPECT_EQ(lu.factorise(1), -7);
    EXPECT_EQ(written(),
              "\n **** Error return from LU50A ****\n"
              " Entry in row        3 and column        2 duplicated\n"
              "\n **** Error return from LU50B ****\n"
              " Entry in row        3 and column        2 duplicated\n"
              "\n **** Error return from LU50B **** \n"
              " LFACT must be increased from      5 to at least      6\n"
              "\n **** Error return from LU50B ****\n"
              " NP =       4 N =       3\n");
}

TEST_F(Lu50Messages, DiagonalWarningOnMp) {
    // Once (1,1) is taken, only (3,2) and (2,3) remain, both off the diagonal.
    const sparse s = sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {3, 2, 1.0f}, {2, 3, 1.0f}});
    block_lu::controls c;
    c.cntl[0] = 1.0f;
    c.icntl[1] = unit;
    c.icntl[2] = 2;
    c.icntl[6] = 1;
    block_lu::block lu(s, c);
    EXPECT_TRUE(lu.analyse());
    EXPECT_EQ(lu.analyse_info[0], 2);
    EXPECT_EQ(written(),
              " Warning message from LU50A: no suitable diagonal pivot\n"
              " found, so switched to full matrix processing.\n");
}

}  // namespace
