// Evaluation of a set defined by an expression at run time: the stored terms of the set
// are walked with the evaluation stacks of the set-expression store; operators have one
// precedence and apply from left to right, parentheses group. The result elements are left
// on the element stack.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct mgstexp_args {
    std::string_view caller = "mg";  // "mg": the run-time SET statement; "mr": an extra SET statement
    int32_t setno = 0;               // the set being defined
    int32_t eltun = 0;               // element file unit; 0 for "mg"
    bool doelements = false;         // hand back the result elements
    bool justdosize = false;         // only the size ("+" and "-" only)
    // "mr" only: the unit of the parser's messages, and the report of the statement's
    // position in the Command file that counts the error, made before the messages.
    int32_t infun = 0;
    std::function<void()> report_position;
};

struct mgstexp_result {
    bool doneok = false;
    std::string errortype = std::string(20, ' ');  // "disj union" or "set comp" after a user error
    int32_t setsize = 0;
    int32_t neweltstart = 0;  // with doelements: first result element on the element stack
};

// Evaluates the expression of set args.setno. For "mg" operand sets come from the model
// tables and the element store, and an element in both operands of "+", or one of the right
// operand of "-" missing from its left one, is reported and ends the run. For "mr" the
// operands' sizes are their size bounds and their names are records stadd(S).. of the
// element file; the result is written from record stadd(setno) on, and a user error is
// reported at the statement (doneok false, errortype set) and the run goes on.
// With debug option 258 every operator is worked out again by linear search and compared.
void mgstexp(const mgstexp_args& args, mgstexp_result& result, std::string& errmes);

// The text of terms startpos..endpos of the term store, set names trimmed, operators as
// their characters and singletons in double quotes; isset when the stretch is one set.
void mgstexp1(int32_t wholeexpressionstartpos, int32_t setsingletonarrayskipthisexp, int32_t startpos,
              int32_t endpos, const std::vector<std::string>& stnam, bool& isset, std::string& thisexpression,
              std::string& errmes);
