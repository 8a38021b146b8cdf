// When the coefficients of the generated storage are allocated and freed: all at start-up,
// or, in the memory modes of data jobs, just before the first compiled statement that needs
// one and after the last statement outside loops that uses it. Also the running totals of
// coefficient memory and the resize of the interpreter's value stacks.
#pragma once

#include <cstdint>
#include <string>

namespace mrmgcom1 {

// Bytes held by the allocated coefficients, now and at most so far.
struct memory_totals {
    int64_t totprecsmemnow = 0;   // pre-simulation coefficients
    int64_t totpostcsmemnow = 0;  // post-simulation coefficients
    int64_t maxprecsmem = 0;
    int64_t maxpostcsmem = 0;
    void reset() { *this = memory_totals(); }
};

memory_totals& totals();

}  // namespace mrmgcom1

// In the minimum-memory mode of data jobs: allocates coefficient csno when it waits in its
// scratch copy (freed with its current values there) and reads the copy back (for a WRITE,
// a DISPLAY, a range check or the values of the CVL file, which no compiled statement
// precedes); true when it did so, false (and nothing done) otherwise.
bool mgbringbackcs(int32_t csno, std::string& errmes);
// Frees again a coefficient that mgbringbackcs brought back and nothing has written since,
// so that it waits in its scratch copy again (after a range check or the CVL file's write
// of its values, which no release follows).
void mgputbackcs(int32_t csno, std::string& errmes);

// Before statement thisigno runs: allocates the coefficients it lists that are not
// allocated (in the minimum-memory mode their values come back from the scratch copies).
void mgchmembefig(int32_t thisigno, std::string& errmes);
// After statement thisigno has run, in the memory modes of data jobs: frees the
// coefficients of a DISPLAY, FORMULA, SET or WRITE outside loops that no later statement
// of the pass needs.
void mgchmemaftig(int32_t thisigno, std::string& errmes);
// Every pre-simulation coefficient: allocated when not yet (doalloc), else re-initialised
// through the hook (doinit).
void mgalanpcv2(bool doalloc, bool doinit, std::string& errmes);
void mgalanpc(std::string& errmes);  // mgalanpcv2(true, true)
// Frees every allocated coefficient.
void mgdaac(std::string& errmes);
// Resizes the interpreter's value stacks to the largest pre-simulation set when that is at
// most 100 values.
void mgchmmtog(std::string& errmes);
// Bytes of coefficient csno's array (0 for an unknown type code).
int64_t mgcssizebytes(int32_t csno);
// Recomputes the memory totals from the allocated coefficients.
void mgcsmem(std::string& errmes);
