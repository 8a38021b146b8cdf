// The walk over all complementarities for one action (mgcpsc): each complementarity's values
// before and after gathered and handed to mgcps1, the closure and shocks recorded at the first
// step and rebuilt for the accurate run, the first-step closure check, the headings, the SLC
// headers and file, and what a failed check means for the run. What it reads of the run's
// coefficients, files and names comes through run_access, which the driver implements.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "complementarity/levels_lookup.h"

namespace complementarity {

// The SLC file's header of one complementarity ("end").
struct slc_header {
    std::string name;       // "C001" ...
    std::string longname;   // 70 characters
    std::string coefficient;  // 12 characters
    std::vector<int32_t> sets;                // argument-set numbers of the expression
    std::vector<int32_t> sizes;               // their sizes, then the $CPINFO size
    std::vector<std::string> cpinfo;          // the $CPINFO element names
    std::vector<float> values;                // the state table
};

class run_access {
public:
    virtual ~run_access() = default;
    // The argument-set numbers of a coefficient (csstn) and a set's size (ssz).
    virtual std::vector<int32_t> argument_sets(int32_t csno) = 0;
    virtual int32_t set_size(int32_t set) = 0;
    // Current or updated values of a coefficient, widened to double.
    virtual std::vector<double> coefficient_values(int32_t csno, bool updated) = 0;
    // The positions (from 1) in coefficient csno of the components of the complementarity over
    // the argument sets of over_csno (the first argument fastest); argok false when an argument
    // does not fit; isinc true when the positions increase.
    virtual void component_positions(int32_t csno, int32_t over_csno, std::vector<int32_t>& positions, bool& argok,
                                     bool& isinc) = 0;
    // The part of a component's name after its variable's name, for condensed variable cvn.
    virtual std::string component_args(int32_t cvn, int32_t component) = 0;
    // The manual reference of a message.
    virtual void manual_reference(std::string_view id, std::string_view older) = 0;
    // "acc": the accurate run's shock values written again after header SHCI of the
    // simulation work file.
    virtual void rewrite_shocks(std::span<const float> shock) = 0;
    // "end": one header on the SLC file; the file closed, deleted or kept.
    virtual void write_slc_header(const slc_header& h) = 0;
    virtual void close_slc(bool delete_it) = 0;
};

// The model's tables (1-based numbers stored from index 0) and the run's closure and shock
// lists, which "acc" rewrites.
struct frame_tables {
    int32_t numcp = 0;
    std::span<const std::array<int32_t, 11>> cpint;
    std::span<const std::string> cpchar;
    std::span<const float> cpeactol, cpbactol;
    std::string_view vcstat;                 // per variable
    std::span<const int32_t> csdif;          // per coefficient
    std::span<const std::string> csnam;      // per coefficient
    std::span<const int32_t> cvcncp, colbfc; // per condensed variable
    std::string_view cvctp;                  // per condensed variable: 'p' percentage change
    std::span<const std::string> cvcnam;
    levels_layout levels;                    // the packed pre-simulation levels
    std::span<const float> prelev;
    // The closure and shocks.
    std::vector<int32_t> excmp, endcmp, shcomp, exlst, endlst, shlst;
    int32_t texlst = 0, tndlst = 0, tshlst = 0;
    std::vector<float> shock;
    std::string xnenv, shenv;                // one letter per column, kept between calls
};

struct frame_call {
    int32_t kstep = 1, ksint = 1, nsint = 1;
    bool pgdocp = true, autacc = false, pgdocpsim = true, wrslc = false, cpalsc = true;
    bool delnewslc = false;  // the new SLC file is deleted at the end
    bool cpsiok = true;      // out: false when the subinterval must be redone
};

void mgcpsc(std::string_view action_word, frame_call& c, frame_tables& t, run_access& run, std::string& errmes);

}  // namespace complementarity
