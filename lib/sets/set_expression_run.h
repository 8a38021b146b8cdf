// The size and element names of a set defined by an expression (unions, intersections,
// complements) when its SET statement runs.
#pragma once

#include <cstdint>
#include <string>

struct set_expression_outcome {
    int32_t size = 0;
    bool names_on_stack = false;  // the names wait on the evaluator's element stack
    int32_t neweltstart = 0;      // from this position (mgbas1 setexpeltstack)
};

// BIG - LIT with LIT's names unknown and BIG's known gives only the size difference (the new
// set must then have unknown names); any other expression is evaluated by mgstexp.
void mgst_set_expression(int32_t setno, set_expression_outcome& outcome, std::string& errmes);
