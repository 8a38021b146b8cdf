// Parser of one TRANSFER statement of the statement language (mrstr), and the check that
// a new transfer or WRITE does not write a header that an earlier READ, WRITE or TRANSFER
// statement already writes to the same file (mrswtr).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/parser_state.h"

// Headers standing for every header not read and every header not written.
inline constexpr std::string_view transfer_unread = " % r";
inline constexpr std::string_view transfer_unwritten = " % w";

// Parses the text after the first word into slot numtr+1 of the TRANSFER tables (the
// caller has made room for it); numtr rises and newtrno is the new numtr when the statement
// is free of errors, else newtrno is 0. eof: the text ended before the ";".
void mrstr(bool& eof, int32_t& newtrno, const parser_state::statement_text& text, std::string& errmes);

// Checks writing header wrhead (4 characters, or transfer_unread/transfer_unwritten) to file
// wrflno (wrfltp "w") or to its updated version (wrfltp "u") against READs 1..numrd, WRITEs
// 1..numwr and TRANSFERs 1..numtr of the model tables (for UNREAD/UNWRITTEN also trfln1 of
// slot numtr+1). Each conflict is a semantic report at sttok with its message; notok true.
void mrswtr(int32_t wrflno, std::string_view wrhead, std::string_view wrfltp, int32_t sttok,
            const parser_state::statement_text& text, bool& notok, std::string& errmes);
