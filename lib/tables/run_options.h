// Run options of a generated program that the Command-file options and the start-up write,
// and the memory-sharing switches.
#pragma once

#include <cstdint>
#include <string>

namespace mgbas1 {

// The run-wide variables of module `mgbas1` that the run's subsystems set and read. Its other
// run-wide groups live with the layer that owns them: the Command-file parameters in cmdfile
// (`mgbas1::cmf()`), the memory modes of data jobs in the driver (`mgbas1::modes()`), the
// assertion counts and file in statements (`mgbas1::assertions()`), the scratch directory in
// files (`run_files::vars().progscratchdir`).
struct variables {
    std::string doasch = "y";           // assertions: "y" check and stop, "w" warn, "n" ignore
    std::string homotypetocheck = " ";  // "r" real, "n" nominal, blank none
    std::string autohomosimtodo = " ";  // "r" real, "n" nominal, else none
    float maxresidratwholesim = 0.0f;   // homogeneity residual ratios over the whole simulation
    float maxresidrat1wholesim = 0.0f;
    float maxresidrat2wholesim = 0.0f;
    float maxresidrat3wholesim = 0.0f;
    bool ismgprog = false;              // a generated program (not the interpreter)
    bool ispravol = false;              // the interpreting simulator
    bool usedoublec = false;            // the interpreter keeps real coefficients in double precision
    bool usedoubleu = false;            // ... update changes in double precision
    bool usedoublev = false;            // ... variables in double precision

    // Accuracy settings given on the command line (-minvface= ...), each with its "set" flag.
    int32_t minvfaceintcommandline = 0;
    bool minvfacesetcommandline = false;
    int32_t mindfaceintcommandline = 0;
    bool mindfacesetcommandline = false;
    int32_t minoallvfaceintcommandline = 0;
    bool minoallvfacesetcommandline = false;
    int32_t minoalldfaceintcommandline = 0;
    bool minoalldfacesetcommandline = false;

    // The run's files, 512 characters each (the Command file given is `mgbas1::cmf().origcmfname`).
    std::string axsfil = std::string(512, ' ');  // auxiliary statement file
    std::string axtfil = std::string(512, ' ');  // auxiliary table file
    std::string mirfilename = std::string(512, ' ');
    std::string mirtastifilename = std::string(512, ' ');
    std::string bcvfil = std::string(512, ' ');
    std::string cwkfil = std::string(512, ' ');
    std::string dspfil = std::string(512, ' ');
    std::string dwkfil = std::string(512, ' ');
    std::string ensfil = std::string(512, ' ');
    std::string eqsfil = std::string(512, ' ');
    std::string ewkfil = std::string(512, ' ');
    std::string iwkfil = std::string(512, ' ');
    std::string pnsfil = std::string(512, ' ');
    std::string pwkfil = std::string(512, ' ');
    std::string slnfil = std::string(512, ' ');
    std::string swkfil = std::string(512, ' ');
    std::string uwfil = std::string(512, ' ');
    void reset();
};

variables& vars();

// The model's description files as a message names them to the user who must mend them: the
// quoted name of the pair without its suffixes.
std::string description_files();

}  // namespace mgbas1

namespace mgmemwf {

struct variables {
    bool csshm = false;  // coefficient storage shares memory
    bool nzshm = false;  // the left-hand-side nonzero store shares memory
    bool udcshm = false;  // low memory: updated coefficient values
    bool vcshm = false;   // low memory: variable solutions
    std::string cndwkfil = std::string(512, ' ');  // CND Work file: per-step solutions, retained list CMND
    bool iscndwkfil = false;
    // The memory work files of a low-memory simulation: used, name, open, unit.
    bool usefgawk = false, usemvwk = false, usesol1wk = false, usemstsolwk = false, usesimwk = false;
    std::string fgawkfil = std::string(512, ' ');
    std::string mvwkfil = std::string(512, ' ');
    std::string sol1wkfil = std::string(512, ' ');
    std::string mstsolwkfil = std::string(512, ' ');
    std::string simwkfil = std::string(512, ' ');
    bool fgawkop = false, mvwkop = false, sol1wkop = false, mstsolwkop = false, simwkop = false;
    int32_t fgawkun = 0, mvwkun = 0, sol1wkun = 0, mstsolwkun = 0, simwkun = 0;
    void reset();
};

variables& vars();

}  // namespace mgmemwf
