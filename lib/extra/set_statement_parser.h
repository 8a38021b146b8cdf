// The SET statement of the model's language, given on the Command file as "xset" (mrsst).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/parser_state.h"

namespace set_statement_parser {

// What the parse hands back for the new set; the handler copies it into the set's row.
struct set_result {
    bool eof = false;                      // the text ended before the statement was complete
    int32_t tbn = 0;                       // the new set, 0 unless it was entered
    std::string szst = "u";                // how the size is given
    int32_t elfn = 0;                      // READ ELEMENTS: logical file
    std::string elhd = std::string(4, ' ');  // and header
    int32_t szcn = 0;                      // size coefficient
    int32_t iscn = -1;                     // intertemporal bounds; codes of definitions
    int32_t iecn = -1;
    int32_t isin = 0;
    int32_t iein = 0;
    std::string istm = std::string(6, ' ');  // intertemporal stem; RANKED direction letter
    std::string stcui = " ";               // kind of definition from other sets
    int32_t tbn2 = 0;                      // last SUBSET statement the definition added
    std::string enhd = std::string(4, ' ');
    int32_t enfn = 0;
    std::string stp = " ";                 // kind of those subsets
    bool setcnd = false;                   // defined by a condition
};

}  // namespace set_statement_parser

// Parses the statement text from the reading position after its first word up to its ";"
// and, when it has no error, enters the new set as numst + 1 together
// with the SUBSET statements its definition implies. Element names go to the element file
// (mrunits eltun) from record tpstel + 1 on; setelt (capacity mmstel, named dname in
// capacity messages) is used only when no element file is open. counto: counting mode of
// the shared parser. increasesetexpstackfast: the set-expression arrays grow to twice
// what is needed.
void mrsst(bool counto, int32_t mmstel, std::string_view dname, int32_t& tpstel, std::vector<std::string>& setelt,
           set_statement_parser::set_result& result, const parser_state::statement_text& text,
           bool increasesetexpstackfast, std::string& errmes);
