// The plan of one pass over the model's statements (mgrftd): which statements the pass
// carries out (doig "y") and which coefficients' values it needs (cscalc "y"). The plan
// starts from what the pass must deliver (displays, writes, assertions, the coefficients
// of equations, updates, range tests and levels) and walks the statements backwards to
// the READs and FORMULAs that compute them, so a pass computes only what it uses.
//
// Tables read from mrmgcom1::vars(): the statements (igtp, ncsrig, csrig, igpostsim,
// igtbn), the LOOP records, the formulas (fmhasras, fmhasrandom), the coefficients
// (csnud, csmpdm, csmpcd, csmptp, csow, cspostsim), the variables (smnd, ncsmvc, csmvc,
// vclev) and the WRITEs (wrvltp, wrtabletype, numcvwritetable, cvwritetable); written:
// doig (1..numig) and cscalc (1..numcs). mgbas1 gives homotypetocheck and doasch.
#pragma once

#include <cstdint>
#include <string>

namespace statement_plan {

// The run's switches for one pass, as the driver passes them.
struct request {
    bool doalli = false;  // debug: carry out every statement whose coefficient nothing needs
    int32_t axtun = 0;    // the table file, for the range-tested coefficients ("CSRC")
    bool inrtst = false;  // initial values are range-tested
    int32_t kstep = 1;    // step, multi-step calculation and subinterval of the pass
    int32_t kmstsl = 1;
    int32_t ksint = 1;
    bool dowr = false;    // the run does WRITEs, DISPLAYs and ASSERTIONs
    bool dods = false;
    bool doas = false;
    bool wtalls = false;  // WRITEs and DISPLAYs at every step, not only in the first pass
    bool dsalls = false;
    bool pgdsim = false;  // the program simulates
    bool doeq = false;    // the equations are built
    int32_t numigo = 0;   // the model's own statements; later ones come from the Command file
    bool dodso = false;   // the model's own DISPLAYs, WRITEs and ASSERTIONs are done
    bool dowro = false;
    bool doaso = false;
    bool alluc1 = false;  // coefficient files: the updated coefficients (not post-simulation)
    bool alluc2 = false;  // coefficient files: all of them
    int32_t numucs = 0;   // the model's own coefficients (above it the system's)
    bool slcasc = false;  // coefficient files take every coefficient
    bool dolev = false;   // levels results are wanted

    // Which pass runs.
    bool prelim = false;  // the preliminary pass (sets and subsets only)
    bool dopre = false;   // the run has a preliminary pass
    bool postsimpass1 = false;
    bool postsimpass2 = false;
    bool postsimpass3 = false;
    bool cpdoac = false;              // a complementarity model's accurate run ...
    bool cpfstpasdoneaccrun = false;  // ... whose first pass is done
};

}  // namespace statement_plan

// Fills doig and cscalc for the pass. Faults of the tables end the run (internal error).
void mgrftd(const statement_plan::request& r, std::string& errmes);
