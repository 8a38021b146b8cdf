// The LU part of an LU file: the pivot threshold U, the factors of one routine family
// (LU48 or LU28) with their keep array, and the scale factors of scaled equations, in the
// run's file style ("ha": headers; "4b": tag records and block-record runs). The closure
// part in front of it belongs to the closure saving.
//
// Arrays are spans whose size() is their declared length; the capacities that the
// messages name are passed beside them where the caller fills only a part.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using lu_idisp = std::array<int32_t, 2>;

// Appends the LU part to the open LU file (style kvbas1_variables::programenvfilewritetype).
// LU48 (use48): idisp(2) factor values a and row indices irn, keep array
// ikeep1(1..6N+2+3NB); LU28: idisp(2) values a and column indices icn, ikeep1(1..5N). With
// scaleq the N row and column scale factors follow.
void nvwlu(int32_t luunit, bool use48, float u, int32_t nendog, const lu_idisp& idisp, std::span<const float> a,
           std::span<const int32_t> icn, std::span<const int32_t> irn, std::span<const int32_t> ikeep1, bool scaleq,
           std::span<const float> rscal, std::span<const float> cscal, std::string& errmes);

// What the old LU file on unit holds: LU48 factors, and the scale factors of scaled equations.
void lu_file_contents(int32_t unit, bool& lu48, bool& scaled, std::string& errmes);

// Which family the old LU file on oldnvu holds and how many factor values.
void nvrnlu(int32_t oldnvu, bool& use48, int32_t& lunz, std::string& errmes);

// Where nvrlu puts what it reads: each array with its capacity and the name of that
// capacity for the messages.
struct lu_file_arrays {
    int32_t llicn = 0;             // length of the LU28 value and column arrays
    std::string_view name1;
    std::span<float> a;
    std::span<int32_t> icn;
    std::span<int32_t> ikeep1;     // capacity: its size
    std::string_view dnamkp;
    int32_t mmnz48 = 0;            // capacity of the LU48 arrays a and irn
    std::string_view dnam48;
    std::span<int32_t> irn;
    int32_t mmtend = 0;            // capacity of the scale factors
    std::string_view name2;
    std::span<float> rscal;
    std::span<float> cscal;
};

// Reads the old LU file back: action "all" everything, "pivot" the LU28 pivot information
// only (idisp, icn, ikeep1). nendog: N of this run; lhscst: first position of the LU28
// arrays that this run's LHS holds (the old factors must fit below it); lhsnz: LHS nonzeros
// of this run, which an LU48 file must have been made for (-1: the file says, as when the
// factors are used without this run's LHS). LU48 factors are checked before
// use and a damaged file is refused.
void nvrlu(int32_t oldnvu, std::string_view action, int32_t nendog, lu_idisp& idisp, const lu_file_arrays& to,
           bool& use48, bool& scaleq, int32_t lhscst, int32_t lhsnz, std::string& errmes);

// The pivot threshold U kept on the LU file open on luunit.
float lu_file_pivot_threshold(int32_t luunit, std::string& errmes);
