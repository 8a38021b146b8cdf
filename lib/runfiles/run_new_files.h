// The run's own new files and the settings read with them, once before the first pass
// (mgondf). Built: the part a run without simulation takes (units, range test of initial
// values, model identity, CVL file, Display file, RDT file, Assert Fail file, step dump) and, for a
// simulation, the method, step, subinterval, accuracy, range-test, Newton and Runge-Kutta
// statements (simulation_settings, rk_settings). The files of a simulation (Solution,
// Equations, coefficient-value and work files) are opened by their own routines
// (solution_file, work_files, coefficient_files).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/file_conflicts.h"

namespace run_new_files {

// The files mgondf creates for a Command-file run that is not a servant's, each described with
// the statement that names it.
struct new_files {
    std::vector<file_conflicts::use> uses;
    std::string solution;  // the Solution file's name, empty without one
    std::string after;     // how the files named from its root are named ("named after the Solution file (...)")
};

// The program's own command-line words that replace a simulation's statements.
struct command_line {
    bool numsubintsetcommandline = false;  // -si=
    int32_t numsubintcommandline = 0;
    bool solutionmethodsetcommandline = false;  // -meth=
    std::string solutionmethodcommandline = std::string(6, ' ');
    bool automaticaccuracysetcommandline = false;  // -aa
    bool autaccpercentsetcommandline = false;      // -ap=
    float autaccpercentcommandline = 0.0f;
    bool autaccfiguressetcommandline = false;  // -af=
    int32_t autaccfigurescommandline = 0;
    bool autacccriterionsetcommandline = false;  // -ac=
    std::string autacccriterioncommandline = std::string(10, ' ');
    bool stepssetcommandline = false;  // -steps=
    std::string stepscommandline = std::string(40, ' ');
    bool multistepcalcssetcommandline = false;  // -msc=
    std::string multistepcalcscommandline = std::string(6, ' ');
};

struct settings {
    // In.
    bool pgdoeq = false;  // the program has equations (cleared when no Equations file is needed)
    bool pgdods = false;  // the program writes a Display file
    bool pgdsim = false;  // the run simulates
    bool pgdms = false;   // the program can do simulations that update its data
    bool iscmdf = false;  // inputs come from a Command file
    bool autacc = false;  // automatic accuracy
    bool isslave = false; // a servant run
    bool usenwt = false;  // Newton's method
    std::string prognv = std::string(70, ' ');
    int32_t dsppw = 132;  // Display page width
    // Called once the settings are read and before the first file is created, with the files
    // this step will create: the caller checks every name the run will write against the others
    // and against the files it reads.
    std::function<void(const new_files&)> before_first_file;
    // Out.
    bool svef = false;     // a new Equations file is saved
    bool usoebc = false;   // existing Equations and BCV files are used
    std::string inrtst = "w";  // range test of initial values: "y", "n", "w"
    std::string udrtst = "w";  // range test of updated values
    std::string model = std::string(8, ' ');
    int32_t vers = 1;
    std::string modid = std::string(60, ' ');
    int32_t dspun = 0;     // Display file
    bool dspop = false;
    int32_t ldspf = 1;     // working length of the Display file name
    int32_t lslnf = 1;     // working length of the Solution file name
    int32_t leqsf = 1;     // working length of the Equations file name
    int32_t lbcvf = 1;     // working length of the existing SLC file name
    int32_t rdtun = 0;     // file of stored terminal answers
    bool rdtop = false;
    bool assertfailopen = false;
    bool wrcvl = false;    // a CVL file was asked for

    // A simulation's method and steps. In: the step counts and subintervals of a run
    // without a Command file; out: the settled values.
    command_line cl;
    std::string method = std::string(6, ' ');  // "euler", "midpt", "gragg", "RK", "path"
    int32_t dmstsl = 3;                   // declared number of multi-step calculations
    int32_t nmstsl = 1;                   // calculations done, 1 to dmstsl
    std::vector<int32_t> mstsl = {0, 0, 0};  // step count of each calculation (dmstsl of them)
    bool extrap = false;                  // the calculations are extrapolated (nmstsl not 1)
    int32_t nsint = 1;                    // subintervals
    // Accuracy (out).
    int32_t accfig = 4;       // agreeing figures required
    float accpc = 80.0f;      // percentage of values that must reach them
    std::string acctst = "d"; // what is tested: "d" data, "s" solution, "b" both
    float minsil = 1.0e-6f;   // minimum subinterval length
    std::string minsfl = "s"; // when it fails: "s" stop, "c" continue
    bool scaleq = false;      // the equations are scaled before solving

    // Coefficient-value files (out): SLC before, UDC after, AVC averaged over the simulation;
    // CVL of a run without simulation.
    bool udcsetcommandline = false;  // in: "-udc"
    bool doslc = false;
    std::string slcfil = std::string(512, ' ');
    bool wrudc = false;
    int32_t udcun = 0;
    std::string udcfil = std::string(512, ' ');
    bool wravc = false;
    int32_t avcun = 0;
    std::string avcfil = std::string(512, ' ');
    std::string cvlfil = std::string(512, ' ');

    // Work files (in).
    bool ndewk = false;   // keep the Equations work file
    bool wrsvi = false;   // an SVI file is written
    int32_t nsubto = 0;   // subtotals
    bool pgdocp = false;  // the model has complementarities
    bool cpskac = false;  // "complementarity do_acc_run = no ;"
    int32_t cstsun = 0;   // out: the Current Step Subtotals work file of complementarities
    bool cstsop = false;

    int32_t& steps(int32_t k) { return mstsl.at(static_cast<std::size_t>(k - 1)); }
    int32_t steps(int32_t k) const { return mstsl.at(static_cast<std::size_t>(k - 1)); }
};

}  // namespace run_new_files

void mgondf(run_new_files::settings& s, std::string& errmes);
