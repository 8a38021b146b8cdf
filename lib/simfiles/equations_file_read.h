// Reading the matrix block of an Equations file back: the model header, the condensed
// variables and the left-hand side in compressed columns, in the style the file records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "simfiles/set_headers.h"

// Where rdeq4 puts what it reads. Each array's size() is its capacity; the names are the
// capacities' names in the messages (the solve roads pass "NUMCVC", "MMNROW", "MMNZ1",
// "MMNZ" and "MMNCOL").
struct eq4_matrix_arrays {
    std::string_view mmvnme_name;  // variables: names (15 characters) and component counts
    std::span<std::string> var;
    std::span<int32_t> ncomp;
    int32_t mmtote = 0;            // rows
    std::string_view mmtote_name;
    std::string_view llicn_name;   // values
    std::span<float> a;
    std::string_view llirn_name;   // row numbers
    std::span<int32_t> irn;
    std::string_view mmtcol_name;  // column pointers, the closing one included
    std::span<int32_t> colptr;
};

// Reads MODL into model, versio and modeli (their sizes kept: a "4b" file holds the texts
// as long as the writer's), the nvar condensed variables with their component counts, the
// number of rows nequat, the totnz values and their rows into a and irn from position entst,
// and the pointers of the totnum columns (the sum of the component counts) into colptr from
// position ptrst, followed by the closing pointer. With entst above 1 every pointer, the
// closing one too, counts positions of a and irn. Counts beyond a capacity and a damaged
// matrix (a row outside 1..nequat, pointers below 1 or decreasing) end the run, the
// messages naming the file.
void rdeq4(int32_t eqsuni, const eq4_matrix_arrays& to, int32_t entst, int32_t ptrst, std::string& model,
           int32_t& versio, std::string& modeli, int32_t& nvar, int32_t& nequat, int32_t& totnz, int32_t& totnum,
           std::string& errmes);

// The sizes of an Equations file that a run needs before it allocates its arrays: those of
// the variables, sets and subsets (rdneqsl), the number of equation blocks numeq and of their
// quantifiers neqstn, the rows, the values nz and the columns (the pointers on the file).
// A "4b" file may lack the equation blocks: numeq = -1 (neqstn then 0) without EQNM,
// neqstn = -1 without EQAR. eqinav: EQNM, EQAR and EQLB are all there.
struct equations_file_counts {
    equations_file_sizes sets;
    int32_t numeq = 0;
    int32_t neqstn = 0;
    int32_t nrow = 0;
    int32_t nz = 0;
    int32_t ncol = 0;
    bool eqinav = false;
};

// Reads them from the Equations file on eqsun, in readtype when knowreadtype, else in the
// style the file records. NONZ and CPTR must be there, and EQNM and EQAR on an "ha" file.
void rdneq(int32_t eqsun, bool knowreadtype, std::string_view readtype, equations_file_counts& counts,
           std::string& errmes);
