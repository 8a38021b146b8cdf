// Reading a variable and its components while a Command-file statement is walked word by
// word: a variable name followed by component numbers ("xflow 3 5-9"), and an argument list
// in parentheses ("(WARE,ZONE)"). Positions are statement positions, from 1 at the
// statement's first character. Every refusal ends the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "closure/variable_table.h"
#include "cmdfile/kvcm.h"

// Reads the variable's word at beginp into vnam (a levels name too, with the table's
// levok) and, when the next word begins with a digit, the component numbers that follow,
// into comps(1..ncmp) with which 's'; which 'a' and ncmp 0 without numbers (isinc then as
// it was). nextp is the start of the first word not taken, which the caller reads next.
void cmgvcl(int32_t cmdnum, int32_t beginp, int32_t& nextp, std::string& vnam, char& which,
            const closure_tables::variable_table& table, std::string_view dname, std::span<int32_t> comps,
            int32_t& ncmp, bool& isinc, const kvcm::statement_store& store, std::string& errmes);

// Reads the argument list that begins at the first "(" of the word at beginp and may run
// over further words (see clas, element names with argeok); nextp is the position behind
// the word holding ")". Text behind ")" in that word is not read.
void cmgas(int32_t cmdnum, int32_t beginp, int32_t& nextp, int32_t numst, const std::vector<std::string>& stnam,
           bool argeok, int32_t mmarg, int32_t& narg, std::span<int32_t> arg, std::vector<std::string>& arge,
           const kvcm::statement_store& store, std::string& errmes);
