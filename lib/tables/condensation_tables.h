// Lists the coefficient and variable tables point into (argument sets, range restrictions,
// coefficients of each variable's submatrices, occurrences), and the tables of the
// condensed and the backsolved variables. Each allocator runs once.
#pragma once

#include <cstdint>
#include <string>

#include "tables/column.h"
#include "tables/lengths.h"

namespace mrmgcom1 {

// Range restrictions of coefficients: "LE", "LT", "GE" or "GT" followed by the bound's text
// (used tpcsvr, capacity dcsvrs).
struct range_restrictions {
    int32_t tpcsvr = 0;
    int32_t dcsvrs = 0;
    column<char> csvrst = column<char>::filled_with(' ');
};

// The coefficients used in each variable's submatrices, ncsmvc(v) entries per variable.
struct submatrix_coefficients {
    int32_t tcsmvc = 0;
    int32_t dcsmvc = 0;
    column<int32_t> csmvc;
};

// Which variables occur in each equation, and in which equations each variable occurs.
struct occurrence_tables {
    int32_t topeqoccinfo = 0;
    int32_t dimeqoccinfo = 0;
    column<int32_t> eqoccinfo;
    int32_t topvcoccinfo = 0;
    int32_t dimvcoccinfo = 0;
    column<int32_t> vcoccinfo;
    column<int32_t> vcoccsinfo;  // as many entries as vcoccinfo
};

}  // namespace mrmgcom1

namespace pvinc1 {

using mrmgcom1::column;
using mrmgcom1::text_column;

// The condensed system's variables 1..numcvc, in variable order (capacity mmncvc).
struct condensed_variables {
    int32_t numcvc = 0;
    int32_t mmncvc = 0;
    column<int32_t> cvcncp;   // components
    column<int32_t> cvcnin;   // arguments
    column<int32_t> excmp;    // exogenous components in the closure
    column<int32_t> endcmp;   // endogenous components in the closure
    column<int32_t> shcomp;   // shocked components
    column<int32_t> oncomp;   // component counts of a closure read from a file
    column<int32_t> colbfc;   // columns before the variable's block
    column<std::string> cvcnam = text_column(lengths::llvc);
    column<std::string> ovname = text_column(lengths::llvc);
    column<std::string> cvctp = text_column(1);
    column<std::string> cvclvn = text_column(12);
    column<std::string> cvcvpqtype = text_column(1);

    template <class F>
    void each_column(F&& f) {
        f(cvcncp), f(cvcnin), f(excmp), f(endcmp), f(shcomp), f(oncomp), f(colbfc), f(cvcnam), f(ovname), f(cvctp);
        f(cvclvn), f(cvcvpqtype);
    }
};

// The condensed and the backsolved variables 1..numbvc (capacity mmnbvc).
struct backsolved_variables {
    int32_t numbvc = 0;
    int32_t mmnbvc = 0;
    column<int32_t> bvcncp;
    column<int32_t> bvcnin;
    column<std::string> bvcnam = text_column(lengths::llvc);
    column<std::string> bvctp = text_column(1);
    column<std::string> vclvc1 = text_column(1);
    column<int32_t> sbcomp;   // components in the subtotal lists
    column<std::string> bvclvn = text_column(12);

    template <class F>
    void each_column(F&& f) {
        f(bvcncp), f(bvcnin), f(bvcnam), f(bvctp), f(vclvc1), f(sbcomp), f(bvclvn);
    }
};

struct variables : condensed_variables, backsolved_variables {
    int32_t dcvcsn = 0;
    column<int32_t> cvcstn;  // argument sets of the condensed variables
    int32_t dbvcsn = 0;
    column<int32_t> bvcstn;  // argument sets of the backsolved-variable entries
    void reset();
};

variables& vars();

void allcmv(int32_t n1, std::string& errmes);
void allcss(int32_t n1, std::string& errmes);
void alcsvr(int32_t n1, std::string& errmes);
void allvcs(int32_t n1, std::string& errmes);
// Capacities max(1,n1) for the equations' table, max(1,n2) for the variables' two.
void alloccinfo(int32_t n1, int32_t n2, std::string& errmes);
void allcvc(int32_t n1, std::string& errmes);
void allbvc(int32_t n1, std::string& errmes);
void allcvs(int32_t n1, std::string& errmes);
void allbvs(int32_t n1, std::string& errmes);

}  // namespace pvinc1
