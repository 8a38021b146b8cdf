// Token writers: append one token to a token stream (see token_records.h).
//
// All take the store (unit, 0 for memory; dim, its capacity in records; dname, the name of
// that capacity: "MMREC", "MMOESK", "MMVESK" or the caller's own; array, the in-memory
// records), the position stpos of the token's first record, the token, and give back the
// number of records written in nrec. Errors stop the run as internal errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/token_records.h"

// Encodes the token (tktp a 2-character type code; tkint for integer codes; tkchar, taken
// at its full length, for text codes; "$p" ignores it) and writes it at stpos. With
// prelim only nrec is computed (0 for a file store): nothing is written, no room checked.
void mrttk0(int32_t unit, int32_t dim, std::string_view dname, token_records::records& array, int32_t stpos,
            std::string_view tktp, int32_t tkint, std::string_view tkchar, int32_t& nrec, bool prelim,
            std::string& errmes);

// mrttk0 under its own call-stack entry, for the statement parsers.
void mrttk1(int32_t unit, int32_t dim, std::string_view dname, token_records::records& array, int32_t stpos,
            std::string_view tktp, int32_t tkint, std::string_view tkchar, int32_t& nrec, std::string& errmes);

// mrttk0 with room management. With dname "MMOESK" or "MMVESK" the store is the operator
// or value record stack of mrstack (dim and array are ignored): it is grown to twice the
// room needed when the token does not fit, and the token is written there. With "MMREC" a
// token that does not fit in dim records stops the run. Other names in memory are the
// model compiler's and refused.
void mrttk(int32_t unit, int32_t dim, std::string_view dname, token_records::records& array, int32_t stpos,
           std::string_view tktp, int32_t tkint, std::string_view tkchar, int32_t& nrec, std::string& errmes);

// An index token (or index pointer when ispt), followed by an offset token when tkos is not 0.
void mrtio(int32_t unit, int32_t dim, std::string_view dname, token_records::records& array, int32_t stpos,
           bool ispt, int32_t tkint, int32_t tkos, int32_t& nrec, std::string& errmes);
