// The listings of the LU50 factorisation and solve on MP at print levels 3 and 4, for one
// 3 by 3 block with one sparse pivot and a 2 by 2 dense part, compared with the listing
// worked out by hand. At level 4 the factors are listed as the solve reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing_file.h"
#include "sparselu/lu50_factorise.h"
#include "sparselu/lu50_solve.h"

namespace {

class Lu50Listing : public listing_file_test, public testing::WithParamInterface<int32_t> {};

// Columns (4 2 . / 1 3 1 / . 1 2) by rows: step 1 pivots on row 1 (1/4, with row 2's 2 below
// it), column 2 takes -1/4 from step 1 and leaves 2.5 and 1 in rows 2 and 3, column 3 leaves
// 1 and 2; the dense block (2.5 1 / 1 2) pivots on 2.5 and 1.6 with multiplier 0.4.
TEST_P(Lu50Listing, FactorisationAndSolve) {
    const int32_t level = GetParam();
    const std::vector<float> aa = {4.0f, 2.0f, 1.0f, 3.0f, 1.0f, 1.0f, 2.0f};
    const std::vector<int32_t> irna = {1, 2, 1, 2, 3, 2, 3}, iptra = {1, 3, 6};
    const float cntl[4] = {0.4f, 0.1f, 0.0f, 0.0f};
    const int32_t icntl[7] = {unit, unit, level, 3, 256, 0, 0};
    std::vector<int32_t> ip = {1, 2, 3}, iq = {0}, irnf(40), iptrl(3), iptru(3), iw(9), info(7);
    std::vector<float> fact(40), w(3);
    lu50b_arguments args{3,         3,           7,           1,           aa.data(),   irna.data(), iptra.data(),
                         cntl,      icntl,       ip.data(),   iq.data(),   1,           40,          fact.data(),
                         irnf.data(), iptrl.data(), iptru.data(), w.data(), iw.data(),   info.data(), 0.0f};
    lu50b(args);
    ASSERT_EQ(info[0], 0);
    const std::vector<float> b = {4.0f, 3.0f, 2.0f};  // columns 1 and 3 added: x = (1, 0, 1)
    std::vector<float> x(3), work(3);
    lu50c(3, 3, icntl, iq.data(), 1, false, 40, fact.data(), irnf.data(), iptrl.data(), iptru.data(), b.data(),
          x.data(), work.data(), info.data());

    std::string t = "\n Entering LU50B with M =     3 N =     3 NE =       7 JOB =  1\n"
                    " LFACT =      40 NP =      1\n"
                    " CNTL =  4.00E-01  1.00E-01  0.00E+00  0.00E+00\n"
                    " ICNTL =      78      78       " + std::to_string(level) + "       3     256       0       0\n";
    if (level > 3)
        t += " IP =      1      2      3\n"
             " IQ =      0\n"
             " Column    1  4.0000E+00    1  2.0000E+00    2\n"
             " Column    2  1.0000E+00    1  3.0000E+00    2  1.0000E+00    3\n"
             " Column    3  1.0000E+00    2  2.0000E+00    3\n";
    t += " Leaving LU50B with IRNF(2) =     2 RINFO =         9.0\n"
         " INFO(1) =  0 INFO(4:7) =      " + std::to_string(info[3]) + "       3       0       2\n";
    const std::string factors = " Column    1 of L  2.5000E-01    1  2.0000E+00    2\n"
                                " Column    2 of U -2.5000E-01    1\n"
                                " Full part\n"
                                "           1           2\n"
                                "   2  2.5000E+00  1.0000E+00\n"
                                "   3  4.0000E-01  1.6000E+00\n";
    if (level > 3) t += " IP =      1      2      3\n" + factors;
    t += "\n Entering LU50C with M=     3 N =     3 NP =   1 TRANS = F\n"
         " Size of full submatrix    2 by    2\n";
    if (level > 3)
        t += factors +
             " B =    4.0000    3.0000    2.0000\n"
             " Leaving LU50C with X =\n"
             "        1.0000    0.0000    1.0000\n";
    EXPECT_EQ(written(), t);
    EXPECT_EQ(x, (std::vector<float>{1.0f, 0.0f, 1.0f}));
}

INSTANTIATE_TEST_SUITE_P(Levels, Lu50Listing, testing::Values(3, 4));

// Print level 2 lists nothing, on entry or on exit.
TEST_F(Lu50Listing, NothingBelowLevel3) {
    const std::vector<float> aa = {2.0f};
    const std::vector<int32_t> irna = {1}, iptra = {1};
    const float cntl[4] = {0.4f, 0.1f, 0.0f, 0.0f};
    const int32_t icntl[7] = {unit, unit, 2, 3, 256, 0, 0};
    std::vector<int32_t> ip = {1}, iq = {0}, irnf(10), iptrl(1), iptru(1), iw(3), info(7);
    std::vector<float> fact(10), w(1), x(1), work(1);
    lu50b_arguments args{1,         1,           1,           1,           aa.data(), irna.data(), iptra.data(),
                         cntl,      icntl,       ip.data(),   iq.data(),   1,         10,          fact.data(),
                         irnf.data(), iptrl.data(), iptru.data(), w.data(), iw.data(), info.data(), 0.0f};
    lu50b(args);
    const float b = 4.0f;
    lu50c(1, 1, icntl, iq.data(), 1, false, 10, fact.data(), irnf.data(), iptrl.data(), iptru.data(), &b, x.data(),
          work.data(), info.data());
    EXPECT_EQ(written(), "");
    EXPECT_EQ(x[0], 2.0f);
}

}  // namespace
