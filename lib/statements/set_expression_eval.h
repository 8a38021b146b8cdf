// Evaluation of a set defined by an expression at run time: the stored terms of the set
// are walked with the evaluation stacks of the set-expression store; operators have one
// precedence and apply from left to right, parentheses group. The result elements are left
// on the element stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct mgstexp_args {
    std::string_view caller = "mg";  // "mg": the run-time SET statement
    int32_t setno = 0;               // the set being defined
    int32_t eltun = 0;               // element file unit; 0 for "mg"
    bool doelements = false;         // hand back the result elements
    bool justdosize = false;         // only the size ("+" and "-" only)
};

struct mgstexp_result {
    bool doneok = false;
    std::string errortype = std::string(20, ' ');  // "disj union" or "set comp" after a user error
    int32_t setsize = 0;
    int32_t neweltstart = 0;  // with doelements: first result element on the element stack
};

// Evaluates the expression of set args.setno; operand sets come from the model tables and
// the element store. An element in both operands of "+", or one of the right operand of
// "-" missing from its left one, is reported and ends the run.
void mgstexp(const mgstexp_args& args, mgstexp_result& result, std::string& errmes);

// The text of terms startpos..endpos of the term store, set names trimmed, operators as
// their characters and singletons in double quotes; isset when the stretch is one set.
void mgstexp1(int32_t wholeexpressionstartpos, int32_t setsingletonarrayskipthisexp, int32_t startpos,
              int32_t endpos, const std::vector<std::string>& stnam, bool& isset, std::string& thisexpression,
              std::string& errmes);
