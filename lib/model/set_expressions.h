// Sets defined by expressions: the packed terms and singleton names of every set, the
// stacks of the set evaluator, and the conversion between operator codes and characters.
// Terms stand in written order: a set number (1 or more), an operator or parenthesis
// (-1..-7), or singleton k of the expression (-(20 + k)). Set S's terms follow those of
// sets 1..S-1, so terms are only ever appended for a new last set.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tables/column.h"

namespace mgbas1 {

// Operator codes and characters.
constexpr int32_t lbint = -1;
constexpr int32_t rbint = -2;
constexpr int32_t unionint = -3;
constexpr int32_t intersectint = -4;
constexpr int32_t plusint = -5;
constexpr int32_t complementint = -6;
constexpr int32_t relativecomplementint = -7;
constexpr char lbchar = '(';
constexpr char rbchar = ')';
constexpr char unionchar = 'u';
constexpr char intersectchar = 'i';
constexpr char pluschar = '+';
constexpr char complementchar = '-';
constexpr char relativecomplementchar = '\\';
constexpr int32_t addforsingleton = 20;

// Codes of a set whose size and elements follow from its definition (set tables' size and
// intertemporal coefficient fields), and the letters of how its size is given.
constexpr int32_t setcomplementint = -100;
constexpr int32_t setequalityint = -130;
constexpr int32_t setproductint = -140;
constexpr int32_t setexpressionint = -150;
constexpr int32_t setconditionint = -200;
constexpr int32_t setrankedint = -210;
constexpr char setequalitystcui = '=';
constexpr char setproductstcui = 'p';
constexpr char setexpressionstcui = 'e';
constexpr char setrankedstcui = 'r';
constexpr int32_t sszunknownset = -1;

struct set_expressions {
    int32_t dimntermssetexp = 0;
    mrmgcom1::column<int32_t> ntermssetexp;     // terms of set S's expression, 0 for none
    int32_t dimnumsetsingleton = 0;
    mrmgcom1::column<int32_t> numsetsingleton;  // singletons among them
    int32_t dimsetexparray = 0;
    mrmgcom1::column<int32_t> setexparray;
    int32_t dimsetsingletonarray = 0;
    mrmgcom1::column<std::string> setsingletonarray = mrmgcom1::text_column(12);

    // Evaluation stacks: four operand stacks, two element stacks and two operator stacks,
    // each group with one capacity and one top.
    int32_t dimsetexpstack = 0;
    int32_t topsetexpstack = 0;
    mrmgcom1::column<int32_t> setexpstartstack;
    mrmgcom1::column<int32_t> setexpsizestack;
    mrmgcom1::column<int32_t> setexpstposstack;
    mrmgcom1::column<int32_t> setexpendposstack;
    int32_t dimsetexpeltstack = 0;
    int32_t topsetexpeltstack = 0;
    mrmgcom1::column<std::string> setexpeltstack = mrmgcom1::text_column(12);
    mrmgcom1::column<std::string> setexplongeltstack = mrmgcom1::text_column(40);
    int32_t dimsetexpopstack = 0;
    int32_t topsetexpopstack = 0;
    mrmgcom1::column<std::string> setexpopstack = mrmgcom1::text_column(1);
    mrmgcom1::column<int32_t> setexpopposstack;

    void reset();
};

set_expressions& setexp();

// First allocations (the array must not exist yet); the counts start at 0.
void mgantermssetexp(int32_t dimarray, std::string& errmes);
void mganumsetsingleton(int32_t dimarray, std::string& errmes);
void mgantermnsing(int32_t dimarray, std::string& errmes);
void mgasetexparray(int32_t dimarray, std::string& errmes);
void mgasetsingletonarray(int32_t dimarray, std::string& errmes);
// Capacities 100, 20000, 100 (operand, element, operator stacks); 2 each with low values.
void mgasetexpstack(bool uselowvalues, std::string& errmes);

// Growth to newsize keeping the contents; new counts are 0.
void mgrantermssetexp(int32_t newsize, std::string& errmes);
void mgranumsetsingleton(int32_t newsize, std::string& errmes);
void mgrantermnsing(int32_t newsize, std::string& errmes);
void mgrasetexparray(int32_t newsize, std::string& errmes);
void mgrasetsingletonarray(int32_t newsize, std::string& errmes);
void mgrasetexpstack(int32_t newsize, std::string& errmes);
void mgrasetexpeltstack(int32_t newsize, std::string& errmes);
void mgrasetexpopstack(int32_t newsize, std::string& errmes);

// Headers NTSE, SXPA, NSSG and SSGA of sets 1..numst; without NTSE every count is 0.
void mgrdsetexpinfo(int32_t numst, int32_t readunit, std::string& errmes);
void mgwrsetexpinfo(int32_t numst, int32_t outunit, std::string& errmes);

char mgsetopaschar(int32_t thisopint, std::string& errmes);
bool mgintissetop(int32_t thisint, char& intasopchar, std::string& errmes);
int32_t mgsetopasint(char thisop, std::string& errmes);

// Puts the expression of the new last set `setno` into the packed arrays: its terms (each
// singleton k written -(20 + k)) and its singleton names. A packed array too small grows to
// increaserateint times what is needed (2 for fast growth, else 1). Set setno must lie within
// the per-set counts.
void store_set_expression(int32_t setno, std::span<const int32_t> terms, std::span<const std::string> singletons,
                          int32_t increaserateint, std::string& errmes);

// T(S) and U(S): the terms and the singletons of sets 1..setno-1.
int32_t setexp_term_skip(int32_t setno, std::string& errmes);
int32_t setexp_singleton_skip(int32_t setno, std::string& errmes);

}  // namespace mgbas1
