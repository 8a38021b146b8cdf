// Which actual file a logical file's unit holds (mgcofl), and the statement after which the
// closure and shocks are set up: the last WRITE to a new file (mglssw).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"
#include "tables/file_tables.h"

// Makes `unit` hold file number newfno, actual file fsno (1..9), named newfil: closes and
// keeps what the unit held (lfnop, of form lffop "h" header-array or text), opens newfil for
// type "r" (old) or "w" (written over, positioned at its end) as newfm "h" or "t" (recl must
// be 0), and marks the statuses in afs (nullptr: not touched). A failed open leaves
// "E-New file not opened" and lfnop 0; a failed positioning "E-Could not go to end of file".
void mgcofl(std::string_view newfil, int32_t unit, int32_t& lfnop, std::string_view lffop, std::string_view type,
            std::string_view newfm, int32_t newfno, int32_t fsno,
            mrmgcom1::column<mrmgcom1::actual_statuses>* afs, int32_t recl, std::string& errmes);

// From the statement tables (statements 1..numig, the model's own 1..numigo): shactp "wr" and
// shacno the last WRITE to a "new" file outside the post-simulation part ("1 " and 0 when
// none); noxssw true when no extra statement is such a WRITE, and then with isfnlv "eu" and
// numig + 1.
void mglssw(int32_t numig, int32_t numigo, bool isfnlv, std::string& shactp, int32_t& shacno, bool& noxssw,
            std::string& errmes);
