// A small condensed system for the closure tests, written into the run-time model tables.
//
// Sets: 1 WARE (bolt, nail, gear), 2 ZONE (east, west), 3 PICK (gear, bolt: a subset of
// WARE by SUBSET statement 1, its elements in another order than in WARE), 4 VOID (empty),
// 5 HOUR (intertemporal h1, h2: subset of ZONE-sized intertemporal set 6 STEP by statement
// 2, offset 1).
// Condensed variables (columns): 1 xflow(WARE,ZONE) 1-6, 2 pzone(ZONE) 7-8, 3 gdpx 9
// (levels name GDPL), 4 hole(VOID) none, 5 tstep(STEP) 10-12.
#pragma once

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/solution_storage.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace closure_model {

inline std::string name12(const std::string& s) { return fixed::make(s, 12); }

inline void fill() {
    auto& m = mrmgcom1::vars();
    m.numst = 6;
    m.mmnst = 6;
    m.stnam = {name12("WARE"), name12("ZONE"), name12("PICK"), name12("VOID"), name12("HOUR"), name12("STEP")};
    m.ssz = {3, 2, 2, 0, 2, 3};
    m.stadd = {1, 4, 6, 8, 8, 10};
    m.sttp = {"n", "n", "n", "n", "i", "i"};
    m.stelst = {"k", "k", "k", "k", "k", "k"};
    pvinc3::vars().stel = {name12("bolt"), name12("nail"), name12("gear"), name12("east"),
                           name12("west"), name12("gear"), name12("bolt"), name12("h1"),
                           name12("h2"),   name12("s0"),   name12("s1"),   name12("s2")};
    m.numss = 2;
    m.mmnss = 2;
    m.ssltsn = {3, 5};
    m.ssbgsn = {1, 6};
    m.sspostsim = {"n", "n"};
    m.ssmpst = {1, 3, 3};
    m.ssios = {0, 1};
    auto& maps = pvinc6::vars();
    maps.ssmp = {3, 1};
    maps.nssmp = 2;
    maps.dssmp = 2;
    program_hooks::vars().mrsssp = [](int32_t, std::string& ch, std::string&) { ch = "n"; };

    auto& c = pvinc1::vars();
    c.numcvc = 5;
    c.mmncvc = 5;
    c.cvcnam = {fixed::make("xflow", 15), fixed::make("pzone", 15), fixed::make("gdpx", 15), fixed::make("hole", 15),
                fixed::make("tstep", 15)};
    c.cvclvn = {name12(""), name12(""), name12("GDPL"), name12(""), name12("")};
    c.cvcncp = {6, 2, 1, 0, 3};
    c.cvcnin = {2, 1, 0, 1, 1};
    c.cvcstn = {1, 2, 2, 4, 6};
    c.dcvcsn = 5;
    c.colbfc = {0, 6, 8, 9, 9};
}

constexpr int32_t columns = 12;

// The rest of the tables that the closure set-up reads: the model's variables (the five
// condensed ones and a backsolved "shade"(WARE)), the levels coefficient GDPL of gdpx, and
// the closure's capacities. The argument sets and levels names of the condensed variables
// are left blank for the set-up to fill.
inline void fill_setup_tables() {
    fill();
    auto& m = mrmgcom1::vars();
    m.numvc = 6;
    m.mmnvc = 6;
    m.vcnam = {fixed::make("xflow", 15), fixed::make("pzone", 15), fixed::make("gdpx", 15),
               fixed::make("hole", 15),  fixed::make("tstep", 15), fixed::make("shade", 15)};
    m.vcstat = {"c", "c", "c", "c", "c", "b"};
    m.vcnind = {2, 1, 0, 1, 1, 1};
    m.vcstn = {1, 2, 2, 4, 6, 1};
    m.numcs = 2;
    m.csnam = {name12("WEIGHT"), name12("GDPL")};
    m.csdif = {0, 3};
    auto& c = pvinc1::vars();
    c.cvcnin = {0, 0, 0, 0, 0};
    c.cvcstn = {0, 0, 0, 0, 0};
    c.cvclvn = {name12(""), name12(""), name12(""), name12(""), name12("")};
    c.excmp = {0, 0, 0, 0, 0};
    c.endcmp = {0, 0, 0, 0, 0};
    c.numbvc = 6;
    c.mmnbvc = 6;
    c.bvclvn = {name12(""), name12(""), name12(""), name12(""), name12(""), name12("")};
    auto& p = pvinc5::sol();
    p.mmlist = columns;
    p.mmcomp = columns;
    p.mmncol = columns;
    p.exlst.assign(columns, 0);
    p.endlst.assign(columns, 0);
    p.sbset1.assign(columns, " ");
}

}  // namespace closure_model
