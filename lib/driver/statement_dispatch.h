// The READ, WRITE and DISPLAY statements of the model run by number (mgdorwd): whether the
// statement runs in this pass, what it moves (a coefficient, a variable, one set, all sets,
// a set mapping, a TABLE), where to (header-array, text or GAMS file, Display file,
// terminal), the file opened when needed, the echo, and the hand-off to the READ/WRITE
// services of lib/rwd. It sits in the driver because it also calls the SET/SUBSET layer and
// the multi-step control, both above lib/rwd.
#pragma once

#include <cstdint>
#include <string>

#include "runfiles/data_files.h"

namespace mgrun1 {

// What the dispatcher reads of the driver's run state besides the run counters
// (mgrun1::counters()), the pass flags (pvinc1::run(), psimmod1::vars()) and the options
// blocks (mgchel, mgdebg, mgbas1::modes()) and the units and file versions of the pass
// (data_files::run_units(), where the logical file open on each unit is kept so that
// consecutive statements on one file share one opening): the pass facts. The driver sets
// them.
struct dispatch_state {
    int32_t dspun = 0;             // the Display file
    int32_t rdtun = 0;             // the file that keeps what was typed in the preliminary pass
    std::string wtmo = "row";      // layout of terminal writes, 3 characters
    bool neltx = false;            // no element labels on text files
    bool calc1 = false;            // the first pass of the first calculation runs
    bool echo1 = false;            // statements echo their progress in this pass
    bool pgdowr = true;            // writes are done in this run ("Do no writes" clears it)
    bool postsimpass3 = false;     // third post-simulation pass runs
    // Complementarity runs.
    bool cpdoap = false;              // the approximate run is on
    bool cpdoac = false;              // the accurate run is on ...
    bool cpfstpasdoneaccrun = false;  // ... and its first pass is done
    int32_t cpskac = 0;               // 1: the accurate run is skipped
    void reset() { *this = dispatch_state(); }
};

dispatch_state& dispatch();

}  // namespace mgrun1

// Runs READ, WRITE or DISPLAY statement ignopassedin when it is due in this pass. A number
// above numig is statement ignopassedin - numig brought forward (its coefficient memory is
// then kept); a negative one writes the updated values of WRITE -ignopassedin. Fatal
// conditions end the run, and so does an error a callee hands back (sequencers never test errmes).
void mgdorwd(int32_t ignopassedin, std::string& errmes);
