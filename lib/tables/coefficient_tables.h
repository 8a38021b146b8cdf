// The coefficient and variable groups of the model tables, their allocators and the flat
// position of a component.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/column.h"
#include "tables/lengths.h"

namespace mrmgcom1 {

using per_argument = std::array<int32_t, lengths::mmind>;
using per_argument8 = std::array<int64_t, lengths::mmind>;

// One coefficient's values in the interpreter's storage, by value type.
template <class T>
struct valued_vector {
    std::vector<T> vector;
    bool allocated = false;
};
using tpsinglevec = valued_vector<float>;
using tpdoublevec = valued_vector<double>;
using tpintvec = valued_vector<int32_t>;
using tpcharvec = valued_vector<char>;

// Coefficients 1..numcs as the model describes them (capacity mmncs).
struct coefficient_columns {
    int32_t numcs = 0;
    int32_t mmncs = 0;
    column<std::string> csnam = text_column(lengths::llcs);
    column<int32_t> csnind;                                  // arguments, 0..7
    column<std::string> cstp = text_column(1);               // "r" real, "i" integer, "s" string
    column<std::string> cspostsim = text_column(1);          // "y" post-simulation, "n" not
    column<std::string> cslb = text_column(lengths::llabel);
    column<int32_t> cschlen;                                 // length of one string value
    column<int32_t> csstnp;                                  // first argument set in csstn
    column<int32_t> csmpdm;                                  // domain set of a set mapping (> 0)
    column<int32_t> csmpcd;                                  // codomain set of a set mapping
    column<std::string> csmptp = text_column(2);
    column<int32_t> csvrp;                                   // range restrictions in csvrst
    column<int32_t> csdif;                                   // variable whose levels it holds
    column<logical> csow;                                       // never calculated in the run
    column<std::string> csas = text_column(1);               // values assigned: "a", "s", "n"
    column<std::string> csiufm = text_column(1);             // "y" updated in the simulation
    column<std::string> csvpqtype = text_column(1);

    // The argument sets of all coefficients one after another (used ncsstn, capacity dcsstn).
    int32_t ncsstn = 0;
    int32_t dcsstn = 0;
    column<int32_t> csstn;

    template <class F>
    void each_column(F&& f) {
        f(csnam), f(csnind), f(cstp), f(cspostsim), f(cslb), f(cschlen), f(csstnp), f(csmpdm), f(csmpcd);
        f(csmptp), f(csvrp), f(csdif), f(csow), f(csas), f(csiufm), f(csvpqtype);
    }
};

// The model compiler's own coefficient columns.
struct coefficient_compiler_columns {
    column<int32_t> cslsbn;
    column<int32_t> cslmdn;
    column<logical> cssm;
    template <class F>
    void each_column(F&& f) {
        f(cslsbn), f(cslmdn), f(cssm);
    }
};

// What the run keeps of each coefficient (mmncs entries; ucwkst one more).
struct coefficient_run_columns {
    column<int32_t> cschwkst;                      // start of a string coefficient's values
    column<per_argument> csdim;                    // size of each argument
    column<per_argument8> csmult;                  // multipliers of the flat position
    column<int32_t> ucwkst;                        // reserved
    column<int64_t> dwkpos;                        // position in the data work file
    column<std::string> cssmch = text_column(1);   // "n" left out of the step dump
    column<std::string> cscalc = text_column(1);   // "n" not calculated yet
    column<std::string> csnud = text_column(1);    // "y" selected for the work files
    column<std::string> csrangecheckedthisstep = text_column(1);
    column<logical> csisallocated;
    column<int64_t> cssize = column<int64_t>::filled_with(-1);  // components, -1 not known
    column<logical> csucisallocated;
    column<tpsinglevec> pvsinglevectargetarr;
    column<tpdoublevec> pvdoublevectargetarr;
    column<tpintvec> pvintvectargetarr;
    column<tpcharvec> pvcharvectargetarr;
    column<tpsinglevec> pvucsinglevectargetarr;
    column<tpdoublevec> pvucdoublevectargetarr;
    column<int32_t> cspos;  // position in the program's storage lists (allocated by the driver)

    template <class F>
    void each_column(F&& f) {
        f(cschwkst), f(csdim), f(csmult), f(dwkpos), f(cssmch), f(cscalc), f(csnud), f(csrangecheckedthisstep);
        f(csisallocated), f(cssize), f(csucisallocated), f(pvsinglevectargetarr), f(pvdoublevectargetarr);
        f(pvintvectargetarr), f(pvcharvectargetarr), f(pvucsinglevectargetarr), f(pvucdoublevectargetarr);
    }
};

// Variables 1..numvc as the model describes them (capacity mmnvc; vcnind one more).
struct variable_columns {
    int32_t numvc = 0;
    int32_t mmnvc = 0;
    column<std::string> vcnam = text_column(lengths::llvc);
    column<int32_t> vcnind;                        // arguments
    column<std::string> vctp = text_column(1);     // "p" percentage change, "c" change
    column<int32_t> vcstnp;                        // first argument set in vcstn
    column<std::string> vcstat = text_column(1);   // "c" condensed, "b" backsolved, "o", "s", "B"
    column<std::string> vclb = text_column(lengths::llabel);
    column<int32_t> ncsmvc;                        // entries of csmvc
    column<int32_t> vclev;                         // coefficient of the levels values, 0 none
    column<std::string> vclevc = text_column(lengths::llvclevc);
    column<std::string> vcvpqtype = text_column(1);
    column<std::string> vchasios = text_column(1);

    // The argument sets of all variables one after another (vcnind each; used nvcstn,
    // capacity dvcstn).
    int32_t nvcstn = 0;
    int32_t dvcstn = 0;
    column<int32_t> vcstn;

    template <class F>
    void each_column(F&& f) {
        f(vcnam), f(vcnind), f(vctp), f(vcstnp), f(vcstat), f(vclb), f(ncsmvc), f(vclev), f(vclevc);
        f(vcvpqtype), f(vchasios);
    }
};

// What the run keeps of each variable (mmnvc entries; vcwkst one more).
struct variable_run_columns {
    column<int32_t> ncp;                          // components in this program
    column<int32_t> vcwkst;                       // start in the work and result arrays, 0 none
    column<int32_t> colbf;                        // left-hand-side columns before the variable
    column<per_argument> vcdim;
    column<per_argument8> vcmult;
    column<std::string> vcpgch = text_column(1);  // "y" has components in this program
    column<std::string> smnd = text_column(1);    // submatrix action in the step, "n" skip
    column<int32_t> vcbseq;                       // equation that backsolves it

    template <class F>
    void each_column(F&& f) {
        f(ncp), f(colbf), f(vcdim), f(vcmult), f(vcpgch), f(smnd), f(vcbseq);
    }
};

// The interpreter's string work area and its per-string tables.
struct string_work_area {
    int32_t dimpvstrwork = 0;
    int32_t toppvstrwork = 0;
    column<char> pvstrwork;
    int32_t mmpvstr = 0;
    column<int32_t> pvstrstartpos;
    column<int32_t> pvstrlen;
};

// The model compiler's own variable columns (vcbseq is allocated here or by allvc).
struct variable_compiler_columns {
    column<int32_t> vclsbn;
    column<int32_t> vcbsor;
    column<logical> vcsm;
};

// One submatrix: the variable and equation it belongs to.
struct tpsubmatinfo {
    int32_t vcno = 0;
    int32_t eqno = 0;
};

// Allocates ("p"), grows keeping ("d") or reallocates ("dnc") the coefficients' model
// columns at desval entries; csow of every entry not kept is false.
void mrmgalcs(std::string_view action, int32_t desval, std::string& errmes);
// mrmgalcs("p", n1), then the run columns, initialised.
void allcs(int32_t n1, std::string& errmes);
// The model compiler's grower: mrmgalcs, then its own columns (kept on "d"); every csow is
// false afterwards.
void mralcs(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
// Allocates the variables' model columns at desval ("d" frees and allocates afresh).
void mrmgalvc(std::string_view action, int32_t desval, std::string& errmes);
// mrmgalvc("p", n1), then the run columns.
void allvc(int32_t n1, std::string& errmes);
// The model compiler's allocator: mrmgalvc, then its own columns ("d" keeps nothing).
void mralvc(std::string_view action, int32_t desval, std::string& errmes);

// Flat position of one component: args(1) + sum over j >= 2 of (args(j) - 1) x multiplier j.
void csarrpos(int32_t thiscsno, const per_argument& argarray, int64_t& arrposition, std::string& errmes);
void vcarrpos(int32_t thisvcno, const per_argument& argarray, int64_t& arrposition, std::string& errmes);
// Sizes of the arguments from their sets' ssz, and the multipliers that follow from them.
void set_dimensions(int32_t narg, const std::vector<int32_t>& argsets, per_argument& dim, per_argument8& mult);

// vcwkst(v) = start of variable v's components in the work and result arrays (0 for an
// omitted or substituted variable); vcwkst(numvc+1) - 1 is their total.
void setupvcwkst(std::string& errmes);
// Grows pvstrwork to newsize characters, keeping the used part.
void incsizepvstrwork(int32_t newsize, std::string& errmes);
// Frees ("d"), allocates and initialises the interpreter's value vector of coefficient
// thiscsno ("p" with doalloc leaves an allocated vector alone).
void all1pvvec(std::string_view action, bool doalloc, bool doinit, int32_t thiscsno, std::string& errmes);

// The submatrix of an (equation, variable) pair; stops when there is none.
void findsmno(int32_t eqno, int32_t vcno, int32_t& smno, std::string& errmes);

}  // namespace mrmgcom1
