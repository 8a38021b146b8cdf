// The two forms of a choice of components of a family of variables, and the small
// routines that convert, copy, empty and filter them.
//
// Pointer list: a count per variable (0 none, the variable's size all, otherwise some),
// one list of the component numbers of the partly chosen variables, variable after
// variable and strictly increasing within one, and the list's total.
// State string: one character per component, variables concatenated in order; the
// caller's "in" character marks the chosen components.
//
// Arrays are spans whose size() is their declared size; positions in arguments count
// from 1 (schlst is the string's first position, skips are offsets).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Pointer list to state string: positions schlst..schlst+ncol-1 of chlst become ch2, then
// the listed components (all of a variable whose count is its size) become ch1. mmlist
// is not used.
void ssltc(char ch1, char ch2, std::span<const int32_t> scomp, std::span<const int32_t> list,
           std::span<const int32_t> ncomp, int32_t ncol, int32_t nvar, int32_t mmlist, std::string& chlst,
           int32_t schlst, std::string& errmes);
// The worker of ssltc; with justspecial the background is left as it stands.
void ssltc2(bool justspecial, char ch1, char ch2, std::span<const int32_t> scomp, std::span<const int32_t> list,
            std::span<const int32_t> ncomp, int32_t ncol, int32_t nvar, int32_t mmlist, std::string& chlst,
            int32_t schlst, std::string& errmes);

// State string to pointer list: rebuilds slist(slskip+1..slskip+tslist) from the
// characters ch1 and proves that the expected counts scomp(scskip+k) agree with the
// string ("E-Count mismatch" otherwise). Variables without components are passed over.
// dslnam names the list's capacity in the capacity report.
void ssctl(char ch1, const std::string& chlst, int32_t schlst, int32_t nvar, std::span<const int32_t> ncomp,
           std::span<const int32_t> scomp, int32_t scskip, std::span<int32_t> slist, std::string_view dslnam,
           int32_t slskip, int32_t& tslist, std::string& errmes);

// Copies the first nvar counts and the first totold list entries of a pointer list.
void eqptr(int32_t nvar, std::span<const int32_t> oldnum, int32_t mmlist, int32_t totold,
           std::span<const int32_t> oldlis, std::span<int32_t> newnum, int32_t& totnew, std::span<int32_t> newlis,
           std::string& errmes);

// The macro variables of an old choice: count 1 for each variable of one component that
// the old choice holds, else 0; navmac of them; no list entries.
void mcptr(int32_t nvar, std::span<const int32_t> vectle, std::span<const int32_t> oldnum, std::span<int32_t> newnum,
           int32_t& totnew, int32_t& navmac, std::string& errmes);

// Empties a pointer list.
void zroptr(int32_t nvar, std::span<int32_t> newcom, int32_t& totnew, std::string& errmes);
