// What every result of a simulation refers to: the result variables (the condensed and the
// backsolved ones, in variable order), their component counts in the closure, the lists of
// retained components, and the CND Work file that carries those lists to the step
// bookkeeping and the results writer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Argument counts and argument sets of the result variables (pvinc1 bvcnin, bvcstn) from
// the variable tables.
void mgbvc1(std::string& errmes);

// A component pointer list over the result variables: a count per variable (its size
// meaning all of it), the listed component numbers of the partly listed ones.
struct pointer_list {
    std::vector<int32_t> counts;
    std::vector<int32_t> list;  // its first `length` entries are in use
    int32_t length = 0;
};

// Exogenous, endogenous and shocked components of each result variable: a condensed
// variable's from the closure, a backsolved one wholly endogenous.
struct result_counts {
    std::vector<int32_t> bexcmp, bndcmp, bshcmp;
};
result_counts result_variable_counts(std::string& errmes);

// Entry k: the position where variable k's entries start in a list of the variables'
// entries one after another (from 1), 0 when its count is 0.
std::vector<int32_t> start_positions(std::span<const int32_t> counts);

// Whether the XAC-retained components are chosen at all: more than one multi-step
// calculation asked for (nmsts0), or debug option 1.
bool xac_choice_wanted(int32_t nmsts0, bool debug1);

// The XAC-retained list when it is not chosen: a copy of the endogenous list, its total
// reported on the terminal and log.
pointer_list xac_retained_as_endogenous(const pointer_list& endogenous, std::string& errmes);

// The run's knowledge of the CND Work file once it is written.
struct cnd_work_state {
    bool iscndwkfil = false;  // the file exists
    bool slxoncndwk = false;  // it holds the XAC-retained list SLXR
};

// Writes the CND Work file `cndwkfil` (a new unformatted file on a unit of the pool): the
// cumulatively-retained list "CMND" and, when given, the XAC-retained list "SLXR", each as
// a tag record and two integer blocks.
cnd_work_state write_cnd_work_file(std::string_view cndwkfil, int32_t numbvc, const pointer_list& cndlst,
                                   const pointer_list* slxlst, std::string& errmes);
