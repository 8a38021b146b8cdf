// Explicit element lists of a SET statement: names separated by ",", ranges such as
// "c01 - c10" that expand to every name between, the element records written from the top
// of the element store on, and the duplicate check. begin_list and at_state are declared
// with the frame.
#pragma once

#include <cstdint>

#include "extra/set_statement_parser_frame.h"

namespace set_element_lists {

// The most elements one explicit list may hold, ranges expanded: a range from user text
// can otherwise ask for millions of element records.
constexpr int64_t max_list_elements = 1000000;

}  // namespace set_element_lists
