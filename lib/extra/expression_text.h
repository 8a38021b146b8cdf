// The expression text rebuilder: prints a stretch of a token stream as statement text in
// lines of at most 75 characters, each starting with five blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/token_readers.h"

// Prints records stpos..endpos of the store (unit 0: array of maxsiz records). caller is
// "mgpv" or "mirta"; mode "TER" (terminal), "INF" (information file), "BOT" (both) or
// "FIL" (unit outun, mirta only). errmes becomes "W-Unexpected token encountered in
// MRCNDM2" when a token was skipped, and is otherwise left as it was.
void mrcndm2(std::string_view caller, int32_t unit, int32_t maxsiz, const token_records::records& array,
             int32_t stpos, int32_t endpos, std::string_view mode, int32_t outun,
             const token_readers::expression_tables& tables, std::string& errmes);
