// Reading the Command file's raw lines (kvcm::module::cmflines) into the statement store,
// against a table of prototype statements. A prototype is items separated by blanks: "*"
// stands for any one word, "..." for any number of words up to the statement's end, and
// any other item lists alternatives separated by "|", each of which the user may
// abbreviate and write in any case; ";" ends every prototype.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Matches one word against one item. match (blank-filled to its size) receives the
// alternative written in full, or the word itself for "*" and "..."; endm its length (1
// when there is no match). A word that abbreviates two alternatives matches neither.
void cmmat(std::string_view word, std::string_view target, bool& ismat, std::string& match, int32_t& endm,
           std::string& errmes);

// One pass over the raw lines. The counting pass (prelim) only measures: afterwards ncm
// holds the number of statements and cmst(1) the number of characters, so the store must
// hold one statement before it. The storing pass fills a store of exactly those sizes,
// echoes the lines and reports every statement that does not fit its prototype; doneok
// is false when there was one. Control characters end the run in both passes, a line of
// more than 500 significant characters in the storing pass.
void cmrdf(const std::vector<std::string>& scmd, bool prelim, bool& doneok, std::string& errmes);
