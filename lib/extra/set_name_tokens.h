// Checks of a set name or of one element of a set named in a statement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/parser_state.h"

struct index_stack;

// Set number of the set named token (any case, trailing blanks ignored), 0 when it is not
// a set (reported). A post-simulation set in a statement that is not one is reported and
// keeps its number (mrsmst). With stack, the result (or -1 for an unknown set) is also the
// set of the index on top of it.
void mrsmst(std::string_view token, int32_t sttok, int32_t& setno, const parser_state::statement_text& text,
            std::string& errmes, index_stack* stack = nullptr);

// The element store that mrscen searches and extends: the element file on
// parser_state::vars().eltun (52-character records), else setelt (capacity mmstel, from
// element 1); tpstel is the number of store positions in use.
struct element_store_ref {
    int32_t& tpstel;
    int32_t mmstel = 0;
    std::vector<std::string>* setelt = nullptr;
};

// Checks element eltnam given where an element of set exsetn is expected (mrscen). eltno is
// its position within set elstno; both 0 when it is refused (reported at sttok). An element
// of a set whose names are known only while the program runs becomes a one-element set "S@..."
// with a SUBSET statement into exsetn (a set, a subset and two statements added to the
// tables), or reuses such a set made before.
void mrscen(std::string_view eltnam, int32_t exsetn, int32_t& eltno, int32_t& elstno, int32_t sttok,
            element_store_ref store, const parser_state::statement_text& text, std::string& errmes);
