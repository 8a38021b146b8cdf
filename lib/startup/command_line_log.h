// The log named on the command line ("-log", "-lon") is opened before the Command file is
// read, so before the run knows its data files. It is written under a temporary name and
// takes its own name only once it is known to be none of the files the run reads, so that a
// log named like a data file never replaces that file. The report file chosen on the options
// screen, opened before the Command file too, waits with it.
#pragma once

#include <string>
#include <string_view>

namespace command_line_log {

// The file `name` (the log, or the report file chosen on the options screen), just opened
// as a staged file, waits for its check.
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

}  // namespace command_line_log
