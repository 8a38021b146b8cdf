// The results of a simulation in the Solution file, once after the last subinterval: every
// subtotal (from the ENS work file, its description and shock list from the subtotals work
// file), the unextrapolated solutions the SSL setting asks for, and the cumulative solution,
// each only over the cumulatively-retained endogenous components (CMND of the CND Work
// file). Style "ha" groups the subtotals into headers nnnC, nnnL, nnnS (at most 999 groups);
// style "4b" writes tag and block records. The style is kvbas1_variables
// programslfilewritetype.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Solutions written before the cumulative one for the SSL setting ("n" none, "l" the last
// calculation, "a" every calculation); any other setting ends the run.
int32_t ssl_solutions(char ssl, int32_t nsubto, int32_t nmstsl, std::string& errmes);

// Solutions per header group of the "ha" style: (n - 1) div 999 + 1, raised to 2 by debug
// option 172.
int32_t solutions_per_group(int32_t nsubtolocal);

// Writes the results on slnun. numbvc and bvcncp: the result variables; numcvc and shcomp:
// the condensed variables and their shocked counts (the shocked list is pvinc5 shlst);
// xmcndr the declared length of the "4b" value record. totcumendogretained returns the number
// of cumulatively-retained endogenous components. slnop, autac0 and nsint are the driver's
// and change nothing here.
void mgcmst(int32_t slnun, bool slnop, char ssl, bool autac0, int32_t nsint, int32_t numbvc,
            std::span<const int32_t> bvcncp, int32_t xmcndr, int32_t numcvc, int32_t& totcumendogretained, bool sbtop,
            int32_t sbtun, bool ensop, int32_t ensun, std::span<const int32_t> shcomp, std::string& errmes);
