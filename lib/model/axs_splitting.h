// Per-loop parts of the auxiliary statement file. Each LOOP of the model gets a temporary
// file of its own, so that the statements of one loop can be read again and again: its
// begin record, every record between its begin and end records that lies outside any
// nested loop, the begin record of every loop nested directly in it, and its end record,
// byte for byte as in the statement file.
//
// A statement marker is a record of 11 bytes: four blanks, the statement kind (two letters,
// "lp" for a LOOP), the statement number (int32) and, for a LOOP, "b" begin or "e" end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/kv_list_int.h"

namespace axs_splitting {

struct module {
    // Units of the split files in the order their loops begin in the statement file;
    // entry 1 is the statement file's own unit.
    kv_list_int::list_int unit_list;
    void reset();
};
module& vars();

// Writes one split file per loop of the statement file `axsfile` (read on `axsun`, which
// is closed at the end) and fills unit_list. Each split file is created exclusively in
// the temporary directory, left open at its start as an unformatted sequential file,
// marked a temporary copy in the unit pool and registered "delete" for the fatal-error
// exit, so it goes at the end of the run and after a failure.
void split_axs_loops(int32_t axsun, std::string_view axsfile);

// Sets switch_axsun of LOOP records 1..numloop: the unit from which the records after
// each LOOP record are read (for a begin record its loop's file, for an end record the
// file of the enclosing level).
void assign_loop_axs_files(int32_t numloop);

}  // namespace axs_splitting
