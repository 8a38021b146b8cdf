// Estimates of the memory a run needs, in bytes held in single precision: the coefficient
// and simulation arrays (mgmem1) and the arrays sized by the model description (mgmem2).
// The memory report of the linear-system layer prints them in megabytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mgmemwf {

struct estimates {
    float tmem1 = 0;
    float coeffmem = 0;
    float updatedcoeffmem = 0;
    float formulasmem = 0;
    float variablesmem = 0;
    float updatemem = 0;
    float lusolvememexcmmnz = 0;
    float backsolvemem = 0;
    float extrapmem = 0;
    float unshareabletgmem1 = 0;
    float submatricesmem = 0;
    float mstsolmem = 0;
    float sol1mem = 0;
    float dimmvmem = 0;
    float vnfgamem = 0;
    float tmem2 = 0;
    float coeffmemalloc = 0;         // allocated coefficients and both string stores
    float updatedcoeffmemalloc = 0;  // allocated update arrays
    void reset() { *this = estimates(); }
};

estimates& memory();

}  // namespace mgmemwf

struct mgmem1_args {
    std::string caller = "mg";  // "mg" a generated program, "pv" the interpreter
    bool doshck = false;        // shocks are applied
    bool doeq = false;
    bool doeqmd = false;        // the equation matrix is built
    bool scaleq = false;
    int32_t tlval = 0;
    int32_t xmncol = 0;
    int32_t xmnrow = 0;
    int32_t xmcomp = 0;
    int32_t newterr_dim = 0;
    double xmnrowdouble = 0;
    double xmncoldouble = 0;
    double xmcompdouble = 0;
    // The driver's totals are 64-bit: only the columns and rows have a 32-bit limit.
    int64_t tpucm = 0;   // components of updated coefficients
    int64_t xsmres = 0;  // components of all simulation variables
    int32_t xbncol = 0;  // components of endogenous and backsolved variables
    int64_t xrcow = 0;
    int32_t xmcndr = 0;  // not used
    int32_t mmsbt = 0;
    int32_t nsint = 1;
    bool autacc = false;
    int32_t nmstsl = 1;
};
void mgmem1(const mgmem1_args& a, std::string& errmes);

struct mgmem2_args {
    std::string caller = "mg";
    bool doeq = false;
    bool pgdsim = false;
    int32_t tcsmvc = 0, xnumig = 0, xcsrig = 0, xnumst = 0, xnumss = 0, numcs = 0, ncsstn = 0, xnumwr = 0;
    int32_t numrd = 0, xnumfl = 0, numvc = 0, nvcstn = 0, numeq = 0, neqstn = 0, numcvc = 0, numbvc = 0;
    int32_t xcvcsn = 0, xbvcsn = 0;
    int32_t dmmtog = 0, mxpvrs = 0, mxpvis = 0, mxpvlg = 0, mxpvop = 0, mxpvin = 0, mxpvrc = 0, mxpvic = 0;
};
void mgmem2(const mgmem2_args& a, std::string& errmes);
