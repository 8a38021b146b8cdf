// Parser of one SUBSET statement of the statement language (mrsss); here reached by the
// extra xsubset statement of the Command file, with the reading position just after the
// statement's first word. Checks what the set tables allow at once and enters the subset
// into slot numss+1 of the SUBSET tables when the statement is free of errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extra/parser_state.h"

namespace subset_statement {

// What the statement gives besides the subset's sets.
struct result {
    bool eof = false;                         // the text ended before the ";"
    int32_t newssno = 0;                      // the new numss, 0 when not entered
    std::string stp = " ";                    // "e" BY_ELEMENTS, "n" BY_NUMBERS
    int32_t enfn = 0;                         // file of the element numbers (BY_NUMBERS)
    std::string enhd = std::string(4, ' ');   // header of the element numbers (BY_NUMBERS)
};

}  // namespace subset_statement

// setelt(1..mmstel): the element names (12 characters) read when no element file is open
// (parser_state eltun 0); element k of set S is entry stadd(S)+k-1. The caller has made
// room for slot numss+1.
void mrsss(subset_statement::result& out, int32_t mmstel, const std::vector<std::string>& setelt,
           const parser_state::statement_text& text, std::string& errmes);
