// The homogeneity test of the equations: every row of the first step's left-hand side,
// times the change a 1 per cent nominal or real homogeneity change gives each condensed
// variable, must sum to zero. Reports the blocks whose rows do not, on the terminal and in
// the Homogeneity Report file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rungekutta/header_sets.h"

namespace homotest {

// One variable of the model in variable order; only those of status 'c' have columns.
struct variable {
    std::string name;
    char vcstat = 'c';
    char vpq = 'u';
    char type = 'p';               // of a condensed variable: 'p' percentage change, 'c' change
    int32_t ncols = 0;             // columns (components) of a condensed variable
    bool has_levels = false;       // a change variable's levels value is known
    bool constant_levels = false;  // one literal value for every component
    bool levels_double = false;    // levels held in double precision
    std::vector<double> levels;    // per component (or the one constant)
};

// One equation block in equation order; only those of status 'c' have rows.
struct block {
    std::string name;
    char eqstat = 'c';
    int32_t neq = 0;
    int32_t nargs = 0;
    std::vector<header_sets::argument> args;  // the argument sets, the dimensions of its header
};

// Equations with more arguments than this get no header of their own (the header adds one
// dimension to the arguments).
inline constexpr int32_t max_header_arguments = 14;

// The left-hand side in column order: column j's entries are colptr(j)..colptr(j+1)-1.
struct lhs {
    std::span<const float> eqcoef;
    std::span<const int32_t> eqrow;
    std::span<const int32_t> colptr;  // totcol + 1 entries, 1-based positions
    int32_t totrow = 0;
    int32_t totcol = 0;
};

struct block_result {
    std::string name;
    bool all_tested = true;
    float maxerror = 0.0f;
    float relatedsum = 0.0f;
    float relatedratio = 0.0f;
    float relatedsumabs = 0.0f;
    int32_t nbad = 0;
    int32_t neq = 0;
    int32_t worstrow = 0;  // row of the condensed system, 0 none
    int32_t untested = 0;
};

struct result {
    std::vector<double> eqrowsum;
    std::vector<float> eqrowsumabsterms;
    std::vector<bool> eqrownotdone;
    std::vector<block_result> blocks;  // condensed blocks in order
    std::vector<std::string> unclassified;  // 'u' variables in the system
    std::vector<std::string> without_levels;
};

float calcratio(double rowsum, float rowsumabsterms);
float row_metric(double rowsum, float rowsumabsterms);
std::string shorteneqname(const std::string& thisname);

// The report file of the test ('n' nominal, 'r' real): `root` (the Solution file's root, or
// the Command file's in a run without simulation) followed by "-nhomo-check.har" or
// "-rhomo-check.har".
std::string report_file_name(std::string_view root, char test);

// The sums, the untested rows and the per-block figures; no output. Stops the run on an
// unknown VPQ letter or columns that do not add up.
result compute(char test, const std::vector<variable>& vars, const std::vector<block>& blocks, const lhs& m);

// The whole test: banner, lists, the table of bad blocks (rows named by `row_text`), the
// report file `report_file` and the end banner.
void mghomot(char test, const std::vector<variable>& vars, const std::vector<block>& blocks, const lhs& m,
             const std::function<std::string(int32_t)>& row_text, const std::string& report_file,
             const std::string& prognv, std::string& errmes);

}  // namespace homotest
