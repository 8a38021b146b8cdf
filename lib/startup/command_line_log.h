// The log named on the command line ("-log", "-lon") is opened before the Command file is
// read, so before the run knows its data files. It is written under a temporary name and
// takes its own name only once it is known to be none of the files the run reads, so that a
// log named like a data file never replaces that file. The report file and the Stored-input
// file chosen on the options screen, opened before the Command file too, wait with it: the
// Stored-input file is kept whatever the outcome, so that the run can be made again from it.
#pragma once

#include <string>
#include <string_view>

namespace command_line_log {

// The file `name` (the log, or the report or Stored-input file chosen on the options
// screen), just opened as a staged file, waits for its check.
void wait_for_check(std::string_view name, std::string_view what = "log file");

// Once the Command file's statements are stored: a log that is one of the files the run
// reads (the Command file's data files included) ends the run with "E-File name conflict";
// otherwise it takes its name now.
void take_name(std::string& errmes);

// At the end of a run that stopped before take_name: each file waiting takes its name when it is none
// of the files the run reads, and either the Command file's statements were stored or no
// file has that name yet; otherwise it is not kept, and the terminal says so. False when
// the log named on the command line is not kept.
bool settle_at_end(std::string& errmes);

// Whether the file of this name, when it waits, will be kept at the end of the run (as
// settle_at_end decides); true for any other name.
bool kept_at_end(std::string_view name);

}  // namespace command_line_log
