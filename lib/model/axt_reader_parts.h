// The groups of the auxiliary table file that mgrxt1 reads after the sets and subsets:
// files, READs, TRANSFERs, WRITEs and DISPLAYs (see axt_reader.h for the headers).
#pragma once

#include <cstdint>

namespace axt_reader_parts {

void read_files(int32_t unit);
// With the READ headers, each READ's coefficient from its statement's coefficient list.
void read_reads(int32_t unit);
void read_transfers(int32_t unit);
// With the WRITE headers, the table of coefficients that TABLE writes name.
void read_writes(int32_t unit);
void read_displays(int32_t unit);
// No coefficient marked never calculated (CSOW) is one that a statement or the plan asks for.
void check_never_calculated(int32_t unit);

}  // namespace axt_reader_parts
