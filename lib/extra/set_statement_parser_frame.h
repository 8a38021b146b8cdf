// The frame of the SET statement parser that the parts reading the statement's body plug
// into: the state of one parse, what a state hands back to the token loop, the reports and
// look-ahead the states share, and the entry points of the body's states.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/location_clause.h"
#include "extra/parser_state.h"
#include "extra/set_statement_parser.h"
#include "extra/statement_tokens.h"

namespace set_statement_parser {

// Limits of one set expression.
constexpr int32_t maxtermsexpression = 500;
constexpr int32_t maxsingletonexpression = 500;

// What the token loop does after a state has handled the current token.
enum class step {
    next_token,   // read the next token and dispatch on `state`
    same_token,   // dispatch again on the (changed) `state` with the same token
    syntax_exit,  // report at the token (unless its kind is "e") and print the state's message
    complete,     // the statement's ";": completion, then the commit when nothing went wrong
    end           // the parse ends here (reports, if any, already made)
};

// One parse of one SET statement. Per-set table entries of the new set are those of
// mrmgcom1 at new_set().
struct set_parse {
    set_parse(bool counto, int32_t mmstel, std::string_view dname, int32_t& tpstel, std::vector<std::string>& setelt,
              set_result& out, const parser_state::statement_text& text, bool increasesetexpstackfast,
              std::string& errmes);

    // The call's arguments.
    bool counto;
    int32_t mmstel;
    std::string dname;
    int32_t& tpstel;
    std::vector<std::string>& setelt;
    set_result& out;
    const parser_state::statement_text& stmt;  // the statement's text (stmt.extras: from the Command file)
    int32_t increaserateint;  // growth factor of the set-expression arrays, 2 or 1
    std::string& errmes;

    // The current token (kind tk.type, text tk.token of 255 characters, start tk.sttok).
    statement_token tk;

    // Token loop and statement head.
    int32_t state = 1;
    bool qlrec = false;   // a qualifier has been read
    bool sttpsp = false;  // an explicit qualifier was accepted
    bool infrec = false;  // a label has been read
    bool maxrec = false;  // "MAXIMUM" has been read
    int32_t bracketdepth = 0;
    int32_t numstorig = 0;
    int32_t numssorig = 0;
    int32_t numigorig = 0;

    // Element lists and ranges (states 4 and 5).
    int32_t size = 0;
    bool commarec = false;
    bool dshrec = false;
    bool chainedrange = false;  // a range went on from the end of another: names may repeat
    int32_t dshlno = 0;
    int32_t dshcp = 0;
    std::string first;  // previous element name as written
    int32_t lfirst = 0;

    // Sizes, READ ELEMENTS and intertemporal elements (states 3, 7, 8, 12, 13, 31..35).
    int32_t maxsiz = 0;
    bool isst = false;            // the first intertemporal stem is awaited
    bool isfirstelement = false;  // the first intertemporal element is being read (state 35's message)
    bool cfrec = false;           // the current bound began with a coefficient
    bool intrec = false;          // the current bound has its integer
    bool negfst = false;
    int32_t mult = 1;
    std::string firststem = std::string(6, ' ');
    location_clause loc;  // READ ELEMENTS FROM FILE ... HEADER ... (mrsloc)

    // Definitions from other sets (states 41..46).
    int32_t setno1 = 0;
    int32_t setno2 = 0;
    int32_t setno3 = 0;
    bool setrankeddown = false;

    // Set expressions (states 41, 51, 52): terms 1..ntermsexpression, quoted elements
    // 1..nsingletonexpression (16 characters each).
    std::array<int32_t, maxtermsexpression> termsexpression{};
    int32_t ntermsexpression = 0;
    std::vector<std::string> singletonexpression;
    int32_t nsingletonexpression = 0;
    bool iskusimplecomplementexpression = false;

    // The current token's text, its kind compared exactly and its text compared without
    // regard to case (whole words only).
    std::string_view text() const;
    bool is_operator(std::string_view op) const;  // kind "o"
    bool is_name(std::string_view word) const;    // kind "n"
    // Number of the new set: numst + 1 until the commit.
    int32_t new_set() const;
};

// Reads the next token into p.tk.
void read_token(set_parse& p);

// A look-ahead: the next token, the reading position left as it was (uses the one saved
// position, so it does not nest with another save).
statement_token look_ahead(set_parse& p);

// Syntax or semantic report at the current token's start, then message (when not empty)
// written with mode "b" to the Information file unit.
void syntax_report(set_parse& p, const std::string& message);
void semantic_report(set_parse& p, const std::string& message);

// Appends the SUBSET statement small-set-of-big-set that a definition implies: statement
// numig + 1 of kind "ss" and subset numss + 1 (capacities checked as "MMNIG", "MMNSS").
void add_implied_subset(set_parse& p, int32_t small, int32_t big);

}  // namespace set_statement_parser

// Entry points of the body's states, defined with the parts that read them.

namespace set_element_lists {
// State 2's "(" beginning an explicit list: size fixed, no element yet; state 4.
void begin_list(set_statement_parser::set_parse& p);
// States 4 and 5.
set_statement_parser::step at_state(set_statement_parser::set_parse& p);
}  // namespace set_element_lists

namespace set_sizes_parser {
// States 3, 7, 8, 12, 13 and 31 to 35.
set_statement_parser::step at_state(set_statement_parser::set_parse& p);
// Step 2 of the completion: the intertemporal check and the coefficients kept out of memory.
void completion_checks(set_statement_parser::set_parse& p);
}  // namespace set_sizes_parser

namespace set_definitions_parser {
// State 2 at "=": conditions refused, then state 41 or 51.
set_statement_parser::step at_equals(set_statement_parser::set_parse& p);
// States 41 to 46.
set_statement_parser::step at_state(set_statement_parser::set_parse& p);
}  // namespace set_definitions_parser

namespace set_expressions_parser {
// States 51 and 52.
set_statement_parser::step at_state(set_statement_parser::set_parse& p);
// Step 3 of the completion for a set expression: storage, evaluation now, implied subsets.
void complete_expression(set_statement_parser::set_parse& p);
}  // namespace set_expressions_parser
