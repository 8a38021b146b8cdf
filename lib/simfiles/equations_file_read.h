// Reading the matrix block of an Equations file back: the model header, the condensed
// variables and the left-hand side in compressed columns, in the style the file records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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
