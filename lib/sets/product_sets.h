// Element names of a product set S1 x S2: pairs named "part1_part2" in 12 characters, set 1
// varying fastest; factor names too long to fit are coded as initial + element number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct mgelpr_result {
    bool doneok = false;
    std::string prbel1, prbel2;              // the colliding names (coded, or joined)
    int64_t prben1 = 0, prben2 = 0;          // their element numbers (prben1 < prben2)
    int32_t probsetno = 0;                   // 1 or 2: the factor whose coded names collide
    std::string origprobelt1, origprobelt2;  // the uncoded names of the two elements
    // Two pairs that join to one name (a_b with c, a with b_c; doneok false, probsetno 0):
    // the line that names them, for the caller's report under distinct_names_heading.
    std::string same_name;
};

// The first line of the report of two pairs of product set stnam3 named alike.
std::string distinct_names_heading(std::string_view stnam3);

// Names the elements of the product in the element store (pvinc3 stel and longstel) at
// stelt3..stelt3+size1*size2-1 from the factor names at stelt1 and stelt2; with eltun not 0
// the names are records of the element file on that unit (a name, then a long name) and the
// product's records are written there. stnam1 and stnam2 give the codes' initials. Nothing is
// written when coded names collide or two pairs join to the same name; the caller reports
// it (the run-time SET statement ends the run, the parser of extra statements reports it at
// the statement). stnam3 is not used.
void mgelpr(int32_t eltun, std::string_view stnam1, std::string_view stnam2, std::string_view stnam3,
            int64_t stelt1, int64_t stelt2,
            int64_t stelt3, int64_t size1, int64_t size2, mgelpr_result& result, std::string& errmes);
