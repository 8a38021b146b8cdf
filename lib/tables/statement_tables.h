// The statement, LOOP, formula and update groups of the model tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/column.h"
#include "tables/lengths.h"

namespace mrmgcom1 {

constexpr int32_t max_loop_records = 600;
constexpr int32_t max_open_loops = 500;

// Statements 1..numig in the order of the MIR file (capacity mmnig).
struct statement_columns {
    int32_t numig = 0;
    int32_t mmnig = 0;
    column<int32_t> ncsrig;                            // entries in csrig
    column<std::string> igtp = text_column(lengths::lligtp);  // kind: "st", "ss", "rd", "fm", "lp" ...
    column<std::string> doig = text_column(1);         // "n" skipped in this pass
    column<std::string> igpostsim = text_column(1);    // "y" post-simulation
    column<int32_t> iglno;                             // line in the MIR file
    column<int32_t> igcno;                             // column in the MIR file
    column<int32_t> igtbn;                             // number within its kind's own table
    column<logical> igdone;                            // carried out in this run

    template <class F>
    void each_column(F&& f) {
        f(ncsrig), f(igtp), f(doig), f(igpostsim), f(iglno), f(igcno), f(igtbn), f(igdone);
    }
};

// The model compiler's own statement columns.
struct statement_compiler_columns {
    column<std::string> igsyer = text_column(1);
    column<std::string> igsmer = text_column(1);
    column<std::string> igiskw = text_column(1);
    column<int32_t> igslineqn;
    column<int32_t> igsc;
    column<int32_t> igelineqn;
    column<int32_t> igec;
    column<int32_t> igendlno;  // where the statement ends
    column<int32_t> igendcno;
};

// The coefficients of each statement one after another (used tcsrig, capacity dcsrig).
struct statement_coefficients {
    int32_t tcsrig = 0;
    int32_t dcsrig = 0;
    column<int32_t> csrig;

    template <class F>
    void each_column(F&& f) {
        f(csrig);
    }
};

// One LOOP begin or end statement.
struct tploopig {
    int32_t igno = 0;
    std::string beginendtype = " ";  // "b" begin, "e" end
    int32_t indexnumber = 0;         // in the index-name table
    int32_t setnumber = 0;
    int32_t matchingigno = 0;
    int32_t loopvalue = -1;
    std::string loopname = std::string(32, ' ');
    int32_t looplevel = 0;
    int32_t switch_axsun = 0;        // unit of the statement file's part after the record
    bool echostatus = false;
};

struct loop_records {
    int32_t numloopig = 0;
    std::vector<tploopig> loopigarray = std::vector<tploopig>(max_loop_records);  // in MIR order
    int32_t toploopigstack = 0;
    std::vector<tploopig> loopigstack = std::vector<tploopig>(max_open_loops);    // open loops, bottom first
};

// Formulas 1..numfm (capacity mmnfm).
struct formula_columns {
    int32_t numfm = 0;
    int32_t mmnfm = 0;
    column<std::string> fmhasras = text_column(1);     // "y" a RAS formula
    column<int32_t> fmsizelhsmapinfo;                  // entries in fmlhsmapinfo
    column<std::string> fminit = text_column(1);       // "y" FORMULA(INITIAL)
    column<int32_t> fmlscn;                            // left-hand-side coefficient
    column<std::string> fmtp = text_column(1);         // "u" in the MIR file, "e" from the condensation
    column<std::string> fmhasrandom = text_column(1);  // "y" uses random numbers
    column<int32_t> fmloopcontrolloopindex;
    column<std::string> fmloopcontrolchecktype = text_column(1);

    // Allocated and filled by the reader of the table file.
    column<std::string> fminitwrudv = text_column(1);  // "y" written to the updated data file
    column<int32_t> fminitwrudvfileno;
    column<std::string> fminitwrudvheader = text_column(lengths::llrec);
    column<std::string> fminitwrudvlongname = text_column(70);
    int32_t topfmlhsmapinfo = 0;
    int32_t dimfmlhsmapinfo = 0;
    column<int32_t> fmlhsmapinfo;
    column<float> fmcputime;  // CPU time spent in each formula, when reported

    template <class F>
    void each_column(F&& f) {
        f(fmhasras), f(fmsizelhsmapinfo), f(fminit), f(fmlscn), f(fmtp), f(fmhasrandom);
        f(fmloopcontrolloopindex), f(fmloopcontrolchecktype);
    }
};

// The model compiler's own formula columns.
struct formula_compiler_columns {
    column<std::string> fmlscs = text_column(lengths::llcs);  // left-hand-side coefficient's name
    column<logical> fmsm;
    column<int32_t> fmncsi;  // count and start of the formula's quantities in fmcsi
    column<int32_t> fmcsip;
    column<std::string> fmastp = text_column(1);
    column<std::string> fmlb = text_column(lengths::llabel);
    column<int32_t> fmloopcontrolloopigno;
    int32_t mmncsf = 0;     // capacity of fmcsi
    column<int32_t> fmcsi;  // the quantities of each formula one after another
};

// Updates 1..numud (capacity mmnud).
struct update_columns {
    int32_t numud = 0;
    int32_t mmnud = 0;
    column<int32_t> udlscn;                    // coefficient the update changes
    column<int32_t> udncvi;                    // its entries in udcvi
    column<int32_t> udcvip;                    // start of them
    column<std::string> udtp = text_column(1);
    column<std::string> udastp = text_column(1);               // model compiler only
    column<std::string> udlscs = text_column(lengths::llcs);   // model compiler only

    template <class F>
    void each_column(F&& f) {
        f(udlscn), f(udncvi), f(udcvip), f(udtp);
    }
};

// The quantities of each update one after another: a coefficient number, or minus a
// variable number (capacity dimudcvi).
struct update_quantities {
    int32_t dimudcvi = 0;
    column<int32_t> udcvi;

    template <class F>
    void each_column(F&& f) {
        f(udcvi);
    }
};

// The driver's allocators, once each: every entry of igdone is false.
void allig(int32_t n1, std::string& errmes);
// The driver's statement columns grown keeping their entries (DESVAL, else MINVAL, entries),
// for the statements the extra statements add; no more than mmnig changes nothing.
void grow_run_statements(int32_t desval, int32_t minval, std::string& errmes);
void allrig(int32_t n1, std::string& errmes);
void allfm(int32_t n1, std::string& errmes);
void allud(int32_t n1, std::string& errmes);
void alludcvi(int32_t n1, std::string& errmes);
// The model compiler's keeping growers of the statement and formula groups.
void mralig(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mralfm(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
// Keeping growers of the two lists ("p", "d", "dnc"; no early return).
void mracrg(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mracvu(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
// Replacing allocator of the update group ("d" keeps nothing).
void mralud(std::string_view action, int32_t desval, std::string& errmes);

// Statement number of the outermost LOOP begin that encloses statement igno; igno itself
// when no loop encloses it.
int32_t enclosing_loop_start_igno(int32_t igno);

// Whether thisindexname (any case) is the index of an open loop, and which: the index
// number, its set and the loop's number; -1 for each when not.
void indexisloopindex2(std::string_view thisindexname, int32_t mmnin, const std::vector<std::string>& innam,
                       bool& isloopindex, int32_t& indexnumber, int32_t& setnumber, int32_t& loopnumber,
                       std::string& errmes);
void indexisloopindex(std::string_view thisindexname, int32_t mmnin, const std::vector<std::string>& innam,
                      bool& isloopindex, int32_t& indexnumber, int32_t& setnumber, std::string& errmes);

}  // namespace mrmgcom1
