// A small model for the layout of the condensed system, written into the run-time model tables.
//
// Sets: 1 PORT (3), 2 CROP (2), 3 VOID (0), 4 LATE (2, post-simulation), 5 WIDE (181).
// Variables: 1 haul(PORT,CROP) "c"; 2 tariff(CROP) "b"; 3 level "c"; 4 ghost(PORT) "c" but
// without components in this program; 5 spare(PORT) "B"; 6 yield(CROP) "c".
// Equations: 1 e_haul(PORT,CROP) "c"; 2 e_tariff(CROP) "b"; 3 e_level "c"; 4 e_yield(CROP) "c".
// Coefficients: 1 PRICE(PORT,CROP) real, kept and updated; 2 COUNT(PORT) integer, kept;
// 3 LABEL string of 8 characters, kept; 4 BULK(WIDE) real, updated only; 5 AFTER(LATE) real,
// post-simulation, kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "tables/mrmgcom1.h"

namespace layout_model {

inline void fill_sets() {
    auto& m = mrmgcom1::vars();
    m.numst = m.mmnst = 5;
    m.stnam = {fixed::make("PORT", 12), fixed::make("CROP", 12), fixed::make("VOID", 12), fixed::make("LATE", 12),
               fixed::make("WIDE", 12)};
    m.ssz = {3, 2, 0, 2, 181};
    m.stpostsim = {"n", "n", "n", "y", "n"};
}

inline void fill_variables() {
    auto& m = mrmgcom1::vars();
    m.numvc = m.mmnvc = 6;
    m.vcnam = {fixed::make("haul", 15),  fixed::make("tariff", 15), fixed::make("level", 15),
               fixed::make("ghost", 15), fixed::make("spare", 15),  fixed::make("yield", 15)};
    m.vcnind = {2, 1, 0, 1, 1, 1};
    m.vcstn = {1, 2, 2, 1, 1, 2};
    m.vcstnp = {1, 3, 4, 4, 5, 6};
    m.nvcstn = m.dvcstn = 6;
    m.vcstat = {"c", "b", "c", "c", "B", "c"};
    m.vcpgch = {"y", "y", "y", "n", "y", "y"};
    m.vclb = {fixed::make("hauled by port and crop", 80), fixed::make("tariff on a crop", 80),
              fixed::make("overall level", 80), fixed::make("nothing here", 80), fixed::make("spare room", 80),
              fixed::make("yield of a crop", 80)};
    m.vcvpqtype = {"q", "p", "v", "u", "n", "q"};
    m.ncp.assign(6, -9);
    m.colbf.assign(6, -9);
    m.vcwkst.assign(7, -9);
}

inline void fill_equations() {
    auto& m = mrmgcom1::vars();
    m.numeq = m.mmneq = 4;
    m.eqnam = {fixed::make("e_haul", 20), fixed::make("e_tariff", 20), fixed::make("e_level", 20),
               fixed::make("e_yield", 20)};
    m.eqlb = {fixed::make("hauls add up", 80), fixed::make("tariff rule", 80), fixed::make("level rule", 80),
              fixed::make("yield rule", 80)};
    m.eqnind = {2, 1, 0, 1};
    m.eqstn = {1, 2, 2, 2};
    m.eqstnp = {1, 3, 4, 4};
    m.neqstn = m.deqstn = 4;
    m.eqstat = {"c", "b", "c", "c"};
    m.eqpgch = {"y", "y", "y", "y"};
    m.neq.assign(4, -9);
    m.rowbf.assign(4, -9);
}

inline void fill_coefficients() {
    auto& m = mrmgcom1::vars();
    m.numcs = m.mmncs = 5;
    m.csnam = {fixed::make("PRICE", 12), fixed::make("COUNT", 12), fixed::make("LABEL", 12), fixed::make("BULK", 12),
               fixed::make("AFTER", 12)};
    m.csnind = {2, 1, 0, 1, 1};
    m.csstn = {1, 2, 1, 5, 4};
    m.csstnp = {1, 3, 4, 4, 5};
    m.ncsstn = m.dcsstn = 5;
    m.cstp = {"r", "i", "s", "r", "r"};
    m.cschlen = {0, 0, 8, 0, 0};
    m.cssmch = {"y", "y", "y", "n", "y"};
    m.csiufm = {"y", "n", "n", "y", "n"};
    m.cspostsim = {"n", "n", "n", "n", "y"};
    m.dwkpos.assign(5, -9);
}

inline void fill() {
    fill_sets();
    fill_variables();
    fill_equations();
    fill_coefficients();
}

}  // namespace layout_model
