// The pivot search of one sparse matrix by threshold Markowitz pivoting, with dropping of
// small entries and the switch to a full block when the reduced matrix has become dense.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The arguments of lu50a, each array given by its element 1 (lengths in brackets). The
// routine consumes A, IRN and JCN as working storage.
struct lu50a_arguments {
    int32_t M = 0;                   // rows
    int32_t N = 0;                   // columns
    int32_t NE = 0;                  // entries
    int32_t LA = 0;                  // length of A, IRN, JCN
    float* A = nullptr;              // [LA] in: values column by column
    int32_t* IRN = nullptr;          // [LA] in: their rows
    int32_t* JCN = nullptr;          // [LA] work: the row file
    int32_t* IQ = nullptr;           // [N] in: column starts; out: IQ(k) = column at position k
    const float* CNTL = nullptr;     // [4] switch density, threshold U, drop tolerance, zero tolerance
    const int32_t* ICNTL = nullptr;  // [7] units, print level, search limit, -, JLAST offset, pivot mode
    int32_t* IP = nullptr;           // [M] in (ICNTL(7) = 2): given row positions; out: position of row i
    int32_t NP = 0;                  // out: column positions settled by the sparse phase
    int32_t* JFIRST = nullptr;       // [M] work
    int32_t* LENR = nullptr;         // [M] work
    int32_t* LASTR = nullptr;        // [M] work
    int32_t* NEXTR = nullptr;        // [M] work
    int32_t* IW = nullptr;           // [M] work
    int32_t* IFIRST = nullptr;       // [N] in (ICNTL(7) = 2): the given column order; else work
    int32_t* LENC = nullptr;         // [N] work
    int32_t* LASTC = nullptr;        // [N] out: position of column j (the inverse of IQ)
    int32_t* NEXTC = nullptr;        // [N] work
    int32_t* INFO = nullptr;         // [7] out
    float RINFO = 0.0f;              // out: operation count
};

// The analysis; the outcome is in INFO (negative: no usable result).
void lu50a(lu50a_arguments& args);

// What lu50ag adds to lu50a's arguments: the run's debug switches, the state of a suspended
// analysis and the compression policy.
struct lu50ag_arguments {
    int32_t MMDEBG = 0;
    const int32_t* DEBG = nullptr;             // [MMDEBG] switches 109, 121, 122, 136 read
    int32_t* HOLDINT50A = nullptr;             // [58] (1): 0 start, 1 or 2 resume; (57) the LA needed
    float* HOLDREAL50A = nullptr;              // [11]
    std::string_view COMPRESSLU48A = "no ";    // "yes", "no" or "few"
    bool REALLOCREQUESTEDBUTNOTDONE = false;   // the caller could not lengthen the store
    float CPUFORCOMPRESSIONS = 0.0f;           // in and out: CPU seconds spent compacting
    int32_t COMPACTIONS = 0;                   // in and out: compactions made
    std::string* ERRMES = nullptr;
};

// lu50a working in the nonzero store. Where a file lacks room for a move to its end, the
// policy decides: "yes" compacts, "few" compacts at the first five shortages, "no" never;
// when there is still no room the analysis saves its state, returns INFO(1) = 11 and asks
// for LA >= HOLDINT50A(57). The caller lengthens A, IRN and JCN keeping their contents,
// leaves every other argument (RINFO too) as it was and calls again with the longer LA: the
// analysis goes on with the fill-in that found no room. INFO(2) counts the shortages,
// COMPACTIONS the compactions made. The
// density switch is not taken while more than 45000 rows remain. Faulty states end the run.
void lu50ag(lu50a_arguments& args, lu50ag_arguments& store);

// Compacts a file of n lists: ind(1..disp-1) holds their indices (0 at free positions), a the
// values when reals is true, iptr(j) > 0 the start of list j (a list that starts there must
// start with a nonzero index). On return disp is the first position after the compacted part.
void lu50d(int32_t la, float* a, int32_t* ind, int32_t* iptr, int32_t n, int32_t& disp, bool reals);
