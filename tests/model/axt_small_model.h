// A small model description for the table-file tests: five statements (a SET, two READs,
// a FORMULA and a WRITE), three coefficients, one set, one file, two READs, two WRITEs
// (one a TABLE write), one DISPLAY, two variables (one condensed), two condensed
// equations and one complementarity.
#pragma once

#include <string>
#include <vector>

#include "model/axread_fixture.h"

namespace axread_test {

// The two descriptions that the reader compares: counts as the statement file gives them, and the
// headers of the table file. Changing one without the other makes a file that is refused, which is
// how many tests use it.
struct small_model {
    axs_head head;
    table_file headers;
    // Room for range-restriction letters, handed to the allocation separately from the head. It
    // equals TPCR and the number of letters in CSRT; a larger TPCR is refused.
    int32_t tpcsvr = 6;
};

// Returns a new model by value, so callers may edit theirs freely. The totals in the head must
// equal the sums and lengths of the lists below.
inline small_model make_small_model() {
    small_model m;
    axs_head& h = m.head;
    h.numig = 5;
    // Sum of NCSR (0 + 1 + 2 + 1 + 1) and length of CSRI.
    h.tcsrig = 5;
    // Two formulas although IGTP has a single "fm": the second is in the tables but belongs to no
    // statement. The second WRITE is in the same position.
    h.numfm = 2;
    h.numin = 2;
    h.numcs = 3;
    // Sum of CNIN (1 + 0 + 1) and length of CSTN.
    h.ncsstn = 2;
    h.numst = 1;
    h.numss = 0;
    h.numfl = 1;
    h.numrd = 2;
    h.numtr = 0;
    h.numwr = 2;
    h.numds = 1;
    h.numvc = 2;
    h.nvcstn = 1;
    // Sum of NCSV and length of CSMV.
    h.tcsmvc = 2;
    h.numcvc = 1;
    h.numbvc = 1;
    h.numeq = 2;
    h.neqstn = 2;
    // Length of EOIN; the count after it is the length of VOIN.
    h.topeqoccinfo = 3;
    h.topvcoccinfo = 2;
    h.numcp = 1;

    table_file& t = m.headers;
    t["DTXT"] = texts(40, {"at 09:05:48 on 18-AUG-2025"});
    t["TREF"] = texts(512, {"<Ref>", "title=  A small model  ", "authors=Someone"});
    t["NTSE"] = ints({3});
    t["SXPA"] = ints({1, -4, 1});
    t["NSSG"] = ints({0});
    t["SSGA"] = texts(12, {});
    t["IGTP"] = texts(2, {"st", "rd", "fm", "wr", "rd"});
    t["IGLN"] = ints({10, 11, 12, 13, 14});
    t["IGCN"] = ints({1, 2, 3, 4, 5});
    t["NCSR"] = ints({0, 1, 2, 1, 1});
    t["CSRI"] = ints({1, 2, 1, 2, 3});
    t["IGPS"] = texts(1, {"n", "n", "n", "n", "y"});
    t["IGTN"] = ints({1, 1, 1, 1, 2});
    t["FMHR"] = texts(1, {"n", "y"});
    t["FSLM"] = ints({2, 0});
    t["FMLM"] = ints({5, 6});
    t["FMIN"] = texts(1, {"y", "n"});
    // Coefficient 2 must come first in the list of statement 3, the formula's statement, and it
    // does: that list is {2, 1}.
    t["FMLC"] = ints({2, 3});
    t["FMTP"] = texts(1, {"u", "e"});
    t["FMRA"] = texts(1, {"n", "y"});
    // No LOOPs, yet the LOOP headers that follow are present with no values.
    t["NMLP"] = scalar(0);
    for (const char* lp : {"LPIG", "LPIN", "LPSN", "LPMI", "LPLV"}) t[lp] = ints({});
    t["LPBE"] = texts(1, {});
    t["LPNM"] = texts(32, {});
    t["INNM"] = texts(12, {"i", "jj"});
    t["FMIU"] = texts(1, {"y", "n"});
    t["FMIF"] = ints({1, 0});
    t["FMIH"] = texts(4, {"UDF1", ""});
    t["FMIL"] = texts(70, {"updated initial", ""});

    t["CSNM"] = texts(12, {"A", "B", "C"});
    t["CNIN"] = ints({1, 0, 1});
    t["CSTN"] = ints({1, 1});
    // Together with CSPI this gives the three coefficients different roles: 1 is calculated in the
    // normal way, 2 never, and 3 after the simulation. Tests that point a header at 2 or 3 depend
    // on it.
    t["CSOW"] = texts(1, {"n", "y", "n"});
    t["CSSM"] = texts(1, {"y", "n", "y"});
    t["CSTP"] = texts(1, {"r", "i", "i"});
    t["CSAS"] = texts(1, {"a", "s", "n"});
    t["CSVT"] = texts(1, {"v", "p", "q"});
    t["CSCL"] = ints({0, 0, 8});
    t["CSNU"] = texts(1, {"y", "b", "U"});
    t["CSMD"] = ints({0, 0, 1});
    t["CSMC"] = ints({0, 0, 1});
    t["CSIU"] = texts(1, {"y", "n", "n"});
    t["CSDI"] = ints({1, 0, 0});
    t["CSLB"] = texts(80, {"first", "second", "third"});
    // Starts within CSRT, three letters to a restriction: 1 leads to "GE0", 4 to "LT9", and 0
    // means none.
    t["CSRP"] = ints({1, 0, 4});
    t["TPCR"] = scalar(6);
    t["CSRT"] = texts(1, {"G", "E", "0", "L", "T", "9"});
    t["NUCS"] = scalar(1);
    t["CSPI"] = texts(1, {"n", "n", "y"});
    t["CSMT"] = texts(2, {"", "", "op"});

    t["STNM"] = texts(12, {"REG"});
    // One shared value suits every one of these columns, since the model has a single set.
    for (const char* st : {"SZUB", "ELAD", "STIS", "STIE", "STSI", "STEI", "STZC"}) t[st] = ints({3});
    t["STEF"] = ints({1});
    t["STLB"] = texts(80, {"regions"});
    t["STEH"] = texts(4, {"H1"});
    t["ELST"] = texts(1, {"r"});
    t["STTP"] = texts(1, {"n"});
    t["STTM"] = texts(6, {"t"});
    t["STZS"] = texts(1, {"f"});
    t["STPS"] = texts(1, {"n"});

    for (const char* ss : {"SSLS", "SSBS", "SSEF"}) t[ss] = ints({});
    t["SSEH"] = texts(4, {});
    t["SSPS"] = texts(1, {});
    t["SSTP"] = texts(1, {});

    t["FLSM"] = texts(1, {"y"});
    t["FLTP"] = texts(3, {"old"});
    t["FLST"] = texts(1, {"r"});
    t["FLFM"] = texts(1, {"h"});
    t["FLLN"] = texts(20, {"basedata"});
    t["FLAN"] = texts(40, {"base.har"});
    t["FLTO"] = texts(3, {"row"});
    t["FLSP"] = texts(1, {","});
    t["FLUS"] = texts(1, {"n", "y"});

    t["RDFN"] = ints({1, 1});
    // Seven rows for each READ. The second READ begins at entry 8 with -2, and the set number
    // follows in entry 9.
    t["RDAG"] = matrix(7, {1, 0, 0, 0, 0, 0, 0, -2, 1, 0, 0, 0, 0, 0});
    t["RDEI"] = matrix(7, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    t["RDIN"] = texts(1, {"y", "n"});
    t["RDHD"] = texts(4, {"H2", "H3"});
    t["RDTP"] = texts(1, {"c", "c"});
    t["RDLN"] = texts(70, {"read one", "read two"});
    t["RDIH"] = texts(1, {"n", "y"});

    t["WRFN"] = ints({-1, -1});  // the terminal: the one file is an input
    t["WRHD"] = texts(4, {"W1", "W2"});
    t["WRVL"] = texts(1, {"T", "c"});
    t["WRLN"] = texts(70, {"table", "plain"});
    t["WRLB"] = texts(80, {"table label", "plain label"});
    t["WRAG"] = matrix(7, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    t["WREI"] = matrix(7, std::vector<int32_t>(14, 0));
    t["WRCN"] = ints({0, -1});  // every set; set 1
    t["WRTB"] = texts(1, {"S", "n"});
    // The 5 has no effect, because WRTB gives the second WRITE the letter "n"; WRCV therefore
    // holds two entries and not seven.
    t["WRTN"] = ints({2, 5});
    t["WRCV"] = ints({3, 1});
    t["WRVR"] = texts(1, {"n", "y"});
    t["WRTP"] = texts(1, {"S", "s"});
    t["WRMT"] = texts(1, {"", "m"});

    t["DSLB"] = texts(80, {"shown"});
    t["DSAG"] = matrix(7, {1, 0, 0, 0, 0, 0, 0});
    t["DSEI"] = matrix(7, std::vector<int32_t>(7, 0));
    t["DSCN"] = ints({-2});

    t["VCNM"] = texts(15, {"x", "y"});
    // One "c" and no backsolved variable, which is why numcvc and numbvc are both 1.
    t["VCST"] = texts(1, {"c", "o"});
    t["VNIN"] = ints({1, 0});
    t["VSTN"] = ints({1});
    t["VCPG"] = texts(1, {"y", "y"});
    t["VCLB"] = texts(80, {"var x", "var y"});
    t["NCSV"] = ints({2, 0});
    t["CSMV"] = ints({1, 3});
    // Variable y takes its levels from coefficient 1, which is calculated before the shocks; 0
    // means that x has no levels coefficient.
    t["VCLV"] = ints({0, 1});
    t["VCLC"] = texts(16, {"", "levels y"});
    t["VCVT"] = texts(1, {"q", "p"});
    t["VCBE"] = ints({0, 2});
    t["VCTP"] = texts(1, {"p", "c"});
    t["VCHO"] = texts(1, {"n", "y"});
    t["CVTP"] = texts(1, {"p"});
    t["BVTP"] = texts(1, {"c"});
    t["EQNM"] = texts(20, {"E_one", "E_two"});
    t["EQLB"] = texts(80, {"eq 1", "eq 2"});
    t["EQST"] = texts(1, {"c", "c"});
    t["ENIN"] = ints({1, 1});
    t["ESTN"] = ints({1, 1});
    t["EQPG"] = texts(1, {"y", "y"});
    t["ENSB"] = ints({1, 2});
    t["EOIN"] = ints({7, 8, 9});
    t["VOIN"] = ints({4, 5});
    t["VOSI"] = ints({6, 7});
    // Rows 1 and 2 coefficients, 3, 4 and 7 variables (the dummy, 7, none of the others), 9 and
    // 11 a variable or none; rows 8 and 10 are read by nothing, so any value.
    t["CPIN"] = matrix(11, {3, 3, 1, 1, 5, 6, 2, 80, 0, 100, 1});
    t["CPCH"] = texts(63, {"complementarity one"});
    return m;
}

}  // namespace axread_test
