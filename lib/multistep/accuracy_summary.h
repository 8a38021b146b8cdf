// The accuracy summary of a set of extrapolated results: how many fell under each accuracy
// code with the fewest figures seen for it, and how many agree to each number of figures;
// optionally the table of what the codes mean, and the lines kept for the Solution file's
// accuracy summaries (kvaccsum).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writes in output mode actch ('t' terminal and log, 'b' those and unit actun). sum and
// minf hold codes 1..mmres at 0..mmres-1, npfig and lnpfig figures 0..mmfig; code (18
// entries) receives the abbreviations on every call. wrcm writes the code meanings straight
// to actun; wrsum the table and the figures of npfig; writelevelsvaraccsum the figures of
// the levels results (lnpfig). formaccsumstrings keeps the lines as formaccsumtype says:
// "v"/"d" the variables'/data's summary of a subinterval, "ov"/"od" the overall ones.
void mgwexs(char actch, int32_t actun, int32_t machf, bool wrcm, bool wrsum, int32_t mmres,
            std::span<const int32_t> sum, std::span<const int32_t> minf, std::span<std::string> code, int32_t mmfig,
            std::span<const int32_t> npfig, bool writelevelsvaraccsum, std::span<const int32_t> lnpfig,
            bool formaccsumstrings, std::string_view formaccsumtype, std::string& errmes);

namespace multistep {

// Where the XAC-retained component list lives: the CND Work file and whether it holds SLXR.
struct retained_list_file {
    bool iscndwkfil = false;
    bool slxoncndwk = false;
    std::string_view cndwkfil;
};

}  // namespace multistep

// The overall accuracy summaries at the end of a run of several subintervals (does nothing
// unless nmstsl is 3): the variables' from the records vnfga(1..dvnfga) of the retained
// components of the numbvc result variables (bvcncp their sizes, the retained list of tsxlst
// entries on the CND Work file), the data's from pvinc5 datnfga; each followed by its face
// number and kept in the kvaccsum tables ("ov", then "od"). To the XAC file too when slxop.
// mmres must be 18 and mmfig 20.
void mgwoas(int32_t slxun, bool slxop, int32_t nmstsl, bool autacc, int32_t nsint, int32_t mmnbvc, int32_t numbvc,
            std::span<const int32_t> bvcncp, int32_t tsxlst, int32_t dvnfga, std::span<const std::string> vnfga,
            int32_t mmres, int32_t mmfig, const multistep::retained_list_file& list, std::string& errmes);
