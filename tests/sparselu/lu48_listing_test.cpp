// The listings of print levels 3 and 4 on MP: a 3 by 3 matrix with one 2 by 2 block (dense
// at once) and one triangular block with an entry above it, analysed, factorised and solved,
// each listing compared with the one worked out by hand. Level 3 shows the first column of
// each block only and says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing_file.h"
#include "sparselu/lu48_analyse.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/lu48_solve.h"
#include "sparselu/lu50_analyse.h"

namespace {

class Lu48Listing : public listing_file_test {};

// Rows 1 and 2 with columns 1 and 2 form one block, row 3 with column 3 a triangular one,
// and (1,3) lies above it. Each column's diagonal entry comes last, so the matching takes
// the diagonal; the strong components then put row and column 2 first.
constexpr int32_t n = 3, ne = 6, la = 30;
const std::vector<float> values = {1.0f, 2.0f, 1.0f, 3.0f, 4.0f, 5.0f};
const std::vector<int32_t> rows = {2, 1, 1, 2, 1, 3};
const std::vector<int32_t> columns = {1, 1, 2, 2, 3, 3};

// The lines of a listing that depend on the level: the note, and the blocks' later columns.
struct level_text {
    const char* note;
    const char* second_column;  // of the pattern
    const char* second_value_column;
    const char* second_factor_column;
};

std::string keep_text(bool solve) {
    std::string t = " Contents of KEEP array\n"
                    " Positions of original rows in the permuted matrix\n"
                    "     2     1     3\n"
                    " Positions of columns of permuted matrix in original matrix \n"
                    "     2     1     3\n"
                    " Pointer information from KEEP\n"
                    " IPTRD =\n"
                    "             1     3     5     6\n"
                    " IPTRO =\n"
                    "             6     6     6     7\n";
    if (solve)
        t += " IPTRL =\n"
             "             2     2     0\n"
             " IPTRU =\n"
             "             2     2     0\n";
    t += " Block structure information from KEEP\n"
         " NBLOCK (order blocks) =\n"
         "             2     1\n"
         " MBLOCK (triangular flag and number packed rows) =\n"
         "             0    -1\n";
    if (solve)
        t += " KBLOCK (position of beginning of block) =\n"
             "             2     0\n";
    return t;
}

std::string pattern_text(const level_text& l) {
    return std::string(l.note) +
           " Diagonal blocks\n"
           " Block     1\n"
           " Column    1     1     2\n" +
           l.second_column +
           " Block     2\n"
           " Column    3     3\n"
           " Off-diagonal entries\n"
           " Column    3     2\n"
           " JCN (MAP) =\n"
           "           4     3     2     1     6     5\n";
}

std::string values_text(const level_text& l) {
    return std::string(l.note) +
           " Diagonal blocks\n"
           " Block     1\n"
           " Column    1  3.0000E+00    1  1.0000E+00    2\n" +
           l.second_value_column +
           " Block     2\n"
           " Column    3  5.0000E+00    3\n"
           " Off-diagonal entries\n"
           " Column    3  4.0000E+00    2\n";
}

// The block is dense from the start: no sparse pivots, its 2 by 2 LU with the pivot 3 in
// row 1, the multiplier 1/3 and 2 - 1/3 left. The factorisation asks for NE + 10: the 4
// dense words reserved at the top of the 24 free ones, a column's 2 entries below them,
// the 2 header words and M.
std::string factors_text(const level_text& l, const char* rows_heading) {
    return std::string(" Factorized matrix by blocks\n"
                       " Block     1\n"
                       " Column    1 of L\n") +
           l.second_factor_column +
           " Full block\n" + rows_heading +
           "\n"
           "     1     2\n"
           " Column pivoting information\n"
           "     1     2\n"
           " Reals by columns\n"
           "  3.0000E+00  3.3333E-01  1.0000E+00  1.6667E+00\n";
}

level_text for_level(int32_t level) {
    return level == 3 ? level_text{" Only first column of up to 10 blocks printed\n", "", "", ""}
                      : level_text{"", " Column    2     2     1\n", " Column    2  2.0000E+00    2  1.0000E+00    1\n",
                                   " Column    2 of U\n Column    2 of L\n"};
}

std::string lu48b_entry_head(int32_t job, const std::string& units_i8) {
    return "\n Entering LU48B with\n"
           " M =       3     N =       3     NE =       6     JOB = " + std::to_string(job) + "     LA =      30\n"
           " CNTL (2:4) =  1.0000E-01  0.0000E+00  0.0000E+00\n"
           " ICNTL(1:3) =" + units_i8 + "\n"
           " ICNTL(5)   =     256\n"
           " ICNTL(8)   =       0\n"
           " A =\n"
           "      1.0000E+00  2.0000E+00  1.0000E+00  3.0000E+00  4.0000E+00\n"
           "      5.0000E+00\n"
           " Indices for permuted matrix by blocks\n";
}

std::string expected(int32_t level) {
    const level_text l = for_level(level);
    const std::string lv = std::to_string(level);
    const std::string units_i8 = "      78      78       " + lv;
    std::string t;
    t += "\n Entering LU48A with\n"
         " M =      3     N =     3     NE =      6     JOB = 1     LA =     30\n"
         " CNTL (1:4) =  4.0000E-01  1.0000E-01  0.0000E+00  0.0000E+00\n"
         " ICNTL(1:4) = " + units_i8 + "       3\n"
         " ICNTL(6:8)attempt_reuse =        1       1       0\n"
         " Entries:\n"
         "  1.0000E+00     2     1  2.0000E+00     1     1  1.0000E+00     1     2\n"
         "  3.0000E+00     2     2  4.0000E+00     1     3  5.0000E+00     3     3\n";
    t += "\n Leaving LU48A with\n"
         " INFO  =    0     0    12    16     3     0     2     2     4     3     0     0\n"
         " RINFO =         5.0\n"
         " Permuted matrix by blocks (IRN)\n" +
         pattern_text(l) + keep_text(false);
    t += lu48b_entry_head(1, units_i8) + pattern_text(l) + keep_text(false);
    t += "\n Leaving LU48B with\n"
         " INFO(1)   =     0\n"
         " INFO(4:6) =    16     3     0\n"
         " RINFO     =         5.0\n"
         " Permuted matrix by blocks\n" +
         values_text(l) + factors_text(l, " Row indices of U") + keep_text(false);
    t += "\n Entering LU48C with\n"
         " M =       3     N =       3     LA =      30      JOB = 2\n"
         "   TRANS = F      No. of blocks =      2\n"
         "   CNTL(5)    =  5.0000E-02\n"
         "   ICNTL(1:3) =    78    78     " + lv + "\n"
         "   ICNTL(5)   =   256\n"
         "   ICNTL(9)   =    10\n"
         " Permuted matrix by blocks\n" +
         values_text(l) + factors_text(l, " Row indices") + keep_text(true) +
         " RHS =    7.0000E+00  4.0000E+00  5.0000E+00\n";
    t += "\n Leaving LU48C with INFO(1) =     0\n"
         " ERROR =  0.0000E+00  0.0000E+00\n"
         " X =      1.0000E+00  1.0000E+00  1.0000E+00\n";
    return t;
}

class Lu48ListingLevels : public Lu48Listing, public ::testing::WithParamInterface<int32_t> {};

TEST_P(Lu48ListingLevels, AnalysisFactorisationAndSolveAsWorkedOutByHand) {
    const int32_t level = GetParam();
    lu48::cntl_array cntl;
    lu48::icntl_array icntl;
    lu48i(cntl, icntl);
    icntl[0] = icntl[1] = unit;
    icntl[2] = level;

    std::vector<float> a(la, 0.0f);
    std::vector<int32_t> irn(la, 0), jcn(la, 0), keep(size_t{3 * n + 8 * n + 2}, 0), iw(size_t{9 * n}, 0);
    std::copy(values.begin(), values.end(), a.begin());
    std::copy(rows.begin(), rows.end(), irn.begin());
    std::copy(columns.begin(), columns.end(), jcn.begin());
    lu48::info_array info{};
    float rinfo = 0.0f;
    lu48a(n, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
    ASSERT_EQ(info[0], 0);

    std::copy(values.begin(), values.end(), a.begin());
    std::vector<float> w(size_t{4 * n}, 0.0f);
    lu48b(n, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iw.data(), info,
          rinfo);
    ASSERT_EQ(info[0], 0);

    // x = (1, 1, 1) solves the system exactly in single precision.
    std::vector<float> rhs = {7.0f, 4.0f, 5.0f}, x(n, 0.0f);
    lu48::error_array error{};
    lu48c(n, n, false, 2, la, a.data(), irn.data(), keep.data(), cntl, icntl, rhs.data(), x.data(), error, w.data(),
          iw.data(), info);
    ASSERT_EQ(info[0], 0);
    EXPECT_EQ(written(), expected(level));
}

INSTANTIATE_TEST_SUITE_P(PrintLevels, Lu48ListingLevels, ::testing::Values(3, 4));

// A second factorisation with the pivots of the first (JOB = 2) lists on entry the factor
// pointers and block starts the first left, and on exit no KEEP (it is as on entry). The
// LU50 factorisation then needs only the factors' own length: 2 header words and the 4 of
// the full block.
TEST_F(Lu48Listing, RepeatedFactorisationAtLevelFour) {
    lu48::cntl_array cntl;
    lu48::icntl_array icntl;
    lu48i(cntl, icntl);
    std::vector<float> a(la, 0.0f);
    std::vector<int32_t> irn(la, 0), jcn(la, 0), keep(size_t{11 * n + 2}, 0), iw(size_t{9 * n}, 0);
    std::copy(values.begin(), values.end(), a.begin());
    std::copy(rows.begin(), rows.end(), irn.begin());
    std::copy(columns.begin(), columns.end(), jcn.begin());
    lu48::info_array info{};
    float rinfo = 0.0f;
    std::vector<float> w(size_t{4 * n}, 0.0f);
    lu48a(n, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
    std::copy(values.begin(), values.end(), a.begin());
    lu48b(n, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iw.data(), info,
          rinfo);
    ASSERT_EQ(info[0], 0);
    icntl[0] = icntl[1] = unit;
    icntl[2] = 4;
    std::copy(values.begin(), values.end(), a.begin());
    lu48b(n, n, ne, 2, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iw.data(), info,
          rinfo);
    ASSERT_EQ(info[0], 0);
    const level_text l = for_level(4);
    EXPECT_EQ(written(), lu48b_entry_head(2, "      78      78       4") + pattern_text(l) + keep_text(true) +
                             "\n Leaving LU48B with\n"
                             " INFO(1)   =     0\n"
                             " INFO(4:6) =    12     3     0\n"
                             " RINFO     =         5.0\n"
                             " Permuted matrix by blocks\n" +
                             values_text(l) + factors_text(l, " Row indices of U"));
}

TEST_F(Lu48Listing, NothingBelowLevelThree) {
    lu48::cntl_array cntl;
    lu48::icntl_array icntl;
    lu48i(cntl, icntl);
    icntl[0] = icntl[1] = unit;
    icntl[2] = 2;
    std::vector<float> a(la, 0.0f);
    std::vector<int32_t> irn(la, 0), jcn(la, 0), keep(size_t{11 * n + 2}, 0), iw(size_t{9 * n}, 0);
    std::copy(values.begin(), values.end(), a.begin());
    std::copy(rows.begin(), rows.end(), irn.begin());
    std::copy(columns.begin(), columns.end(), jcn.begin());
    lu48::info_array info{};
    float rinfo = 0.0f;
    lu48a(n, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
    EXPECT_EQ(info[0], 0);
    EXPECT_EQ(written(), "");
}

// The block of the matrix above given to the LU50 analysis itself, at both levels: the
// first column on entry at level 3, every column and both permutations at level 4.
TEST_P(Lu48ListingLevels, Lu50AnalysisOnEntryAndExit) {
    const int32_t level = GetParam();
    std::vector<float> a = {3.0f, 1.0f, 2.0f, 1.0f};
    std::vector<int32_t> irn = {1, 2, 2, 1}, iq = {1, 3};
    a.resize(24);
    irn.resize(24);
    std::vector<int32_t> jcn(24), ip(2), jfirst(2), lenr(2), lastr(2), nextr(2), iw(2), ifirst(2), lenc(2),
        lastc(2), nextc(2), info(7);
    const float cntl[4] = {0.4f, 0.1f, 0.0f, 0.0f};
    const int32_t icntl[7] = {unit, unit, level, 3, 256, 0, 0};
    lu50a_arguments args{2,        2,           4,           24,          a.data(),     irn.data(), jcn.data(),
                         iq.data(), cntl,       icntl,       ip.data(),   0,            jfirst.data(), lenr.data(),
                         lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(), lastc.data(), nextc.data(),
                         info.data(), 0.0f};
    lu50a(args);
    ASSERT_EQ(info[0], 0);
    std::string t = "\n Entering LU50A with M =     2 N =     2 NE =       4 LA =      24\n"
                    " CNTL =  4.00E-01  1.00E-01  0.00E+00  0.00E+00\n"
                    " ICNTL =  78  78   " + std::to_string(level) + "   3 256   0   0\n"
                    " Column    1  3.0000E+00    1  1.0000E+00    2\n";
    if (level > 3) t += " Column    2  2.0000E+00    2  1.0000E+00    1\n";
    t += " Leaving LU50A with NP =     0 RINFO =         5.0\n"
         " INFO =       0       0       4      10       2       0       2\n";
    if (level > 3) t += " IP =      1      2\n IQ =      1      2\n";
    EXPECT_EQ(written(), t);
}

}  // namespace
