// SET expressions: set names and quoted elements joined by UNION, INTERSECT, "+", "-" and
// "\" with brackets, coded as integer terms, stored for the run-time SET statement, and the
// SUBSET statements the expression's form implies. at_state and complete_expression are
// declared with the frame.
#pragma once

#include "extra/set_statement_parser_frame.h"

namespace set_expressions_parser {

// State 41, a set name followed by an expression operator: the set is the first term
// (setno1, 0 when unknown); state 52.
set_statement_parser::step first_set(set_statement_parser::set_parse& p);

// State 41, a quoted element as the first operand; state 52.
set_statement_parser::step first_quoted_element(set_statement_parser::set_parse& p);

// True when tk is one of the operators that make a set expression after a set name:
// "-", "\", "+", or the word UNION or INTERSECT (any case).
bool is_expression_operator(const statement_token& tk);

}  // namespace set_expressions_parser
