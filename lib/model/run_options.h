// Run options of a generated program that the Command-file options and the start-up write,
// and the memory-sharing switches.
#pragma once

#include <string>

namespace mgbas1 {

struct variables {
    std::string doasch = "y";           // assertions: "y" check and stop, "w" warn, "n" ignore
    std::string homotypetocheck = " ";  // "r" real, "n" nominal, blank none
    std::string autohomosimtodo = " ";  // "r" real, "n" nominal, else none
    bool ismgprog = false;              // a generated program (not the interpreter)
    bool usedoublec = false;            // the interpreter keeps real coefficients in double precision
    std::string mirfilename = std::string(512, ' ');
    std::string mirtastifilename = std::string(512, ' ');
    void reset();
};

variables& vars();

}  // namespace mgbas1

namespace mgmemwf {

struct variables {
    bool csshm = false;  // coefficient storage shares memory
    bool nzshm = false;  // the left-hand-side nonzero store shares memory
    std::string cndwkfil = std::string(512, ' ');  // CND Work file: per-step solutions, retained list CMND
    void reset();
};

variables& vars();

}  // namespace mgmemwf
