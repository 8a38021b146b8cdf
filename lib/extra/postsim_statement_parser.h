// The POSTSIM statement (mrsps), which switches the PostSim indicator dfpostsim of the
// statements that follow, and the implied subsets of a new subset (mraddss).
#pragma once

#include <cstdint>
#include <string>

#include "extra/parser_state.h"

// Parses "( BEGIN | END ) ;" after the first word. eof: the text ended early.
void mrsps(bool& eof, const parser_state::statement_text& text, std::string& errmes);

// Adds, as subsets numss+1.. and SUBSET statements numig+1.., every pair (L, h) with B
// declared a subset of h and (m, B) with m declared a subset of L, where subset thisssno
// says L is a subset of B, unless the pair is already declared. Stops the run naming the
// capacity (incpar) when either table has no room for them all; the pairs of one call have
// no limit of their own. ignorepostsimss: the statement being handled is outside a PostSim block.
void mraddss(int32_t thisssno, bool ignorepostsimss, int32_t& numnewss, std::string& errmes);
