// Widths of the names and codes in the model tables, and the most arguments an object has.
#pragma once

#include <cstdint>

namespace lengths {

constexpr int32_t llst = 12;            // set names
constexpr int32_t llstel = 12;          // element names in the element store
constexpr int32_t lenlongsetelt = 40;   // long element names
constexpr int32_t llcs = 12;            // coefficient names
constexpr int32_t llvc = 15;            // variable names
constexpr int32_t llcsvcst = 15;        // lists holding coefficient and variable names alike
constexpr int32_t lleq = 20;            // equation names
constexpr int32_t llfln = 20;           // logical file names
constexpr int32_t llfan = 40;           // actual file names given in the model
constexpr int32_t llfltyp = 3;          // file type codes
constexpr int32_t lligtp = 2;           // statement kind codes
constexpr int32_t llin = 12;            // index names
constexpr int32_t llistm = 6;           // element stem of an intertemporal set
constexpr int32_t llrec = 4;            // header names
constexpr int32_t llabel = 80;          // labels
constexpr int32_t llcstp = 1;           // one-letter codes
constexpr int32_t llstelst = 1;
constexpr int32_t llvcstat = 1;
constexpr int32_t llvctp = 1;
constexpr int32_t llvclevc = 16;        // levels name of a variable
constexpr int32_t llsubtotaldesc = 77;
constexpr int32_t llverbaldesc = 79;
constexpr int32_t lenfunctionname = 12;
constexpr int32_t mmind = 7;            // most arguments of a coefficient or variable
constexpr int32_t mmhdim = 7;           // most dimensions of a header

// Further fixed widths of the model compiler's tables.
constexpr int32_t llint = 6;
constexpr int32_t llnt = 9;
constexpr int32_t llop = 6;
constexpr int32_t llrc = 24;
constexpr int32_t llrecm = 3;
constexpr int32_t llstsz = 9;
constexpr int32_t llsynt = 2;
constexpr int32_t llzdrc = 20;
constexpr int32_t mxllrc = 20;

// Lengths of the one-character operator texts.
constexpr int32_t landop = 1;
constexpr int32_t llbop = 1;
constexpr int32_t lrbop = 1;
constexpr int32_t lstarop = 1;
constexpr int32_t ldivop = 1;
constexpr int32_t lrnop = 1;
constexpr int32_t lesuop = 1;
constexpr int32_t lbceop = 1;
constexpr int32_t lbcoop = 1;
constexpr int32_t leceop = 1;
constexpr int32_t lecoop = 1;
constexpr int32_t lrconepointzero = 1;
constexpr int32_t lrconenopointzero = 1;

}  // namespace lengths
