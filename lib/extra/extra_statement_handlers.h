// The handlers of one extra FILE, SET, SUBSET or TRANSFER statement: each has the statement
// parsed from the reading position the driver set, enters an accepted statement into the
// model tables and writes its EXS actions (setting exsuse). text: the statement.
#pragma once

#include <cstdint>
#include <string>

#include "extra/parser_state.h"

void mgpefl(const parser_state::statement_text& text, std::string& errmes);
void mgpest(int32_t exsun, bool& exsuse, const parser_state::statement_text& text,
            std::string& errmes);
void mgpess(int32_t exsun, bool& exsuse, const parser_state::statement_text& text,
            std::string& errmes);
void mgpetr(int32_t exsun, bool& exsuse, const parser_state::statement_text& text,
            std::string& errmes);
