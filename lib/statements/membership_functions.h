// Membership (mapping) functions: the position of each domain element in the codomain,
// stored in the model tables' value store; and the one-off check of each set-mapping
// coefficient for values out of range and, when declared onto, codomain elements missed.
#pragma once

#include <cstdint>
#include <string>

#include "base/kv_dict_str_int.h"
#include "base/m_str.h"

namespace mapping_methods {

// Keys of the statements and mappings already dealt with in this run (see the keys below).
struct variables {
    bool created = false;
    kv_dict_str_int::dict_str_int mapping_checked;
    void reset() { *this = variables(); }
};

variables& vars();

// The "Map Checks" dictionary, created on first use.
kv_dict_str_int::dict_str_int& mapping_checked();

// Its keys: a subset statement by its number ("12"), a set mapping by its coefficient number
// after "cs" ("cs12"), so that a statement and a coefficient never share a key.
m_str::str statement_key(int32_t igno);
m_str::str mapping_key(int32_t csno);

}  // namespace mapping_methods

// igno > 0: membership-function statement igno; igno <= 0: every such statement from -igno
// to the last (those that condensation introduced). fstpas: the first pass of the step.
void mg1mf(int32_t igno, bool fstpas, std::string& errmes);

// Checks that the stored values of mapping function |mfno| lie between 0 and the codomain's
// size (a negative mfno must name a function outside the post-simulation part).
void mgchmf(int32_t mfno, bool fstpas, std::string& errmes);

// Checks once per run that every value of set-mapping coefficient csno is a position in its
// codomain and, for a mapping declared onto, that every codomain element is hit.
void mgchmr(bool dothis, int32_t csno, std::string& errmes);
