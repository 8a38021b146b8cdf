// The factorisation of one sparse matrix with known pivots: a left-looking sparse phase of
// NP steps and a dense trailing block of MF rows by N-NP columns for the dense kernels.
//
// Factor layout (positions common to FACT and IRNF; IPTRL(0) is read as 2):
//   header   FACT(1) = CNTL(3), FACT(2) = CNTL(4); IRNF(1) = entries dropped, IRNF(2) = MF
//   U part of step J   IPTRL(J-1)+1 .. IPTRU(J): IRNF = earlier step JJ, FACT = -v/pivot(JJ),
//                      stored in reverse topological order
//   L part of step J   IPTRU(J)+1 .. IPTRL(J): first the pivot (IRNF = row, FACT = 1/pivot),
//                      then the other rows with their values not divided by the pivot; empty
//                      when step J has no pivot
//   dense block from IF1 = IPTRL(N)+1: FACT(IF1..) the MF by NF block as the kernel left it,
//                      IRNF(IF1..IF1+MF-1) its rows in increasing order, then the kernel's IPIV
#pragma once

#include <cstdint>
#include <string>

// The arguments of lu50b, each array given by its element 1 (lengths in brackets).
struct lu50b_arguments {
    int32_t M = 0;
    int32_t N = 0;
    int32_t NE = 0;
    int32_t JOB = 1;                 // 1 factorise; 2 same pattern and pivots; 3 earlier pivots recommended
    const float* AA = nullptr;       // [NE] values column by column
    const int32_t* IRNA = nullptr;   // [NE] their rows
    const int32_t* IPTRA = nullptr;  // [N] column starts
    const float* CNTL = nullptr;     // [4] -, threshold U, drop tolerance, pivot tolerance
    const int32_t* ICNTL = nullptr;  // [7] units, print level, -, kernel and block size, kept columns
    int32_t* IP = nullptr;           // [M] in (JOB 1): recommended row positions; out: row order
    const int32_t* IQ = nullptr;     // [N] IQ(1) > 0: column taken at step J; else own order
    int32_t NP = 0;                  // sparse pivot steps
    int32_t LFACT = 0;               // length of FACT and IRNF
    float* FACT = nullptr;           // [LFACT]
    int32_t* IRNF = nullptr;         // [LFACT]
    int32_t* IPTRL = nullptr;        // [N] end of each step's L part
    int32_t* IPTRU = nullptr;        // [N] end of each step's U part
    float* W = nullptr;              // [M] work, zero after a successful call
    int32_t* IW = nullptr;           // [M+2N] work
    int32_t* INFO = nullptr;         // [7] out
    float RINFO = 0.0f;              // out: operation count
};

void lu50b(lu50b_arguments& args);

// lu50b on factor arrays that can grow (slices of the nonzero store). Where lu50b would run
// short in its sparse phase, lu50bg saves its state in HOLDINT50B(34) and HOLDREAL50B(5),
// returns INFO(1) = 11 and asks for LFACT >= HOLDINT50B(33). The caller lengthens FACT and
// IRNF keeping their first HOLDINT50B(34) positions, leaves everything else as it was and
// calls again with the longer LFACT; the factors are those of one call with enough room.
// HOLDINT50B(1) = 0 starts a factorisation. Debug switch 109 (DEBG by element 1, MMDEBG
// of them) keeps lu50b's behaviour; switch 20 writes a progress line every 50 steps, 27 a
// line when a pivot row is not the recommended one. Faulty states end the run.
void lu50bg(lu50b_arguments& args, int32_t mmdebg, const int32_t* debg, int32_t* holdint50b, float* holdreal50b,
            std::string& errmes);
