// The equations of a step, once their submatrix routines have appended the step's nonzeros to
// the store (mgeqb): counts checked, the levels information header, the store gathered into
// memory, the Equations file at the first step or else the column sort, the CPU line and the
// Newton report, then the solve on one of the two roads.
#pragma once

#include <cstdint>
#include <string>

namespace stepsolve {

struct mgeqb_arguments {
    std::string caller = "mg";
    std::string newtan = " ";
    int32_t newtcn = 0;
    bool use48 = true;
    std::string ssl = " ";
    int32_t kstepa = 1, npassa = 1, ksinta = 1;
    bool autacc = false;
    double sidone = 0.0, silen = 1.0;
    bool scaleq = false, rustp1 = false, rhonew = false;
    int32_t strhnz = 0;
    bool svef = false;    // an Equations file is saved
    bool usenwt = false;  // Newton's method is in use
    bool pgdocp = false, cpdoac = false, cpalsc = false;  // all three: no VCLE header
    bool ludecomposetranspose = false;
    bool extras = false;  // not used
    int32_t lhsnz1 = 0;
    float prevas = 0.0f;
    std::string keepaddingrupivcmffile = "   ";
    std::string modifypivotinfocmffile = "     ";
    bool likeserv1 = false, likeserv2 = false;
    std::string prognv;  // program name and version (70 characters)
    std::string model, modid;  // the model's name and identifier, and its version, for the Equations file
    int32_t vers = 0;
    std::string errmes = std::string(70, ' ');
};

}  // namespace stepsolve

void mgeqb(stepsolve::mgeqb_arguments& a);
