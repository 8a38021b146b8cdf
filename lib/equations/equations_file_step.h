// The step that, in the first step of a run, reports the size of the condensed LHS,
// diagnoses its empty and all-zero rows and columns, sorts the nonzero store into
// compressed columns with ascending rows, writes the Equations file when one is saved and
// runs the homogeneity test of the equations when one is asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace equations_file {

// The homogeneity test of the equations on the sorted store, supplied by the layer that
// holds it: (mmnz, eqnz, eqcoef, eqrow, eqcol, prognv, errmes).
using homogeneity_test = std::function<void(int32_t, int32_t, std::span<const float>, std::span<const int32_t>,
                                            std::span<const int32_t>, std::string_view, std::string&)>;

struct state {
    bool written = false;  // the Equations file has been written in this run
    void reset() { *this = state(); }
};

state& vars();

// Where that layer registers its test (empty until it does; a registration, not run state).
homogeneity_test& mghomot();

}  // namespace equations_file

struct mgoreq_args {
    int32_t eqsun = 0;                      // unit of the Equations file
    int32_t numcvc = 0;                     // condensed variables: count, names, components
    std::span<const std::string> cvcnam;
    std::span<const int32_t> cvcncp;
    int32_t totrow = 0, totcol = 0;
    bool svef = false;                      // an Equations file is saved
    std::string_view prognv;                // program name and version, for the homogeneity report
    std::span<int32_t> rowptr;              // row pointers (work), dim1 entries
    std::span<int32_t> colptr;              // column pointers, dim2 entries
    std::string_view model;
    int32_t vers = 0;
    std::string_view modid;
};

// Works on the nonzero store of mgmnz, which it leaves in compressed-column order with the
// rows ascending in each column and EQROW, EQCOL consistent; colptr(1..totcol+1) points to
// the columns. Sets kpeqs once the file is written. A saved matrix with a row whose
// entries are all zero is written and then stops the run with "E-One row is zero".
void mgoreq(const mgoreq_args& a, bool& kpeqs, std::string& errmes);
