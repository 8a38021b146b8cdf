// Component pointer lists: a choice of components of a series of variables (exogenous,
// shocked, retained ...). Per variable a count: 0 none chosen, the variable's size all
// chosen (no entries), otherwise that many component numbers, strictly increasing, in one
// list of the partially chosen variables, variable after variable.
//
// Arrays are spans whose size() is their declared size; the lists' capacity is their size().
// Every failure ends the run; errmes may come back with a warning.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Reads the list stored under `header`: numcom(1..nvar) the counts, totlis the list's
// length, list(1..totlis) the entries; all are checked against the variable sizes vectle.
// Header-array form (a unit opened for stream access, style "ha"): the counts header and
// the list header (`header` with "L" as its 4th character). "4b" form (style "4b", or any
// unit not opened for stream access): the record holding `header`, then the counts and the
// list as two block-record runs. Without `knowreadtype` the style is the one the file
// records. `name2` names the list's capacity in the report when the list does not fit. A
// component listed twice for one variable is refused; one out of order is only warned of.
void rptrd(int32_t unit, std::string_view header, bool knowreadtype, std::string_view readtype, int32_t nvar,
           std::span<const int32_t> vectle, std::span<int32_t> numcom, int32_t& totlis, std::string_view name2,
           std::span<int32_t> list, std::string& errmes);

// Writes the list numcom(1..nvar), list(1..totlis) under `header` on the open file `unit`:
// the header-array form (the counts header with the long name complname, the list header
// with "LIST for " in front) on a unit opened for stream access unless writetype is "4b",
// else the "4b" form. The capacities of numcom and list are their sizes.
void wrptr(int32_t unit, std::string_view header, std::string_view writetype, std::string_view complname,
           int32_t nvar, std::span<const int32_t> numcom, int32_t totlis, std::span<const int32_t> list,
           std::string& errmes);

// positi(k) = the ordinal of component k among the chosen components of one variable
// (size lenvar, count numcom), 0 when it is not chosen; the identity when all are chosen,
// nothing when numcom > lenvar. The cursor nlistu moves on over the entries used.
void cntpos(int32_t lenvar, int32_t numcom, int32_t totinl, std::span<const int32_t> list, int32_t& nlistu,
            std::span<int32_t> positi, std::string& errmes);

// The complement (finaln, totinf, finall) of the list (orignu, totino, origli) over
// `number` variables of sizes maxnum: every component the list does not choose. workin is
// work space for the largest partly chosen variable; a list that names a component twice
// stops the run. `file_unit` is the file the list and the sizes were read from (0: the
// model's own): a complement that overruns finall is then the file's, named as it stops.
void opptr(int32_t number, std::span<const int32_t> maxnum, std::span<const int32_t> orignu, int32_t totino,
           std::span<const int32_t> origli, std::span<int32_t> finaln, int32_t& totinf, std::span<int32_t> finall,
           std::span<int32_t> workin, std::string& errmes, int32_t file_unit = 0);

// setval(k) = value for each component k of one variable (size ntot, count nset) that
// the list names from the cursor nlistu on (all of them when nset = ntot; nothing when
// nset > ntot). The cursor moves on over the entries used.
void vlset(int32_t ntot, int32_t nset, int32_t value, int32_t totinl, std::span<const int32_t> list,
           int32_t& nlistu, std::span<int32_t> setval, std::string& errmes);

// For a big list and a sub list over the same `number` variables (sizes maxnum): one flag
// per member of the big list, variable after variable and in component order, fun = 1 when
// the component is in the sub list too and 0 otherwise. tbigse is the number of flags,
// tsubse the number of ones. A variable whose big-list count is 0 is passed over, its
// sub-list entries included. workin is work space for the largest variable.
void sbset(int32_t number, std::span<const int32_t> maxnum, std::span<const int32_t> bignum, int32_t tbigli,
           std::span<const int32_t> biglis, std::span<const int32_t> subnum, int32_t tsubli,
           std::span<const int32_t> sublis, std::span<int32_t> fun, int32_t& tbigse, int32_t& tsubse,
           std::span<int32_t> workin, std::string& errmes);
