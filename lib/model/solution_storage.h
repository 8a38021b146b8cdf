// What a simulation keeps across steps, passes and subintervals: the cumulative solution
// of each multi-step calculation per subtotal slot (slot 1 all shocks, slots 2..nsubto+1
// the subtotals), the last and first step solutions of the extrapolation, the per-column
// arrays of the left-hand side, levels values, accuracy statistics and texts, shocks, and
// the work vectors of one solve. Five groups can be swapped to work files and back
// (solution_swap.h). The index names of pvinc5 are in axt_reader_stores.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"

namespace pvinc5 {

using mrmgcom1::column;

struct solution_arrays {
    int32_t mbncol = 0;  // end-of-step capacity, full first extent of the swapped arrays
    int32_t tbcol = 0;   // components in use
    int32_t mmncol = 0;  // per-column capacity of the left-hand side
    int32_t mmnrow = 0;
    int32_t mmsbt = 0;   // subtotal capacity; mmsbt+1 slots
    int32_t nsubto = 0;
    int32_t dmstsl = 1;  // multi-step calculations kept
    int32_t nmstsl = 0;
    std::array<int32_t, 3> mstsl{};
    int32_t dim1_mstsol = 0;
    int32_t dim1_lstsol = 0;
    int32_t mmlval = 0, tlval = 0;
    int32_t dimmv = 0, tnummv = 0;
    int32_t dvnfga = 0, tvnfga = 0;
    int32_t dimdatnfga = 0, tdatnfga = 0;
    int32_t dlevres = 0, dscal = 0, dsimrw = 0, dkeep1 = 0, newterr_dim = 0;
    int32_t mmlist = 0, texlst = 0, tndlst = 0, tshlst = 0, tsubli = 0, tsxlst = 0, tcnlst = 0;
    int32_t mmshk = 0, tshock = 0;
    int32_t mmcomp = 0;

    column<float> mstsol;  // (dim1_mstsol, mmsbt+1, dmstsl)
    column<float> lstsol;  // (dim1_lstsol, mmsbt+1)
    column<float> fulsol, cpmsol;
    column<float> levres;
    column<float> mvmaxp, mvmaxc, mvmeap, mvmeac;
    column<int32_t> mvsint;
    column<std::string> mvxtpc = mrmgcom1::text_column(1);
    column<std::string> vnfga = mrmgcom1::text_column(6);
    column<std::string> datnfga = mrmgcom1::text_column(4);
    column<float> prelev, pstlev, prelvi, pstlvi;
    column<float> endsol, pndsol;
    column<int32_t> lhsmap;
    column<int32_t> colptr;  // mmncol+1
    column<float> xshock, xshoc2, xshoc3;
    column<std::string> env = mrmgcom1::text_column(1);
    column<std::string> shenv = mrmgcom1::text_column(1);  // (mmncol, mmsbt+1)
    column<std::string> bgset1 = mrmgcom1::text_column(1);
    column<std::string> sbset1 = mrmgcom1::text_column(1);
    column<std::string> cpxnap = mrmgcom1::text_column(1);
    column<std::string> cpshap = mrmgcom1::text_column(1);
    column<float> cpfsol;
    column<float> cumcol;  // (mmnrow, mmsbt+1)
    column<int32_t> exlst, endlst, shlst, sblist;
    column<float> shock;
    column<float> newterr;
    column<float> rhs, itrefy, itrefr, itrfar, itrefaccwarnvalues;
    column<double> itrfdr;
    column<int32_t> iww, ikeep1;
    column<float> rscal, cscal;
    column<float> simrw;

    // Entry (i, k, m) of mstsol and (i, k) of lstsol, i from 1.
    float& mstsol_at(int32_t i, int32_t k, int32_t m) {
        return mstsol(i + (int64_t{k} - 1) * dim1_mstsol + (int64_t{m} - 1) * dim1_mstsol * (int64_t{mmsbt} + 1));
    }
    float& lstsol_at(int32_t i, int32_t k) { return lstsol(i + (int64_t{k} - 1) * dim1_lstsol); }

    void reset() { *this = solution_arrays(); }
};

solution_arrays& sol();

// Plain allocators (the group must not be allocated); a size of 0 or less gives empty
// arrays.
void all_mstsol(int32_t n, std::string& errmes);  // zeros
void all_lstsol(int32_t n, std::string& errmes);  // every entry -167.123
void all_sol1(int32_t n, std::string& errmes);
void all_levres(int32_t n, std::string& errmes);
void allmv(int32_t n, std::string& errmes);
void allfga(int32_t n, std::string& errmes);
void alldatnfga(int32_t n, std::string& errmes);
void allbnc(int32_t n, std::string& errmes);
void allmnc(int32_t n, std::string& errmes);
void allmnr(int32_t n, std::string& errmes);
void allmli(int32_t n, std::string& errmes);
void allsh(int32_t n, std::string& errmes);
void all_newterr(int32_t n, std::string& errmes);
// Renewing allocators (the group is freed first when it is allocated).
void alllva(int32_t n, bool initialise, std::string& errmes);
void all_sim1(int32_t n, std::string& errmes);
void all_scal(int32_t n, std::string& errmes);
void allsrw(int32_t n, std::string& errmes);

// Frees that never fail.
void dall_mstsol();
void dall_lstsol();
void dall_levres();
void dall_newterr();
void daldatnfga();
void dalfga();
// Frees that stop when the first array exists and a later one does not.
void dall_sol1(std::string& errmes);
void dallmv(std::string& errmes);
void dallbnc(std::string& errmes);

}  // namespace pvinc5

namespace simres0 {

struct variables {
    int32_t dsmres = 0;
    mrmgcom1::column<float> simres;
    void reset() { *this = variables(); }
};

variables& vars();

void allsmr(int32_t n, std::string& errmes);

}  // namespace simres0

namespace pvinc5b {

struct variables {
    int32_t mco = 0;
    int32_t nz = 0;
    int32_t row = 0;
    mrmgcom1::column<int32_t> lrw, adr, icn;
    mrmgcom1::column<float> ent;
    void reset() { *this = variables(); }
};

variables& vars();

void allmco1(int32_t n, std::string& errmes);

}  // namespace pvinc5b

namespace kvaccsum {

constexpr int32_t line_length = 132;

struct variables {
    mrmgcom1::column<std::string> varaccsumstrings = mrmgcom1::text_column(line_length);
    mrmgcom1::column<std::string> dataaccsumstrings = mrmgcom1::text_column(line_length);
    int32_t numvarsumstrings = 0;
    int32_t numdatasumstrings = 0;
    std::string varaccsumtype = " ";
    std::string dataaccsumtype = " ";
    void reset() { *this = variables(); }
};

variables& vars();

// "v" the variables' summary, "d" the updated data's: numstrings blank lines, none used.
void mgacsall(std::string_view sumtype, int32_t numstrings, std::string& errmes);

}  // namespace kvaccsum

// Hands the end-of-step solution to the variables (a generated program) or to simres.
void mgetsp(std::string& errmes);
// Marks which condensed and backsolved variables have levels values and counts them into
// tlval.
void mglevc(int32_t& tlval, std::string& errmes);
