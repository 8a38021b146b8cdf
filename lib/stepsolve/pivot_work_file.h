// The pivot work file (PWK): what one step leaves the next for a factorisation without a new
// analysis, kept in areas that are found by their labels. An area is written from the start
// of the file or from just behind an existing label, and the first write there discards
// every record behind it, so that no stale area can be found later. A file holds label
// records, count records (four blanks and one integer) and block-record runs (blank fill),
// so a search for a label never stops inside a block.
//
// The routines take the open unit (sequential, unformatted) and the record lengths of the
// runs they write (mmi for integers, mmr for reals); every failure ends the run. Which area
// a step writes and which it reads is the step solve's decision.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pivot_work_file {

inline constexpr std::string_view lh1 = "LH1 ";
inline constexpr std::string_view lh2 = "LH2 ";
inline constexpr std::string_view piv1 = "PIV1";
inline constexpr std::string_view piv2 = "PIV2";

// Where the current contents are: pivath the area of the current pivot information, lhsath
// that of the current LHS copy ("????" while none is held); piv2lh2valid: the PIV2 area (and
// the LH2 area in front of it) holds valid contents, which a master passes to its servants.
// The group writers keep them; the step solve may point them back at the first step's areas.
// analysis_area: the area whose LU48 group the classic road's analysis wrote in its own form
// (debug switch 53), until a later group replaces it.
struct areas {
    std::string pivath = "????";
    std::string lhsath = "????";
    bool piv2lh2valid = false;
    std::string analysis_area = "????";
    void reset() { *this = areas(); }
};
areas& vars();

struct record_lengths {
    int32_t mmi = 0;
    int32_t mmr = 0;
};

// Rewinds and makes the unit ready to write the area of `label`: with `new_file` the file
// begins anew with the label, otherwise the unit is positioned just behind the first such
// label already there (a missing label ends the run). The next write discards everything
// behind that position.
void start_writing(int32_t unit, std::string_view label, bool new_file, std::string& errmes);
// Rewinds and positions just behind the first `label`.
void start_reading(int32_t unit, std::string_view label, std::string& errmes);
void write_label(int32_t unit, std::string_view label, std::string& errmes);

// The LHS copy group behind its area label (LH1 or LH2): the row numbers of the lhsnz
// entries column after column, the N column pointers, then the label PIV1 or PIV2. The LHS
// copy is then in that area, and a new LH2 copy leaves the PIV2 area invalid until its pivot
// group follows.
void write_lhs_copy(int32_t unit, std::string_view area, std::span<const int32_t> rows,
                    std::span<const int32_t> colptr, const record_lengths& r, std::string& errmes);
// Reads the group behind `area`; the row count must be lhsnz_pivot and the pointer count n;
// colptr(N+1) = lhsnz_pivot + 1 is set here (colptr holds N + 1 entries).
void read_lhs_copy(int32_t unit, std::string_view area, int32_t lhsnz_pivot, int32_t n, std::span<int32_t> rows,
                   std::span<int32_t> colptr, std::string& errmes);

// LU values of the first step kept under automatic accuracy: the factor values, and the
// scale factors when the equations are scaled (empty spans otherwise).
struct lu_values {
    std::span<const float> a;
    std::span<const float> rscal, cscal;
};

// The LU48 pivot group behind the PIV1 or PIV2 label just written or found: "LU48", the
// leading row indices eqrow (L of them), the factor position of every LHS entry (eqcol,
// lhsnz of them), the keep marker (IKP1 or IKP2), the keep array (6N + 3 NB + 2 words,
// NB from the array), then in the PIV1 area the LU values when given and the label "LH2 ".
// The pivot information is then in that area, and the PIV2 area is valid exactly when it was
// written there (the same holds for the LU28 group).
void write_lu48_pivots(int32_t unit, std::string_view area, int32_t n, std::span<const int32_t> eqrow,
                       std::span<const int32_t> eqcol, std::span<const int32_t> keep, const lu_values* values,
                       const record_lengths& r, std::string& errmes);

// Who reads an LU48 group: the analysis with saved pivots (its own check texts), or the
// step that takes the first step's factors from the PIV1 area.
enum class lu48_reader { analysis, factors };

struct lu48_counts {
    int32_t l = 0;      // leading row indices read
    int32_t ncol = 0;   // factor positions of the LHS entries read
    int32_t nkeep = 0;  // keep words read
};

// Reads the group behind `area` into eqrow, eqcol and keep (each to its size).
void read_lu48_pivots(int32_t unit, std::string_view area, lu48_reader who, int32_t n, int32_t lhsnz,
                      std::span<int32_t> eqrow, std::span<int32_t> eqcol, std::span<int32_t> keep,
                      lu48_counts& got, std::string& errmes);
// The LU values that follow a PIV1 group just read: l factor values, and with `scaled` the
// N row and column scale factors.
void read_lu48_values(int32_t unit, int32_t n, int32_t l, bool scaled, std::span<float> a, std::span<float> rscal,
                      std::span<float> cscal, std::string& errmes);
// The keep array alone: the group behind `area` must begin "LU48", and its keep marker is
// found behind that.
void read_lu48_keep(int32_t unit, std::string_view area, int32_t n, std::span<int32_t> keep, int32_t& nkeep,
                    std::string& errmes);

// The LHS copy kept beside LU28 factors: c entries of values, columns and rows.
struct lu28_lhs_copy {
    std::span<const float> coef;
    std::span<const int32_t> col, row;
};

// The LU28 pivot group: "LU28", a count record with idisp1, the factor column indices
// (idisp(2) of them), the keep array (5N), then the LU values when given (with the scale
// factors when the equations are scaled, then the LHS copy when iterative refinement or the
// equation warning keeps one), and in the PIV1 area the
// label "PIV2" that opens an empty PIV2 area.
void write_lu28_pivots(int32_t unit, std::string_view area, int32_t n, int32_t idisp1, std::span<const int32_t> icn,
                       std::span<const int32_t> keep, const lu_values* values, const lu28_lhs_copy* copy,
                       const record_lengths& r, std::string& errmes);

// What the LU28 reuse decision reads behind `area`: IDISP(1) and the number of factor
// column indices, without reading them.
void peek_lu28_pivots(int32_t unit, std::string_view area, int32_t& idisp1, int32_t& nfactors, std::string& errmes);

// Who reads an LU28 group: the refactorisation with the stored pivots or the factor read.
enum class lu28_reader { reuse, factors };

// Reads the group behind `area`: idisp, the column indices into icn, the 5N keep words.
void read_lu28_pivots(int32_t unit, std::string_view area, lu28_reader who, int32_t n, int32_t idisp[2],
                      std::span<int32_t> icn, std::span<int32_t> keep, std::string& errmes);
// The LU values behind a PIV1 group just read: idisp(2) factor values, and, with
// `with_copy`, the LHS copy of lhsnz entries (refused when it does not fit beside the
// factors: idisp(2) + lhsnz <= mmnz1 and lhsnz <= mmnz).
void read_lu28_values(int32_t unit, int32_t idisp2, std::span<float> a, bool with_copy, int32_t lhsnz, int32_t mmnz1,
                      int32_t mmnz, std::span<float> coef, std::span<int32_t> col, std::span<int32_t> row,
                      std::string& errmes);

}  // namespace pivot_work_file
