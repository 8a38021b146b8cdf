// The run options of a generated program: chosen on its options screen (mgcop) or taken
// from the option statements of its Command file (mgopcf). The driver holds one set of
// settings and hands it to both.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cmdfile/kvcm.h"

namespace program_options {

struct settings {
    // Options screen only.
    bool ascpv = true;
    bool scpvoc = false;
    bool iscmdf = false;  // inputs come from the Command file
    int32_t cmdfun = 0;   // its unit; 0 when none was opened
    bool svslx = false;   // select the variables reported on the accuracy file
    int32_t nsint = 1;    // number of subintervals
    bool svef = false;
    bool kptlog = false;  // keep the temporary log

    // Both.
    int32_t reqf = 0;      // required figures of accuracy
    bool kzc1 = false;     // keep zero coefficients on step 1
    bool kzc2 = false;     // keep zero coefficients on steps 2, 3 ...
    bool rcpu = true;      // report CPU times
    bool rupiv = true;     // reuse pivots
    bool itref = true;     // iterative refinement of solutions
    int32_t dsppw = 132;   // display-file width
    int32_t dsppl = 58;    // display-file length
    int32_t dspdec = 6;    // figures after the decimal point in display files
    bool dsalls = false;   // displays at all steps
    bool wtalls = false;   // displays and terminal writes at all steps
    std::string wtmo = "row";  // order of terminal writes, "col" or "row"
    bool wrnens = true;    // warn how well the equations are solved
    bool dspanp = false;   // new display page for each coefficient
    bool dspoim = false;   // suppress "Identical" row messages in displays
    bool d1drow = true;    // one-dimensional arrays displayed as rows
    bool neltx = false;    // no element labels on text files
    bool tneq = false;     // do no equations
    bool tnds = false;     // do no displays
    bool tnwr = false;     // do no writes
    bool tnud = false;     // skip the final updates
    bool tnsm = false;     // do no simulation
    char ceaa = ' ';       // echo all activity: blank not chosen, "y", "n"
    bool use48 = true;     // LU48 rather than LU28
    bool tlogop = true;    // a temporary log is open
    bool tnas = false;     // do no assertions
    bool usenwt = false;   // use Newton's method
    bool suvfi = false;    // save updated formula(initial) data

    // Command file only.
    bool nwtyes = false;   // Newton's method requested
    bool nwtask = false;   // Newton's method asked for
    char tssl = 'n';       // "SSL =" letter a, l or n
    char tsup = 'n';       // "SUP =" letter a, l or n
    bool dolev = true;     // levels results on the Solution file
    bool wrcli = false;    // closure information file
    std::string clifil = std::string(512, ' ');
    bool wrsvi = false;    // SVI file
    std::string svifil = std::string(512, ' ');
    bool wrcdi = false;    // condensation information file
    std::string cdifil = std::string(512, ' ');
    bool randst = true;    // seed the random numbers from a random source
    bool sertab = true;    // check set elements read with the model compiler's syntax
    bool cpalsc = true;    // complementarities: do the approximate run
    bool cprpsc = true;    // report state changes (only echoed)
    int32_t cpstar = -1;   // Euler steps of the approximate run (-1: not given)
    bool cprsar = true;    // redo steps when a state changes
    float cpslmf = 0.005f; // smallest fraction of a redone step
    bool cpsbef = true;    // state/bound errors are fatal
    bool cpskac = false;   // skip the accurate run
    bool autshk = true;    // apply automatic shocks
    bool stsgse = false;   // solve modified equations when structurally singular
    bool offer_csshm = true;  // in: coefficient storage may share memory
    char cpapproxassubtotset = ' ';  // approximate solution as subtotal: "f", "l", "n", blank
    bool cpsubtotonapprox = true;    // subtotals on the approximate run
    bool ludecomposetranspose = false;
    bool nopostsimprocessing = false;
    bool ismastersetcommandline = false;     // in
    int32_t numberslavessetcommandline = 0;  // in
    // Blank until the Command file names one: the classic road then chooses for itself.
    std::string keepaddingrupivcmffile = "   ";    // "yes" or "no"
    std::string modifypivotinfocmffile = "     ";  // "no", "above" or "yes"
};

}  // namespace program_options

// The option statements of the Command file (after it is stored), in their fixed order:
// each statement found becomes its setting and prints its confirmation; the log file
// named here is opened and takes over the temporary log. caller "mg" or "pv".
void mgopcf(std::string_view caller, program_options::settings& s, kvcm::statement_store& store,
            std::string_view prognv, std::string& errmes);

// The options of a generated program, before the Command file is read: with "-cmf" (or the
// option CMF) the Command file is opened and the routine returns; otherwise the options
// screen. prognv is the program's name-and-version text; debg the debug switches.
void mgcop(std::string_view caller, program_options::settings& s, std::string_view prognv,
           std::span<int32_t> debg, std::string& errmes);
