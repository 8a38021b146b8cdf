// Reuse of the pivots of an earlier LU48 analysis on the classic road. Before each
// factorisation of a step, mgsim3 decides how this step's LHS (in the nonzero store, sorted
// by column with pvinc5's colptr) is factorised when pivot information exists, and leaves the
// store ready for it:
//   - reuse unchanged: every entry lies in a position of the pivot LHS (the LHS analysed
//     earlier); the values go into the pivot LHS structure, zero where this LHS lacks one;
//   - reuse with modified pivot information: the new entries lie where the block triangular
//     form can take them in (mgsim3cl, mgsim3m);
//   - a fresh analysis, of this LHS or, with keep adding, of the union with the pivot LHS.
// After a fresh analysis is chosen or the pivot information modified, the structure to be
// factorised becomes the next pivot LHS in the pivot work file ("LH1 " or "LH2 ").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct mgsim3_args {
    bool rupiv = true;             // pivots are reused between steps
    bool canupv = false;           // the earlier pivots may be reused in this step
    bool pvfail = false;           // the last attempt to reuse pivots failed
    bool usedlu = false;           // the starting factorisation came from an LU file
    bool rcpu = false;
    int32_t kstepa = 1;            // step within the multi-step calculation
    int32_t ksint = 1;             // subinterval
    int32_t ksinta = 1;            // the caller's subinterval attempt
    int32_t kmstsl = 1;            // multi-step calculation
    int32_t lhsnz = 0;             // in/out: LHS entries
    int32_t lhsnzpivot = 0;        // in/out: entries of the pivot LHS
    int32_t lhsnz1 = 0;            // out: entries of the first step's pivot LHS
    int32_t mmr = 8000;            // not used
    int32_t mmi = 8000;            // integers per record of the pivot work file
    int32_t pwkun = 0;             // unit of the pivot work file
    bool nd48a = true;             // out: a fresh analysis is needed
    bool keepaddingtorupivlhslu48 = false;  // "pivots keep adding LU48 = yes"
    bool ludecomposetranspose = false;      // the LHS is the transpose
    bool modifypivotinfo = false;           // out: the pivot information was modified
    bool modifypivotinfoallabove = false;   // out: all accepted new entries lie above the blocks
    bool use48ajob2 = false;                // in/out: set (never cleared) under debug switch 180
    bool ikeep1read = false;                // out: with use48ajob2, the keep array in force is in memory
    std::string modifypivotinfocmffile = "no";  // "no", "above" or "yes"
    std::string errmes = std::string(70, ' ');
};

// lhsath (the area of the pivot LHS) and pivath (that of the pivot information) are those of
// pivot_work_file::vars().
void mgsim3(mgsim3_args& a);

namespace classic_reuse {

// Where a position of the permuted matrix lies against the diagonal blocks of its row.
enum class position { below, in, above };

// The state of one reuse attempt, shared by mgsim3 and the routines it calls. Per-column
// and per-row arrays hold N + 1 elements, element 0 unused.
struct attempt {
    // set up by mgsim3 from its arguments
    int32_t totrow = 0;
    int32_t pwkun = 0;
    int32_t mmi = 8000;
    bool rcpu = false;
    bool keepaddingtorupivlhslu48 = false;
    bool ludecomposetranspose = false;
    std::string pivath = "PIV1";
    std::string lhsath = "LH1 ";

    // flags of the call
    bool maymodifypivotinfo = false;
    bool modifypivotinfoonlyifallabove = false;
    bool checkallnewpos = false;
    bool checknewpermutedpos = false;
    bool justenlarginglhspositions = false;
    bool storednewentriesok = false;
    bool rupivaddsubmatfornewentry = false;
    bool localcanreusepivots = true;
    bool nomodifyasblocknolongertriang = false;
    bool islastlhsentry = false;
    bool storedsubmatentriesok = true;
    bool lhsnzorigset = false;
    bool ikeep1read = false;
    bool modifypivotinfo = false;
    bool modifypivotinfoallabove = false;

    // sizes and offsets in the store
    int32_t lhsnz = 0;          // entries the step factorises (in/out)
    int32_t lhsnzpivot = 0;     // NPIV: entries of the pivot LHS
    int32_t lhsnzorig = 0;      // NNEW: entries of this step's LHS on entry
    int32_t copyskippos = 0;    // the moved new LHS lies behind this position
    int32_t numbernewentries = 0;
    int32_t newskipeqcoef = 0, newskipeqrow = 0, newskipeqcol = 0;  // the collected new entries
    int32_t maxposuse = 0;      // MMNZ48
    int32_t eqcolskipforeqrow = 0;  // where mgsim3m parked the row numbers in eqcol

    // the keep array of the pivot information and its pointers
    int32_t numdiagblocks = 0, nkeep1 = 0;
    int32_t iptrl = 0, iptru = 0, iptrd = 0, iptro = 0, nblock = 0, mblock = 0;
    int32_t blockskipiww = 0;   // 2N + 1: the block tables in pvinc5's iww start behind it

    // counters of the new entries
    int32_t numnewabovediag = 0, numnewindiag = 0, numnewbelowdiag = 0;
    std::vector<int32_t> lastcolumnfound, lastcolumnaddress;  // per row
    std::vector<int32_t> numnewincol, wherenewincol, wherenewinoffdiagcol, wherenewindiagcol;
    std::vector<int32_t> eqcoladdindiag, eqcoladdoffdiag, numnewindiagpermcol, numnewoffdiagpermcol;
    std::vector<int32_t> newfoundindiagblock;  // per diagonal block, element 0 unused

    // submatrices that received a new entry (condensed variable, equation block), as many as there are
    int32_t numnewsubmat = 0;
    std::vector<int32_t> newsubmatcvcno, newsubmateqno;

    // The per-column and per-row arrays for n rows, zeroed.
    void allocate_columns(int32_t n);
};

// What a step of the attempt tells the caller: go on, give the reuse up (a fresh analysis
// follows), or the reuse succeeded.
enum class outcome { go_on, give_up, reused };

// Prepares the store: the new LHS moved up behind the pivot LHS, the pivot LHS structure
// read back (values zero), and with a check flag the keep array and the block tables.
void mgsim3pr(attempt& t, outcome& gotostring, std::string& errmes);

// Where (permutedrow, permutedcol) lies; diagblocknumber and diagblocksize for "in",
// else -1.
void mgsim3pm2(int32_t permutedrow, int32_t permutedcol, int32_t totrow, int32_t blockskipiww, position& posstring,
               int32_t& diagblocknumber, int32_t& diagblocksize, std::string& errmes);

// Locates a new entry of LHS row thisrow in permuted column permutedcol and counts it.
void mgsim3pm1(attempt& t, int32_t thisrow, int32_t permutedcol, position& posstring, std::string& errmes);

}  // namespace classic_reuse
