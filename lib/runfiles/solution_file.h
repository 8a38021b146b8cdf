// The Solution file of a simulation: its name (from "solution file =", a servant's master,
// or the Command file's root), its creation and the bookkeeping headers that say which
// program wrote it, when, how, from which command line, directory, Command file and model.
// The file is removed when the run fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runfiles/run_new_files.h"

namespace solution_file {

// The writing styles of result files: "ha" or "4b" (the first two characters count).
// Which new file a preamble goes to: the Solution file or a new Equations file.
enum class preamble_kind { solution, equations };

// The preamble's first part on the new file open on `unit`: creation information, history
// (style "ha"), for the Solution file the time-date stamp `tmdate` as XXTD, then XXWT,
// XXNB, XXPG, XXPR, XXVN and, for the Solution file, PGNM, WDIR and CMDL.
void write_first_preamble(int32_t unit, preamble_kind kind, std::string_view style,
                          const run_new_files::settings& s, std::string_view tmdate, std::string& errmes);

// The Solution file's name as a root (blank-filled to 512), which the run's other files are
// named after, and the suffix it takes: a servant's from its master, else the "solution file ="
// statement ("<cmf>" replaced) or the Command file's root; a Command file with neither stops
// the run. The statement is taken. A suffix the statement writes is kept in its letter case,
// so that the file written is the one named.
struct named_file {
    std::string root;
    std::string suffix;
};
named_file name(const run_new_files::settings& s, bool cmrtok, std::string_view cmroot, std::string& errmes);

// Names and creates the Solution file on /mgun1/ slnun (mgbas1::slnfil, /mglg1/ slnop, s.lslnf)
// and writes the first part of its preamble; tmdate receives the stamp made for it.
void create(run_new_files::settings& s, bool cmrtok, std::string_view cmroot, std::string& tmdate,
            std::string& errmes);

// The preamble's second part: MRFL and STFL copied to the Solution file from the table file
// on /mgun1/ axtun when it holds them, XXTT from its DTXT stamp and TSFN to the Solution
// file and the coefficient-value files open beside it, the Command file's text as CMDF to
// the Solution file and its name as CMFN to them all. A run without simulation sends MRFL,
// XXTT, TSFN, CMDF and CMFN to its CVL file instead (nothing without one).
void write_second_preamble(const run_new_files::settings& s, std::string& errmes);

}  // namespace solution_file
