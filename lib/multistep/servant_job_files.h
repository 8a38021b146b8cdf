// The job file a master writes for each servant before it starts it, and the servant's
// reads of it: the master's Command-file name, the solver's store sizes, the subinterval's
// position and the first-step results of the calculation the servant computes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace servant_job_files {

// The values of a job file other than the results ("MSTS").
struct job_values {
    std::string mastercmffile = std::string(512, ' ');  // "MCMF"
    int32_t lhsnz1 = 0;                                  // "LNZ1"
    std::array<int32_t, 3> mmnz{};                       // "NZBG": mmnz, mmnz1, mmnz2
    bool use48 = false;                                  // "US48"
    int32_t ksint = 0, ksinta = 0;                       // "KSNT"
    double sidone = 0, silen = 0, sitot = 0;             // "SIDN"
    bool cpdoac = false;                                 // "CPDA"
    bool dopostsimpass1 = false;                         // "PSP1"
    bool piv2lh2valid = false;                           // "P2L2"
    // "CNDX": whether the master copied its CND Work file for the servant's step results
    // (debug option 1), and the length of the XAC-retained list there (0 when every retained
    // variable is whole)
    bool cndwk_copied = false;
    int32_t tsxlst = 0;
};

// Master side: the job file of servant kmstsl (1 to 3). "LNZ1" is v.lhsnz1 only when both
// v.use48 and rupiv, else 0. "MSTS" holds rows 1..totrow and slots 1..nsubto+1 of the
// cumulative results (pvinc5 cumcol) for servant 1, of mstsol(., ., kmstsl) for 2 and 3.
// Written under a temporary name beside the file and renamed into place.
void write_job_file(std::string_view file, int32_t kmstsl, int32_t totrow, const job_values& v, bool rupiv,
                    std::string& errmes);

// Servant side: the part of the job file named by action ("cmffile", "psp1", "ksint" or
// "rest") into v; "rest" also reads "MSTS" (totrow x nsubto+1) into pvinc5 cumcol. Every
// size and logical on the file is checked before it is used.
void mgrjsl(std::string_view action, std::string_view file, int32_t totrow, job_values& v, std::string& errmes);

// Master side: the servant's copy of the simulation work file (file, sequential
// unformatted): the exogenous, endogenous and shocked component lists, "SHOC" and the shock
// vector read from the master's work file on swkun after its "SHOC" (after "SHCI" with
// cpdoac, and then "SHCI" with the vector again), and "UVAL" with ulu28. The number of
// shocks read must be tshock. Written under a temporary name and renamed into place.
void write_servant_work_file(int32_t swkun, std::string_view file, bool cpdoac, float ulu28, std::string& errmes);

// Master side: a master file copied to its servant name after the units' pending output is
// written out; the master's unit stays open. A failed copy ends the run naming both files.
void copy_master_file(std::string_view from, std::string_view to, std::string& errmes);

// Master side: the auxiliary statement and table files (axsfil, axtfil without suffix) copied
// to servant_xs and servant_xt (without suffix) with the suffixes of the program, "mg" (kinds
// "axs", "axt") or "pv" ("pvs", "pvt"); any other caller stops.
void copy_auxiliary_files(std::string_view caller, std::string_view axsfil, std::string_view axtfil,
                          std::string_view servant_xs, std::string_view servant_xt, std::string& errmes);

// Master side: the set file (set sizes, element store, subset maps, READ options and long
// names of the run-time model tables; tpstel element names in use), written under a temporary name and renamed. Headers
// of no entries are left out.
void write_set_file(std::string_view file, int32_t tpstel, std::string& errmes);

// Servant side: the set file into the model tables. Each header's count must be the one of
// the servant's own tables (numst, numss, numrd); element positions and subset-map starts
// are checked against the stores read before anything is allocated from them. tpstel
// receives the number of element names read (the run's element store in use).
void mgrssl(std::string_view file, int32_t& tpstel, std::string& errmes);

}  // namespace servant_job_files
