// The readers of the auxiliary table file (.axt): a header-array file with one header per
// column of the model tables. They run after the statement file's counts have been read
// (mgraxs) and every table has been allocated to its capacity with its count set (numig,
// numfm, numcs, numst, numss, numfl, numrd, numtr, numwr, numds; numin of the index
// names; numcvc and numbvc of the condensed and backsolved variables; numcp).
//
// Headers read by mgrxt1, in order (Tn: texts of n characters, I: 32-bit integers, one
// entry per item; "I 7" a matrix of 7 rows and one column per item; lists marked *):
//   always   DTXT T40x1; TREF T512 (the model's references, when present; see mirreference.h);
//            IGTP T2, IGLN I, IGCN I, NCSR I, CSRI I*, IGPS T1, IGTN I (statements);
//            FMHR T1, FSLM I, FMLM I* (sum of FSLM), FMIN T1, FMLC I, FMTP T1, FMRA T1 (formulas);
//            NMLP I scalar, LPIG I, LPIN I, LPSN I, LPMI I, LPBE T1, LPNM T32, LPLV I (LOOP
//            records, at most 600); INNM T12 (index names); FMIU T1, FMIF I, FMIH T4, FMIL T70
//   NUMCS>0  CSNM T12, CNIN I, CSTN I*, CSOW T1 ("y"/"n"), CSSM T1, CSTP T1, CSAS T1, CSVT T1,
//            CSCL I, CSNU T1, CSMD I, CSMC I, CSIU T1, CSDI I, CSLB T80, CSRP I, TPCR I scalar,
//            CSRT T1* (TPCR entries), NUCS I scalar, CSPI T1, CSMT T2
//   NUMST>0  STNM T12, SZUB I, ELAD I, STLB T80, STEH T4, STEF I, ELST T1, STTP T1, STIS I,
//            STIE I, STSI I, STEI I, STTM T6, STZC I, STZS T1, STPS T1
//   always   NTSE, SXPA, NSSG, SSGA (set expressions, when NTSE is present; see
//            set_expressions.h); SSLS I, SSBS I, SSEF I, SSEH T4, SSPS T1, SSTP T1 (subsets)
//   NUMFL>0  FLSM T1 ("y"/"n"), FLTP T3, FLST T1, FLFM T1, FLLN T20, FLAN T40, FLTO T3, FLSP T1
//   always   FLUS T1 (NUMFL+1 entries)
//   NUMRD>0  RDFN I, RDAG I 7, RDEI I 7, RDIN T1, RDHD T4, RDTP T1, RDLN T70, RDIH T1
//   NUMTR>0  TRF1 I, TRF2 I, TRHD T4, TRIH T1
//   NUMWR>0  WRFN I, WRHD T4, WRVL T1, WRLN T70, WRLB T80, WRAG I 7, WREI I 7, WRCN I, WRTB T1,
//            WRTN I, WRCV I* (sum of WRTN over the WRITEs whose WRTB is not "n", at most
//            10000), WRVR T1 ("y"/"n"), WRTP T1, WRMT T1
//   NUMDS>0  DSLB T80, DSAG I 7, DSEI I 7, DSCN I
//
// Headers read by mgrxt2 (when pgdoeq):
//   NUMVC>0  VCNM T15, VCST T1, VNIN I, VSTN I*, VCPG T1, VCLB T80, NCSV I, CSMV I*, VCLV I,
//            VCLC T16, VCVT T1, VCBE I, VCTP T1, VCHO T1, CVTP T1 (NUMCVC), BVTP T1 (NUMBVC)
//   NUMEQ>0  EQNM T20, EQLB T80, EQST T1, ENIN I, ESTN I*, EQPG T1, ENSB I, EOIN I*, VOIN I*,
//            VOSI I*
//   always   CPIN I 11 (one column per complementarity), CPCH T63
//
// Every header named must exist when its condition holds. A header with more entries than
// its table holds, a negative count, counts whose runs pass the end of their list, or a
// number that names no file, coefficient, set, variable, statement or LOOP record of the
// model (the terminal's -1 aside, a set or variable negated where the column says so), or a
// set of listed names (ELST "f") whose count SZUB is negative or more than STEL holds, end
// the run with an error naming the header and the file. Element positions of the
// per-argument columns are checked against their set's size when the statement runs
// (pvinc5::getrwdseteltargno).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Fills the statement, formula, LOOP, index, coefficient, set, subset, file, READ,
// TRANSFER, WRITE and DISPLAY tables from the table file on axtun. datext (40 characters)
// receives "DTXT"; numucs receives "NUCS" (kept when the model has no coefficients).
// pgdoeq and caller are not used.
void mgrxt1(int32_t axtun, std::string_view caller, std::string& datext, bool pgdoeq, int32_t& numucs,
            std::string& errmes);

// Fills the variable, equation, occurrence and complementarity tables and builds the
// argument-set starts of variables and equations, the types of the condensed variables
// and the condensed equations (names, and their values table at -1). pgdsim and caller
// are not used.
void mgrxt2(int32_t axtun, std::string_view caller, bool pgdoeq, bool pgdsim, std::string& errmes);
